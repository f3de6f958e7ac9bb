#pragma once

#include "harlune_core/services/voice_engine/media_token.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

// The voice stack's secret material, kept in owner-only files of the data folder so configuration files
// and tokens stay valid across runs: the media server's API secret, the SIP gateway's credentials and
// store key, and the access tokens signed with the API secret. Each value is read or made once, on first
// use, and then kept. Nothing here ever writes a secret to the log.
class VoiceSecrets {
public:
    using Log = std::function<void(const QString&)>;

    // Files go to `dataDir`; `log` receives one line for each file problem (never a secret).
    VoiceSecrets(QString dataDir, Log log, platform::Clock& clock);

    // 32 random bytes in base64url without padding (43 characters).
    const QString& apiSecret();
    // "livekitUser", "livekitPass", "outboundUser", "outboundPass", "storeKey".
    const QMap<QString, QString>& gatewaySecrets();
    // A media access token for `identity`, signed with the API secret.
    QString token(const QString& identity, const TokenGrants& grants = {});

    static QString apiSecretFile() { return QStringLiteral("voice-engine.secret"); }
    static QString gatewaySecretFile() { return QStringLiteral("sipgw.secret"); }

private:
    QString path(const QString& name) const;
    std::optional<QString> readApiSecret();
    std::optional<QMap<QString, QString>> readGatewaySecrets();
    void save(const QString& name, const QByteArray& bytes);

    QString _dataDir;
    Log _log;
    platform::Clock& _clock;
    std::optional<QString> _apiSecret;
    std::optional<QMap<QString, QString>> _gateway;
};

} // namespace harlune
