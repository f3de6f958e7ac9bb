/*
 * Keeps the books on the engine's child processes: their states, the in-memory log, the pid file,
 * the readiness probe and the way they are stopped. Live children sit in _procs by part, with
 * extra hearing servers in a list of their own. stop() moves them out and hands them to _work,
 * which ends them in the background; shutdown() then waits for that work. The cancel source of
 * _work also reaches the pauses and the model fetching, so they end with it.
 */
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_core/services/sip_gateway/sip_gateway_client.h"
#include "platform/async/clock.h"
#include "platform/async/pause.h"
#include "platform/async/timeout_error.h"
#include "platform/process/child_process.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace harlune {

namespace {

using namespace std::chrono_literals;

constexpr auto kProbeTimeout = 1s;

// Ends a process that was asked to stop but may ignore SIGTERM; owns it until it has gone.
QCoro::Task<void> endProcess(VoiceEngine::Process child, std::chrono::milliseconds grace) {
    co_await child->stop(grace);
}

// A program shipped beside the application, or empty when it is not there.
QString besideTheApplication(const QString& name) {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    return QFileInfo(beside).isExecutable() ? beside : QString();
}

} // namespace

// Members are initialized in the order of their declaration, so _dataDir, _clock and _log already
// stand when _secrets and _models receive their callbacks. _work comes last, so the _sleep lambda
// may touch it only when called, not while the engine is being built. `clock` is kept by address
// and must outlive the engine.
VoiceEngine::VoiceEngine(QString llmKey, QString appUrl, QString dataDir, platform::Clock& clock,
                         QObject* parent)
    : Notifier(parent)
    , _llmKey(std::move(llmKey))
    , _appUrl(std::move(appUrl))
    , _dataDir(std::move(dataDir))
    , _clock(&clock)
    , _secrets(
          _dataDir, [this](const QString& line) { logLine(line); }, clock)
    , _models(_dataDir, [this](const QString& line) { logLine(line); })
    , _sleep([this](std::chrono::milliseconds wait) { return platform::pause(wait, _work.cancelSource()); }) {
    for (EnginePart part : kEngineParts)
        _states.insert(part, PartState::stopped);
    _models.setPythonPath(pythonPath());
    // A start run fetching a model ends with the engine's shutdown instead of holding it up.
    _models.setCancel(_work.cancelSource());
}

// stop() only sets the endings off, and _work is destroyed right after this body. Whoever needs
// the processes gone awaits shutdown() first.
VoiceEngine::~VoiceEngine() {
    dispose();
    stop();
}

VoiceEngine::Process VoiceEngine::process(EnginePart part) const {
    for (const auto& [owner, child] : _procs) {
        if (owner == part)
            return child;
    }
    return nullptr;
}

bool VoiceEngine::owns(EnginePart part, const Process& child) const {
    // Without the null check, a null child would match a part that has no process. A child that
    // was replaced or taken out no longer matches.
    return child && process(part) == child;
}

VoiceEngine::Process VoiceEngine::takeProcess(EnginePart part) {
    for (auto it = _procs.begin(); it != _procs.end(); ++it) {
        if (it->first == part) {
            // Moved out first, because erase destroys the entry. From here on the caller holds the
            // process and owns() is false for it.
            Process child = std::move(it->second);
            _procs.erase(it);
            return child;
        }
    }
    return nullptr;
}

QString VoiceEngine::token(const QString& identity, const QString& name, const QString& room) {
    TokenGrants grants;
    grants.name = name;
    grants.room = room;
    return _secrets.token(identity, grants);
}

bool VoiceEngine::ready() const {
    return state(EnginePart::livekit) == PartState::running &&
           state(EnginePart::whisper) == PartState::running && state(EnginePart::agent) == PartState::running;
}

bool VoiceEngine::canPhone() const {
    return ready() && state(EnginePart::sip) == PartState::running;
}

QString VoiceEngine::pidFile() const {
    return QDir(_dataDir).filePath(QStringLiteral("voice-engine.pids"));
}

QString VoiceEngine::logFile() const {
    return QDir(_dataDir).filePath(QStringLiteral("voice-engine.log"));
}

QString VoiceEngine::agentScript() const {
    return QDir(_dataDir).filePath(QStringLiteral("engine/harlune_voice.py"));
}

