/*
 * Brings up the voice stack in order of dependence: Redis, the LiveKit server, the SIP service,
 * the hearing servers, then the agent. start() goes through shareRun, so callers arriving while a
 * start is under way wait for that same run and get the same exception, while driveRun does the
 * work and frees the slot. startAll first clears leftovers and checks that the tools are present,
 * then starts the parts in turn. The engine may be destroyed during a wait, so startAll checks its
 * QPointer before touching members again.
 */
#include "harlune_core/services/voice_engine/config_files.h"
#include "harlune_core/services/voice_engine/private_file.h"
#include "harlune_core/services/voice_engine/start_run.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"
#include "platform/process/run_and_capture.h"

#include <QCoroAbstractSocket>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTcpSocket>

#include <memory>

namespace harlune {

namespace {

using namespace std::chrono_literals;

// These numbers are repeated elsewhere and must change together: killStale looks for Redis on 6390
// in its own pattern, and the LiveKit URLs below spell out 7880.
constexpr quint16 kRedisPort = 6390;
constexpr quint16 kLivekitPort = 7880;
constexpr quint16 kSipPort = 5080;
constexpr auto kRedisConnect = 300ms;
constexpr auto kOpensslLimit = 60s;

#ifdef Q_OS_MACOS
const QString kLivekitItem = QStringLiteral("LiveKit server (brew install livekit)");
const QString kWhisperItem = QStringLiteral("whisper.cpp (brew install whisper-cpp)");
#else
// Debian packages neither program: the owner fetches it, and one on the PATH is used as it is.
const QString kLivekitItem = QStringLiteral(
    "LiveKit server (put livekit-server from github.com/livekit/livekit/releases on your PATH)");
const QString kWhisperItem = QStringLiteral(
    "whisper.cpp (build whisper-server from github.com/ggml-org/whisper.cpp and put it on your PATH)");
#endif

// Where a program was found, for the caller waiting on a search that runs as the engine's own work.
struct ToolLookup {
    // Empty both before the search ends and when nothing was found; only done tells the two apart.
    std::optional<QString> path;
    bool done = false;
    platform::Wakeup ended;
};

QCoro::Task<void> lookUpInto(QCoro::Task<std::optional<QString>> finding,
                             std::shared_ptr<ToolLookup> lookup) {
    // The result and done are set before the wake, because findProgram tests done again as soon as
    // it resumes.
    lookup->path = co_await std::move(finding);
    lookup->done = true;
    lookup->ended.wake();
}

// Redis serves only phone calling, so its row says whether its program is here, whatever else is missing.
PartState redisState(bool found, PartState now) {
    // Found turns missing into stopped but leaves other states alone, so a running Redis stays
    // running; not found gives missing whatever the state was.
    if (!found)
        return PartState::missing;
    return now == PartState::missing ? PartState::stopped : now;
}

// Redis takes connections.
QCoro::Task<bool> acceptsConnections(quint16 port) {
    // A completed TCP connection within 300 ms is enough; no Redis command is sent.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    const bool connected = co_await qCoro(socket).waitForConnected(kRedisConnect);
    socket.abort();
    co_return connected;
}

// A UserError carries its own message for people; other exceptions give their what() text.
QString errorText(const std::exception& error) {
    if (const auto* said = dynamic_cast<const platform::UserError*>(&error))
        return said->message();
    return QString::fromUtf8(error.what());
}

// A fresh start keeps the previous log once as ".old"; an empty log stays where it is.
void keepPreviousLog(const QString& path) {
    // The size is also 0 when the file does not exist, so a first start stops here.
    if (QFileInfo(path).size() <= 0)
        return;
    const QString old = path + QStringLiteral(".old");
    // QFile::rename refuses to replace an existing file, so the older copy has to go first.
    QFile::remove(old);
    QFile::rename(path, old);
}

} // namespace

QCoro::Task<void> VoiceEngine::start() {
    // The lambda is moved into driveRun's parameter, which keeps its captured this alive across
    // the waits. The message is stored once per run, and the rethrow lets driveRun hand the
    // exception to every waiting caller.
    return shareRun(&VoiceEngine::_starting, [this]() -> QCoro::Task<void> {
        QPointer<VoiceEngine> self(this);
        try {
            co_await startAll();
        } catch (...) {
            if (self)
                _lastError = platform::failureMessage(std::current_exception());
            throw;
        }
    });
}

// The slot names the member that holds the current run. A second caller finds the run there, drops
// its own work and waits for the first one's result.
QCoro::Task<void> VoiceEngine::shareRun(RunSlot slot, std::function<QCoro::Task<void>()> work) {
    std::shared_ptr<VoiceStartRun> run = this->*slot;
    if (!run) {
        // The run may end before it first waits; this caller holds on to it either way.
        run = std::make_shared<VoiceStartRun>();
        this->*slot = run;
        _work.start(driveRun(slot, run, std::move(work)));
    }
    // A run that ended without waiting has already emitted finished, and waiting for the signal
    // now would never return; done covers that case.
    if (!run->done)
        co_await qCoro(run.get(), &VoiceStartRun::finished);
    if (run->error)
        std::rethrow_exception(run->error);
}

QCoro::Task<void> VoiceEngine::driveRun(RunSlot slot, std::shared_ptr<VoiceStartRun> run,
                                        std::function<QCoro::Task<void>()> work) {
    QPointer<VoiceEngine> self(this);
    try {
        co_await work();
    } catch (...) {
        // Kept in the run instead of thrown, since the callers waiting in shareRun are the ones
        // who rethrow it.
        run->error = std::current_exception();
    }
    run->done = true;
    // The slot is freed before the signal, so a caller that resumes and starts again gets a new
    // run instead of this finished one. The signal is sent even if the engine is gone, because
    // callers may still be waiting on the run.
    if (self && this->*slot == run)
        (this->*slot).reset();
    emit run->finished();
}

QCoro::Task<std::optional<QString>> VoiceEngine::findProgram(QString name) {
    // A search may ask "which": that run is the engine's own work, so its shutdown waits for it rather than
    // leaving whoever asked suspended on a child nobody watches. None begins once shutdown has.
    leaveIfShuttingDown();
    // Shared by the search and this wait, so it lasts until both have let go of it.
    auto lookup = std::make_shared<ToolLookup>();
    _work.start(lookUpInto(platform::findTool(std::move(name), _toolSearch), lookup));
    // Waking alone proves nothing; the loop goes on until the result is really there.
    while (!lookup->done)
        co_await lookup->ended.wait();
    const std::optional<QString> path = lookup->path;
    co_return path;
}

// Returns ready-made phrases for the "Missing:" message. If the engine goes away meanwhile, the
// list is cut short, and the caller must check for that before using it.
QCoro::Task<QStringList> VoiceEngine::missingTools() {
    QPointer<VoiceEngine> self(this);
    QStringList missing;
    const std::optional<QString> livekit = co_await findProgram(QStringLiteral("livekit-server"));
    if (!self)
        co_return missing;
    if (!livekit)
        missing.append(kLivekitItem);
    const std::optional<QString> whisper = co_await findProgram(QStringLiteral("whisper-server"));
    if (!whisper)
        missing.append(kWhisperItem);
    if (!self)
        co_return missing;
    if (!_models.hearingModel())
        missing.append(QStringLiteral("a hearing model (Voice & hearing → download Whisper base)"));
    if (!QFileInfo::exists(pythonPath()) || !QFileInfo::exists(agentScript()))
        missing.append(QStringLiteral("the voice engine (Install below)"));
    co_return missing;
}

QCoro::Task<std::optional<QString>> VoiceEngine::livekitSipProgram() {
    // The copy in the data directory wins over one in the home's go/bin, and the general search
    // comes last.
    QStringList places = {QDir(_dataDir).filePath(QStringLiteral("bin/livekit-sip"))};
    if (!_home.isEmpty())
        places.append(QDir(_home).filePath(QStringLiteral("go/bin/livekit-sip")));
    for (const QString& path : places) {
        if (QFileInfo(path).isFile())
            co_return path;
    }
    co_return co_await findProgram(QStringLiteral("livekit-sip"));
}

std::optional<QString> VoiceEngine::lanIp() const {
    return harlune::lanIp(_interfaces ? _interfaces() : QList<InterfaceAddresses>());
}

// Uses the address chosen at start-up, or loopback while none is known.
QString VoiceEngine::livekitWsUrl() const {
    return QStringLiteral("ws://%1:7880").arg(_host.value_or(QStringLiteral("127.0.0.1")));
}

QString VoiceEngine::apiSecret() {
    return _secrets.apiSecret();
}

// A failure is logged but does not stop the start: writePrivateFile leaves the target as it was,
// so the part is launched with whatever file is there.
void VoiceEngine::writeConfig(const QString& path, const QByteArray& bytes) {
    const QString problem = writePrivateFile(path, bytes);
    if (!problem.isEmpty())
        logLine(QStringLiteral("Could not write %1: %2").arg(QFileInfo(path).fileName(), problem));
}

QCoro::Task<void> VoiceEngine::makeCertificate() {
    // Both files must exist to skip this; if either is missing, the pair is made anew.
    if (QFileInfo::exists(sipCertFile()) && QFileInfo::exists(sipKeyFile()))
        co_return;
    platform::ProcessCommand openssl;
    openssl.program = _openssl;
    openssl.arguments = {"req",  "-x509",       "-newkey", "rsa:2048", "-nodes", "-keyout",    sipKeyFile(),
                         "-out", sipCertFile(), "-days",   "3650",     "-subj",  "/CN=harlune"};
    openssl.workingDirectory = _dataDir;
    try {
        // Its exit status does not matter: the TLS lines follow the certificate file.
        co_await platform::runAndCapture(openssl, kOpensslLimit, 64 * 1024);
    } catch (const std::exception&) {
        // No openssl, or it hung: the SIP service runs without TLS.
    }
}

void VoiceEngine::writeSipConfig() {
    // Read after makeCertificate has had its turn, so a missing certificate yields a configuration
    // without TLS, and _sipTls records which kind was chosen.
    const bool tls = QFileInfo::exists(sipCertFile());
    writeConfig(sipConfigFile(),
                sipYaml(apiSecret(), tls ? std::optional(sipCertFile()) : std::nullopt, sipKeyFile()));
    _sipTls = tls;
}

VoiceEngine::ReadyCheck VoiceEngine::sipListening() {
    return loggedSinceNow(partTag(EnginePart::sip), QStringLiteral("sip signaling listening"));
}

// Must be called before the part is launched, since the count is taken here and not when the check
// first runs.
VoiceEngine::ReadyCheck VoiceEngine::loggedSinceNow(QString tag, QString text) {
    // Only lines logged after this moment count: an earlier launch's line says nothing about this one.
    const qint64 since = _logCount;
    QPointer<VoiceEngine> self(this);
    return [self, since, tag, text]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        // The log may hold fewer lines than were added since. With since at 100 and the count at
        // 130, a log of 500 lines is searched from index 470, while one of 20 lines is searched
        // whole.
        const qint64 fresh = std::min<qint64>(self->_logCount - since, self->_log.size());
        for (qsizetype i = self->_log.size() - fresh; i < self->_log.size(); ++i) {
            const QString& line = self->_log.at(i);
            if (line.contains(tag) && line.contains(text))
                co_return true;
        }
        co_return false;
    };
}

