#pragma once

#include "brenvik_app/src/cloud/drivers/voice/voice_recorder.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class QMediaPlayer;

namespace brenvik {

class TalkVoice;

// The length of a WAV clip of 16 kHz 16-bit mono after its 44-byte header, to the nearest millisecond;
// none for a clip shorter than the header.
std::optional<std::chrono::microseconds> supportClipLength(const QByteArray& wav);

// Records the support conversation's voice messages as WAV clips through the device's talk voice. The
// capture runs while the button is held: pauses do not end it, letting go (stop) or the chat screen's
// limit does.
class SupportVoiceRecorder final : public VoiceRecorder {
public:
    SupportVoiceRecorder();
    ~SupportVoiceRecorder() override;
    SupportVoiceRecorder(const SupportVoiceRecorder&) = delete;
    SupportVoiceRecorder& operator=(const SupportVoiceRecorder&) = delete;

    // Starts a capture (ending one still running without a clip) and answers once the microphone has
    // answered: false when it may not be used, so the chat screen says so.
    QCoro::Task<bool> start() override;
    // The clip and its length; none when nothing was said, the capture failed or none runs.
    QCoro::Task<std::optional<RecordedVoice>> stop() override;
    QCoro::Task<void> cancel() override;
    // Lets the microphone go; a later start makes a new capture.
    void dispose();

private:
    struct Pending;

    std::unique_ptr<TalkVoice> _capture;
    std::shared_ptr<Pending> _pending;
};

// Plays the support conversation's voice clips (WAV) from files in the temporary folder, eight in turn
// across the app; the files this player wrote go at dispose().
class SupportVoicePlayer final : public VoicePlayer {
public:
    // The system's temporary folder when empty.
    explicit SupportVoicePlayer(QString folder = {});
    ~SupportVoicePlayer() override;
    SupportVoicePlayer(const SupportVoicePlayer&) = delete;
    SupportVoicePlayer& operator=(const SupportVoicePlayer&) = delete;

    // Writes the clip to the next file and plays it; completes once playback has started. Throws
    // VoiceNoteError when the file cannot be written or the clip cannot be played.
    QCoro::Task<void> play(QByteArray audio) override;
    void stop() override;
    void dispose();

    // The file the latest play wrote; empty before the first.
    const QString& lastFile() const { return _lastFile; }
    // The name of the file for turn `n` of the app-wide counter.
    static QString fileName(quint64 n);

private:
    struct Start;

    QString _folder;
    QPointer<QMediaPlayer> _player;
    QString _lastFile;
    QStringList _written;
    // Each play's number: a play still starting when a later one (or stop) came gives up quietly.
    std::shared_ptr<quint64> _turns = std::make_shared<quint64>(0);
    std::shared_ptr<Start> _start;
};

} // namespace brenvik
