#include "harlune_core/services/voice_engine/voice_installers.h"

#include "harlune_core/services/voice_engine/go_build.h"
#include "harlune_core/services/voice_engine/install_step.h"
#include "harlune_core/services/voice_engine/voice_install_error.h"
#include "platform/json/json.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace harlune {

namespace {

const QString kSipModule = QStringLiteral("github.com/livekit/sip@v1.17.0");

bool writeText(const QString& path, const QString& text) {
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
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

// A phone install step, with Homebrew's folders first; returns what it printed.
QCoro::Task<QByteArray> runPhoneStep(InstallSetup setup, QString program, QStringList arguments,
                                     QString dir = {}) {
    const QString name = QFileInfo(program).fileName();
    setup.logLine(QStringLiteral("$ ") + name + u' ' + arguments.join(u' '));
    platform::ProcessCommand command;
    command.program = program;
    command.arguments = arguments;
    command.workingDirectory = dir;
    command.environment.insert(QStringLiteral("PKG_CONFIG_PATH"),
                               QStringLiteral("/opt/homebrew/lib/pkgconfig:/usr/local/lib/pkgconfig"));
    command.environment.insert(QStringLiteral("PATH"), QStringLiteral("/opt/homebrew/bin:/usr/local/bin:") +
                                                           qEnvironmentVariable("PATH"));
    std::optional<QByteArray> output = co_await runInstallStep(std::move(command), setup.logLine);
    if (!output)
        throw VoiceInstallError(QStringLiteral("Install step failed: ") +
                                (QStringList{name} + arguments.mid(0, 2)).join(u' '));
    co_return *output;
}

} // namespace

QCoro::Task<void> installEngine(InstallSetup setup, AgentFiles files) {
    const std::optional<QString> uv = co_await platform::findTool(QStringLiteral("uv"), setup.toolSearch);
    if (!uv)
        throw VoiceInstallError(QStringLiteral("Install uv first: brew install uv"));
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
    const QStringList venv = {*uv, QStringLiteral("venv"), QStringLiteral("--python"), QStringLiteral("3.12"),
                              QStringLiteral(".venv")};
    if (!QFileInfo::exists(setup.pythonPath))
        co_await runEngineStep(setup, venv);
    write(engine.filePath(QStringLiteral("requirements.txt")), files.requirements);
    const QStringList packages = {*uv,
                                  QStringLiteral("pip"),
                                  QStringLiteral("install"),
                                  QStringLiteral("--python"),
                                  setup.pythonPath,
                                  QStringLiteral("-r"),
                                  QStringLiteral("requirements.txt")};
    co_await runEngineStep(setup, packages);
    const QStringList downloads = {setup.pythonPath, setup.agentScript, QStringLiteral("download-files")};
    co_await runEngineStep(setup, downloads);
    if (setup.ensureNaturalVoice)
        co_await setup.ensureNaturalVoice();
    setup.logLine(QStringLiteral("Voice engine installed."));
}

QCoro::Task<void> installPhone(InstallSetup setup, QString patch) {
    const std::optional<QString> brew = co_await platform::findTool(QStringLiteral("brew"), setup.toolSearch);
    const std::optional<QString> go = co_await platform::findTool(QStringLiteral("go"), setup.toolSearch);
    if (!brew || !go)
        throw VoiceInstallError(QStringLiteral("Phone calling needs Homebrew and Go: brew install go"));
    const QStringList formulae = {QStringLiteral("install"), QStringLiteral("opus"),
                                  QStringLiteral("libsoxr"), QStringLiteral("pkg-config"),
                                  QStringLiteral("redis")};
    co_await runPhoneStep(setup, *brew, formulae);

    const QStringList download = {QStringLiteral("mod"), QStringLiteral("download"), QStringLiteral("-json"),
                                  kSipModule};
    const QByteArray answer = co_await runPhoneStep(setup, *go, download);
    const std::optional<Json> module = platform::parseJson(answer);
    const QString moduleDir =
        module && module->is_object() ? platform::stringOf(module->value("Dir", Json())) : QString();
    if (moduleDir.isEmpty() || !QFileInfo(moduleDir).isDir()) {
        setup.logLine(QStringLiteral("go mod download named no module folder."));
        throw VoiceInstallError(QStringLiteral("Install step failed: go mod download"));
    }

    const QString build = freshFolder(setup.tempDir, QStringLiteral("harlune-sip-"));
    const QStringList copy = {QStringLiteral("-R"), moduleDir, build};
    co_await runPhoneStep(setup, setup.cpProgram, copy);
    // The module cache hands out read-only files; the patch has to change some.
    const QStringList writable = {QStringLiteral("-R"), QStringLiteral("u+w"), build};
    co_await runPhoneStep(setup, setup.chmodProgram, writable);
    const QString patchFile = QDir(build).filePath(QStringLiteral("harlune.patch"));
    if (!writeText(patchFile, patch))
        throw VoiceInstallError(QStringLiteral("The patch could not be written to %1.").arg(build));
    const QStringList apply = {QStringLiteral("-p1"), QStringLiteral("-i"), patchFile};
    co_await runPhoneStep(setup, setup.patchProgram, apply, build);

    const QDir bin(QDir(setup.dataDir).filePath(QStringLiteral("bin")));
    QDir().mkpath(bin.path());
    const QStringList compile = {QStringLiteral("build"), QStringLiteral("-o"),
                                 bin.filePath(QStringLiteral("livekit-sip")),
                                 QStringLiteral("./cmd/livekit-sip")};
    co_await runPhoneStep(setup, *go, compile, build);
    if (!writeText(bin.filePath(QStringLiteral("livekit-sip.patch")), patch))
        throw VoiceInstallError(QStringLiteral("The patch could not be written to %1.").arg(bin.path()));
    QDir(build).removeRecursively();
    setup.logLine(QStringLiteral("Phone calling installed."));
}

bool livekitSipNeedsBuild(const QString& dataDir, const QString& patch) {
    const QDir bin(QDir(dataDir).filePath(QStringLiteral("bin")));
    if (!QFileInfo::exists(bin.filePath(QStringLiteral("livekit-sip"))))
        return false;
    const std::optional<QByteArray> built = readFile(bin.filePath(QStringLiteral("livekit-sip.patch")));
    return !built || *built != patch.toUtf8();
}

} // namespace harlune
