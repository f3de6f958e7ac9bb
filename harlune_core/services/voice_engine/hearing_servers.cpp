#include "harlune_core/services/voice_engine/port_taken.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_core/services/voice_engine/voice_model_error.h"
#include "platform/process/child_process.h"

#include <QPointer>

#include <algorithm>

namespace harlune {

namespace {

using namespace std::chrono_literals;

constexpr int kExtraProbes = 40;
constexpr auto kExtraProbeGap = 250ms;

QUrl loopback(quint16 port) {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

QString extraTag(quint16 port) {
    return QStringLiteral("[whisper] extra hearing server on port %1").arg(port);
}

QStringList serverArguments(const QString& model, quint16 port, int threads, const QStringList& tuning) {
    return QStringList{"-m", model, "--host", "127.0.0.1", "--port", QString::number(port)} + tuning +
           QStringList{"-t", QString::number(threads)};
}

const QStringList kAnyLanguage{"-l", "auto"};
// whisper.cpp's audio context, no fall-back, best-of and beam size: quicker on the large model.
const QStringList kAccurateTuning{"-ac", "768", "-nf", "-bo", "1", "-bs", "1"};

} // namespace

QStringList VoiceEngine::hearingUrls() const {
    QList<quint16> answered;
    for (const ExtraHearing& server : _extraHearing) {
        if (server.answered)
            answered << server.port;
    }
    return harlune::hearingUrls(_hearingPorts, answered);
}

QCoro::Task<QString> VoiceEngine::whisperServer() {
    const std::optional<QString> program =
        co_await platform::findTool(QStringLiteral("whisper-server"), _toolSearch);
    if (!program)
        throw platform::ProcessError(QStringLiteral("whisper.cpp's whisper-server is not installed."));
    co_return *program;
}

QCoro::Task<void> VoiceEngine::launchHearing(EnginePart part, QString model, quint16 port,
                                             QStringList tuning) {
    QPointer<VoiceEngine> self(this);
    const QString program = co_await whisperServer();
    if (!self)
        co_return;
    ReadyCheck answers = [this, port]() { return probeHttp(loopback(port)); };
    co_await spawnPart(part, program, serverArguments(model, port, hearingThreads(_processors), tuning),
                       std::move(answers), {}, port);
}

QCoro::Task<void> VoiceEngine::launchWhisper() {
    const std::optional<QString> model = _models.hearingModel();
    if (!model)
        throw VoiceModelError(QStringLiteral("No hearing model is downloaded."));
    co_await launchHearing(EnginePart::whisper, *model, _hearingPorts.whisper, kAnyLanguage);
}

QCoro::Task<void> VoiceEngine::launchAccurate() {
    QPointer<VoiceEngine> self(this);
    std::optional<QString> model = _models.accurateModel();
    if (!model)
        model = co_await _models.downloadAccurateModel();
    if (!self)
        co_return;
    co_await launchHearing(EnginePart::accurate, *model, _hearingPorts.accurate, kAccurateTuning);
}

QCoro::Task<void> VoiceEngine::startExtraHearing() {
    QPointer<VoiceEngine> self(this);
    QList<quint16> running;
    for (const ExtraHearing& server : _extraHearing)
        running << server.port;
    const ExtraHearingPlan plan = planExtraHearing(_hearingPorts, running, _lines);
    for (quint16 port : plan.end)
        endExtraHearing(port);
    if (!plan.end.isEmpty())
        writePids();

    const std::optional<QString> model = _models.hearingModel();
    if (!model || state(EnginePart::whisper) != PartState::running || plan.start.isEmpty())
        co_return;
    const QString program = co_await whisperServer();
    if (!self)
        co_return;
    const int threads = extraHearingThreads(_processors, _lines);
    for (quint16 port : plan.start) {
        if (portTaken(port)) {
            // Whatever listens there would answer the probes in our server's place.
            logLine(QStringLiteral("[whisper] port %1 is in use by another program.").arg(port));
            continue;
        }
        leaveIfShuttingDown();
        auto child = std::make_shared<platform::ChildProcess>();
        platform::ProcessCommand command;
        command.program = program;
        command.arguments = serverArguments(*model, port, threads, kAnyLanguage);
        command.workingDirectory = _dataDir;
        co_await child->start(command);
        if (!self)
            co_return;
        // Shut down while it started: it is killed with the last hold on it.
        leaveIfShuttingDown();
        _extraHearing.push_back({child, port, false});
        writePids();
        _work.start(watchExtraHearing(child, port));

        bool answered = false;
        for (int probe = 0; probe < kExtraProbes && !answered && child->running(); ++probe) {
            answered = co_await probeHttp(loopback(port));
            if (!self)
                co_return;
            if (!answered)
                co_await _sleep(kExtraProbeGap);
            if (!self)
                co_return;
        }
        const auto entry = std::find_if(_extraHearing.begin(), _extraHearing.end(),
                                        [&](const ExtraHearing& server) { return server.process == child; });
        // Gone meanwhile: it died (its exit is logged by the watch) or a stop ended it.
        if (entry == _extraHearing.end())
            continue;
        if (answered) {
            entry->answered = true;
            logLine(extraTag(port));
        } else {
            // A silent server would swallow calls' audio: it goes rather than being handed to the agent.
            endExtraHearing(port);
            logLine(extraTag(port) + QStringLiteral(" did not answer; it was ended."));
        }
    }
    writePids();
}

QCoro::Task<void> VoiceEngine::watchExtraHearing(Process child, quint16 port) {
    QPointer<VoiceEngine> self(this);
    const platform::ProcessExit exit = co_await child->waitForExit();
    if (!self)
        co_return;
    const auto entry = std::find_if(_extraHearing.begin(), _extraHearing.end(),
                                    [&](const ExtraHearing& server) { return server.process == child; });
    // Ended by us: trimmed, silent or stopped.
    if (entry == _extraHearing.end())
        co_return;
    _extraHearing.erase(entry);
    writePids();
    logLine(extraTag(port) +
            QStringLiteral(" stopped (exit %1)").arg(exit.signalled() ? -exit.signal : exit.code));
}

void VoiceEngine::endExtraHearing(quint16 port) {
    const auto entry = std::find_if(_extraHearing.begin(), _extraHearing.end(),
                                    [&](const ExtraHearing& server) { return server.port == port; });
    if (entry == _extraHearing.end())
        return;
    Process child = entry->process;
    _extraHearing.erase(entry);
    endInBackground(std::move(child));
}

} // namespace harlune
