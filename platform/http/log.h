/*
 * Declares the logging category lcHttp for sources that include this header.
 */
#pragma once

#include <QLoggingCategory>

namespace platform::http {
Q_DECLARE_LOGGING_CATEGORY(lcHttp)
}
