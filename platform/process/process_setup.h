#pragma once

#include "platform/process/process_command.h"

class QProcess;

namespace platform::detail {

// Program, arguments, working folder and environment (the application's plus the command's).
void configureProcess(QProcess& process, const ProcessCommand& command);
// The same for a child that stays ours: its own process group when asked, and ended with the application
// unless it is meant to outlive it.
void configureChild(QProcess& process, const ProcessCommand& command);

} // namespace platform::detail
