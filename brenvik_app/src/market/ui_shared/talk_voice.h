#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

namespace brenvik {

// The talk page's device voice: the device's own text-to-speech and speech recogniser. The desktop has
// neither (the app's speech runs through the engine's hearing tools), so this voice reports itself
// unavailable; it still feeds a recording's chunks to that recording's end-of-speech detector.
class DeviceTalkVoice : public QObject {
    Q_OBJECT
public:
    // Answers true once the chunks given so far end the speech.
    using Endpointer = std::function<bool(const QByteArray& pcm16)>;

    explicit DeviceTalkVoice(QObject* parent = nullptr)
        : QObject(parent) {}

    bool available() const { return false; }

    // A new recording becomes the current one; its number identifies its stream's chunks.
    int begin(Endpointer endpointer);
    // The recorder's stream of 16-bit PCM chunks of the recording `recording`. Only the current recording
    // counts: an earlier recording's late chunks, errors and ends are ignored.
    void chunk(int recording, const QByteArray& pcm16);
    void streamFailed(int recording);
    void streamEnded(int recording);
    int current() const { return _current; }

signals:
    // The recording ended; `withClip` keeps what it recorded.
    void finished(int recording, bool withClip);

private:
    void finish(int recording);

    int _current = 0;
    bool _open = false;
    Endpointer _endpointer{};
};

// Makes the talk page's voice; tests replace it.
using TalkVoiceFactory = std::function<std::unique_ptr<DeviceTalkVoice>()>;
TalkVoiceFactory& makeTalkVoice();

} // namespace brenvik