QString VoiceEngine::agentProgram() const {
    // A program that was set wins even when it is an empty string; only an unset one leads to the
    // search beside the application.
    if (_agentProgram)
        return *_agentProgram;
    return besideTheApplication(QStringLiteral("harlune-voice-agent"));
}

QString VoiceEngine::callerProgram() const {
    return besideTheApplication(QStringLiteral("harlune-voice-caller"));
}

QString VoiceEngine::pythonPath() const {
    return QDir(_dataDir).filePath(QStringLiteral("engine/.venv/bin/python"));
}

QString VoiceEngine::livekitConfigFile() const {
    return QDir(_dataDir).filePath(QStringLiteral("livekit.yaml"));
}

QString VoiceEngine::sipConfigFile() const {
    return QDir(_dataDir).filePath(QStringLiteral("sip.yaml"));
}

QString VoiceEngine::sipCertFile() const {
    return QDir(_dataDir).filePath(QStringLiteral("sip.crt"));
}

QString VoiceEngine::sipKeyFile() const {
    return QDir(_dataDir).filePath(QStringLiteral("sip.key"));
}

void VoiceEngine::setState(EnginePart part, PartState state) {
    _states[part] = state;
    notifyListeners();
}

void VoiceEngine::logLine(const QString& text) {
    const QString time = QDateTime::fromMSecsSinceEpoch(_clock->nowMs()).toLocalTime().toString(u"HH:mm:ss");
    _log.append(time + u' ' + text);
    // Goes on counting when old lines are dropped: after 310 lines the log holds 300 and _logCount
    // is 310, so positions taken from it stay valid.
    ++_logCount;
    while (_log.size() > kLogLines)
        _log.removeFirst();
    notifyListeners();
}

// Parts with ids 410 and 411 and an extra server with 420 give "410 411 420". QSaveFile replaces
// the old file only on commit, so a reader never finds half a list; when it cannot be opened, the
// old file stays.
void VoiceEngine::writePids() {
    QStringList ids;
    for (const auto& [part, child] : _procs)
        ids.append(QString::number(child->pid()));
    for (const ExtraHearing& server : _extraHearing)
        ids.append(QString::number(server.process->pid()));
    QSaveFile file(pidFile());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(ids.join(u' ').toUtf8());
        file.commit();
    }
}

QCoro::Task<bool> VoiceEngine::probeHttp(QUrl url) {
    platform::http::ClientRequest request;
    request.url = std::move(url);
    request.timeout = kProbeTimeout;
    try {
        const platform::http::ClientResponse response = co_await _http.send(request);
        // A 404 or 401 counts as ready, since the server is up and answering; 500 and above do
        // not.
        co_return response.status > 0 && response.status < 500;
    } catch (...) {
        // Refused, timed out or garbled: not ready.
        co_return false;
    }
}

void VoiceEngine::endInBackground(Process child) {
    // Owned, so that shutdown can wait until the process has gone; its grace is short enough to run out.
    if (child && child->running())
        _work.start(endProcess(std::move(child), _stopGrace));
}

void VoiceEngine::leaveIfShuttingDown() const {
    if (_work.isStopping())
        throw platform::CancelledError();
}

void VoiceEngine::stop() {
    for (ExtraHearing& server : _extraHearing)
        endInBackground(std::move(server.process));
    // The entries now hold null processes, which writePids would dereference.
    _extraHearing.clear();
    closeGateway();
    for (EnginePart part : {EnginePart::agent, EnginePart::accurate, EnginePart::whisper, EnginePart::bridge,
                            EnginePart::gateway, EnginePart::sip, EnginePart::livekit, EnginePart::redis}) {
        endInBackground(takeProcess(part));
        // Written directly instead of through setState, so listeners are told once, when all parts
        // are stopped, and not in between.
        _states[part] = PartState::stopped;
    }
    QFile::remove(pidFile());
    QFile::remove(bridgePasswordFile());
    notifyListeners();
}

QCoro::Task<void> VoiceEngine::shutdown() {
    // Has to come first: it puts the endings into _work, which the next line waits for.
    stop();
    co_await _work.stop();
}

} // namespace harlune

#include "moc_voice_engine.cpp"
