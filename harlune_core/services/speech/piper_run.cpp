/*
 * Builds the Piper command line for one voice and target file, then leaves feeding the text, the
 * time limit and cancellation to runTool, whose ToolRun goes back to the caller unjudged, even
 * after a timeout.
 */
#include "harlune_core/services/speech/piper_run.h"

namespace harlune {

QCoro::Task<ToolRun> runPiper(QString piper, QString text, QString voicePath, QString target,
                              std::chrono::milliseconds timeout, QMap<QString, QString> environment,
                              QPointer<platform::CancelSource> cancel) {
    const QStringList arguments = {QStringLiteral("-m"), voicePath, QStringLiteral("-f"), target};
    platform::ProcessCommand command = toolCommand(piper, arguments);
    command.environment = std::move(environment);
    // Piper reads one utterance per line.
    const QByteArray input = text.toUtf8() + '\n';
    co_return co_await runTool(std::move(command), input, timeout, 64 * 1024, std::move(cancel));
}

} // namespace harlune
