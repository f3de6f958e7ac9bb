#pragma once

#include <QObject>

#include <coroutine>
#include <utility>

namespace platform {

// Lets one coroutine sleep until something happens: `co_await wakeup.wait()` returns after the next
// wake(), or at once when a wake came while nobody waited. Meant for "check the state, else wait, then
// check again" loops fed by signals that may fire several times in a row (QCoro's signal awaiter is not
// safe then). The waiter resumes on a later turn of the event loop, never inside the emitting code, and
// never after the Wakeup is destroyed.
class Wakeup : public QObject {
    Q_OBJECT
public:
    explicit Wakeup(QObject* parent = nullptr)
        : QObject(parent) {}

    void wake() {
        _pending = true;
        if (_waiter && !_scheduled) {
            _scheduled = true;
            QMetaObject::invokeMethod(this, &Wakeup::resumeWaiter, Qt::QueuedConnection);
        }
    }

    struct Awaiter {
        Wakeup* wakeup = nullptr;
        bool await_ready() const noexcept { return wakeup->_pending; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { wakeup->_waiter = waiter; }
        void await_resume() noexcept { wakeup->_pending = false; }
    };
    Awaiter wait() { return Awaiter{this}; }

private:
    void resumeWaiter() {
        _scheduled = false;
        if (auto waiter = std::exchange(_waiter, {}))
            waiter.resume();
    }

    bool _pending = false;
    bool _scheduled = false;
    std::coroutine_handle<> _waiter;
};

} // namespace platform
