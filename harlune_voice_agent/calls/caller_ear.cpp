/*
 * Brings the caller's audio to one rate and passes it to an endpointer that is replaced after each
 * clip it closes. feed() is reached from hear() with real audio and from a timer with zeros for
 * time in which none came; both move _lastAudio on, so no stretch is filled twice. While the agent
 * speaks, hear() also adds up loud audio, and reports a barge-in before feeding that same frame.
 */
#include "harlune_voice_agent/calls/caller_ear.h"

#include "harlune_core/services/speech/speech_level.h"
#include "platform/media/pcm_audio.h"

namespace harlune::voice {

namespace {
constexpr int kHearingRate = 16000;
// Audio that stops for longer than this counts as silence.
constexpr std::chrono::milliseconds kAudioGap{60};
constexpr std::chrono::milliseconds kGapCheck{40};
} // namespace

CallerEar::CallerEar(std::chrono::milliseconds bargeIn, Utterance onUtterance, BargeIn onBargeIn)
    : _bargeIn(bargeIn)
    , _onUtterance(std::move(onUtterance))
    , _onBargeIn(std::move(onBargeIn))
    , _endpointer(std::make_unique<SpeechEndpointer>()) {
    _gapCheck.setInterval(kGapCheck);
    QObject::connect(&_gapCheck, &QTimer::timeout, [this] { fillGap(); });
    _gapCheck.start();
}

void CallerEar::hear(const platform::AudioFrame& frame) {
    if (frame.pcm.size() < 2 || frame.sampleRate <= 0)
        return;
    const platform::AudioFrame heard = platform::resampled(frame, kHearingRate);
    if (_agentSpeaking) {
        if (speechLevel(heard.pcm) >= SpeechEndpointer::threshold) {
            _loudMs += heard.durationMs();
            if (_loudMs >= _bargeIn.count()) {
                _loudMs = 0;
                // Cleared before the callback, so one stretch of talking over is reported once;
                // setAgentSpeaking(true) arms it again.
                _agentSpeaking = false;
                _onBargeIn();
            }
        } else {
            _loudMs = 0;
        }
    }
    _lastAudio = std::chrono::steady_clock::now();
    feed(heard.pcm);
}

void CallerEar::fillGap() {
    if (!_endpointer->started())
        return;
    const auto now = std::chrono::steady_clock::now();
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - _lastAudio);
    if (gap < kAudioGap)
        return;
    _lastAudio = now;
    // An 80 ms gap gives 80 * 16000 / 1000 = 1280 samples, 2560 zero bytes; doubling last keeps
    // the samples whole.
    feed(QByteArray(qsizetype(gap.count()) * kHearingRate / 1000 * 2, '\0'));
}

void CallerEar::feed(const QByteArray& pcm) {
    if (!_endpointer->add(pcm))
        return;
    const bool said = _endpointer->started();
    platform::AudioFrame clip{_endpointer->collected(), kHearingRate};
    _endpointer = std::make_unique<SpeechEndpointer>();
    if (said)
        _onUtterance(std::move(clip), std::chrono::steady_clock::now());
}

void CallerEar::setAgentSpeaking(bool speaking) {
    _agentSpeaking = speaking;
    _loudMs = 0;
}

} // namespace harlune::voice
