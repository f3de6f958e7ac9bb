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

// An operation stopped because its caller cancelled it: the one cancellation type. Code that must let a
// cancellation pass (rather than report it as a failure) catches this; layers may derive their own wording.
class CancelledError : public UserError {
public:
    CancelledError()
        : UserError(QStringLiteral("The operation was cancelled.")) {}
    explicit CancelledError(QString message)
        : UserError(std::move(message)) {}
};

} // namespace platform
