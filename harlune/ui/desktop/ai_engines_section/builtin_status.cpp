/*
 * Works out the built-in engine's status row from a snapshot of facts, and picks the log lines to
 * show with it. builtinStatus lets describe choose the lamp and the two lines, then sets the
 * button flags straight from the same facts. Nothing is kept between calls, so equal facts give
 * equal rows.
 */
#include "harlune/ui/desktop/ai_engines_section/builtin_status.h"

#include <algorithm>

namespace harlune::desk {

namespace {

// The first obstacle wins: not checked yet, no server, no model file, then the run state. Each
// early return keeps the lamp "off" except the one for a running engine.
void describe(BuiltinStatus& status, const BuiltinFacts& facts) {
    status.lamp = QStringLiteral("off");
    if (!facts.checked) {
        status.title = QStringLiteral("Checking…");
        return;
    }
    if (!facts.hasServer) {
        status.title = QStringLiteral("Needs llama.cpp (free, open source)");
#ifdef Q_OS_MACOS
        status.detail = QStringLiteral("One click installs it with Homebrew. It runs the model inside %1.")
                            .arg(facts.productName);
#else
        // Debian packages no llama.cpp: the owner fetches its server, and one on the PATH is used as it is.
        status.detail = QStringLiteral("Put llama.cpp's llama-server on your PATH (from "
                                       "github.com/ggml-org/llama.cpp/releases, or built yourself) and "
                                       "press Install. It runs the model inside %1.")
                            .arg(facts.productName);
#endif
        return;
    }
    if (!facts.modelFound) {
        status.title = QStringLiteral("Choose a model below");
        status.detail = QStringLiteral("It downloads once and stays on this computer.");
        return;
    }
    switch (facts.run) {
    case EngineRun::running:
        status.lamp = QStringLiteral("on");
        status.title = QStringLiteral("Running · ") + facts.modelLabel;
        // One call drops the plural "s", and the context is shown in units of 1024 tokens, rounded
        // down: 16384 gives "16k".
        status.detail =
            QStringLiteral("Ready for %1 call%2 at once · %3k each · nothing leaves this computer")
                .arg(facts.calls)
                .arg(facts.calls == 1 ? QString() : QStringLiteral("s"))
                .arg(facts.contextSize / 1024);
        return;
    case EngineRun::starting:
        status.title = QStringLiteral("Starting %1…").arg(facts.modelLabel);
        status.detail = QStringLiteral("Loading the model into memory.");
        return;
    case EngineRun::failed:
    case EngineRun::missing:
        // A start that found the program gone leaves the engine missing with its reason: a stop, too.
        if (facts.run == EngineRun::failed || facts.error) {
            status.title = QStringLiteral("Stopped");
            status.detail = facts.error && !facts.error->isEmpty()
                                ? *facts.error
                                : QStringLiteral("It stopped. Press Start to try again.");
            return;
        }
        // Missing without an error is no stop, so it shares "Not running" with stopped.
        break;
    case EngineRun::stopped:
        break;
    }
    status.title = QStringLiteral("Not running");
    status.detail = QStringLiteral("Press Start.");
}

} // namespace

BuiltinStatus builtinStatus(const BuiltinFacts& facts) {
    BuiltinStatus status;
    describe(status, facts);
    status.showInstall = facts.checked && !facts.hasServer;
    status.installBusy = facts.installing;
    // Start stays visible while the engine is starting, with startBusy set beside it.
    status.showStart =
        facts.checked && facts.hasServer && facts.modelFound && facts.run != EngineRun::running;
    status.startBusy = facts.run == EngineRun::starting;
    // Follows the run state alone, whatever the model check found.
    status.showStop = facts.run == EngineRun::running;
    return status;
}

QString lastLogLines(const QStringList& lines) {
    // Six lines start at index 2 and give the last four; with three, 3 - 4 is negative and max
    // holds the start at 0.
    return lines.mid(std::max<qsizetype>(0, lines.size() - 4)).join(u'\n');
}

} // namespace harlune::desk
