#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune::ui {

// What a connector's button asks for before it writes its server row.
enum class ConnectorKind {
    signIn, // the service's own sign-in in the browser
    google, // Google sign-in with the owner's own OAuth client
    email,  // an IMAP and SMTP mailbox with an app password
    token,  // a personal access token sent as a bearer header
    local,  // a server run on this computer
};

// The mailbox a mail connector opens; an empty host is typed by the person.
struct ConnectorMail {
    QString help{};
    QString imap{};
    int imapPort = 993;
    QString smtp{};
    int smtpPort = 465;
    // TLS from the start on the SMTP port (else STARTTLS).
    bool smtpTls = true;
};

// One ready-made connector to an outside service.
struct Connector {
    QString id{};
    QString name{};
    QString group{};
    QString description{};
    ConnectorKind kind = ConnectorKind::signIn;
    std::optional<QString> url{};
    std::optional<QString> scopes{};
    std::optional<QString> command{};
    std::optional<ConnectorMail> mail{};
    std::optional<QString> tokenHelp{};
};

// Every connector, in the order the cards are shown.
const QList<Connector>& connectors();
// The connector of that id, or null.
const Connector* connectorById(const QString& id);
// The group headings in the order of their first connector.
QStringList connectorGroups();

// The command of the mail server every mail connector runs; its id follows as a shell comment so that each
// mail connector has a target of its own.
QString mailServerCommand(const QString& connectorId);
// What tells whether a connector was added: its address, else its command, else its mail server command.
QString connectorKey(const Connector& connector);
// A server row's target as compared with connector keys: cut before the first blank followed by a double
// quote, so a quoted folder argument does not count.
QString addedTarget(const Json& target);
// The added keys of these mcp_servers rows.
QStringList addedKeys(const QList<Json>& rows);

// Google's sign-in addresses, which the Google connectors' preset names and recognises.
QString googleAuthorizationEndpoint();
QString googleTokenEndpoint();
QString googleConsoleClients();

} // namespace harlune::ui
