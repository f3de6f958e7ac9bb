#pragma once

#include "platform/async/wakeup.h"
#include "platform/media/media_room.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

namespace harlune::voice {

class PiperSpeaker;

// Speaks sentences into the room one after the other: the next sentence is rendered while the one before
// is played, so speech flows without gaps. The room keeps it in real time; stop() silences it at once.
class ReplyVoice : public QObject {
    Q_OBJECT
public:
    // Room audio goes out at this rate.
    static constexpr int kRoomRate = 16000;

    ReplyVoice(platform::MediaRoom& room, PiperSpeaker& speaker, std::chrono::milliseconds renderTimeout,
               QObject* parent = nullptr);

    // The voice file the next sentences are spoken with.
    void setVoiceFile(QString file) { _voiceFile = std::move(file); }
    const QString& voiceFile() const { return _voiceFile; }

    // Adds a sentence after the ones given before.
    void say(QString sentence);
    // Completes once everything given so far has been played out, or was stopped.
    QCoro::Task<void> drained();
    // Drops what is not played yet, the room's queue too.
    void stop();

    // Between the first audio of a sentence going to the room and the end of its playout.
    bool speaking() const { return _speaking; }
    // What has begun to be heard, sentence by sentence, since the last takeSpoken().
    QString takeSpoken();
    // Why the last sentence could not be spoken, if it could not.
    const std::optional<QString>& failure() const { return _failure; }

    // When a sentence's first audio goes to the room (the first of a reply is the one that counts).
    std::function<void(QString sentence, std::chrono::steady_clock::time_point at,
                       std::chrono::milliseconds renderTook)>
        onSentenceStarted{};
    std::function<void(bool speaking)> onSpeakingChanged{};
    // Each piece of audio as it goes to the room.
    std::function<void(const platform::AudioFrame& piece)> onAudioWritten{};

private:
    struct Pending {
        QString text;
        std::optional<QCoro::Task<platform::AudioFrame>> render;
        std::chrono::steady_clock::time_point renderStart{};
    };

    QCoro::Task<void> pump(quint64 generation);
    QCoro::Task<void> play(platform::AudioFrame frame, quint64 generation);
    void startRenders();
    void setSpeaking(bool speaking);

    platform::MediaRoom& _room;
    PiperSpeaker& _speaker;
    std::chrono::milliseconds _renderTimeout;
    QString _voiceFile;
    std::deque<Pending> _pending;
    quint64 _generation = 0;
    bool _pumping = false;
    bool _speaking = false;
    QString _spoken;
    std::optional<QString> _failure;
    platform::Wakeup _idle;
};

} // namespace harlune::voice
