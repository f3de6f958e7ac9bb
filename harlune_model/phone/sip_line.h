#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace harlune {

// The sign-in details of one number at a SIP provider, read from a line's config.
class SipLine {
public:
    // Reads the config keys, and the older "server", "sipUser" and "sipPass". Never fails.
    static SipLine fromJson(const Json& config);

    const QString& number() const { return _number; }
    const QString& domain() const { return _domain; }
    // "tls", "tcp" or "udp".
    const QString& transport() const { return _transport; }
    const QString& username() const { return _username; }
    const QString& authUsername() const { return _authUsername; }
    const QString& password() const { return _password; }
    const QString& outboundProxy() const { return _outboundProxy; }
    const QString& preset() const { return _preset; }
    // The port the owner gave, if any.
    std::optional<qint64> givenPort() const { return _port; }
    // The given port, else 5061 for TLS and 5060 otherwise.
    qint64 port() const;

    // The app form kept in the line's config.
    Json toJson() const;
    // The account form of the local SIP gateway.
    Json toGatewayJson(bool on) const;

    // The first thing wrong with the details as one sentence for the owner, or nullopt when fine.
    std::optional<QString> problem(bool needPassword = true) const;

private:
    QString _number;
    QString _domain;
    QString _transport = QStringLiteral("tls");
    QString _username;
    QString _authUsername;
    QString _password;
    QString _outboundProxy;
    QString _preset = QStringLiteral("generic");
    std::optional<qint64> _port;
};

} // namespace harlune
