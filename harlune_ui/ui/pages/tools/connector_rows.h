#pragma once

#include "harlune_ui/ui/pages/tools/ask_fields.h"
#include "harlune_ui/ui/pages/tools/connector.h"
#include "platform/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune::ui {

// What a connector writes into its mcp_servers row besides its name.
struct ConnectorSave {
    QString kind = QStringLiteral("http");
    QString target{};
    QString authMode = QStringLiteral("auto");
    Json secret = Json::object();
};

// The folder as one argument of a /bin/sh command line: in double quotes, with every character the shell
// still treats as special there (backslash, dollar, backtick, double quote) behind a backslash.
QString quotedFolder(const QString& folder);

// The save of each kind from what the person gave. email takes the address, the app password and, for a
// mailbox without preset hosts, the IMAP and SMTP hosts; local takes the chosen folder where it needs one.
ConnectorSave signInSave(const Connector& connector);
ConnectorSave googleSave(const Connector& connector, const QString& clientId, const QString& clientSecret);
ConnectorSave emailSave(const Connector& connector, const QStringList& values);
ConnectorSave tokenSave(const Connector& connector, const QString& token);
ConnectorSave localSave(const Connector& connector, const std::optional<QString>& folder = std::nullopt);

// The mcp_servers row of a save (the engine seals its secret).
Json connectorRow(const Connector& connector, const ConnectorSave& save);

// The last Google sign-in preset among the decoded secrets of the server rows, in row order.
std::optional<Json> rememberedGooglePreset(const QList<Json>& secrets);

// What the connect button asks for: none for kinds that ask nothing here (signIn, local).
std::optional<AskFieldsRequest> askRequestFor(const Connector& connector,
                                              const std::optional<Json>& rememberedPreset = std::nullopt);

} // namespace harlune::ui
