#pragma once

#include <QCoroTask>
#include <QString>

namespace platform {

// The microphone, recorded into a WAV file of 16-bit PCM at 16 kHz, mono. One recording at a time: start()
// while recording fails. Failures are platform::UserError with a sentence for the person.
class SoundRecorder {
public:
    virtual ~SoundRecorder() = default;
    // Begins recording into `wavPath` (an existing file is overwritten).
    virtual QCoro::Task<void> start(QString wavPath) = 0;
    // Ends the recording; the file is whole once this completes. Nothing happens while not recording.
    virtual QCoro::Task<void> stop() = 0;
    virtual bool recording() const = 0;
};

} // namespace platform