// Reflects the moment of the call: the hearing servers must have been started before, or their
// addresses are left out.
QMap<QString, QString> VoiceEngine::agentEnvironment() {
    const QDir data(_dataDir);
    QMap<QString, QString> env = {
        {"LIVEKIT_URL", "ws://127.0.0.1:7880"},
        {"LIVEKIT_API_KEY", "harlune"},
        {"LIVEKIT_API_SECRET", apiSecret()},
        {"HL_APP_URL", _appUrl},
        {"HL_LLM_BASE", _appUrl + QStringLiteral("/v1")},
        {"HL_LLM_KEY", _llmKey},
        {"HL_WHISPER_URL", QStringLiteral("http://127.0.0.1:%1").arg(_hearingPorts.whisper)},
        // Only hearing servers that answered: a dead or silent one would swallow a call's audio.
        {"HL_WHISPER_URLS", hearingUrls().join(u',')},
        {"HL_LINES", QString::number(_lines)},
        {"HL_VOICES_DIR", data.filePath(QStringLiteral("models/tts"))},
        {"HL_KOKORO_DIR", data.filePath(QStringLiteral("models/kokoro"))},
        {"HL_RECORDINGS_DIR", data.filePath(QStringLiteral("recordings"))},
    };
    if (const QString program = agentProgram(); !program.isEmpty())
        env.insert(QStringLiteral("HL_AGENT_PROGRAM"), program);
    // Left out entirely unless that server is running.
    if (state(EnginePart::accurate) == PartState::running)
        env.insert(QStringLiteral("HL_WHISPER_ACCURATE_URL"),
                   QStringLiteral("http://127.0.0.1:%1").arg(_hearingPorts.accurate));
    return env;
}

