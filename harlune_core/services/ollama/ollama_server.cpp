/*
 * Finds, starts and restarts the local Ollama server. tune writes the wanted variables to the
 * session and, if one changed while the server was running, stops it and hands over to
 * ensureRunning. Both take an answer from version() as the sign of a running server and check it a
 * limited number of times with pause() in between. The coroutines use the object's members after
 * each suspension, so the object must outlive them.
 */
#include "harlune_core/services/ollama/ollama.h"

#include "platform/process/run_and_capture.h"

#include <QCoroTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

namespace harlune {

namespace {

Q_LOGGING_CATEGORY(lcOllama, "harlune.core.ollama")

constexpr int kPolls = 20;

} // namespace

QStringList OllamaPlaces::defaultProgramPaths() {
    return {QStringLiteral("/opt/homebrew/bin/ollama"), QStringLiteral("/usr/local/bin/ollama"),
            QStringLiteral("/Applications/Ollama.app/Contents/Resources/ollama")};
}

QList<QPair<QString, QString>> Ollama::serverEnv(int lines) {
    // For 2 lines this gives OLLAMA_NUM_PARALLEL 3 and LLAMA_ARG_CACHE_RAM 1024. The line count is
    // widened before the multiplication so that a large one does not overflow int.
    return {
        {QStringLiteral("OLLAMA_NUM_PARALLEL"), QString::number(lines + 1)},
        {QStringLiteral("OLLAMA_FLASH_ATTENTION"), QStringLiteral("1")},
        {QStringLiteral("OLLAMA_KV_CACHE_TYPE"), QStringLiteral("q8_0")},
        {QStringLiteral("LLAMA_ARG_CACHE_RAM"), QString::number(qint64(lines) * 512)},
    };
}

std::optional<QString> Ollama::findProgram() const {
    for (const QString& path : _places.programPaths) {
        // The order of the paths decides when several exist. Only existence is tested, not whether
        // the file can be run.
        if (QFileInfo::exists(path))
            return path;
    }
    return std::nullopt;
}

QCoro::Task<void> Ollama::pause() const {
    QTimer timer;
    timer.setSingleShot(true);
    // The timer has to be started before it is awaited, because QCoro does not suspend on an
    // inactive one and the polling loops would then run without a delay.
    timer.start(_timeouts.poll);
    co_await timer;
}

QCoro::Task<bool> Ollama::tune(int n, bool restartIfChanged) {
    bool changed = false;
    for (const auto& [name, wanted] : serverEnv(n)) {
        const QString held = co_await _session.getenv(name);
        // Equal values are skipped, so a second call with the same n changes nothing and causes no
        // restart.
        if (held == wanted)
            continue;
        co_await _session.setenv(name, wanted);
        changed = true;
    }
    if (!changed || !restartIfChanged)
        co_return changed;
    // With no server running there is nothing to restart, but the variables did change, hence
    // true.
    if (!(co_await version()))
        co_return true;
    // The desktop application, then the server it runs; both start again with the new variables.
    QStringList application{QStringLiteral("-x"), QStringLiteral("Ollama")};
    co_await _session.pkill(std::move(application));
    // "-f" matches the whole command line, which is needed to see the "serve" argument; "-x" above
    // wants the exact process name.
    QStringList server{QStringLiteral("-f"), QStringLiteral("Ollama.app/Contents/Resources/ollama serve")};
    co_await _session.pkill(std::move(server));
    // Waits for the old server to go, since ensureRunning returns at once while one still answers.
    // With the default interval the pauses add up to at most 20 × 500 ms, or 10 seconds.
    for (int poll = 0; poll < kPolls; ++poll) {
        if (!(co_await version()))
            break;
        co_await pause();
    }
    // The result is dropped: true from tune says that a variable changed, not that the server came
    // back.
    co_await ensureRunning();
    co_return true;
}

QCoro::Task<bool> Ollama::ensureRunning() {
    if (co_await version())
        co_return true;
    if (QFileInfo(_places.appFolder).isDir()) {
        QStringList arguments{QStringLiteral("-g"), QStringLiteral("-a"), QStringLiteral("Ollama")};
        try {
            co_await _session.open(std::move(arguments));
        } catch (const platform::ProcessError& error) {
            // A failed open is only logged and the polling below still decides, whereas a failed
            // direct start returns false at once.
            qCWarning(lcOllama) << "Could not open the Ollama application:" << error.message();
        }
    } else {
        const std::optional<QString> program = findProgram();
        if (!program)
            co_return false;
        platform::ProcessCommand serve;
        serve.program = *program;
        serve.arguments = QStringList{QStringLiteral("serve")};
        // The program started directly gets its variables here, on top of whatever the session
        // holds.
        for (const auto& [name, value] : serverEnv(lines))
            serve.environment.insert(name, value);
        try {
            platform::startDetached(serve);
        } catch (const platform::ProcessError& error) {
            qCWarning(lcOllama) << "Could not start Ollama:" << error.message();
            co_return false;
        }
    }
    for (int poll = 0; poll < kPolls; ++poll) {
        // The pause comes first because a server that was just started needs a moment before it
        // can answer.
        co_await pause();
        if (co_await version())
            co_return true;
    }
    co_return false;
}

} // namespace harlune
