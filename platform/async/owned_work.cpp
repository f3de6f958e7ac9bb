#include "platform/async/owned_work.h"

#include <QMetaObject>

namespace platform {

namespace detail {

bool isCancellation(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const CancelledError&) {
        return true;
    } catch (...) {
        return false;
    }
}

void OwnedWorkState::taskEnded() {
    --running;
    if (running > 0 || stopWaiters.empty())
        return;
    // Resumed on a later turn of the event loop, never inside the task that just ended: what follows
    // stop() may well destroy the owner.
    QMetaObject::invokeMethod(
        &cancel,
        [waiters = std::exchange(stopWaiters, {})] {
            for (auto waiter : waiters)
                waiter.resume();
        },
        Qt::QueuedConnection);
}

} // namespace detail

OwnedWork::OwnedWork()
    : _state(std::make_shared<detail::OwnedWorkState>()) {}

OwnedWork::~OwnedWork() {
    _state->cancel.cancel();
}

QCoro::Task<void> OwnedWork::stop() {
    // Kept by the waiting frame: the queued resumption may come after this object has gone.
    std::shared_ptr<detail::OwnedWorkState> state = _state;
    state->cancel.cancel();
    struct AllEnded {
        detail::OwnedWorkState* state;
        bool await_ready() const noexcept { return state->running == 0; }
        void await_suspend(std::coroutine_handle<> waiter) { state->stopWaiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };
    AllEnded allEnded{state.get()}; // named: g++ 12 frees a temporary awaiter twice
    co_await allEnded;
}

} // namespace platform
