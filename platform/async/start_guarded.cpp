/*
 * Turns a failed task's exception into one line of text and decides where the failure goes: to
 * onError while the owner lives, otherwise to the installed handler or the log. An exception
 * thrown by onError takes the route of an unhandled failure, so neither callback can throw out of
 * reportFailure().
 */
#include "platform/async/start_guarded.h"

#include "platform/core/user_error.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGuarded, "platform.async")

namespace platform {

QString failureMessage(const std::exception_ptr& error) {
    try {
        // Rethrowing is how the type behind the pointer is found; `error` must not be null.
        std::rethrow_exception(error);
    } catch (const UserError& known) {
        return known.message();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("An unknown error occurred.");
    }
}

namespace {

std::function<void(std::exception_ptr)>& droppedFailureHandler() {
    static std::function<void(std::exception_ptr)> handler;
    return handler;
}

} // namespace

void setDroppedFailureHandler(std::function<void(std::exception_ptr)> handler) {
    droppedFailureHandler() = std::move(handler);
}

namespace detail {

void logDroppedFailure(const std::exception_ptr& error, bool ownerGone) {
    // Checked before the handler is looked up, so these failures reach only the log, at info
    // level.
    if (ownerGone) {
        qCInfo(lcGuarded) << "A background task failed after its owner was gone:" << failureMessage(error);
        return;
    }
    if (const auto& handler = droppedFailureHandler()) {
        try {
            handler(error);
            return;
        } catch (...) {
            // The handler could not take it: the failure is at least logged.
        }
    }
    qCWarning(lcGuarded) << "A background task failed:" << failureMessage(error);
}

void reportFailure(const std::exception_ptr& failure, bool ownerGone, const FailureHandler& onError) {
    if (ownerGone || !onError) {
        logDroppedFailure(failure, ownerGone);
        return;
    }
    try {
        onError(failure);
    } catch (...) {
        // Passes false because the owner still exists: what onError threw may go to the installed
        // handler.
        logDroppedFailure(std::current_exception(), false);
    }
}

} // namespace detail

} // namespace platform
