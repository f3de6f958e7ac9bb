#include "harlune_core/services/speech/speech_endpointer.h"

#include "harlune_core/services/speech/speech_level.h"

#include <algorithm>

namespace harlune {

namespace {

// Whether the chunk's level is below the speech threshold. Compared as sums of squares in integers, so a
// level of exactly the threshold counts as speech with no rounding in the way.
bool quiet(const QByteArray& chunk) {
    const SpeechEnergy energy = speechEnergy(chunk);
    if (energy.samples == 0)
        return true;
    // level >= 0.02  <=>  squares / samples / 32768^2 >= 0.0004  <=>  squares * 2500 >= samples * 32768^2
    constexpr quint64 fullScale = 32768ull * 32768ull;
    return static_cast<unsigned __int128>(energy.squares) * 2500 <
           static_cast<unsigned __int128>(energy.samples) * fullScale;
}

// Appends with the buffer at least doubling when it must grow: a recording arrives in many small chunks,
// and growing by each chunk alone would copy the whole utterance again for every one of them.
void appendGrowing(QByteArray& buffer, const QByteArray& chunk) {
    const qsizetype needed = buffer.size() + chunk.size();
    if (buffer.capacity() < needed)
        buffer.reserve(std::max(needed, 2 * buffer.capacity()));
    buffer.append(chunk);
}

} // namespace

bool SpeechEndpointer::add(const QByteArray& chunk) {
    if (_done)
        return true;
    if (chunk.size() < 2)
        return _done;
    const qsizetype samples = chunk.size() / 2;
    _heardMs += int(samples * 1000 / 16000);
    const bool isQuiet = quiet(chunk);
    if (_started) {
        appendGrowing(_collected, chunk);
        _silenceMs = isQuiet ? _silenceMs + int(samples * 1000 / 16000) : 0;
        _done = _silenceMs >= silenceLimitMs || _heardMs >= maxLengthMs;
        return _done;
    }
    _preRoll.append(chunk);
    _preRollSize += chunk.size();
    while (_preRollSize > preRollBytes && _preRoll.size() >= 2)
        _preRollSize -= _preRoll.takeFirst().size();
    if (!isQuiet) {
        _started = true;
        for (const QByteArray& kept : std::as_const(_preRoll))
            appendGrowing(_collected, kept);
        _preRoll.clear();
        _preRollSize = 0;
        return _done;
    }
    _done = _heardMs >= startLimitMs;
    return _done;
}

} // namespace harlune
