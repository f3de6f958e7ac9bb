#pragma once

#include "brenvik_remote_ui/voice/microphone.h"

#include <QPointer>

class QAudioSource;
class QIODevice;

namespace brenvik {

// The system's default audio input through Qt Multimedia, at 16 kHz mono 16-bit. Qt's audio source on
// desktop systems has no switches for gain control, echo cancellation or noise suppression; the sound
// system's own settings apply.
class QtMicrophone final : public Microphone {
public:
    QtMicrophone() = default;
    ~QtMicrophone() override;
    QtMicrophone(const QtMicrophone&) = delete;
    QtMicrophone& operator=(const QtMicrophone&) = delete;

    // Whether the system has an audio input at all; desktop systems ask no permission of their own.
    QCoro::Task<bool> mayUse() override;
    void start(ChunkHandler onChunk, EndHandler onEnd) override;
    void stop() override;

private:
    QPointer<QAudioSource> _source;
    QPointer<QIODevice> _device;
};

} // namespace brenvik
