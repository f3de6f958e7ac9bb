#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "platform/process/process_ids.h"
#include "platform/process/run_and_capture.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <unistd.h>

namespace harlune {

namespace {

using namespace std::chrono_literals;

constexpr auto kPkillTimeout = 10s;

// llama-server listening on this port, judged by its command line.
platform::CommandLineMatch isServerOn(quint16 port) {
    const QString wanted = QString::number(port);
    return [wanted](const QStringList& commandLine) {
        if (commandLine.isEmpty() || QFileInfo(commandLine.first()).fileName() != u"llama-server")
            return false;
        const qsizetype flag = commandLine.indexOf(QStringLiteral("--port"));
        return flag >= 0 && flag + 1 < commandLine.size() && commandLine.at(flag + 1) == wanted;
    };
}

} // namespace

QCoro::Task<void> BuiltinEngine::killStray() {
    if (_process)
        co_return;
    QFile pids(pidFile());
    if (pids.open(QIODevice::ReadOnly)) {
        // The file is ours, but what it holds is only trusted after the process proves to be our server.
        const QString text = QString::fromUtf8(pids.read(4096));
        pids.close();
        for (const QString& piece : text.split(u' ')) {
            bool isNumber = false;
            const qint64 pid = piece.toLongLong(&isNumber);
            if (isNumber)
                platform::signalOurProcess(pid, SIGTERM, isServerOn(_port));
        }
        QFile::remove(pidFile());
    }
    platform::ProcessCommand pkill;
    pkill.program = _pkill;
    // Only this user's processes, and the port as a whole word.
    pkill.arguments = {QStringLiteral("-U"), QString::number(::getuid()), QStringLiteral("-f"),
                       QStringLiteral("llama-server .*--port %1( |$)").arg(_port)};
    try {
        co_await platform::runAndCapture(pkill, kPkillTimeout, 64 * 1024);
    } catch (const std::exception&) {
        // Without pkill the pid file was the only way; a stray that holds the port shows as a failed start.
    }
}

} // namespace harlune
