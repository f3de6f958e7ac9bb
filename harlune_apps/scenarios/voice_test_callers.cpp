#include "harlune_apps/scenarios/voice_test_callers.h"

#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/app_engine.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"
#include "platform/process/child_process.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

namespace harlune {

Q_LOGGING_CATEGORY(lcVoiceTestCallers, "harlune.scenarios.voicecallers")

namespace {

// The Voice & hearing tab shows only with all features on, so the way there is spelt out.
const QString kVoiceCallerNotReady = QStringLiteral(
    "Start live voice first: in Settings, turn on “Show all features”, open Voice & hearing and "
    "press Start under Live conversations.");
const QString kVoiceCallersFull = QStringLiteral("Too many test calls at once.");
const QString kVoiceCallerNotStarted = QStringLiteral("Couldn’t start the voice test call: ");

// Personas name files, so only plain names of the persona file are taken.
bool plainPersonaName(const QString& persona) {
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]+")));
    return plain.match(persona).hasMatch();
}

void writeVoiceCallerFile(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0 ||
        !file.flush())
        throw platform::UserError(
            QStringLiteral("%1 could not be written (%2).").arg(path, file.errorString()));
}

// The first of "voice-<stamp>-<persona>", then "-2", "-3", ... that no earlier caller's files use, so two
// starts in the same second keep their own log and result.
QString freeVoiceCallerName(const QDir& runs, const QString& base) {
    QString name = base;
    for (int n = 2; QFileInfo::exists(runs.filePath(name + QStringLiteral(".log"))) ||
                    QFileInfo::exists(runs.filePath(name + QStringLiteral(".json")));
         ++n)
        name = base + u'-' + QString::number(n);
    return name;
}

// Holds the caller until it has ended, which may be after the map let go of it.
QCoro::Task<void> endVoiceCaller(VoiceTestCallers::Process child) {
    auto stopping = child->stop();
    co_await std::move(stopping);
}

} // namespace

VoiceTestCallers::VoiceTestCallers(AppEngine& engine, Toast toast, AssetText assetText, QObject* parent)
    : QObject(parent)
    , _engine(&engine)
    , _toast(std::move(toast))
    , _assetText(std::move(assetText)) {
    if (!_assetText)
        _assetText = engine.options().packageAssetText;
}

VoiceTestCallers::~VoiceTestCallers() {
    stopAll();
}

QList<quint16> VoiceTestCallers::ports() const {
    QList<quint16> ports;
    for (const auto& entry : _callers)
        ports.append(entry.first);
    return ports;
}

void VoiceTestCallers::stopAll() {
    for (const auto& [port, child] : _callers) {
        if (!child->running() || _ending.contains(child.get()))
            continue;
        _ending.append(child.get());
        platform::startGuarded(this, endVoiceCaller(child));
    }
}

QString VoiceTestCallers::stamp(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss"));
}

std::optional<quint16> VoiceTestCallers::freePort() const {
    for (quint16 port = firstPort; port <= lastPort; ++port)
        if (!_callers.count(port))
            return port;
    return std::nullopt;
}

void VoiceTestCallers::show(const QString& text) const {
    if (_toast)
        _toast(text);
    else if (_engine && _engine->options().toast)
        _engine->options().toast(text);
    else
        qCWarning(lcVoiceTestCallers).noquote() << text;
}

