#pragma once

#include "platform/process/child_process.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>

#include <chrono>
#include <csignal>
#include <functional>

namespace harlune::testing {

using platform::testing::runEventsUntil;

// The complete lines a killed writer printed: a line cut by the kill does not count.
inline QStringList acknowledgedLines(const QByteArray& output) {
    QStringList lines = QString::fromUtf8(output.left(output.lastIndexOf('\n') + 1)).split('\n');
    lines.removeAll(QString());
    return lines;
}

// What a writer printed before it was killed, and whether it was still at work when the kill came.
struct KilledWriter {
    QByteArray output;
    QByteArray errors;
    bool workingAtKill = false;
    platform::ProcessExit exit{};
};

// Starts `command`, lets it print `lines` complete lines and work `delay` more, then kills it. Counting
// lines, not time, puts a kill as far into the writer's loop on a slow disk as on a fast one.
inline KilledWriter killAfterLines(const platform::ProcessCommand& command, int lines,
                                   std::chrono::milliseconds delay) {
    KilledWriter result;
    platform::ChildProcess writer;
    writer.setOutputHandler([&](platform::OutputChannel channel, const QByteArray& piece) {
        (channel == platform::OutputChannel::standardOutput ? result.output : result.errors) += piece;
    });
    platform::testing::runTask(writer.start(command));
    runEventsUntil([&] { return result.output.count('\n') >= lines || !writer.running(); },
                   std::chrono::seconds(30));
    QElapsedTimer since;
    since.start();
    // Woken every millisecond: the delay places the kill.
    runEventsUntil([&] { return since.elapsed() >= delay.count() || !writer.running(); }, delay * 2,
                   std::chrono::milliseconds(1));
    result.workingAtKill = writer.running();
    writer.sendSignal(SIGKILL);
    result.exit = platform::testing::runTask(writer.waitForExit(), std::chrono::seconds(10));
    return result;
}

} // namespace harlune::testing
