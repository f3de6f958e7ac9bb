#pragma once

#include "platform/async/cancel_source.h"
#include "platform/process/process_command.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>

#include <chrono>
#include <optional>

namespace harlune {

// How a speech tool's run ended.
struct ToolRun {
    platform::ProcessExit exit;
    // The first bytes of its output, up to the run's limit.
    QByteArray output;
    // The last bytes of its error output (its last lines are what tells why it failed).
    QByteArray errorTail;
    bool timedOut = false;

    bool succeeded() const { return !timedOut && exit.succeeded(); }
    // The last non-empty line of the error output, at most 300 characters; empty when there is none.
    QString lastErrorLine() const;
};

platform::ProcessCommand toolCommand(const QString& program, const QStringList& arguments);

// Runs a speech tool to its end with bounded memory: `input`, when given, is written to its standard
// input, which is then closed. After `timeout` it is stopped (SIGTERM, SIGKILL a second later) and the
// run counts as timed out. ProcessError when it cannot be started. Cancelling `cancel` kills the tool
// at once and ends the run with platform::CancelledError.
QCoro::Task<ToolRun> runTool(platform::ProcessCommand command, std::optional<QByteArray> input,
                             std::chrono::milliseconds timeout, qsizetype outputLimit = 1024 * 1024,
                             QPointer<platform::CancelSource> cancel = nullptr);

} // namespace harlune
