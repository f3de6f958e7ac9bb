/*
 * Holds the fixed catalogue of connectors and the rule that matches them with stored server rows.
 * Small builder functions fill the entries of one list, which is made on first use and then shared
 * by the lookups by id and by group. A connector counts as added when its connectorKey() equals
 * the addedTarget() of some row, so the key and the target saved for a connector have to stay the
 * same text, apart from a quoted folder at the end.
 */
#include "harlune_ui/ui/pages/tools/connector.h"

namespace harlune::ui {

namespace {

const QString emailGroup = QStringLiteral("Email & calendar");
const QString workGroup = QStringLiteral("Work & notes");
const QString salesGroup = QStringLiteral("Sales & payments");
const QString buildGroup = QStringLiteral("Build & run");
const QString designGroup = QStringLiteral("Design & web");
const QString automationGroup = QStringLiteral("Automation");

// The default description of mail(); the entry for any mailbox passes its own instead.
const QString mailDescription = QStringLiteral("Read, search, send and reply to email.");

// Completes a short scope name to the full form that Google expects, so "drive" becomes the common
// prefix followed by drive.
QString googleScope(const char* name) {
    return QStringLiteral("https://www.googleapis.com/auth/") + QLatin1String(name);
}

// Takes a bare host and builds the address from it. The scopes arrive as one string; several are
// parted by a blank, as OAuth requires, which is why the Gmail entry joins its two with one.
Connector google(const char* id, const char* name, const char* host, QString scopes,
                 const char* description) {
    Connector c;
    c.id = QLatin1String(id);
    c.name = QLatin1String(name);
    c.group = emailGroup;
    c.description = QLatin1String(description);
    c.kind = ConnectorKind::google;
    c.url = QStringLiteral("https://%1/mcp/v1").arg(QLatin1String(host));
    c.scopes = std::move(scopes);
    return c;
}

// Sets neither url nor command. connectorKey() relies on that to fall through to the mail server
// command, which is also the target that emailSave() writes.
Connector mail(const char* id, const char* name, ConnectorMail box, QString description = mailDescription) {
    Connector c;
    c.id = QLatin1String(id);
    c.name = QLatin1String(name);
    c.group = emailGroup;
    c.description = std::move(description);
    c.kind = ConnectorKind::email;
    c.mail = std::move(box);
    return c;
}

// The shared base of signIn() and token(): an entry reached by address, with no command and no
// mailbox.
Connector remote(const char* id, QString name, const QString& group, ConnectorKind kind, const char* url,
                 const char* description) {
    Connector c;
    c.id = QLatin1String(id);
    c.name = std::move(name);
    c.group = group;
    // Read as UTF-8, so these descriptions may hold any character. The Google and local builders
    // read theirs as Latin-1, where a character beyond ASCII in a UTF-8 source would come out as
    // several wrong ones.
    c.description = QString::fromUtf8(description);
    c.kind = kind;
    c.url = QLatin1String(url);
    return c;
}

Connector signIn(const char* id, const char* name, const QString& group, const char* url,
                 const char* description) {
    return remote(id, QLatin1String(name), group, ConnectorKind::signIn, url, description);
}

// The group is fixed to buildGroup here; a token connector for another heading would need a
// parameter for it.
Connector token(const char* id, const char* name, const char* url, QString help, const char* description) {
    Connector c = remote(id, QLatin1String(name), buildGroup, ConnectorKind::token, url, description);
    c.tokenHelp = std::move(help);
    return c;
}

// The command is both what is run and the connector's key, so changing it makes rows saved with
// the old command stop counting as added.
Connector local(const char* id, const char* name, const QString& group, const char* command,
                const char* description) {
    Connector c;
    c.id = QLatin1String(id);
    c.name = QLatin1String(name);
    c.group = group;
    c.description = QLatin1String(description);
    c.kind = ConnectorKind::local;
    c.command = QLatin1String(command);
    return c;
}

// The order matters twice: cards follow it within a group, and groups follow their first entry.
// Ids have to be unique, because connectorById() stops at the first match, and "files" is also
// compared by name where the folder is asked for. A mailbox is filled by position: help, IMAP host
// and port, SMTP host and port, then TLS from the start. So 587 goes with false (STARTTLS) and 465
// with true. The "imap" entry leaves both hosts empty, which makes the dialog ask for them.
QList<Connector> makeConnectors() {
    return {
        google("gmail", "Gmail", "gmailmcp.googleapis.com",
               googleScope("gmail.modify") + QLatin1Char(' ') + googleScope("gmail.compose"),
               "Read, search, label and draft emails."),
        google("gcal", "Google Calendar", "calendarmcp.googleapis.com", googleScope("calendar"),
               "See, create and move events; find free time."),
        google("gdrive", "Google Drive", "drivemcp.googleapis.com", googleScope("drive"),
               "Find, read and organise files in Drive."),
        mail("outlook", "Outlook / Microsoft 365 mail",
             {QStringLiteral(
                  "Use your Microsoft email and an app password (account.microsoft.com → Security → "
                  "Advanced security options → App passwords). Work accounts need IMAP allowed by "
                  "their admin."),
              QStringLiteral("outlook.office365.com"), 993, QStringLiteral("smtp.office365.com"), 587,
              false}),
        mail(
            "icloud", "iCloud Mail",
            {QStringLiteral("Use your iCloud email and an app-specific password (account.apple.com → Sign-In "
                            "and Security → App-Specific Passwords)."),
             QStringLiteral("imap.mail.me.com"), 993, QStringLiteral("smtp.mail.me.com"), 587, false}),
        mail("yahoo", "Yahoo Mail",
             {QStringLiteral(
                  "Use your Yahoo email and an app password (Account security → Generate app password)."),
              QStringLiteral("imap.mail.yahoo.com"), 993, QStringLiteral("smtp.mail.yahoo.com"), 465, true}),
        mail("imap", "Any email (IMAP)",
             {QStringLiteral("Your provider’s IMAP and SMTP servers are in its help pages or mail settings."),
              {},
              993,
              {},
              465,
              true},
             QStringLiteral("Any mailbox with IMAP and SMTP — work, hosting or ISP email.")),
        local("apple-cal", "Apple Calendar & Reminders", emailGroup, "npx -y mcp-server-apple-events",
              "Calendars and reminders on this Mac (including iCloud, Google and Exchange ones added to "
              "Calendar)."),
        signIn("notion", "Notion", workGroup, "https://mcp.notion.com/mcp",
               "Search and edit pages and databases."),
        signIn("atlassian", "Jira & Confluence", workGroup, "https://mcp.atlassian.com/v1/mcp",
               "Issues, projects and wiki pages."),
        signIn("linear", "Linear", workGroup, "https://mcp.linear.app/mcp", "Issues, projects and cycles."),
        signIn("asana", "Asana", workGroup, "https://mcp.asana.com/sse", "Tasks, projects and goals."),
        signIn("monday", "monday.com", workGroup, "https://mcp.monday.com/mcp", "Boards, items and updates."),
        signIn("clickup", "ClickUp", workGroup, "https://mcp.clickup.com/mcp", "Tasks, lists and docs."),
        signIn("airtable", "Airtable", workGroup, "https://mcp.airtable.com/mcp",
               "Bases, tables and records."),
        signIn("dropbox", "Dropbox", workGroup, "https://mcp.dropbox.com/mcp", "Find and read files."),
        signIn("intercom", "Intercom", workGroup, "https://mcp.intercom.com/mcp",
               "Customer conversations and contacts."),
        signIn("stripe", "Stripe", salesGroup, "https://mcp.stripe.com",
               "Customers, payments, invoices and refunds."),
        signIn("paypal", "PayPal", salesGroup, "https://mcp.paypal.com/mcp",
               "Invoices, orders and transactions."),
        signIn("square", "Square", salesGroup, "https://mcp.squareup.com/mcp",
               "Orders, payments, customers and bookings."),
        token("github", "GitHub", "https://api.githubcopilot.com/mcp/",
              QStringLiteral(
                  "Make a personal access token on github.com: Settings → Developer settings → Personal "
                  "access tokens."),
              "Repositories, issues and pull requests."),
        signIn("sentry", "Sentry", buildGroup, "https://mcp.sentry.dev/mcp",
               "Errors and performance issues."),
        signIn("vercel", "Vercel", buildGroup, "https://mcp.vercel.com", "Projects, deployments and logs."),
        signIn("cloudflare", "Cloudflare", buildGroup, "https://mcp.cloudflare.com/mcp",
               "Workers, DNS and analytics."),
        token("supabase", "Supabase", "https://mcp.supabase.com/mcp",
              QStringLiteral(
                  "Make a personal access token in the Supabase dashboard: Account → Access Tokens."),
              "Databases and projects."),
        signIn("canva", "Canva", designGroup, "https://mcp.canva.com/mcp", "Designs and brand assets."),
        signIn("webflow", "Webflow", designGroup, "https://mcp.webflow.com/mcp",
               "Sites, pages and CMS items."),
        signIn("zapier", "Zapier", automationGroup, "https://mcp.zapier.com/api/mcp/mcp",
               "Thousands of apps through your Zapier actions."),
        local("files", "Files on this computer", automationGroup,
              "npx -y @modelcontextprotocol/server-filesystem",
              "Read and organise files in a folder you choose."),
    };
}

} // namespace

// A local static is built once, on the first call, and never changed afterwards, so references and
// pointers into the list stay valid while the program runs.
const QList<Connector>& connectors() {
    static const QList<Connector> all = makeConnectors();
    return all;
}

// The pointer leads into the shared list and is not the caller's to delete. An unknown or empty id
// gives null.
const Connector* connectorById(const QString& id) {
    for (const Connector& connector : connectors())
        if (connector.id == id)
            return &connector;
    return nullptr;
}

// A group is taken at its first appearance and skipped later. "Automation" therefore comes last,
// though its "files" entry is a local connector like the Apple one in the first group.
QStringList connectorGroups() {
    QStringList groups;
    for (const Connector& connector : connectors())
        if (!groups.contains(connector.group))
            groups.append(connector.group);
    return groups;
}

// For the id outlook the result ends in "#outlook". The blank before the hash is needed: a shell
// starts a comment only where the hash begins a word, otherwise the id would become part of the
// package name.
QString mailServerCommand(const QString& connectorId) {
    return QStringLiteral("npx -y mcp-mail-server #") + connectorId;
}

// The order of the checks is the order of preference, and the mail command is the fallback for
// entries with neither address nor command.
QString connectorKey(const Connector& connector) {
    if (connector.url)
        return *connector.url;
    if (connector.command)
        return *connector.command;
    return mailServerCommand(connector.id);
}

// Example: the "files" command followed by "/srv/docs" in double quotes is cut back to the bare
// command, which is that connector's key. An address has no such blank and quote and comes back
// whole.
QString addedTarget(const Json& target) {
    // Null becomes an empty text and a value that is not a string its JSON text, so an odd row
    // yields a key that matches no connector instead of stopping the read.
    const QString text =
        target.is_null() ? QString()
                         : (target.is_string() ? platform::stringOf(target) : platform::dumpJsonQ(target));
    const qsizetype cut = text.indexOf(QLatin1String(" \""));
    return cut < 0 ? text : text.left(cut);
}

// Rows that are not objects are passed over. Two rows with the same target give the same key
// twice, which does no harm as the list is only searched for a key.
QStringList addedKeys(const QList<Json>& rows) {
    QStringList keys;
    for (const Json& row : rows)
        if (row.is_object())
            keys.append(addedTarget(row.value("target", Json())));
    return keys;
}

// googleSave() stores this text in the preset and rememberedGooglePreset() looks for it again. If
// it changes, presets saved before are no longer recognised and their client ID and secret are not
// filled in.
QString googleAuthorizationEndpoint() {
    return QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth");
}

QString googleTokenEndpoint() {
    return QStringLiteral("https://oauth2.googleapis.com/token");
}

QString googleConsoleClients() {
    return QStringLiteral("https://console.cloud.google.com/auth/clients");
}

} // namespace harlune::ui
