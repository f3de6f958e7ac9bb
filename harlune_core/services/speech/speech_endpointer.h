#pragma once

#include <QByteArray>
#include <QList>

namespace harlune {

// Decides, from a microphone's raw audio as it arrives (mono, 16 kHz, signed 16-bit little-endian, chunks
// of any length), when a person has finished saying one thing: it waits up to 8 s for speech, keeps up to
// 0.3 s of the audio before it, and completes after 0.7 s of quiet or 30 s of audio in all. One per
// recording.
class SpeechEndpointer {
public:
    // Root-mean-square level (samples scaled to -1 ... 1) at or above which a chunk counts as speech.
    static constexpr double threshold = 0.02;
    static constexpr int silenceLimitMs = 700;
    static constexpr int startLimitMs = 8000;
    static constexpr int maxLengthMs = 30000;
    // The most audio kept from before the speech (0.3 s), unless a single chunk is larger.
    static constexpr qsizetype preRollBytes = 9600;

    // Feeds one chunk; true once the recording is complete (and for every chunk after that).
    bool add(const QByteArray& chunk);

    // Whether speech began; when it did not, nothing was said.
    bool started() const { return _started; }
    bool done() const { return _done; }
    // The utterance: the audio kept from before the speech, then every chunk from its start.
    const QByteArray& collected() const { return _collected; }
    int heardMs() const { return _heardMs; }

private:
    QByteArray _collected;
    QList<QByteArray> _preRoll;
    qsizetype _preRollSize = 0;
    int _heardMs = 0;
    int _silenceMs = 0;
    bool _started = false;
    bool _done = false;
};

} // namespace harlune
