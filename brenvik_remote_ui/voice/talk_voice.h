#pragma once

#include <QByteArray>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

// A voice that captures one spoken utterance at a time and hands it back as a WAV recording.
class TalkVoice {
public:
    virtual ~TalkVoice() = default;

    // Records until the speaker falls silent; nullopt when nothing usable was heard or the microphone may
    // not be used. A new call ends the one in progress first (that one gives nullopt).
    virtual QCoro::Task<std::optional<QByteArray>> recordUtterance() = 0;
    // Records while a button is held: pauses do not end it, only endUtterance (which gives everything from
    // the start), cancelUtterance, dispose or the end of the microphone's stream. `permission` is told once,
    // before any audio, whether the microphone may be used; it is not told when the capture fails before
    // asking. nullopt when no speech was heard at all. Ends a capture in progress first, as recordUtterance.
    virtual QCoro::Task<std::optional<QByteArray>>
    recordHeld(std::function<void(bool allowed)> permission) = 0;
    // Ends the capture now; the pending recording gives what was heard so far.
    virtual QCoro::Task<void> endUtterance() = 0;
    // Ends the capture now without a result.
    virtual QCoro::Task<void> cancelUtterance() = 0;
    // Stops speaking and capturing and lets the microphone go; never fails.
    virtual void dispose() = 0;
};

using TalkVoiceMaker = std::function<std::unique_ptr<TalkVoice>()>;

// How the support chat's recorder gets its voice: a new DeviceTalkVoice on the device's microphone.
// Replaceable, so that a host (or a test) can give another voice.
extern TalkVoiceMaker makeTalkVoice;

} // namespace brenvik
