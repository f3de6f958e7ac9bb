/*
 * Turns a connector and the person's answers into the row stored for its server. askRequestFor()
 * describes the boxes to show, the save function of the same kind reads the answers by position,
 * and connectorRow() wraps the result with the connector's name. The order of the boxes and the
 * positions read are therefore one agreement and have to change together. rememberedGooglePreset()
 * closes a loop: what googleSave() stored for one Google connector fills the boxes of the next.
 */
#include "harlune_ui/ui/pages/tools/connector_rows.h"

namespace harlune::ui {

namespace {

std::string utf8(const QString& text) {
    return platform::toStdString(text);
}

// Gives an empty text when nothing is remembered, so the box simply starts empty.
QString presetText(const std::optional<Json>& preset, const char* key) {
    return preset && preset->is_object() ? platform::stringOf(preset->value(key, Json())) : QString();
}

// The %1 is replaced by the connector's name, such as Gmail.
const QString googleHelp = QStringLiteral("Google needs your own sign-in app (free, one time):\n1. In Google "
                                          "Cloud Console create a project and enable "
                                          "the %1 API (and its MCP API if asked).\n2. Google Auth Platform → "
                                          "set up the consent screen, add yourself as "
                                          "a test user.\n3. Clients → Create client → “Desktop app”. Paste "
                                          "its Client ID and Client secret here.\nThen "
                                          "you sign in with Google in your browser.");

} // namespace

// Example: /srv/a $b becomes "/srv/a \$b" with the quotes included, so the shell neither splits at
// the blank nor expands the dollar.
QString quotedFolder(const QString& folder) {
    QString quoted;
    // Room for the two quotes and a few backslashes; more of them only make the string grow.
    quoted.reserve(folder.size() + 8);
    quoted.append(QLatin1Char('"'));
    for (const QChar c : folder) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('$') || c == QLatin1Char('`') || c == QLatin1Char('"'))
            quoted.append(QLatin1Char('\\'));
        quoted.append(c);
    }
    quoted.append(QLatin1Char('"'));
    return quoted;
}

ConnectorSave signInSave(const Connector& connector) {
    return {QStringLiteral("http"), connector.url.value_or(QString()), QStringLiteral("auto"),
            Json::object()};
}

// Offline access asks Google for a refresh token, and the consent prompt makes it issue one even
// if the person agreed before.
ConnectorSave googleSave(const Connector& connector, const QString& clientId, const QString& clientSecret) {
    Json preset{{"authorization_endpoint", utf8(googleAuthorizationEndpoint())},
                {"token_endpoint", utf8(googleTokenEndpoint())},
                {"scope", utf8(connector.scopes.value_or(QString()))},
                {"client_id", utf8(clientId)},
                {"client_secret", utf8(clientSecret)},
                {"params", Json{{"access_type", "offline"}, {"prompt", "consent"}}}};
    return {QStringLiteral("http"), connector.url.value_or(QString()), QStringLiteral("auto"),
            Json{{"preset", std::move(preset)}}};
}

// The values are address, app password, IMAP host, SMTP host. Outlook has preset hosts, so only
// the first two are read and SMTP gets port 587 with "false". The "imap" entry takes its hosts
// from the third and fourth values and keeps 993 and 465 with "true".
ConnectorSave emailSave(const Connector& connector, const QStringList& values) {
    const ConnectorMail box = connector.mail.value_or(ConnectorMail{});
    // The IMAP host alone decides for both hosts. askRequestFor() makes the same test, so the
    // extra boxes are shown exactly when they are read here.
    const bool typedHosts = box.imap.isEmpty();
    // A position past the end gives an empty text instead of reading outside the list.
    const auto value = [&values](qsizetype at) { return at < values.size() ? values.at(at) : QString(); };
    // The ports and switches are written as strings because they become environment variables.
    Json env{{"EMAIL_USER", utf8(value(0))},
             {"EMAIL_PASS", utf8(value(1))},
             {"IMAP_HOST", utf8(typedHosts ? value(2) : box.imap)},
             {"IMAP_PORT", std::to_string(box.imapPort)},
             {"IMAP_SECURE", "true"},
             {"SMTP_HOST", utf8(typedHosts ? value(3) : box.smtp)},
             {"SMTP_PORT", std::to_string(box.smtpPort)},
             {"SMTP_SECURE", box.smtpTls ? "true" : "false"}};
    return {QStringLiteral("stdio"), mailServerCommand(connector.id), QStringLiteral("none"),
            Json{{"env", std::move(env)}}};
}

