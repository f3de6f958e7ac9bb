#pragma once

#include "brenvik_app/src/cloud/drivers/voice/voice_capture.h"
#include "platform/core/user_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

namespace brenvik {

// A voice note that could not be recorded or played.
class VoiceNoteError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

// Turns captured sound into a voice note file: AAC-LC at 32,000 bit/s, 22,050 Hz, one channel, in an
// MPEG-4 (.m4a) container, converted and resampled from whatever layout the capture has. Runs GStreamer in
// this process; the encoding itself happens on GStreamer's own threads.
class VoiceNoteEncoder : public QObject {
    Q_OBJECT
public:
    static constexpr int kSampleRate = 22050;
    static constexpr int kBitRate = 32000;

    // Writes to `path` once started.
    VoiceNoteEncoder(QString path, PcmFormat input, QObject* parent = nullptr);
    ~VoiceNoteEncoder() override;

    // Builds and starts the pipeline; VoiceNoteError when GStreamer or an AAC encoder is missing.
    void start();
    // Queues captured sound (whole samples of the input layout).
    void push(const QByteArray& pcm);
    // Ends the stream and waits until the file is complete; VoiceNoteError when encoding failed.
    QCoro::Task<void> finish();
    // Stops at once; the file, if any, is left to the caller.
    void abort();

    const QString& path() const { return _path; }

    // GStreamer's side of it, shared with its message thread.
    struct Pipeline;

signals:
    // From GStreamer's threads, delivered on this object's thread: the stream ended, with an error text when
    // it failed.
    void streamEnded(QString error);

private:
    void stopPipeline();

    QString _path;
    PcmFormat _input;
    std::unique_ptr<Pipeline> _pipeline;
    quint64 _framesPushed = 0;
    bool _ended = false;
    QString _endError;
};

} // namespace brenvik
