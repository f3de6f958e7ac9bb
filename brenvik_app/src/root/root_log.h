#pragma once

#include <QLoggingCategory>

// The root library's one logging category.
Q_DECLARE_LOGGING_CATEGORY(lcRoot)
