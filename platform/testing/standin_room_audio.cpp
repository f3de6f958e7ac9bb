#include "platform/testing/standin_room_audio.h"

#include "platform/async/wakeup.h"

#include <algorithm>
#include <cmath>

namespace platform::testing {

StandinAudioPlayout::StandinAudioPlayout(Send send)
    : _send(std::move(send)) {
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_timer, &QTimer::timeout, this, [this] { playDue(); });
}

StandinAudioPlayout::~StandinAudioPlayout() {
    // Writers still waiting finish instead of sleeping forever.
    _queue.clear();
    wakeWaiters();
}

void StandinAudioPlayout::append(const AudioFrame& frame) {
    if (frame.pcm.isEmpty())
        return;
    if (!_clock.isValid())
        _clock.start();
    // After a silence the new audio plays from now, not from where the clock left off.
    const double now = double(_clock.nsecsElapsed()) / 1e6;
    if (_queue.empty() && _sentUntilMs < now)
        _sentUntilMs = now;
    if (!_queue.empty() && _queue.back().sampleRate == frame.sampleRate)
        _queue.back().pcm.append(frame.pcm);
    else
        _queue.push_back(Run{frame.pcm, frame.sampleRate});
    if (!_timer.isActive())
        playDue();
}

void StandinAudioPlayout::clear() {
    _queue.clear();
    _timer.stop();
    wakeWaiters();
}

int StandinAudioPlayout::queuedMs() const {
    double ms = 0;
    for (const Run& run : _queue)
        ms += double(run.pcm.size() / 2) * 1000.0 / run.sampleRate;
    return int(ms);
}

void StandinAudioPlayout::addWaiter(std::shared_ptr<Wakeup> waiter) {
    _waiters.push_back(std::move(waiter));
}

void StandinAudioPlayout::removeWaiter(const std::shared_ptr<Wakeup>& waiter) {
    std::erase(_waiters, waiter);
}

void StandinAudioPlayout::playDue() {
    double now = double(_clock.nsecsElapsed()) / 1e6;
    bool sent = false;
    // A piece is due once the one before it has played; the first is due at once.
    while (!_queue.empty() && _sentUntilMs <= now + 1) {
        Run& run = _queue.front();
        const qsizetype pieceBytes = qsizetype(run.sampleRate) * kPieceMs / 1000 * 2;
        QByteArray piece = run.pcm.left(pieceBytes);
        run.pcm.remove(0, piece.size());
        const int sampleRate = run.sampleRate;
        if (run.pcm.isEmpty())
            _queue.pop_front();
        // The short end of a run (the queue runs dry, or the rate changes next) goes as it is.
        _sentUntilMs += double(piece.size() / 2) * 1000.0 / sampleRate;
        _send(piece, sampleRate);
        sent = true;
        now = double(_clock.nsecsElapsed()) / 1e6;
    }
    if (!_queue.empty())
        _timer.start(std::max(0, int(std::floor(_sentUntilMs - now))));
    if (sent)
        wakeWaiters();
}

void StandinAudioPlayout::wakeWaiters() {
    const auto waiting = _waiters;
    for (const auto& waiter : waiting)
        waiter->wake();
}

} // namespace platform::testing
