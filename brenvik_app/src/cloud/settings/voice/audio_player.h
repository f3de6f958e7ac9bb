#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace brenvik {

// Where the call voice block's clips are played: one clip at a time, a new one replacing the one playing.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    // `bytes` is the whole clip; `type` its media type ("audio/wav"), empty when the answer named none.
    virtual void play(QByteArray bytes, QString type) = 0;
    virtual void stop() = 0;
};

// The device's speakers, through Qt Multimedia, from the bytes held in memory.
std::unique_ptr<AudioPlayer> makeSpeakerPlayer();

// Keeps what it was asked to play, for tests.
class RecordingAudioPlayer : public AudioPlayer {
public:
    struct Clip {
        QByteArray bytes;
        QString type;
    };

    void play(QByteArray bytes, QString type) override {
        clips.push_back({std::move(bytes), std::move(type)});
    }
    void stop() override { ++stops; }

    std::vector<Clip> clips;
    int stops = 0;
};

} // namespace brenvik
