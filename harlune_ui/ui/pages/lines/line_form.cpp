/*
 * Holds the rules of the phone line form: which providers and SIP presets exist, how typed text
 * becomes a number or a SIP config, and which mistakes get a message. It keeps no state besides
 * constant tables and patterns, so results depend only on the arguments. Typed SIP settings go
 * through formSipLine(), which tidies them, and then sipConfig(), which lays them over the saved
 * config. The problem functions return no value when they find nothing wrong and otherwise a text
 * for the user.
 */
#include "harlune_ui/ui/pages/lines/line_form.h"

#include "platform/json/json_fields.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>

namespace harlune::ui {

namespace fields = platform::fields;

namespace {

// The shortest international number has seven digits; a landline's national number has more.
constexpr int fewestNumberDigits = 7;

bool ipv4Address(const QString& text) {
    static const QString octet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(octet + QStringLiteral("(\\.") + octet + QStringLiteral("){3}")));
    return pattern.match(text).hasMatch();
}

// The colon is required because QHostAddress also parses IPv4 text; the protocol check then
// accepts only IPv6.
bool ipv6Address(const QString& text) {
    QHostAddress address;
    return text.contains(QLatin1Char(':')) && address.setAddress(text) &&
           address.protocol() == QAbstractSocket::IPv6Protocol;
}

bool hostName(const QString& text) {
    // A label has 1 to 63 characters, at most 1 + 61 + 1, and no hyphen at either end. Empty
    // labels fail too, so "", "box." and "a..b" are no host names.
    static const QRegularExpression label(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?")));
    static const QRegularExpression digitsOnly(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    if (text.size() > 253)
        return false;
    const QStringList labels = text.split(QLatin1Char('.'));
    for (const QString& part : labels)
        if (!label.match(part).hasMatch())
            return false;
    // A name of numbers only is a mistyped IPv4 address, such as "999.1.1".
    return !digitsOnly.match(labels.last()).hasMatch();
}

// Allowing five digits at most keeps toInt() from overflowing; the range check then drops values
// such as 0 and 70000.
bool usablePort(const QString& text) {
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,5}")));
    if (!digits.match(text).hasMatch())
        return false;
    const int port = text.toInt();
    return port >= 1 && port <= 65535;
}

} // namespace

// Built once and never changed, so pointers into it from lineProvider() stay valid. The order
// counts: offeredProviders(true) starts with Twilio, which the dialog takes as the default when
// hosted. SIP has no fields here because its settings are in SipForm. The last value of each field
// marks a secret, whose saved value the dialog doesn't show.
const QList<LineProvider>& lineProviders() {
    static const QList<LineProvider> providers{
        {QStringLiteral("twilio"),
         QStringLiteral("Twilio"),
         {{QStringLiteral("sid"), QStringLiteral("Account SID (starts with AC)"), false},
          {QStringLiteral("token"), QStringLiteral("Auth token (or API key secret)"), true},
          {QStringLiteral("keySid"), QStringLiteral("API key SID (optional, starts with SK)"), false},
          {QStringLiteral("number"), QStringLiteral("Phone number (e.g. +441234567890)"), false}}},
        {QStringLiteral("sip"), QStringLiteral("My number, through my provider"), {}},
        {QStringLiteral("fxo"),
         QStringLiteral("Landline (gateway box)"),
         {{QStringLiteral("host"), QStringLiteral("Gateway address (e.g. 192.168.1.40)"), false},
          {QStringLiteral("number"), QStringLiteral("Landline number"), false}}},
        {QStringLiteral("telnyx"),
         QStringLiteral("Telnyx"),
         {{QStringLiteral("apiKey"), QStringLiteral("API key"), true},
          {QStringLiteral("sipUser"), QStringLiteral("SIP username"), false},
          {QStringLiteral("sipPass"), QStringLiteral("SIP password"), true},
          {QStringLiteral("number"), QStringLiteral("Phone number"), false}}},
    };
    return providers;
}

const LineProvider* lineProvider(const QString& key) {
    for (const LineProvider& provider : lineProviders())
        if (provider.key == key)
            return &provider;
    return nullptr;
}

QList<LineProvider> offeredProviders(bool hosted) {
    QList<LineProvider> offered;
    for (const LineProvider& provider : lineProviders())
        if (!hosted || (provider.key != QLatin1String("sip") && provider.key != QLatin1String("fxo")))
            offered.append(provider);
    return offered;
}

// The generic preset must stay first, as sipPresetOf() returns the front one for an unknown id. An
// empty domain or a missing port means that the preset has none to offer.
const QList<SipPreset>& sipPresets() {
    static const QList<SipPreset> presets{
        {QStringLiteral("generic"),
         QStringLiteral("Any SIP provider"),
         {},
         QStringLiteral("tls"),
         QString::fromUtf16(u"Use the SIP server, username and password from your provider\u2019s \u201cSIP "
                            u"device\u201d or \u201cSIP phone\u201d settings. Prefer TLS, then TCP."),
         std::nullopt},
        {QStringLiteral("sipgate_uk"), QStringLiteral("sipgate (UK)"), QStringLiteral("sipgate.co.uk"),
         QStringLiteral("tcp"),
         QStringLiteral("Username is your SIP-ID (e.g. 1234567e0). TLS on some plans."), 5060},
        {QStringLiteral("sipgate_de"), QStringLiteral("sipgate (Germany)"), QStringLiteral("sipgate.de"),
         QStringLiteral("tcp"), QStringLiteral("Username is your SIP-ID. TLS on some plans."), 5060},
        {QStringLiteral("telnyx"), QStringLiteral("Telnyx"), QStringLiteral("sip.telnyx.com"),
         QStringLiteral("tls"),
         QString::fromUtf16(u"Use a credential SIP connection\u2019s username and password."), 5061},
        {QStringLiteral("vonage"),
         QStringLiteral("Vonage Business"),
         {},
         QStringLiteral("tcp"),
         QString::fromUtf16(u"Use a \u201cSIP device / BYOD\u201d login from the admin portal; the server "
                            u"comes with it."),
         5060},
        {QStringLiteral("bt"),
         QStringLiteral("BT Cloud Voice"),
         {},
         QStringLiteral("tcp"),
         QString::fromUtf16(u"Only where BT gives SIP details for a third-party SIP device. Home Digital "
                            u"Voice lines usually don\u2019t."),
         5060},
        {QStringLiteral("zen"),
         QStringLiteral("Zen Internet (UK)"),
         {},
         QStringLiteral("udp"),
         QString::fromUtf16(u"Server and account number from Zen\u2019s VoIP setup sheet."),
         5060},
    };
    return presets;
}

const SipPreset& sipPresetOf(const QString& id) {
    for (const SipPreset& preset : sipPresets())
        if (preset.id == id)
            return preset;
    return sipPresets().front();
}

// Keeps the digits 0 to 9 and a leading plus: "+44 7700 900123" becomes "+447700900123". Text with
// neither gives an empty string.
QString cleanNumber(const QString& typed) {
    const QString trimmed = typed.trimmed();
    QString digits;
    for (const QChar c : trimmed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    if (trimmed.startsWith(QLatin1Char('+')))
        return QLatin1Char('+') + digits;
    // A leading 00 is the international prefix and turns into a plus: "0044 7700 900123" has 14
    // digits and becomes "+447700900123". Fewer than six digits, as in "0012", stay as they are.
    if (trimmed.startsWith(QLatin1String("00")) && digits.size() >= 6)
        return QLatin1Char('+') + digits.mid(2);
    return digits;
}

// The config column may hold an object or its JSON text. Anything else, including text that
// doesn't parse or parses to an array, gives an empty object, so callers can look up keys without
// checking.
Json lineConfigMap(const Json& row) {
    const Json& column = fields::member(row, "config");
    if (column.is_object())
        return column;
    if (!column.is_string())
        return Json::object();
    const std::optional<Json> parsed = platform::parseJson(platform::toQString(column.get<std::string>()));
    return parsed && parsed->is_object() ? *parsed : Json::object();
}

SipLine formSipLine(const SipForm& form) {
    static const QRegularExpression scheme(QStringLiteral("^sips?:"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Trimmed before the scheme is removed, because the pattern matches only at the start: "
    // sip:sip.example.com" becomes "sip.example.com".
    QString domain = form.domain.trimmed();
    domain.remove(scheme);
    Json config = Json::object();
    config["number"] = platform::toStdString(cleanNumber(form.number));
    config["domain"] = platform::toStdString(domain);
    if (const std::optional<qint64> port = fields::parseInteger(form.port.trimmed()))
        config["port"] = *port;
    config["transport"] = platform::toStdString(form.transport);
    config["username"] = platform::toStdString(form.username.trimmed());
    config["authUsername"] = platform::toStdString(form.authUsername.trimmed());
    // Passed on as typed, since spaces can belong to a password.
    config["password"] = platform::toStdString(form.password);
    config["outboundProxy"] = platform::toStdString(form.outboundProxy.trimmed());
    config["preset"] = platform::toStdString(form.preset);
    return SipLine::fromJson(config);
}

std::optional<QString> twilioProblem(const QString& sid, const QString& token, const QString& keySid,
                                     bool tokenSaved) {
    static const QRegularExpression sidPattern(QStringLiteral("^AC[0-9a-fA-F]{32}$"));
    // Checked before the general pattern, so that a key SID in the wrong box gets advice of its
    // own rather than the message about the format.
    if (sid.startsWith(QLatin1String("SK")))
        return QString::fromUtf16(
            u"That\u2019s an API key SID. Put it in \u201cAPI key SID\u201d, and put your "
            u"Account SID (starts with AC) in the first box.");
    if (!sidPattern.match(sid).hasMatch())
        return QStringLiteral("The Account SID starts with AC and has 34 characters. Copy it from the Twilio "
                              "console home page.");
    // An empty token is accepted when the line already has one saved.
    if (token.isEmpty() && !tokenSaved)
        return QStringLiteral("Add the Auth token (or the API key secret).");
    if (!keySid.isEmpty() && !keySid.startsWith(QLatin1String("SK")))
        return QStringLiteral("The API key SID starts with SK. Leave it empty if you use the Auth token.");
    return std::nullopt;
}

// Empty input is no problem here; whether a number is required is left to the caller.
std::optional<QString> notAPhoneNumber(const QString& typed) {
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    int digits = 0;
    bool onlyNumberSigns = true;
    for (const QChar c : trimmed) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (!c.isSpace() && !QStringLiteral("+-.()").contains(c))
            onlyNumberSigns = false;
    }
    // Both conditions are needed: "12345" has only five digits, and "ext 1234567" has enough but
    // also letters. "+44 7700 900123" passes with 12.
    if (onlyNumberSigns && digits >= fewestNumberDigits)
        return std::nullopt;
    return QString::fromUtf16(u"That isn\u2019t a phone number. Type its digits, e.g. +44 7700 900123.");
}

std::optional<QString> gatewayProblem(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QString::fromUtf16(u"Add the gateway box\u2019s address, e.g. 192.168.1.40.");
    const QString wrongAddress = QString::fromUtf16(
        u"That isn\u2019t a gateway address. Use the box\u2019s IP address on your network, e.g. "
        u"192.168.1.40, or its name.");
    QString host = text;
    std::optional<QString> port;
    // Brackets separate an IPv6 address from its port: "[fe80::1]:5060" gives the host fe80::1 and
    // the port 5060. After the closing bracket only a colon or the end may follow.
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return wrongAddress;
        host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')))
            return wrongAddress;
        if (!rest.isEmpty())
            port = rest.mid(1);
        if (!ipv6Address(host))
            return wrongAddress;
    } else if (text.count(QLatin1Char(':')) > 1) {
        // More than one colon without brackets: an IPv6 address, which then has no port.
        if (!ipv6Address(text))
            return wrongAddress;
    } else {
        // At most one colon is left here, so it can only split host and port. "box:" gives an
        // empty port, not a missing one, and usablePort() refuses it.
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            host = text.left(colon);
            port = text.mid(colon + 1);
        }
        if (!ipv4Address(host) && !hostName(host))
            return wrongAddress;
    }
    // After a scheme such as "sip:" or "http://" comes an address or a path, not a port.
    if (port && (port->contains(QLatin1Char('.')) || port->contains(QLatin1Char('/'))))
        return wrongAddress;
    if (port && !usablePort(*port))
        return QString::fromUtf16(
            u"The gateway\u2019s port should be between 1 and 65535, e.g. 192.168.1.40:5060.");
    return std::nullopt;
}

// A typed value wins and is trimmed; spaces alone count as nothing typed and give the saved value.
QString secretValue(const QString& typed, const Json& saved, const QString& key) {
    const QString trimmed = typed.trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    return fields::textForm(fields::member(saved, platform::toStdString(key).c_str()));
}

// Starts from the saved config, so settings that the SIP form doesn't know are kept, apart from
// the keys erased below.
Json sipConfig(const Json& saved, const SipLine& line) {
    Json config = saved.is_object() ? saved : Json::object();
    const Json typed = line.toJson();
    for (auto it = typed.begin(); it != typed.end(); ++it)
        config[it.key()] = it.value();
    // The loop may have replaced the saved password with the empty one of a form where none was
    // typed, so it is put back from saved.
    if (line.password().isEmpty())
        config["password"] = platform::toStdString(fields::textForm(fields::member(saved, "password")));
    for (const char* old : {"server", "sipUser", "sipPass"})
        config.erase(old);
    // The loop only adds or replaces keys, so a port cleared in the form could survive from the
    // saved config without this. The two optional texts below need the same.
    if (!line.givenPort())
        config.erase("port");
    if (line.authUsername().isEmpty())
        config.erase("authUsername");
    if (line.outboundProxy().isEmpty())
        config.erase("outboundProxy");
    return config;
}

} // namespace harlune::ui
