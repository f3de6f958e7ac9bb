#pragma once

#include "platform/process/child_process.h"
#include "platform/testing/run_task.h"

#include <QByteArray>
#include <QStandardPaths>
#include <QStringList>

#include <chrono>
#include <optional>

namespace platform::testing {

inline QString nodeProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("node"));
}

struct NodeRun {
    int code = -1;
    QByteArray output;
    QByteArray errors;
};

// A node program on its entry file in `folder`, the event loop running meanwhile so that a server of the
// test's own answers it; ended (by its own process id) when it takes longer than two minutes. The code is
// minus the signal when a signal ended it, -1 when it did not end.
inline NodeRun runNode(const QStringList& arguments, const QString& folder) {
    ProcessCommand command;
    command.program = nodeProgram();
    command.arguments = arguments;
    command.workingDirectory = folder;
    NodeRun run;
    ChildProcess child;
    child.setOutputHandler([&run](OutputChannel channel, const QByteArray& piece) {
        QByteArray& kept = channel == OutputChannel::standardOutput ? run.output : run.errors;
        if (kept.size() < 1024 * 1024)
            kept += piece;
    });
    runTask(child.start(command));
    const std::optional<ProcessExit> exit =
        runTask(child.waitForExit(std::chrono::seconds(120)), std::chrono::seconds(130));
    if (exit)
        run.code = exit->signalled() ? -exit->signal : exit->code;
    return run;
}

} // namespace platform::testing
