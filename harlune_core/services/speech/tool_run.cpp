/*
 * Runs one tool as a child process and gathers its outcome in a ToolRun. While the coroutine
 * waits, the child's output handler fills the run, keeping the head of standard output and the
 * tail of standard error. A cancel empties the pointer that owns the child, so that pointer is
 * tested after each wait to tell a cancel from an ordinary end. A tool that outlasts its time is
 * stopped and still yields a run, marked as timed out.
 */
#include "harlune_core/services/speech/tool_run.h"

#include "platform/async/timeout_error.h"
#include "platform/process/child_process.h"

#include <memory>

namespace harlune {

namespace {

constexpr qsizetype errorTailBytes = 8192;

} // namespace

platform::ProcessCommand toolCommand(const QString& program, const QStringList& arguments) {
    platform::ProcessCommand command;
    command.program = program;
    command.arguments = arguments;
    return command;
}

QString ToolRun::lastErrorLine() const {
    const QStringList lines = QString::fromUtf8(errorTail).split(u'\n');
    // Searched from the end because text that closes with line breaks splits into blank last
    // pieces: "a\nfailed\n\n" gives "failed".
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QString trimmed = line->trimmed();
        if (!trimmed.isEmpty())
            return trimmed.left(300);
    }
    return {};
}

QCoro::Task<ToolRun> runTool(platform::ProcessCommand command, std::optional<QByteArray> input,
                             std::chrono::milliseconds timeout, qsizetype outputLimit,
                             QPointer<platform::CancelSource> cancel) {
    // A cancel made before this call will not signal again, so the connection below would miss it.
    if (cancel && cancel->isCancelled())
        throw platform::CancelledError();
    ToolRun run;
    auto child = std::make_unique<platform::ChildProcess>();
    child->setOutputHandler([&run, outputLimit](platform::OutputChannel channel, const QByteArray& piece) {
        if (channel == platform::OutputChannel::standardOutput) {
            if (run.output.size() < outputLimit)
                run.output += piece.left(outputLimit - run.output.size());
            return;
        }
        // The first cut bounds one large piece, the second the sum: 8000 bytes held plus 500 new
        // make 8500, so the oldest 308 go.
        run.errorTail += piece.right(errorTailBytes);
        if (run.errorTail.size() > errorTailBytes)
            run.errorTail.remove(0, run.errorTail.size() - errorTailBytes);
    });
    if (input)
        child->keepInputOpen();
    // A cancel kills and reaps the tool there and then, which wakes the waits below; declared after the
    // child, so the connection goes first.
    QObject watch;
    if (cancel)
        QObject::connect(cancel.data(), &platform::CancelSource::cancelled, &watch,
                         [&child] { child.reset(); });
    try {
        co_await child->start(std::move(command));
        if (!child)
            throw platform::CancelledError();
        if (input) {
            child->writeInput(*input);
            child->closeInput();
        }
        if (const std::optional<platform::ProcessExit> exit = co_await child->waitForExit(timeout)) {
            if (!child)
                throw platform::CancelledError();
            run.exit = *exit;
            co_return run;
        }
        if (!child)
            throw platform::CancelledError();
        run.timedOut = true;
        run.exit = co_await child->stop(std::chrono::seconds(1));
    } catch (const platform::CancelledError&) {
        throw;
    } catch (...) {
        // What the ended child's waits report once it was killed is the cancel, not a fault of the tool.
        if (!child)
            throw platform::CancelledError();
        throw;
    }
    if (!child)
        throw platform::CancelledError();
    co_return run;
}

} // namespace harlune
