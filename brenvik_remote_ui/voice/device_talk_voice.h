#pragma once

#include "brenvik_remote_ui/voice/microphone.h"
#include "brenvik_remote_ui/voice/speech_output.h"
#include "brenvik_remote_ui/voice/talk_voice.h"

#include <functional>
#include <memory>

namespace harlune {
class SpeechEndpointer;
} // namespace harlune

namespace brenvik {
// The market's talk page has a device voice of the same name; this one's symbols stay apart from it.
inline namespace device_talk {

// A voice on the device the UI runs on: one utterance at a time from the microphone, ended by the speech
// endpointer (0.7 s of quiet after speech, 30 s in all, or 8 s without speech), returned as a WAV file of
// 16 kHz mono 16-bit PCM. A held recording instead keeps everything until it is told to end.
class DeviceTalkVoice final : public TalkVoice {
public:
    struct Parts {
        // Made at the first recording and kept until dispose(); the Qt microphone when empty.
        std::function<std::unique_ptr<Microphone>()> makeMicrophone;
        // Silent when null.
        std::unique_ptr<SpeechOutput> speech;
    };

    // A 44-byte RIFF/WAVE header (PCM, one channel, 16,000 Hz, 16 bits) followed by `samples`.
    static QByteArray wavOf(const QByteArray& samples);

    DeviceTalkVoice();
    explicit DeviceTalkVoice(Parts parts);
    ~DeviceTalkVoice() override;
    DeviceTalkVoice(const DeviceTalkVoice&) = delete;
    DeviceTalkVoice& operator=(const DeviceTalkVoice&) = delete;

    QCoro::Task<std::optional<QByteArray>> recordUtterance() override;
    QCoro::Task<std::optional<QByteArray>> recordHeld(std::function<void(bool allowed)> permission) override;
    QCoro::Task<void> endUtterance() override;
    QCoro::Task<void> cancelUtterance() override;
    void dispose() override;

private:
    struct Waiter;
    struct Life {};
    // What a held recording keeps: every chunk, and whether any of it was speech.
    struct Held {
        QByteArray pcm;
        bool spoke = false;
    };

    QCoro::Task<std::optional<QByteArray>> record(bool held, std::function<void(bool allowed)> permission);
    void heldChunk(const QByteArray& chunk);
    void finish(bool withResult);

    std::function<std::unique_ptr<Microphone>()> _makeMicrophone;
    std::unique_ptr<SpeechOutput> _speech;
    std::unique_ptr<Microphone> _microphone;
    std::shared_ptr<Waiter> _waiter;
    std::unique_ptr<harlune::SpeechEndpointer> _endpointer;
    std::optional<Held> _held;
    bool _capturing = false;
    // Each recording's number: one that awaited the permission while a newer one began gives up.
    quint64 _recording = 0;
    std::shared_ptr<Life> _life = std::make_shared<Life>();
};

} // namespace device_talk
} // namespace brenvik
