#pragma once

#include "platform/json/json.h"

#include <QByteArray>

#include <vector>

namespace standin {

// What one participant sent into the room as audio: the PCM itself (s16le mono, the first 20 minutes of
// it) for the WAV download, and the timing of its frames on the stand-in clock (room_clock.h).
class ParticipantAudio {
public:
    static constexpr qint64 kMaxRecordedMs = 20 * 60 * 1000;
    // A frame that arrives later than this after the previous one ended starts a new span.
    static constexpr double kSpanGapMs = 60;

    // One frame of `rate` samples a second that arrived at `arrivalMs`.
    void record(const QByteArray& pcm, int rate, qint64 arrivalMs);

    bool empty() const { return _frames == 0; }
    // A RIFF WAV file of everything recorded, at the rate of the first frame.
    QByteArray wav() const;
    // {"frames", "ms" (total sound), "spans": [[startMs, endMs], ...]}.
    Json reportJson() const;

private:
    struct Span {
        double startMs = 0;
        double endMs = 0;
    };

    QByteArray _pcm{};
    int _rate = 0;
    int _frames = 0;
    double _ms = 0;
    std::vector<Span> _spans{};
};

// A RIFF WAV file of s16le mono `pcm` at `rate`.
QByteArray wavFile(const QByteArray& pcm, int rate);

} // namespace standin