QCoro::Task<void> VoiceTestCallers::startVoiceTestCaller(QString persona, std::optional<qint64> agentId) {
    {
        const VoiceEngine* voice = _engine ? _engine->voiceEngine() : nullptr;
        if (!voice || !voice->ready()) {
            show(kVoiceCallerNotReady);
            co_return;
        }
        if (!QFileInfo::exists(voice->pythonPath())) {
            show(QStringLiteral("The voice engine isn’t installed yet."));
            co_return;
        }
        if (!freePort()) {
            show(kVoiceCallersFull);
            co_return;
        }
    }

    QPointer<VoiceTestCallers> self(this);
    QString program;
    QString personaFile;
    bool known = false;
    try {
        if (!_assetText)
            throw platform::UserError(QStringLiteral("The voice caller's files are not available."));
        auto listing = _engine->agents().voicePersonas();
        const QList<Json> personas = co_await std::move(listing);
        if (plainPersonaName(persona))
            for (const Json& entry : personas)
                known = known || platform::stringOf(entry.value("id", Json())) == persona;
        if (known) {
            auto readProgram = _assetText(kProgramAsset);
            program = co_await std::move(readProgram);
            auto readPersonas = _assetText(kPersonasAsset);
            personaFile = co_await std::move(readPersonas);
        }
    } catch (...) {
        if (self)
            show(kVoiceCallerNotStarted + platform::failureMessage(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    if (!known) {
        show(QStringLiteral("There is no voice test persona by that name."));
        co_return;
    }
    // Looked up again: the voice engine may have stopped, and other starts taken ports, meanwhile.
    VoiceEngine* voice = _engine ? _engine->voiceEngine() : nullptr;
    if (!voice || !voice->ready()) {
        show(kVoiceCallerNotReady);
        co_return;
    }
    const std::optional<quint16> port = freePort();
    if (!port) {
        show(kVoiceCallersFull);
        co_return;
    }

    Process child;
    QString logName;
    try {
        const QDir data(voice->dataDir());
        const QString engineDir = data.filePath(QStringLiteral("engine"));
        if (!QDir().mkpath(engineDir))
            throw platform::UserError(QStringLiteral("%1 could not be made.").arg(engineDir));
        const QString programPath = QDir(engineDir).filePath(QStringLiteral("voice_caller.py"));
        const QString personasPath = QDir(engineDir).filePath(QStringLiteral("voice_personas.json"));
        writeVoiceCallerFile(programPath, program);
        writeVoiceCallerFile(personasPath, personaFile);
        const QString runsDir = data.filePath(QStringLiteral("test-runs"));
        if (!QDir().mkpath(runsDir))
            throw platform::UserError(QStringLiteral("%1 could not be made.").arg(runsDir));
        const QDir runs(runsDir);
        const QString name = freeVoiceCallerName(runs, QStringLiteral("voice-") +
                                                           stamp(_engine->clock().nowMs()) + u'-' + persona);
        logName = name + QStringLiteral(".log");

        auto log = std::make_shared<QFile>(runs.filePath(logName));
        if (!log->open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw platform::UserError(
                QStringLiteral("%1 could not be written (%2).").arg(log->fileName(), log->errorString()));

        platform::ProcessCommand command;
        command.program = voice->pythonPath();
        command.arguments = {
            programPath, QStringLiteral("--persona-file"), personasPath,          QStringLiteral("--persona"),
            persona,     QStringLiteral("--control-port"), QString::number(*port)};
        if (agentId)
            command.arguments << QStringLiteral("--room-tag")
                              << QStringLiteral("ag") + QString::number(*agentId);
        command.arguments << QStringLiteral("--out") << runs.filePath(name + QStringLiteral(".json"));
        command.workingDirectory = engineDir;
        // The launcher runs the caller program shipped beside the application unless one is named.
        if (const QString caller = voice->callerProgram();
            !qEnvironmentVariableIsSet("HL_CALLER_PROGRAM") && !caller.isEmpty())
            command.environment.insert(QStringLiteral("HL_CALLER_PROGRAM"), caller);

        child = std::make_shared<platform::ChildProcess>();
        // Both streams go to the log; a piece that cannot be written is dropped.
        child->setOutputHandler([log](platform::OutputChannel, const QByteArray& piece) {
            if (log->isOpen() && log->write(piece) >= 0)
                log->flush();
        });
        // Held while it starts, so no other start takes the port.
        _callers[*port] = child;
        auto starting = child->start(std::move(command));
        co_await std::move(starting);
        if (!self)
            co_return;
        platform::startGuarded(this, watch(child, *port, logName, log));
    } catch (...) {
        if (!self)
            co_return;
        if (child) {
            const auto held = _callers.find(*port);
            if (held != _callers.end() && held->second == child)
                _callers.erase(held);
        }
        show(kVoiceCallerNotStarted + platform::failureMessage(std::current_exception()));
        co_return;
    }

    _engine->notifyListeners();
    try {
        auto logging = _engine->log(QStringLiteral("Started a voice test call (") + persona + u')');
        co_await std::move(logging);
    } catch (...) {
        if (self)
            show(kVoiceCallerNotStarted + platform::failureMessage(std::current_exception()));
    }
}

QCoro::Task<void> VoiceTestCallers::watch(Process child, quint16 port, QString logName,
                                          std::shared_ptr<QFile> log) {
    QPointer<VoiceTestCallers> self(this);
    auto waiting = child->waitForExit();
    const platform::ProcessExit exit = co_await std::move(waiting);
    log->close();
    if (!self)
        co_return;
    const auto held = _callers.find(port);
    if (held != _callers.end() && held->second == child)
        _callers.erase(held);
    const bool endedHere = _ending.removeAll(child.get()) > 0;
    if (_engine)
        _engine->notifyListeners();
    if (endedHere || exit.succeeded())
        co_return;
    const int code = exit.signalled() ? -exit.signal : exit.code;
    show(QStringLiteral("The voice test caller stopped (code %1): see test-runs/%2").arg(code).arg(logName));
}

} // namespace harlune

#include "moc_voice_test_callers.cpp"
