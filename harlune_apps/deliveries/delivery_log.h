#pragma once

#include <QLoggingCategory>

// The deliveries library's one logging category: odd stored values, background failures.
Q_DECLARE_LOGGING_CATEGORY(lcDeliveries)
