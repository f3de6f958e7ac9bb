/*
 * Declares the logging category shared by the actions sources.
 */
#pragma once

#include <QLoggingCategory>

namespace brenvik {

Q_DECLARE_LOGGING_CATEGORY(lcActions)

} // namespace brenvik
