/*
 * Declares the logging category that the chat history's sources share.
 */
#pragma once

#include <QLoggingCategory>

namespace harlune::ui {

Q_DECLARE_LOGGING_CATEGORY(chatHistoryLog)

} // namespace harlune::ui