QCoro::Task<void> VoiceEngine::startAll() {
    QPointer<VoiceEngine> self(this);
    leaveIfShuttingDown();
    _missing.reset();
    _lastError.reset();
    // Taken before killStale and checked again after it. The log is moved aside only if the engine
    // held no process at either point, as a running part keeps writing to the file it opened.
    const bool fresh = _procs.empty();
    co_await killStale();
    if (!self)
        co_return;
    if (fresh && _procs.empty())
        keepPreviousLog(logFile());

    const QStringList missing = co_await missingTools();
    if (!self)
        co_return;
    const std::optional<QString> redis = co_await findProgram(QStringLiteral("redis-server"));
    if (!self)
        co_return;
    const PartState redisNow = redisState(redis.has_value(), state(EnginePart::redis));
    // Missing tools end the run without an exception: callers see a normal return and find the
    // reason in _missing and _lastError. The states are written directly, followed by a single
    // notification.
    if (!missing.isEmpty()) {
        _missing = QStringLiteral("Missing: ") + missing.join(QStringLiteral(", "));
        _lastError = _missing;
        for (EnginePart part : kEngineParts)
            _states[part] = part == EnginePart::redis ? redisNow : PartState::missing;
        notifyListeners();
        co_return;
    }
    setState(EnginePart::redis, redisNow);

    // The phone parts only when phone calling is installed.
    const std::optional<QString> sipProgram = co_await livekitSipProgram();
    if (!self)
        co_return;
    // Redis is launched only when the SIP program is present too, because nothing but phone
    // calling uses it.
    if (sipProgram && redis && state(EnginePart::redis) != PartState::running) {
        // Nothing on disk: a restarted store starts without trunks or rooms, like the media server.
        const QStringList arguments = {QStringLiteral("--port"),       QString::number(kRedisPort),
                                       QStringLiteral("--bind"),       QStringLiteral("127.0.0.1"),
                                       QStringLiteral("--save"),       QString(),
                                       QStringLiteral("--appendonly"), QStringLiteral("no")};
        const ReadyCheck connects = [] { return acceptsConnections(kRedisPort); };
        co_await spawnPart(EnginePart::redis, *redis, arguments, connects, {}, kRedisPort);
        if (!self)
            co_return;
    }

    // spawnPart can return normally with the part failed, for example when its port is taken or it
    // never became ready, so the state decides and not the return.
    const bool redisUp = state(EnginePart::redis) == PartState::running;
    if (!_host)
        _host = lanIp();

    if (state(EnginePart::livekit) != PartState::running) {
        const std::optional<QString> livekit = co_await findProgram(QStringLiteral("livekit-server"));
        if (!self)
            co_return;
        // Written before the launch that reads it, and told whether Redis is up, so the server is
        // not pointed at a store that failed to start.
        writeConfig(livekitConfigFile(), livekitYaml(_host, redisUp, apiSecret()));
        const QStringList arguments = {QStringLiteral("--config"), livekitConfigFile()};
        // The bare this is enough, as waitUntilReady checks that the engine still exists before it
        // calls the check.
        const ReadyCheck answers = [this] {
            return probeHttp(QUrl(QStringLiteral("http://127.0.0.1:7880")));
        };
        // A program that cannot be started throws from here and ends the whole run, so the parts
        // after it are not tried.
        co_await spawnPart(EnginePart::livekit, livekit.value_or(QStringLiteral("livekit-server")), arguments,
                           answers, {}, kLivekitPort);
        if (!self)
            co_return;
    }

    // Needs Redis running, not merely found; otherwise phone calling is left out and the rest of
    // the stack still comes up.
    if (redisUp && sipProgram && state(EnginePart::sip) != PartState::running) {
        co_await makeCertificate();
        if (!self)
            co_return;
        writeSipConfig();
        const QStringList arguments = {QStringLiteral("--config"), sipConfigFile()};
        QMap<QString, QString> env;
        env.insert(QStringLiteral("LIVEKIT_SIP_MEDIA_STUN"), _stunServer + QStringLiteral(":3478"));
        // sipListening() is evaluated before spawnPart begins, so its line count predates the new
        // process's output.
        co_await spawnPart(EnginePart::sip, *sipProgram, arguments, sipListening(), env, kSipPort);
        if (!self)
            co_return;
    }

    if (state(EnginePart::whisper) != PartState::running) {
        co_await launchWhisper();
        if (!self)
            co_return;
    }
    co_await startExtraHearing();
    if (!self)
        co_return;

    if (state(EnginePart::accurate) != PartState::running) {
        // The hearing for more languages is optional: the stack runs without it.
        std::optional<QString> failure;
        try {
            co_await launchAccurate();
        } catch (const std::exception& error) {
            // Only the text is kept here; logging waits until the engine is known to exist.
            failure = errorText(error);
        }
        if (!self)
            co_return;
        if (failure)
            logLine(QStringLiteral("Hearing for more languages unavailable: ") + *failure);
    }

    // The agent comes last because its environment is fixed at launch and lists the hearing
    // servers that are up by then.
    if (state(EnginePart::agent) != PartState::running) {
        std::optional<QString> failure;
        try {
            co_await _models.ensureNaturalVoice();
        } catch (const std::exception& error) {
            failure = errorText(error);
        }
        if (!self)
            co_return;
        if (failure)
            logLine(
                QStringLiteral("Natural voice unavailable (%1); using the standard voice.").arg(*failure));
        const QStringList arguments = {agentScript(), QStringLiteral("start")};
        // This only reads the state: showOutput sets it to running when the agent prints its
        // registration line. Without that line, waitUntilReady gives up after 60 waits of 500 ms,
        // at least 30 seconds, and marks the part failed.
        const ReadyCheck registered = [this]() -> QCoro::Task<bool> {
            co_return state(EnginePart::agent) == PartState::running;
        };
        // No port is given, so the test for a taken port is skipped.
        co_await spawnPart(EnginePart::agent, pythonPath(), arguments, registered, agentEnvironment());
    }
}

} // namespace harlune
