#include "harlune_core/services/voice_engine/part_output.h"
#include "harlune_core/services/voice_engine/port_taken.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "platform/process/child_process.h"

#include <QPointer>

#include <csignal>

namespace harlune {

namespace {

using namespace std::chrono_literals;

constexpr int kReadyAttempts = 60;
constexpr auto kReadyGap = 500ms;

} // namespace

QCoro::Task<void> VoiceEngine::spawnPart(EnginePart part, QString executable, QStringList arguments,
                                         ReadyCheck ready, QMap<QString, QString> env,
                                         std::optional<quint16> port) {
    QPointer<VoiceEngine> self(this);
    leaveIfShuttingDown();
    // A failed part may still run and hold its port: it is ended before its successor starts.
    if (Process earlier = takeProcess(part)) {
        writePids();
        if (earlier->running())
            co_await earlier->stop(_stopGrace);
        if (!self)
            co_return;
    }
    setState(part, PartState::starting);
    if (port && portTaken(*port)) {
        // A foreign server there would answer the readiness check in our part's place.
        logLine(QStringLiteral("%1 port %2 is in use by another program.").arg(partTag(part)).arg(*port));
        setState(part, PartState::failed);
        co_return;
    }

    auto child = std::make_shared<platform::ChildProcess>();
    auto output = std::make_shared<PartOutput>(partTag(part), logFile());
    child->setOutputHandler([self, part, output](platform::OutputChannel channel, const QByteArray& piece) {
        const QList<PartOutputLine> lines =
            output->feed(channel == platform::OutputChannel::standardOutput ? 0 : 1, piece);
        if (self)
            self->showOutput(part, lines);
    });
    platform::ProcessCommand command;
    command.program = executable;
    command.arguments = arguments;
    command.workingDirectory = _dataDir;
    command.environment = env;
    try {
        co_await child->start(command);
    } catch (const platform::ProcessError& error) {
        if (self) {
            logLine(partTag(part) + u' ' + error.message());
            setState(part, PartState::failed);
        }
        throw;
    }
    if (!self)
        co_return;
    // Shut down while it started: it is killed with the last hold on it.
    leaveIfShuttingDown();
    _procs.emplace_back(part, child);
    writePids();
    _work.start(watchExit(part, child, output));
    co_await waitUntilReady(part, child, std::move(ready));
}

QCoro::Task<void> VoiceEngine::waitUntilReady(EnginePart part, Process child, ReadyCheck ready) {
    QPointer<VoiceEngine> self(this);
    for (int attempt = 0; attempt < kReadyAttempts; ++attempt) {
        if (state(part) != PartState::starting || !owns(part, child))
            break;
        co_await _sleep(kReadyGap);
        if (!self)
            co_return;
        if (state(part) != PartState::starting || !owns(part, child))
            break;
        bool isReady = false;
        try {
            isReady = co_await ready();
        } catch (...) {
            // A check that throws is a check that said no.
        }
        if (!self)
            co_return;
        if (isReady && state(part) == PartState::starting && owns(part, child)) {
            setState(part, PartState::running);
            break;
        }
    }
    // A stopped or replaced launch is no longer this wait's business.
    if (owns(part, child) && state(part) != PartState::running)
        setState(part, PartState::failed);
}

void VoiceEngine::showOutput(EnginePart part, const QList<PartOutputLine>& lines) {
    for (const PartOutputLine& line : lines) {
        if (part == EnginePart::agent) {
            if (line.registered && state(part) != PartState::running)
                setState(part, PartState::running);
            // The agent is chatty: only timing, error and readiness lines reach the panel.
            if (!line.registered && !line.notable)
                continue;
        }
        logLine(partTag(part) + u' ' + line.text);
    }
}

QCoro::Task<void> VoiceEngine::watchExit(EnginePart part, Process child, std::shared_ptr<PartOutput> output) {
    QPointer<VoiceEngine> self(this);
    const platform::ProcessExit exit = co_await child->waitForExit();
    const QList<PartOutputLine> rest = output->finish();
    if (!self)
        co_return;
    showOutput(part, rest);
    if (!owns(part, child))
        co_return;
    const bool wasStarting = state(part) == PartState::starting;
    takeProcess(part);
    writePids();
    const bool clean = exit.signalled() ? exit.signal == SIGTERM : exit.code == 0;
    // An end during start-up is a failed start, whatever the code.
    _states[part] = clean && !wasStarting ? PartState::stopped : PartState::failed;
    const int shown = exit.signalled() ? -exit.signal : exit.code;
    logLine(QStringLiteral("%1 stopped (exit %2)").arg(partTag(part)).arg(shown));
}

} // namespace harlune
