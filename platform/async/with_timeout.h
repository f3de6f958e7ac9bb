#pragma once

#include "platform/async/cancel_source.h"
#include "platform/async/timeout_error.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace platform {

namespace detail {

class RaceSignal : public QObject {
    Q_OBJECT
signals:
    void finished();
};

template <typename T>
struct RaceState {
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Value> value;
    std::exception_ptr error;
    bool done = false;
    RaceSignal signal;
};

// Owns its state through shared_ptr: the awaited task may finish long after the waiter gave up.
template <typename T>
QCoro::Task<void> runRace(QCoro::Task<T> task, std::shared_ptr<RaceState<T>> state) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->value = true;
        } else {
            state->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    emit state->signal.finished();
}

} // namespace detail

// Awaits `task` for at most `timeout`; throws TimeoutError (naming `what`) when it takes longer. A task
// cannot be stopped from outside, so pass the CancelSource the task watches: it is cancelled on time-out
// and the task's outside work stops instead of running on unseen. Exceptions of the task pass through.
template <typename T>
QCoro::Task<T> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds timeout, QString what = {},
                           QPointer<CancelSource> cancel = nullptr) {
    auto state = std::make_shared<detail::RaceState<T>>();
    auto runner = detail::runRace<T>(std::move(task), state);
    if (!state->done) {
        auto* signal = &state->signal;
        co_await qCoro(signal, &detail::RaceSignal::finished, timeout);
    }
    if (!state->done) {
        if (cancel)
            cancel->cancel();
        throw TimeoutError(what, timeout);
    }
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*state->value);
}

} // namespace platform
