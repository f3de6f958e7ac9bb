#pragma once

#include <QLoggingCategory>

// The calls' background failures, logged with their bracketed prefixes and never shown.
Q_DECLARE_LOGGING_CATEGORY(lcBrenvikCalls)
