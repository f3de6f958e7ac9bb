#pragma once

#include "platform/core/user_error.h"

#include <chrono>

namespace platform {

// An outside call that did not finish within its time-out. Callers catch this type to tell a slow peer
// from one that answered with an error.
class TimeoutError : public UserError {
public:
    explicit TimeoutError(QString what, std::chrono::milliseconds timeout)
        : UserError(QStringLiteral("%1 did not answer within %2 seconds.")
                        .arg(what.isEmpty() ? QStringLiteral("The request") : what)
                        .arg(QString::number(double(timeout.count()) / 1000.0, 'g', 3)))
        , _timeout(timeout) {}

    std::chrono::milliseconds timeout() const noexcept { return _timeout; }

private:
    std::chrono::milliseconds _timeout{0};
};

// An operation stopped because its caller cancelled it.
class CancelledError : public UserError {
public:
    CancelledError()
        : UserError(QStringLiteral("The operation was cancelled.")) {}
};

} // namespace platform
