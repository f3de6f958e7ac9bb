#pragma once

#include "platform/process/process_command.h"

#include <QByteArray>
#include <QCoroTask>

#include <chrono>

namespace platform {

struct CapturedRun {
    ProcessExit exit;
    // The first bytes of each channel, up to the limit given to runAndCapture.
    QByteArray standardOutput;
    QByteArray standardError;
    // True when a channel said more than the limit and the rest was dropped.
    bool truncated = false;
};

// Runs a program to its end and keeps what it printed. When it has not ended within `timeout` it is
// stopped (SIGTERM, SIGKILL a second later) and TimeoutError is thrown; ProcessError when it cannot be
// started.
QCoro::Task<CapturedRun> runAndCapture(ProcessCommand command, std::chrono::milliseconds timeout,
                                       qsizetype outputLimit = 1024 * 1024);

// Starts a program that outlives the application (its own session, not our child). Its output goes to
// `outputFile` when given, else nowhere. Returns its process id; ProcessError when it cannot be started.
qint64 startDetached(const ProcessCommand& command, const QString& outputFile = {});

} // namespace platform
