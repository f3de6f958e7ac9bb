#include "brenvik_app/src/cloud/settings/voice/audio_player.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>
#include <QUrl>

namespace brenvik {

namespace {

class SpeakerPlayer : public AudioPlayer {
public:
    SpeakerPlayer() { _player.setAudioOutput(&_output); }
    ~SpeakerPlayer() override { stop(); }

    void play(QByteArray bytes, QString type) override {
        stop();
        // The buffer must outlive the playback: the player reads from it as it plays.
        _buffer = std::make_unique<QBuffer>();
        _buffer->setData(std::move(bytes));
        _buffer->open(QIODevice::ReadOnly);
        // The type only helps the player guess the format; a preview names none.
        const QUrl hint = type == u"audio/wav" ? QUrl(QStringLiteral("clip.wav")) : QUrl();
        _player.setSourceDevice(_buffer.get(), hint);
        _player.play();
    }

    void stop() override {
        _player.stop();
        _player.setSourceDevice(nullptr);
        _buffer.reset();
    }

private:
    QAudioOutput _output;
    QMediaPlayer _player;
    std::unique_ptr<QBuffer> _buffer;
};

} // namespace

std::unique_ptr<AudioPlayer> makeSpeakerPlayer() {
    return std::make_unique<SpeakerPlayer>();
}

} // namespace brenvik
