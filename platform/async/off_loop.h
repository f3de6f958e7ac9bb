#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform {

namespace detail {

template <typename Result>
struct OffLoopOutcome {
    std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> value{};
    std::exception_ptr error;
};

template <typename Result>
QCoro::Task<Result> awaitOffLoop(QFuture<OffLoopOutcome<Result>> future) {
    OffLoopOutcome<Result> outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(*outcome.value);
}

} // namespace detail

// Runs CPU-heavy work (hashing, decoding, images) on Qt's worker pool and resumes the awaiting coroutine
// on the event loop with its result. An exception thrown by the work is rethrown to the awaiter as it
// was thrown (QtConcurrent on its own would wrap it and lose its type and message).
//
// Deliberately not a coroutine itself: g++ 12 destroys a lambda passed by value to a coroutine twice, so
// the lambda is handed to QtConcurrent here and only the future crosses into the coroutine.
template <typename Work>
QCoro::Task<std::invoke_result_t<Work>> runOffLoop(Work work) {
    using Result = std::invoke_result_t<Work>;
    using Outcome = detail::OffLoopOutcome<Result>;
    QFuture<Outcome> future = QtConcurrent::run([work = std::move(work)]() mutable {
        Outcome result;
        try {
            if constexpr (std::is_void_v<Result>)
                work();
            else
                result.value.emplace(work());
        } catch (...) {
            result.error = std::current_exception();
        }
        return result;
    });
    return detail::awaitOffLoop<Result>(std::move(future));
}

} // namespace platform