ConnectorSave tokenSave(const Connector& connector, const QString& token) {
    return {QStringLiteral("http"), connector.url.value_or(QString()), QStringLiteral("token"),
            Json{{"header", "Authorization"}, {"value", utf8(QStringLiteral("Bearer ") + token)}}};
}

// The blank and the opening quote put before the folder are the place where addedTarget() cuts, so
// the connector is recognised whichever folder was chosen.
ConnectorSave localSave(const Connector& connector, const std::optional<QString>& folder) {
    QString target = connector.command.value_or(QString());
    if (folder)
        target += QLatin1Char(' ') + quotedFolder(*folder);
    return {QStringLiteral("stdio"), target, QStringLiteral("none"), Json::object()};
}

// The "scope" here belongs to the row and has nothing to do with the Google scopes, which lie
// inside the secret.
Json connectorRow(const Connector& connector, const ConnectorSave& save) {
    return Json{{"name", utf8(connector.name)},
                {"kind", utf8(save.kind)},
                {"target", utf8(save.target)},
                {"scope", "me"},
                {"auth_mode", utf8(save.authMode)},
                {"secret", save.secret},
                {"enabled", 1}};
}

std::optional<Json> rememberedGooglePreset(const QList<Json>& secrets) {
    const std::string endpoint = utf8(googleAuthorizationEndpoint());
    std::optional<Json> remembered;
    // There is no early exit, so a later match replaces an earlier one. With a Google preset in
    // the first and third secret, the third is returned, as a copy that does not depend on the
    // list.
    for (const Json& secret : secrets) {
        if (!secret.is_object())
            continue;
        const auto preset = secret.find("preset");
        if (preset == secret.end() || !preset->is_object())
            continue;
        const auto authorize = preset->find("authorization_endpoint");
        // The endpoint tells Google presets from those of other services, whose client ID would be
        // of no use here.
        if (authorize != preset->end() && authorize->is_string() && authorize->get<std::string>() == endpoint)
            remembered = *preset;
    }
    return remembered;
}

std::optional<AskFieldsRequest> askRequestFor(const Connector& connector,
                                              const std::optional<Json>& rememberedPreset) {
    switch (connector.kind) {
    case ConnectorKind::google:
        // The stored client ID and secret are offered again, so after Gmail the person can connect
        // Google Calendar without pasting them a second time.
        return AskFieldsRequest{
            QStringLiteral("Connect ") + connector.name,
            googleHelp.arg(connector.name),
            {{QStringLiteral("Client ID"), false, presetText(rememberedPreset, "client_id")},
             {QStringLiteral("Client secret"), true, presetText(rememberedPreset, "client_secret")}},
            AskLink{QStringLiteral("Open Google Cloud Console"), googleConsoleClients()}};
    case ConnectorKind::email: {
        AskFieldsRequest request{
            QStringLiteral("Add ") + connector.name,
            connector.mail ? connector.mail->help : QString(),
            {{QStringLiteral("Email address"), false, {}}, {QStringLiteral("App password"), true, {}}},
            std::nullopt};
        if (!connector.mail || connector.mail->imap.isEmpty()) {
            request.fields.append({QStringLiteral("IMAP server (e.g. imap.example.com)"), false, {}});
            request.fields.append({QStringLiteral("SMTP server"), false, {}});
        }
        return request;
    }
    case ConnectorKind::token:
        return AskFieldsRequest{connector.name,
                                connector.tokenHelp.value_or(QString()),
                                {{QStringLiteral("Access token"), true, {}}},
                                std::nullopt};
    // Named instead of left to a default, so that a compiler can warn when a new kind is not
    // handled.
    case ConnectorKind::signIn:
    case ConnectorKind::local:
        break;
    }
    return std::nullopt;
}

} // namespace harlune::ui
