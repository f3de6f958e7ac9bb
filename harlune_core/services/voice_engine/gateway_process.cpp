/*
 * Builds the phone gateway when its sources have changed and prepares the environment it starts
 * with. ensureGatewayBuilt compares a fingerprint of the given sources with the one recorded
 * beside the program. If they differ, it stops the gateway, builds the new program and records the
 * new fingerprint. The record comes last, so a failed build never marks its sources as installed
 * and the next call tries again.
 */
#include "harlune_core/services/voice_engine/go_build.h"
#include "harlune_core/services/voice_engine/go_sources.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_core/services/voice_engine/voice_install_error.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

namespace harlune {

QString VoiceEngine::gatewayProgram() const {
    return QDir(_dataDir).filePath(QStringLiteral("bin/hl-sipgw"));
}

QString VoiceEngine::gatewaySourceFile() const {
    return QDir(_dataDir).filePath(QStringLiteral("bin/hl-sipgw.source"));
}

QString VoiceEngine::gatewayStoreFile() const {
    return QDir(_dataDir).filePath(QStringLiteral("sipgw-lines.enc"));
}

QCoro::Task<void> VoiceEngine::buildGateway(QMap<QString, QString> sources, QString fingerprint) {
    QPointer<VoiceEngine> self(this);
    const QString missingGo =
        QStringLiteral("Connecting your own number needs Go: sudo apt-get install golang-go");
    GoBuild build = co_await prepareGoBuild(_toolSearch, _tempDir, missingGo, engineLog(this));
    if (!self)
        co_return;
    QDir().mkpath(QFileInfo(gatewayProgram()).absolutePath());
    // The sources are compiled in a temporary folder with a new name for each build; -trimpath
    // keeps that path out of the program.
    build.arguments = {QStringLiteral("build"), QStringLiteral("-trimpath"), QStringLiteral("-o"),
                       gatewayProgram(), QStringLiteral("./cmd/sipgw")};
    build.sources = std::move(sources);
    build.folderPrefix = QStringLiteral("harlune-sipgw-");
    // Turns cgo off, so the build needs no C compiler.
    build.environment.insert(QStringLiteral("CGO_ENABLED"), QStringLiteral("0"));
    build.failurePrefix = QStringLiteral("Couldn’t build the phone gateway: ");
    // Called later, from within the build, so it holds a guarded pointer and says nothing if the
    // engine has gone by then.
    build.beforeRun = [self] {
        if (self)
            self->logLine(QStringLiteral("Building the phone gateway (the first time takes a minute)…"));
    };
    co_await buildGoProgram(std::move(build));
    if (!self)
        co_return;
    // QSaveFile replaces the old record only on commit, so an interrupted write cannot leave half
    // a fingerprint behind.
    QSaveFile file(gatewaySourceFile());
    const QByteArray bytes = fingerprint.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw VoiceInstallError(QStringLiteral("Couldn’t build the phone gateway: could not write ") +
                                gatewaySourceFile());
    logLine(QStringLiteral("Phone gateway installed."));
}

// A missing program or an unreadable record counts as out of date. White space around the recorded
// text is ignored.
bool VoiceEngine::gatewayNeedsBuild(const QString& fingerprint) const {
    QFile recorded(gatewaySourceFile());
    if (!QFileInfo::exists(gatewayProgram()) || !recorded.open(QIODevice::ReadOnly))
        return true;
    return QString::fromUtf8(recorded.readAll()).trimmed() != fingerprint;
}

QCoro::Task<void> VoiceEngine::ensureGatewayBuilt(QMap<QString, QString> sources) {
    // Taken before the sources are moved into the build below, which leaves this map without them.
    const QString fingerprint = sourcesFingerprint(sources);
    if (!gatewayNeedsBuild(fingerprint))
        co_return;
    // The program is replaced under a running gateway otherwise.
    co_await stopGateway();
    co_await buildGateway(std::move(sources), fingerprint);
}

// The control port and token come from the caller because launchGateway gives the same pair to its
// client; the two sides could not talk if they differed.
QList<std::pair<QString, QString>> VoiceEngine::gatewayEnvironment(quint16 controlPort,
                                                                   const QString& token) {
    const QMap<QString, QString>& secrets = _secrets.gatewaySecrets();
    // Has no host part, unlike the loopback addresses below, and serves both UDP and TCP.
    const QString sipPort = QStringLiteral(":%1").arg(_phonePorts.gatewaySip);
    return {
        {QStringLiteral("HL_SIPGW_CONTROL_LISTEN"), QStringLiteral("127.0.0.1:%1").arg(controlPort)},
        {QStringLiteral("HL_SIPGW_CONTROL_TOKEN"), token},
        {QStringLiteral("HL_SIPGW_LIVEKIT_ADDR"), QStringLiteral("127.0.0.1:%1").arg(_phonePorts.sipService)},
        {QStringLiteral("HL_SIPGW_LIVEKIT_TRANSPORT"), QStringLiteral("tcp")},
        {QStringLiteral("HL_SIPGW_LIVEKIT_USER"), secrets.value(QStringLiteral("livekitUser"))},
        {QStringLiteral("HL_SIPGW_LIVEKIT_PASS"), secrets.value(QStringLiteral("livekitPass"))},
        {QStringLiteral("HL_SIPGW_OUTBOUND_USER"), secrets.value(QStringLiteral("outboundUser"))},
        {QStringLiteral("HL_SIPGW_OUTBOUND_PASS"), secrets.value(QStringLiteral("outboundPass"))},
        {QStringLiteral("HL_SIPGW_INTERNAL_LISTEN"),
         QStringLiteral("127.0.0.1:%1").arg(_phonePorts.gatewayInternal)},
        {QStringLiteral("HL_SIPGW_SIP_UDP"), sipPort},
        {QStringLiteral("HL_SIPGW_SIP_TCP"), sipPort},
        {QStringLiteral("HL_SIPGW_SIP_TLS"), QString()},
        {QStringLiteral("HL_SIPGW_STUN_SERVER"), _stunServer + QStringLiteral(":3478")},
        {QStringLiteral("HL_SIPGW_STORE_FILE"), gatewayStoreFile()},
        {QStringLiteral("HL_SIPGW_STORE_KEY"), secrets.value(QStringLiteral("storeKey"))},
    };
}

} // namespace harlune
