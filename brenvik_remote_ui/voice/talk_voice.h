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
    // Ends the capture now; the pending recordUtterance gives what was heard so far.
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
