#pragma once

#include "platform/async/start_guarded.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace platform {

// Runs a call of a page: its result, or nothing after `show` was given the failure's sentence (for the
// page's snack bar).
template <typename T>
QCoro::Task<std::optional<T>> runShowingError(QCoro::Task<T> action, std::function<void(QString)> show) {
    std::exception_ptr failure;
    try {
        T result = co_await std::move(action);
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    if (show)
        show(failureMessage(failure));
    co_return std::nullopt;
}

} // namespace platform
