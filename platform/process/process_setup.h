#pragma once

#include "platform/process/process_command.h"

class QProcess;

namespace platform::detail {

// Program, arguments, working folder and environment (the application's plus the command's).
void configureProcess(QProcess& process, const ProcessCommand& command);

} // namespace platform::detail
