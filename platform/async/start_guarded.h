#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

// What a failed task threw, as one line: a UserError's sentence, another exception's what(), or a fixed
// text for anything else.
QString failureMessage(const std::exception_ptr& error);

// Where the failures that no one handles go instead of the log (the application's crash guard hands them to
// error monitoring); an empty handler puts the logging back. Failures after their owner was gone stay
// logged only. Set on the UI thread, where the tasks run.
void setDroppedFailureHandler(std::function<void(std::exception_ptr)> handler);

namespace detail {

using FailureHandler = std::function<void(std::exception_ptr)>;

void logDroppedFailure(const std::exception_ptr& error, bool ownerGone);

// Hands a failure to `onError`, or logs it when there is none or its owner is gone.
void reportFailure(const std::exception_ptr& failure, bool ownerGone, const FailureHandler& onError);

// An `onError` taking the exception or its message, as one handler; empty for nullptr.
template <typename OnError>
FailureHandler failureHandler(OnError onError) {
    if constexpr (std::is_invocable_v<OnError, std::exception_ptr>) {
        return FailureHandler(std::move(onError));
    } else if constexpr (std::is_invocable_v<OnError, QString>) {
        return [report = std::move(onError)](std::exception_ptr error) mutable {
            report(failureMessage(error));
        };
    } else {
        static_assert(std::is_null_pointer_v<OnError>,
                      "onError takes a std::exception_ptr or a QString message");
        return {};
    }
}

template <typename T>
QCoro::Task<void> runGuarded(QCoro::Task<T> task, QPointer<QObject> context, bool owned,
                             FailureHandler onError) {
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        reportFailure(failure, owned && context.isNull(), onError);
}

} // namespace detail

// Starts `task` from code that cannot await it (a slot, a Q_INVOKABLE, a timer) so that its failure is never
// lost: `onError` gets what it threw, either as the exception (a callable taking std::exception_ptr) or as
// its message (a callable taking QString). Without `onError` the failure is logged. Once `context` is
// destroyed the follow-up is off (the failure is only logged); a null context means the task has no owner.
// The task itself runs to its end either way: pass it what it needs by value or through shared state.
template <typename T, typename OnError = std::nullptr_t>
void startGuarded(QObject* context, QCoro::Task<T> task, OnError onError = nullptr) {
    detail::runGuarded<T>(std::move(task), QPointer<QObject>(context), context != nullptr,
                          detail::failureHandler(std::move(onError)));
}

} // namespace platform
