/*
 * Builds, starts and stops the call bridge, a separate program that signs in for one phone line.
 * startBridge relies on the program buildBridge installs, and does nothing while it is absent. It
 * narrows the caller's map to the known keys, ends any earlier bridge, moves the password into a
 * file and only then launches. The engine can be destroyed during a wait, so a guarded pointer is
 * tested before its members are used again.
 */
#include "harlune_core/services/voice_engine/go_build.h"
#include "harlune_core/services/voice_engine/phone_error.h"
#include "harlune_core/services/voice_engine/private_file.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_core/services/voice_engine/voice_install_error.h"
#include "platform/process/child_process.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace harlune {

namespace {

// What the bridge takes from a Twilio line; nothing else of the caller's map reaches its environment.
const QStringList kRegistrationKeys = {QStringLiteral("HL_REG_DOMAIN"), QStringLiteral("HL_REG_USER"),
                                       QStringLiteral("HL_REG_PASS"), QStringLiteral("HL_NUMBER")};

} // namespace

QString VoiceEngine::bridgeProgram() const {
    return QDir(_dataDir).filePath(QStringLiteral("bin/hl-sipreg"));
}

QString VoiceEngine::bridgePasswordFile() const {
    return QDir(_dataDir).filePath(QStringLiteral("sipreg.secret"));
}

QCoro::Task<void> VoiceEngine::buildBridge(QMap<QString, QString> sources) {
    QPointer<VoiceEngine> self(this);
    const QString missingGo = QStringLiteral("Answering calls needs Go: sudo apt-get install golang-go");
    GoBuild build = co_await prepareGoBuild(_toolSearch, _tempDir, missingGo, engineLog(this));
    if (!self)
        co_return;
    QDir().mkpath(QFileInfo(bridgeProgram()).absolutePath());
    build.arguments = {QStringLiteral("build"), QStringLiteral("-o"), bridgeProgram(), QStringLiteral(".")};
    build.sources = std::move(sources);
    build.folderPrefix = QStringLiteral("harlune-bridge-");
    build.failurePrefix = QStringLiteral("Couldn’t build the call bridge: ");
    co_await buildGoProgram(std::move(build));
    if (self)
        logLine(QStringLiteral("Call bridge installed."));
}

QCoro::Task<void> VoiceEngine::startBridge(QMap<QString, QString> registration) {
    QPointer<VoiceEngine> self(this);
    QMap<QString, QString> env;
    // A key the caller left out still gets an entry, with an empty value.
    for (const QString& key : kRegistrationKeys)
        env.insert(key, registration.value(key));
    // The password is not part of what identifies a line, so a call that differs only in the
    // password leaves a running bridge as it is.
    const QStringList line = {env.value(QStringLiteral("HL_REG_DOMAIN")),
                              env.value(QStringLiteral("HL_REG_USER")),
                              env.value(QStringLiteral("HL_NUMBER"))};
    const PartState now = state(EnginePart::bridge);
    if (now == PartState::running || now == PartState::starting) {
        // One bridge signs in for one line; another line would silently get no calls.
        if (line != _bridgeLine)
            throw PhoneError(QStringLiteral("Only one Twilio line can take calls here at a time."));
        co_return;
    }
    if (!QFileInfo::exists(bridgeProgram()))
        co_return;
    // Remembered only once a launch is going ahead, so a call that returned earlier leaves the
    // known line unchanged.
    _bridgeLine = line;
    // A failed bridge may still run and print; it is gone before the new one's lines are looked at.
    if (Process earlier = takeProcess(EnginePart::bridge)) {
        writePids();
        if (earlier->running())
            co_await earlier->stop(_stopGrace);
        if (!self)
            co_return;
    }
    env.insert(QStringLiteral("HL_LOCAL_SIP"), QStringLiteral("127.0.0.1:%1").arg(_phonePorts.sipService));
    // Other programs of this user can read a process's environment; the password goes in an owner-only file.
    const QString failed =
        writePrivateFile(bridgePasswordFile(), env.take(QStringLiteral("HL_REG_PASS")).toUtf8());
    if (!failed.isEmpty())
        throw PhoneError(QStringLiteral("Couldn’t keep the Twilio line’s password for the call bridge: ") +
                         failed);
    // The take() above also removed the password from the map, so the environment carries just the
    // path of its file.
    env.insert(QStringLiteral("HL_REG_PASS_FILE"), bridgePasswordFile());
    co_await spawnPart(EnginePart::bridge, bridgeProgram(), {},
                       loggedSinceNow(partTag(EnginePart::bridge), QStringLiteral("registered")), env);
}

QCoro::Task<void> VoiceEngine::stopBridge() {
    // The process is taken first and the password file deleted after it; the next startBridge
    // writes that file again before it launches.
    stopPart(EnginePart::bridge);
    QFile::remove(bridgePasswordFile());
    co_return;
}

// Being no coroutine, this cannot wait for the process: the state reads stopped at once, though
// the program may still be shutting down. stopGateway, by contrast, waits for its process to end.
void VoiceEngine::stopPart(EnginePart part) {
    endInBackground(takeProcess(part));
    writePids();
    setState(part, PartState::stopped);
}

} // namespace harlune
