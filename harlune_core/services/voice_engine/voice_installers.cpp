#include "harlune_core/services/voice_engine/voice_installers.h"

#include "harlune_core/services/voice_engine/install_step.h"
#include "harlune_core/services/voice_engine/voice_install_error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

namespace harlune {

namespace {

bool writeText(const QString& path, const QString& text) {
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// An engine install step: the command list as given, in the "engine" folder.
QCoro::Task<void> runEngineStep(InstallSetup setup, QStringList list) {
    setup.logLine(QStringLiteral("$ ") + list.join(u' '));
    platform::ProcessCommand command;
    command.program = list.first();
    command.arguments = list.mid(1);
    command.workingDirectory = QDir(setup.dataDir).filePath(QStringLiteral("engine"));
    if (!setup.agentProgram.isEmpty())
        command.environment.insert(QStringLiteral("HL_AGENT_PROGRAM"), setup.agentProgram);
    if (!co_await runInstallStep(std::move(command), setup.logLine))
        throw VoiceInstallError(QStringLiteral("Install step failed: ") + list.mid(0, 3).join(u' '));
}

// Whether pkg-config knows the library, the way the SIP service’s build asks for it.
QCoro::Task<bool> hasLibrary(InstallSetup setup, QString pkgConfig, QString library) {
    const QStringList arguments = {QStringLiteral("--exists"), library};
    setup.logLine(QStringLiteral("$ ") + QFileInfo(pkgConfig).fileName() + u' ' + arguments.join(u' '));
    platform::ProcessCommand command;
    command.program = std::move(pkgConfig);
    command.arguments = arguments;
    co_return (co_await runInstallStep(std::move(command), setup.logLine)).has_value();
}

// The Debian packages that building LiveKit’s SIP service takes and this computer lacks.
QCoro::Task<QStringList> missingBuildPackages(InstallSetup setup) {
    const std::optional<QString> pkgConfig =
        co_await platform::findTool(QStringLiteral("pkg-config"), setup.toolSearch);
    QStringList missing;
    const std::pair<QString, QString> libraries[] = {{QStringLiteral("opus"), QStringLiteral("libopus-dev")},
                                                     {QStringLiteral("soxr"), QStringLiteral("libsoxr-dev")}};
    for (const auto& [library, package] : libraries) {
        // Without pkg-config nothing tells whether a library is there; installing it again does no harm.
        if (!pkgConfig || !co_await hasLibrary(setup, *pkgConfig, library))
            missing.append(package);
    }
    if (!pkgConfig)
        missing.append(QStringLiteral("pkg-config"));
    co_return missing;
}

// The one sentence of what phone calling still needs; empty when nothing.
QString phoneNeeds(const QStringList& packages, bool sipMissing) {
    const QString apt = QStringLiteral("sudo apt-get install ") + packages.join(u' ');
    const QString sip =
        QStringLiteral("put livekit-sip from github.com/livekit/sip on your PATH or in ~/go/bin "
                       "(it isn’t built on this computer).");
    if (packages.isEmpty())
        return sipMissing ? QStringLiteral("Phone calling needs LiveKit’s SIP service: ") + sip : QString();
    if (!sipMissing)
        return QStringLiteral("Phone calling needs some packages: ") + apt;
    return QStringLiteral("Phone calling needs some packages and LiveKit’s SIP service: ") + apt +
           QStringLiteral(", then ") + sip;
}

} // namespace

QCoro::Task<void> installEngine(InstallSetup setup, AgentFiles files) {
    const std::optional<QString> uv = co_await platform::findTool(QStringLiteral("uv"), setup.toolSearch);
    std::optional<QString> python;
    if (!uv) {
        // The agent's launchers need only Python's standard library, so the system's Python does as well.
        python = co_await platform::findTool(QStringLiteral("python3"), setup.toolSearch);
        if (!python)
            throw VoiceInstallError(
                QStringLiteral("Install Python first: sudo apt-get install python3 python3-venv"));
    }
    const QDir engine(QDir(setup.dataDir).filePath(QStringLiteral("engine")));
    const auto write = [&](const QString& path, const QString& text) {
        if (!QDir().mkpath(engine.path()) || !writeText(path, text))
            throw VoiceInstallError(
                QStringLiteral("The voice engine's files could not be written to %1.").arg(engine.path()));
    };
    write(setup.agentScript, files.agentScript);
    write(engine.filePath(QStringLiteral("voice_policy.py")), files.policy);
    write(engine.filePath(QStringLiteral("offline_voice.py")), files.offlineVoice);
    // The lists are built apart from the awaits: GCC 12 cannot keep a braced list alive across one.
    const QStringList venv =
        uv ? QStringList{*uv, QStringLiteral("venv"), QStringLiteral("--python"), QStringLiteral("3.12"),
                         QStringLiteral(".venv")}
           : QStringList{*python, QStringLiteral("-m"), QStringLiteral("venv"), QStringLiteral(".venv")};
    if (!QFileInfo::exists(setup.pythonPath)) {
        bool made = true;
        try {
            co_await runEngineStep(setup, venv);
        } catch (const VoiceInstallError&) {
            if (uv)
                throw;
            made = false;
        }
        // Debian ships Python's venv module apart from Python itself.
        if (!made)
            throw VoiceInstallError(QStringLiteral(
                "Python couldn’t make the voice engine’s environment: sudo apt-get install python3-venv"));
    }
    write(engine.filePath(QStringLiteral("requirements.txt")), files.requirements);
    const QStringList packages =
        uv ? QStringList{*uv,
                         QStringLiteral("pip"),
                         QStringLiteral("install"),
                         QStringLiteral("--python"),
                         setup.pythonPath,
                         QStringLiteral("-r"),
                         QStringLiteral("requirements.txt")}
           : QStringList{setup.pythonPath,          QStringLiteral("-m"), QStringLiteral("pip"),
                         QStringLiteral("install"), QStringLiteral("-r"), QStringLiteral("requirements.txt")};
    co_await runEngineStep(setup, packages);
    const QStringList downloads = {setup.pythonPath, setup.agentScript, QStringLiteral("download-files")};
    co_await runEngineStep(setup, downloads);
    if (setup.ensureNaturalVoice)
        co_await setup.ensureNaturalVoice();
    setup.logLine(QStringLiteral("Voice engine installed."));
}

QCoro::Task<void> installPhone(InstallSetup setup) {
    std::optional<QString> sip;
    if (setup.sipService)
        sip = co_await setup.sipService();
    QStringList packages;
    if (!co_await platform::findTool(QStringLiteral("redis-server"), setup.toolSearch))
        packages.append(QStringLiteral("redis-server"));
    // The call bridge and the own-number gateway are built with Go.
    if (!co_await platform::findTool(QStringLiteral("go"), setup.toolSearch))
        packages.append(QStringLiteral("golang-go"));
    // The libraries matter only to whoever builds the SIP service.
    if (!sip)
        packages += co_await missingBuildPackages(setup);
    const QString needs = phoneNeeds(packages, !sip);
    if (!needs.isEmpty()) {
        // Kept in the log too: the command is there to copy once the message has gone.
        setup.logLine(needs);
        throw VoiceInstallError(needs);
    }
    setup.logLine(QStringLiteral("Phone calling installed."));
}

} // namespace harlune
