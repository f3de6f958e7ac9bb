#pragma once

#include "brenvik_app/src/cloud/drivers/voice/voice_capture.h"

#include <QAudioSource>
#include <QPointer>

#include <memory>

namespace brenvik {

// The device's default microphone through Qt Multimedia: 22,050 Hz, one channel, 16-bit when the device
// takes that, else the device's own layout (the encoder converts it).
class MicrophoneCapture final : public VoiceCapture {
public:
    MicrophoneCapture();
    ~MicrophoneCapture() override;

    bool open(std::function<void(QByteArray)> sink) override;
    PcmFormat format() const override { return _format; }
    void close() override;

private:
    std::unique_ptr<QAudioSource> _source;
    QPointer<QIODevice> _stream;
    std::function<void(QByteArray)> _sink;
    PcmFormat _format;
};

} // namespace brenvik
