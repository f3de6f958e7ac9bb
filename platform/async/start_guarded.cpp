#include "platform/async/start_guarded.h"

#include "platform/core/user_error.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGuarded, "platform.async")

namespace platform {

QString failureMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const UserError& known) {
        return known.message();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("An unknown error occurred.");
    }
}

namespace detail {

void logDroppedFailure(const std::exception_ptr& error, bool ownerGone) {
    if (ownerGone)
        qCInfo(lcGuarded) << "A background task failed after its owner was gone:" << failureMessage(error);
    else
        qCWarning(lcGuarded) << "A background task failed:" << failureMessage(error);
}

} // namespace detail

} // namespace platform
