/*
 * Defines the logging category used when the history cannot open.
 */
#include "harlune_ui/ui/chat_history/chat_history_log.h"

namespace harlune::ui {

Q_LOGGING_CATEGORY(chatHistoryLog, "harlune.ui.chat_history")

} // namespace harlune::ui
