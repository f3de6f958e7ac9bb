/*
 * Records a voice note by passing captured sound straight to an encoder that writes a temporary
 * file. Starting opens the capture and then creates the encoder from the capture's format;
 * stopping closes the capture, waits for the encoder, reads the file into memory and deletes it.
 * The encoder pointer marks a recording under way: the sound callback, stopping and discarding all
 * test it first.
 */
#include "brenvik_app/src/cloud/drivers/voice/device_voice_recorder.h"

#include "brenvik_app/src/cloud/drivers/voice/microphone_capture.h"
#include "brenvik_app/src/cloud/drivers/voice/voice_note_encoder.h"
#include "platform/async/clock.h"

#include <QFile>

namespace brenvik {

namespace {

// Anything shorter is a slip of the finger, not a message.
constexpr std::chrono::microseconds kShortestVoiceNote = std::chrono::seconds(1);

void removeVoiceFile(const QString& path) {
    if (!path.isEmpty() && QFile::exists(path))
        QFile::remove(path);
}

} // namespace

DeviceVoiceRecorder::DeviceVoiceRecorder()
    : DeviceVoiceRecorder(std::make_unique<MicrophoneCapture>(), platform::systemClock()) {}

DeviceVoiceRecorder::DeviceVoiceRecorder(std::unique_ptr<VoiceCapture> capture, const platform::Clock& clock,
                                         QString tempFolder)
    : _capture(std::move(capture))
    , _clock(clock)
    , _tempFolder(std::move(tempFolder)) {}

DeviceVoiceRecorder::~DeviceVoiceRecorder() {
    discard();
}

QCoro::Task<bool> DeviceVoiceRecorder::start() {
    // A recording still under way is dropped, so at most one uses the capture.
    discard();
    const QString path =
        _tempFolder + QStringLiteral("/voice-") + QString::number(_clock.nowMs()) + QStringLiteral(".m4a");
    // The capture hands sound over from the event loop, so none arrives before the encoder below exists.
    const bool opened = _capture->open([this](QByteArray pcm) {
        if (_encoder)
            _encoder->push(pcm);
    });
    if (!opened)
        co_return false;
    _encoder = std::make_unique<VoiceNoteEncoder>(path, _capture->format());
    try {
        _encoder->start();
    } catch (...) {
        // The path is not stored yet, so discard() could not find this file; it is removed here
        // before the error goes on.
        _capture->close();
        _encoder.reset();
        removeVoiceFile(path);
        throw;
    }
    _path = path;
    _startedAt = _clock.steadyNow();
    co_return true;
}

QCoro::Task<std::optional<RecordedVoice>> DeviceVoiceRecorder::stop() {
    const std::optional<std::chrono::steady_clock::time_point> startedAt = _startedAt;
    _startedAt.reset();
    // Taken before the encoder is waited for, so encoding time does not count towards the length.
    const std::chrono::steady_clock::time_point stoppedAt = _clock.steadyNow();
    const QString path = _path;
    _path.clear();
    if (!_encoder)
        co_return std::nullopt;
    // Closing may still deliver buffered sound, and the callback needs _encoder for that, so the
    // encoder is moved out only afterwards.
    _capture->close();
    // Held locally during the wait, so a start() or cancel() in the meantime does not destroy it.
    std::unique_ptr<VoiceNoteEncoder> encoder = std::move(_encoder);
    try {
        auto finishing = encoder->finish();
        co_await std::move(finishing);
    } catch (...) {
        removeVoiceFile(path);
        throw;
    }
    if (!startedAt || path.isEmpty()) {
        removeVoiceFile(path);
        co_return std::nullopt;
    }
    const auto length = std::chrono::duration_cast<std::chrono::microseconds>(stoppedAt - *startedAt);
    std::optional<RecordedVoice> recorded;
    if (length >= kShortestVoiceNote && QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            recorded = RecordedVoice{file.readAll(), length};
    }
    removeVoiceFile(path);
    co_return recorded;
}

QCoro::Task<void> DeviceVoiceRecorder::cancel() {
    discard();
    co_return;
}

void DeviceVoiceRecorder::discard() {
    _startedAt.reset();
    if (_encoder) {
        // Closed first, so sound delivered by the close still meets a live encoder.
        _capture->close();
        _encoder->abort();
        _encoder.reset();
    }
    removeVoiceFile(_path);
    _path.clear();
}

} // namespace brenvik
