#pragma once

#include "platform/async/start_guarded.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace platform {

// Runs a call of a page: its result, or nothing after `report` was given the failure (a page that shows
// more than the sentence reads the failure itself). Never passes the failure on.
template <typename T>
QCoro::Task<std::optional<T>> runReportingFailure(QCoro::Task<T> action,
                                                  std::function<void(std::exception_ptr)> report) {
    std::exception_ptr failure;
    try {
        T result = co_await std::move(action);
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    if (report)
        report(failure);
    co_return std::nullopt;
}

// The same for a call without a result: true once it succeeded.
inline QCoro::Task<bool> runReportingFailure(QCoro::Task<void> action,
                                             std::function<void(std::exception_ptr)> report) {
    std::exception_ptr failure;
    try {
        co_await std::move(action);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (report)
        report(failure);
    co_return false;
}

// Runs a call of a page: its result, or nothing after `show` was given the failure's sentence (for the
// page's snack bar).
template <typename T>
QCoro::Task<std::optional<T>> runShowingError(QCoro::Task<T> action, std::function<void(QString)> show) {
    return runReportingFailure(std::move(action), [show = std::move(show)](std::exception_ptr failure) {
        if (show)
            show(failureMessage(failure));
    });
}

} // namespace platform
