#pragma once

#include "harlune_core/services/speech/speech_endpointer.h"
#include "platform/media/media_room.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace harlune::voice {

// Listens to the caller's audio: cuts it into utterances with a speech endpointer, and while the agent
// speaks, notices the caller talking over it. A caller whose audio stops (a client that sends nothing in
// silence) is heard as silent for that time, so their utterance still ends.
class CallerEar {
public:
    using Utterance =
        std::function<void(platform::AudioFrame clip, std::chrono::steady_clock::time_point ended)>;
    using BargeIn = std::function<void()>;

    // `bargeIn`: this much caller speech in a row stops the agent.
    CallerEar(std::chrono::milliseconds bargeIn, Utterance onUtterance, BargeIn onBargeIn);

    // One piece of the caller's audio, at any rate; it is heard at 16 kHz.
    void hear(const platform::AudioFrame& frame);
    // Whether the agent is speaking now: only then does caller speech count as talking over it.
    void setAgentSpeaking(bool speaking);

private:
    void feed(const QByteArray& pcm);
    void fillGap();

    std::chrono::milliseconds _bargeIn;
    Utterance _onUtterance;
    BargeIn _onBargeIn;
    std::unique_ptr<SpeechEndpointer> _endpointer;
    bool _agentSpeaking = false;
    int _loudMs = 0;
    std::chrono::steady_clock::time_point _lastAudio{};
    QTimer _gapCheck;
};

} // namespace harlune::voice
