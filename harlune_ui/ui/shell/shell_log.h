/*
 * Declares the log category that the shell's sources share.
 */
#pragma once

#include <QLoggingCategory>

namespace harlune::ui {

Q_DECLARE_LOGGING_CATEGORY(lcShell)

} // namespace harlune::ui
