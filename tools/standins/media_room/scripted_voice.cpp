/*
 * Turns queued PCM into a timed series of short pieces. A say gets its start time when it is
 * queued, and one single-shot timer then wakes the voice for the next piece that is due. Piece
 * times are worked out from the bytes already sent, not from the previous tick. Finished and
 * stopped says stay in the list for the report, with an index marking where playing goes on.
 */
#include "tools/standins/media_room/scripted_voice.h"

#include "tools/standins/media_room/room_clock.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace standin {

ScriptedVoice::ScriptedVoice(Send send)
    : _send(std::move(send)) {
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, [this] { playDue(); });
}

ScriptedVoice::Planned ScriptedVoice::say(QByteArray pcm, int rate, double speed) {
    if (rate < 1000 || rate > 192000)
        throw std::invalid_argument("rate must be from 1000 to 192000");
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    if (!(speed > 0.01 && speed <= 100))
        throw std::invalid_argument("speed must be above 0.01 and at most 100");
    if (pcm.isEmpty() || pcm.size() % 2 != 0)
        throw std::invalid_argument("pcm must hold whole 16-bit samples");
    Say next;
    next.pcm = std::move(pcm);
    next.rate = rate;
    next.speed = speed;
    next.playMs = double(next.pcm.size() / 2) * 1000.0 / rate / speed;
    const double now = double(standinClockMs());
    // Right after the say before it, unless the voice fell silent meanwhile.
    next.startMs = _current < _says.size() ? std::max(now, _says.back().startMs + _says.back().playMs) : now;
    _says.push_back(next);
    const Planned planned{qint64(std::llround(next.startMs)), qint64(std::llround(next.playMs))};
    // Called directly, so a say that starts now sends its first piece before this method returns.
    playDue();
    return planned;
}

void ScriptedVoice::stop() {
    _timer.stop();
    const double now = double(standinClockMs());
    for (size_t i = _current; i < _says.size(); ++i) {
        _says[i].stopped = true;
        // The clamp gives a say that had not begun its own start as its end, so it lasts zero
        // time. One planned for 1000 to 3000 and stopped at 1800 ends at 1800.
        _says[i].stoppedAtMs = std::clamp(now, _says[i].startMs, _says[i].startMs + _says[i].playMs);
    }
    _current = _says.size();
}

// For example, 1280 bytes sent at 16000 Hz are 640 samples or 40 ms, so at speed 2 the next piece
// is due 20 ms after the start.
double ScriptedVoice::pieceStartMs(const Say& say) const {
    return say.startMs + double(say.sent / 2) * 1000.0 / say.rate / say.speed;
}

void ScriptedVoice::playDue() {
    const double now = double(standinClockMs());
    // After a late tick the loop sends every overdue piece at once and so catches up.
    while (_current < _says.size()) {
        Say& say = _says[_current];
        const double due = pieceStartMs(say);
        if (due > now) {
            _timer.start(std::max(0, int(std::ceil(due - now))));
            return;
        }
        // Doubling comes after the division, so a piece holds whole samples: 11025 Hz gives 220
        // samples, 440 bytes. The lowest rate still gives 40 bytes, so the loop always advances.
        const qsizetype pieceBytes = qsizetype(say.rate) * kPieceMs / 1000 * 2;
        const QByteArray piece = say.pcm.mid(say.sent, pieceBytes);
        say.sent += piece.size();
        if (say.sent >= say.pcm.size())
            ++_current;
        // Called with the state already moved on, in case the send leads back into this voice.
        _send(piece, say.rate);
    }
}

Json ScriptedVoice::saysJson() const {
    Json out = Json::array();
    for (const Say& say : _says) {
        const double end = say.stopped ? say.stoppedAtMs : say.startMs + say.playMs;
        out.push_back(Json{{"startMs", qint64(std::llround(say.startMs))},
                           {"endMs", qint64(std::llround(end))},
                           {"stopped", say.stopped}});
    }
    return out;
}

} // namespace standin
