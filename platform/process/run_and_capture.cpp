/*
 * Runs other programs in two ways. runAndCapture follows a child to its end: the output handler
 * fills a shared CapturedRun while the coroutine waits, and the exit is added last, before the
 * result is handed out. startDetached does not wait: it launches the program in its own session
 * and returns its id.
 */
#include "platform/process/run_and_capture.h"

#include "platform/async/timeout_error.h"
#include "platform/process/child_process.h"
#include "platform/process/process_setup.h"

#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace platform {

QCoro::Task<CapturedRun> runAndCapture(ProcessCommand command, std::chrono::milliseconds timeout,
                                       qsizetype outputLimit) {
    // Shared with the output handler, so the buffers live as long as either the coroutine or the
    // handler holds them.
    auto result = std::make_shared<CapturedRun>();
    ChildProcess child;
    child.setOutputHandler([result, outputLimit](OutputChannel channel, const QByteArray& piece) {
        QByteArray& kept =
            channel == OutputChannel::standardOutput ? result->standardOutput : result->standardError;
        // The limit counts for each channel alone. With a limit of 10 and 8 bytes kept, a piece of
        // 5 adds its first 2 and sets truncated; output of exactly 10 bytes leaves it false.
        const qsizetype room = outputLimit - kept.size();
        if (piece.size() > room)
            result->truncated = true;
        if (room > 0)
            kept.append(piece.first(std::min(room, piece.size())));
    });
    // Taken before the command is moved into start, since the time-out message still needs it.
    const QString name = QFileInfo(command.program).fileName();
    co_await child.start(std::move(command));
    std::optional<ProcessExit> exit = co_await child.waitForExit(timeout);
    if (!exit) {
        co_await child.stop(std::chrono::seconds(1));
        throw TimeoutError(QStringLiteral("The program \"%1\"").arg(name), timeout);
    }
    result->exit = *exit;
    co_return std::move(*result);
}

qint64 startDetached(const ProcessCommand& command, const QString& outputFile) {
    QProcess process;
    detail::configureProcess(process, command);
    process.setStandardInputFile(QProcess::nullDevice());
    const QString output = outputFile.isEmpty() ? QProcess::nullDevice() : outputFile;
    // Both channels append to one file, so what it held before is kept.
    process.setStandardOutputFile(output, QIODevice::Append);
    process.setStandardErrorFile(output, QIODevice::Append);
    // A session of its own: a terminal's hang-up or Ctrl-C aimed at the application does not reach it.
    process.setChildProcessModifier([] { ::setsid(); });
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        throw ProcessError(QStringLiteral("The program \"%1\" could not be started: %2")
                               .arg(QFileInfo(command.program).fileName(), process.errorString()));
    return pid;
}

} // namespace platform
