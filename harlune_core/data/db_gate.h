#pragma once

#include <QObject>

#include <coroutine>
#include <deque>
#include <memory>

namespace harlune {

// Keeps the statements of one connection out of a transaction that is open across awaits: ordinary
// statements pass while no transaction holds the gate; a transaction holds it from its BEGIN to its end.
// Waiters are served in arrival order, on a later turn of the event loop, never inside the code that
// released the gate. Nothing blocks: a waiter is a suspended coroutine.
class DbGate {
public:
    DbGate() = default;
    ~DbGate() { *_alive = false; }
    DbGate(const DbGate&) = delete;
    DbGate& operator=(const DbGate&) = delete;

    struct Awaiter {
        DbGate* gate = nullptr; // none: nothing to wait for
        bool exclusive = false;
        bool await_ready() const noexcept { return !gate || gate->tryEnter(exclusive); }
        void await_suspend(std::coroutine_handle<> waiter) { gate->_waiting.push_back({waiter, exclusive}); }
        void await_resume() const noexcept {}
    };

    // Completes once no transaction holds the gate (and nobody who came earlier still waits).
    Awaiter pass() { return Awaiter{this, false}; }
    // Completes holding the gate; release() lets the next waiters in.
    Awaiter acquire() { return Awaiter{this, true}; }
    void release();

    bool held() const { return _held; }

private:
    struct Waiter {
        std::coroutine_handle<> handle;
        bool exclusive = false;
    };

    bool tryEnter(bool exclusive);
    void drain();

    std::deque<Waiter> _waiting;
    bool _held = false;
    bool _drainQueued = false;
    QObject _context; // posted drains die with the gate
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace harlune
