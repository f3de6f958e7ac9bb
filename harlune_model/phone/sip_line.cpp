#include "harlune_model/phone/sip_line.h"

#include "platform/json/json_fields.h"

#include <QRegularExpression>
#include <QStringList>

namespace harlune {

namespace {

// The example server named in the two server sentences.
constexpr auto exampleServer = "sip.example.com";

QString textAt(const Json& config, const char* key, const char* olderKey = nullptr) {
    if (platform::fields::has(config, key) || olderKey == nullptr)
        return platform::fields::textForm(platform::fields::member(config, key));
    return platform::fields::textForm(platform::fields::member(config, olderKey));
}

const QRegularExpression& serverPattern() {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]([A-Za-z0-9.-]{0,251}[A-Za-z0-9])?")));
    return pattern;
}

const QRegularExpression& usernamePattern() {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9!$&'()*+,;=?/._~%-]{1,128}")));
    return pattern;
}

bool validProxy(const QString& proxy) {
    const QStringList parts = proxy.split(QLatin1Char(':'));
    if (parts.size() > 2)
        return false;
    if (parts.size() == 2) {
        const std::optional<qint64> port = platform::fields::parseInteger(parts.at(1));
        if (!port || *port < 1 || *port > 65535)
            return false;
    }
    return serverPattern().match(parts.at(0)).hasMatch();
}

} // namespace

SipLine SipLine::fromJson(const Json& config) {
    SipLine line;
    line._number = platform::fields::trimmed(textAt(config, "number"));
    line._domain = platform::fields::trimmed(textAt(config, "domain", "server"));
    const Json& port = platform::fields::member(config, "port");
    if (port.is_number())
        line._port = platform::fields::truncatedInteger(port);
    else if (!port.is_null())
        line._port =
            platform::fields::parseInteger(platform::fields::trimmed(platform::fields::textForm(port)));
    const QString transport = platform::fields::trimmed(textAt(config, "transport")).toLower();
    if (transport == QLatin1String("tls") || transport == QLatin1String("tcp") ||
        transport == QLatin1String("udp"))
        line._transport = transport;
    line._username = platform::fields::trimmed(textAt(config, "username", "sipUser"));
    line._authUsername = platform::fields::trimmed(textAt(config, "authUsername"));
    line._password = textAt(config, "password", "sipPass");
    line._outboundProxy = platform::fields::trimmed(textAt(config, "outboundProxy"));
    const QString preset = platform::fields::trimmed(textAt(config, "preset"));
    if (!preset.isEmpty())
        line._preset = preset;
    return line;
}

qint64 SipLine::port() const {
    if (_port)
        return *_port;
    return _transport == QLatin1String("tls") ? 5061 : 5060;
}

Json SipLine::toJson() const {
    Json json = Json::object();
    json["number"] = platform::toStdString(_number);
    json["preset"] = platform::toStdString(_preset);
    json["domain"] = platform::toStdString(_domain);
    if (_port)
        json["port"] = *_port;
    json["transport"] = platform::toStdString(_transport);
    json["username"] = platform::toStdString(_username);
    if (!_authUsername.isEmpty())
        json["authUsername"] = platform::toStdString(_authUsername);
    json["password"] = platform::toStdString(_password);
    if (!_outboundProxy.isEmpty())
        json["outboundProxy"] = platform::toStdString(_outboundProxy);
    return json;
}

Json SipLine::toGatewayJson(bool on) const {
    Json json = Json::object();
    json["number"] = platform::toStdString(_number);
    json["domain"] = platform::toStdString(_domain.toLower());
    json["port"] = port();
    json["transport"] = platform::toStdString(_transport);
    json["username"] = platform::toStdString(_username);
    if (!_authUsername.isEmpty())
        json["auth_username"] = platform::toStdString(_authUsername);
    if (!_password.isEmpty())
        json["password"] = platform::toStdString(_password);
    if (!_outboundProxy.isEmpty())
        json["outbound_proxy"] = platform::toStdString(_outboundProxy);
    json["mode"] = on ? "on" : "off";
    return json;
}

std::optional<QString> SipLine::problem(bool needPassword) const {
    static const QRegularExpression numberPattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\+[1-9][0-9]{6,14}")));
    if (_number.isEmpty())
        return QStringLiteral("Add your phone number.");
    if (!numberPattern.match(_number).hasMatch())
        return QStringLiteral(
            "Write the number with its country code, e.g. +44 7700 900123 (not starting with 0).");
    if (_domain.isEmpty())
        return QString::fromUtf16(
                   u"Add your provider\u2019s SIP server (the \u201cregistrar\u201d or \u201cdomain\u201d, "
                   u"e.g. ") +
               QLatin1String(exampleServer) + QStringLiteral(").");
    if (!serverPattern().match(_domain).hasMatch() || _domain.contains(QLatin1String("..")))
        return QStringLiteral("The SIP server should be a name like ") + QLatin1String(exampleServer) +
               QString::fromUtf16(u" or an IP address, without \u201csip:\u201d or a port.");
    if (_port && (*_port < 1 || *_port > 65535))
        return QStringLiteral(
            "The port should be between 1 and 65535 (usually 5061 for TLS, 5060 otherwise).");
    if (_username.isEmpty())
        return QStringLiteral("Add the SIP username your provider gave you.");
    if (!usernamePattern().match(_username).hasMatch())
        return QString::fromUtf16(
            u"The username has characters a SIP username can\u2019t have. Copy it again from your provider.");
    if (!_authUsername.isEmpty() && !usernamePattern().match(_authUsername).hasMatch())
        return QString::fromUtf16(u"The authentication username has characters that aren\u2019t allowed.");
    if (needPassword && _password.isEmpty())
        return QStringLiteral("Add the SIP password.");
    if (_password.size() > 256)
        return QStringLiteral("That password is too long.");
    if (!_outboundProxy.isEmpty() && !validProxy(_outboundProxy))
        return QStringLiteral("The outbound proxy should be a host, or host:port.");
    return std::nullopt;
}

} // namespace harlune
