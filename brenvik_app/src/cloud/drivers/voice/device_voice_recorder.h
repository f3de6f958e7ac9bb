#pragma once

#include "brenvik_app/src/cloud/drivers/voice/voice_capture.h"
#include "brenvik_app/src/cloud/drivers/voice/voice_recorder.h"

#include <QDir>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace brenvik {

class VoiceNoteEncoder;

// Voice notes from the device's microphone, encoded as they come into a temporary .m4a that is read once
// the recording stops and then deleted.
class DeviceVoiceRecorder final : public VoiceRecorder {
public:
    // The microphone, the system clock and the system's temporary folder unless a test gives its own.
    DeviceVoiceRecorder();
    DeviceVoiceRecorder(std::unique_ptr<VoiceCapture> capture, const platform::Clock& clock,
                        QString tempFolder = QDir::tempPath());
    ~DeviceVoiceRecorder() override;

    QCoro::Task<bool> start() override;
    QCoro::Task<std::optional<RecordedVoice>> stop() override;
    QCoro::Task<void> cancel() override;

    // The file of the recording under way; empty when none.
    QString path() const { return _path; }

private:
    void discard();

    std::unique_ptr<VoiceCapture> _capture;
    const platform::Clock& _clock;
    QString _tempFolder;
    std::unique_ptr<VoiceNoteEncoder> _encoder;
    std::optional<std::chrono::steady_clock::time_point> _startedAt;
    QString _path;
};

} // namespace brenvik
