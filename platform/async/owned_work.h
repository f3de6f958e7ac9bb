#pragma once

#include "platform/async/cancel_source.h"
#include "platform/async/start_guarded.h"
#include "platform/async/timeout_error.h"

#include <QCoroTask>
#include <QPointer>

#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

namespace detail {

// Lives as long as the last task started under it: a task that ignores its cancellation may end after
// its owner has gone.
struct OwnedWorkState {
    CancelSource cancel;
    int running = 0;
    std::vector<std::coroutine_handle<>> stopWaiters;

    void taskEnded();
};

bool isCancellation(const std::exception_ptr& failure);

template <typename T>
QCoro::Task<void> runOwned(QCoro::Task<T> task, std::shared_ptr<OwnedWorkState> state,
                           FailureHandler onError) {
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    const bool stopping = state->cancel.isCancelled();
    state->taskEnded();
    if (!failure)
        co_return;
    // Once the owner is stopping or gone, a cancellation is how the task was meant to end, and nothing
    // may follow up on the owner.
    if (!stopping || !isCancellation(failure))
        reportFailure(failure, stopping, onError);
}

} // namespace detail

// The asynchronous work one object starts and ends before it goes. Hold it as the owner's LAST member, so
// it is destroyed first, while everything a task may touch on its way out still stands.
//
//   _work.start(refreshPrices(_work.cancelSource()), [this](QString message) { showError(message); });
//   ...
//   co_await _work.stop();   // at shut-down: cancels and returns once every started task has ended
//
// `start` runs the task at once, as startGuarded does, and hands a failure to `onError` (the exception
// or its message; logged without one). `cancelSource()` is the flag the task's operations watch (HTTP
// calls, child processes, time-outs take it): cancelling it makes them throw CancelledError, so the
// task ends instead of staying suspended. Once stopping, nothing follows up on the owner: a cancellation
// ends quietly and any other failure is only logged. The destructor cancels; it cannot wait, so an owner
// that can shut down asynchronously awaits stop() first.
class OwnedWork {
public:
    OwnedWork();
    ~OwnedWork();
    OwnedWork(const OwnedWork&) = delete;
    OwnedWork& operator=(const OwnedWork&) = delete;

    template <typename T, typename OnError = std::nullptr_t>
    void start(QCoro::Task<T> task, OnError onError = nullptr) {
        ++_state->running;
        detail::runOwned<T>(std::move(task), _state, detail::failureHandler(std::move(onError)));
    }

    QPointer<CancelSource> cancelSource() const { return &_state->cancel; }
    bool isStopping() const { return _state->cancel.isCancelled(); }
    int running() const { return _state->running; }

    // Cancels everything started and returns once the last of it has ended (at once when none runs).
    // Work started after stop() begins is cancelled from its start.
    QCoro::Task<void> stop();

private:
    std::shared_ptr<detail::OwnedWorkState> _state;
};

} // namespace platform
