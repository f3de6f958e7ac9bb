#include "harlune_ui/ui/pages/lines/line_form.h"

#include "platform/json/json_fields.h"

#include <QRegularExpression>

namespace harlune::ui {

namespace fields = platform::fields;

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

QString cleanNumber(const QString& typed) {
    const QString trimmed = typed.trimmed();
    QString digits;
    for (const QChar c : trimmed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    if (trimmed.startsWith(QLatin1Char('+')))
        return QLatin1Char('+') + digits;
    if (trimmed.startsWith(QLatin1String("00")) && digits.size() >= 6)
        return QLatin1Char('+') + digits.mid(2);
    return digits;
}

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
    config["password"] = platform::toStdString(form.password);
    config["outboundProxy"] = platform::toStdString(form.outboundProxy.trimmed());
    config["preset"] = platform::toStdString(form.preset);
    return SipLine::fromJson(config);
}

std::optional<QString> twilioProblem(const QString& sid, const QString& token, const QString& keySid,
                                     bool tokenSaved) {
    static const QRegularExpression sidPattern(QStringLiteral("^AC[0-9a-fA-F]{32}$"));
    if (sid.startsWith(QLatin1String("SK")))
        return QString::fromUtf16(
            u"That\u2019s an API key SID. Put it in \u201cAPI key SID\u201d, and put your "
            u"Account SID (starts with AC) in the first box.");
    if (!sidPattern.match(sid).hasMatch())
        return QStringLiteral("The Account SID starts with AC and has 34 characters. Copy it from the Twilio "
                              "console home page.");
    if (token.isEmpty() && !tokenSaved)
        return QStringLiteral("Add the Auth token (or the API key secret).");
    if (!keySid.isEmpty() && !keySid.startsWith(QLatin1String("SK")))
        return QStringLiteral("The API key SID starts with SK. Leave it empty if you use the Auth token.");
    return std::nullopt;
}

QString secretValue(const QString& typed, const Json& saved, const QString& key) {
    const QString trimmed = typed.trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    return fields::textForm(fields::member(saved, platform::toStdString(key).c_str()));
}

Json sipConfig(const Json& saved, const SipLine& line) {
    Json config = saved.is_object() ? saved : Json::object();
    const Json typed = line.toJson();
    for (auto it = typed.begin(); it != typed.end(); ++it)
        config[it.key()] = it.value();
    if (line.password().isEmpty())
        config["password"] = platform::toStdString(fields::textForm(fields::member(saved, "password")));
    for (const char* old : {"server", "sipUser", "sipPass"})
        config.erase(old);
    if (!line.givenPort())
        config.erase("port");
    if (line.authUsername().isEmpty())
        config.erase("authUsername");
    if (line.outboundProxy().isEmpty())
        config.erase("outboundProxy");
    return config;
}

} // namespace harlune::ui
