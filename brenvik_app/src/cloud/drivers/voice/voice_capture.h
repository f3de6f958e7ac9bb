#pragma once

#include <QByteArray>

#include <functional>

namespace brenvik {

// How captured sound is laid out: interleaved little-endian samples, 16-bit signed or 32-bit float.
struct PcmFormat {
    int sampleRate = 22050;
    int channels = 1;
    bool floatSamples = false;
};

// Where a voice note's sound comes from: the microphone in the product, a prepared recording in tests. It
// hands its sound over as it comes.
class VoiceCapture {
public:
    virtual ~VoiceCapture() = default;
    // Starts handing sound to `sink`; false when there is no microphone or it may not be used.
    virtual bool open(std::function<void(QByteArray)> sink) = 0;
    // The layout of what it hands over; read after open.
    virtual PcmFormat format() const = 0;
    // Hands over what is still buffered, then stops.
    virtual void close() = 0;
};

} // namespace brenvik
