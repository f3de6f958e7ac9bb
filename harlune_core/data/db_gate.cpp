#include "harlune_core/data/db_gate.h"

#include <QMetaObject>

namespace harlune {

bool DbGate::tryEnter(bool exclusive) {
    // Someone waiting means someone came first, even when the gate is free until the queued drain runs.
    if (_held || !_waiting.empty())
        return false;
    if (exclusive)
        _held = true;
    return true;
}

void DbGate::release() {
    _held = false;
    if (!_waiting.empty() && !_drainQueued) {
        _drainQueued = true;
        QMetaObject::invokeMethod(
            &_context, [this] { drain(); }, Qt::QueuedConnection);
    }
}

void DbGate::drain() {
    _drainQueued = false;
    const std::shared_ptr<bool> alive = _alive;
    // A resumed waiter runs until its next suspension: it may queue again, take the gate, or end the
    // connection (and with it this gate).
    while (*alive && !_held && !_waiting.empty()) {
        const Waiter next = _waiting.front();
        _waiting.pop_front();
        if (next.exclusive)
            _held = true;
        next.handle.resume();
    }
}

} // namespace harlune
