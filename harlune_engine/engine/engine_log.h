#pragma once

#include <QLoggingCategory>

namespace harlune {

// The engine state's own category: start-up, host side, switches and shutdown.
Q_DECLARE_LOGGING_CATEGORY(lcEngine)

} // namespace harlune
