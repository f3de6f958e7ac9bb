#pragma once

namespace brenvik {

// The device's text-to-speech as the talk voice holds it: the voice only ever silences it when it goes.
class SpeechOutput {
public:
    virtual ~SpeechOutput() = default;
    virtual void stop() = 0;
};

// Where the device has no text-to-speech engine: there is never anything to silence.
class SilentSpeechOutput final : public SpeechOutput {
public:
    void stop() override {}
};

} // namespace brenvik
