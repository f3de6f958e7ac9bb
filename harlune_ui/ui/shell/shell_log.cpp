/*
 * Defines the shell's log category, which filter rules address as "harlune.ui.shell".
 */
#include "harlune_ui/ui/shell/shell_log.h"

namespace harlune::ui {

Q_LOGGING_CATEGORY(lcShell, "harlune.ui.shell")

} // namespace harlune::ui
