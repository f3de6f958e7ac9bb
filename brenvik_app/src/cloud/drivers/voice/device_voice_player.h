#pragma once

#include "brenvik_app/src/cloud/drivers/voice/voice_recorder.h"

#include <QDir>
#include <QObject>
#include <QPointer>
#include <QString>

#include <coroutine>

class QAudioOutput;
class QMediaPlayer;

namespace platform {
class Clock;
}

namespace brenvik {

// Plays voice notes through Qt Multimedia from a temporary file, one at a time; the file goes when the note
// ends, fails or is stopped.
class DeviceVoicePlayer final : public QObject, public VoicePlayer {
    Q_OBJECT
public:
    explicit DeviceVoicePlayer(QObject* parent = nullptr);
    DeviceVoicePlayer(const platform::Clock& clock, QString tempFolder, QObject* parent = nullptr);
    ~DeviceVoicePlayer() override;

    // Waits until the note plays; VoiceNoteError when it cannot be played.
    QCoro::Task<void> play(QByteArray audio) override;
    void stop() override;

    // The file of the note now playing; empty when none.
    QString path() const { return _path; }

private:
    // Wakes the play waiting for its note to begin, from a fresh turn of the event loop (never inside one
    // of the player's own signals).
    void noteMoved();
    struct NoteWait;

    const platform::Clock& _clock;
    QString _tempFolder;
    QPointer<QMediaPlayer> _player;
    QString _path;
    std::coroutine_handle<> _waiting{};
};

} // namespace brenvik
