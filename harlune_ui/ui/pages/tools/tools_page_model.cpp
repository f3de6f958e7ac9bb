/*
 * Keeps the list of MCP servers for the tools page and turns it into the maps that QML shows. A
 * change of the model calls reload(), which reads the servers into _servers; rebuild() then makes
 * _rows from them and emits serversChanged. The actions run as coroutines through run(), which
 * reports their failures, and those that write to the database end by notifying the model instead
 * of editing _rows. The model must be set before open(), because the automatic connecting needs it
 * and is started only once.
 */
#include "harlune_ui/ui/pages/tools/tools_page_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/mcp_api.h"
#include "harlune_ui/ui/pages/tools/tools_dialogs.h"
#include "harlune_ui/ui/pages/tools/tools_logic.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QQuickItem>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(toolsLog, "harlune.ui.tools")

QVariantMap toolEntry(const McpTool& tool) {
    // A tool without a title of its own shows its name.
    return {{QStringLiteral("title"), shownText(tool.title().value_or(tool.name()))},
            {QStringLiteral("description"), shownText(tool.description(), 600)},
            {QStringLiteral("readOnly"), tool.readOnly()}};
}

} // namespace

ToolsPageModel::ToolsPageModel(QObject* parent)
    : QObject(parent) {}

ToolsPageModel::~ToolsPageModel() = default;

QObject* ToolsPageModel::modelObject() const {
    return _model.data();
}

// An object that is not an AppModel becomes null in the cast and so clears the model, just as null
// does.
void ToolsPageModel::setModelObject(QObject* model) {
    AppModel* app = qobject_cast<AppModel*>(model);
    if (app == _model)
        return;
    // Without this, the old model would go on triggering reloads of a page that now shows another
    // one.
    if (_model)
        disconnect(_model, nullptr, this, nullptr);
    _model = app;
    // The MCP client's state changes reach the page as the model's notifications.
    if (_model)
        connect(_model, &AppModel::changed, this, &ToolsPageModel::reload);
    emit modelChanged();
    reload();
}

QObject* ToolsPageModel::view() const {
    return _view.data();
}

void ToolsPageModel::setView(QObject* view) {
    QQuickItem* item = qobject_cast<QQuickItem*>(view);
    if (item == _view)
        return;
    _view = item;
    // The view property shares modelChanged as its notify signal, so bindings on the model are
    // evaluated again as well.
    emit modelChanged();
}

// The property is declared CONSTANT, so these texts must not depend on state that can change: QML
// would not read them again.
QVariantMap ToolsPageModel::words() {
    return {
        {QStringLiteral("title"), QStringLiteral("Tools & connectors")},
        {QStringLiteral("subtitle"),
         QStringLiteral("Connect your apps (email, calendar, work tools) or any MCP server, so Duz can look "
                        "things up and act for you. Anything that changes data asks you first.")},
        {QStringLiteral("add"), QStringLiteral("Add MCP server")},
        {QStringLiteral("emptyTitle"), QStringLiteral("No tools connected")},
        {QStringLiteral("emptyText"),
         QStringLiteral("Add an MCP server by URL or local command. If it needs a "
                        "login, you’ll sign in in your browser.")},
        {QStringLiteral("signInNote"),
         QStringLiteral("This server asks you to log in. Your browser will open its sign-in page.")},
        {QStringLiteral("signIn"), QStringLiteral("Sign in")},
        {QStringLiteral("signOut"), QStringLiteral("Sign out")},
        {QStringLiteral("edit"), QStringLiteral("Edit")},
        {QStringLiteral("remove"), QStringLiteral("Remove")},
        {QStringLiteral("switchName"), QStringLiteral("Use this server")},
        {QStringLiteral("readOnly"), QStringLiteral("Read only")},
        {QStringLiteral("asksFirst"), QStringLiteral("Asks first")},
        {QStringLiteral("copy"), QStringLiteral("Copy")}};
}

// Used by the coroutines, where the throw ends up in the task and reaches the failure handler
// given in run(), instead of crossing into the QML call.
AppModel* ToolsPageModel::app() const {
    if (!_model)
        throw std::logic_error("the tools page has no engine model");
    return _model.data();
}

// The callback handles a task that fails; the catch handles an exception thrown while starting it.
// The model is tested inside the callback because it may be gone by the time an action fails.
void ToolsPageModel::run(QCoro::Task<void> task) {
    // Database and link failures of the actions reach the owner as a sentence.
    try {
        platform::startGuarded(this, std::move(task), [this](const QString& message) {
            qCWarning(toolsLog) << "an action failed:" << message;
            if (_model)
                _model->toast(message);
        });
    } catch (const std::exception& error) {
        qCWarning(toolsLog) << "an action did not start:" << error.what();
    }
}

// Returns a copy, so the result stays usable when a reload replaces _servers. It knows only the
// servers of the last finished read.
std::optional<McpServer> ToolsPageModel::serverById(qint64 id) const {
    for (const McpServer& server : _servers) {
        if (server.id() == id)
            return server;
    }
    return std::nullopt;
}

void ToolsPageModel::open() {
    if (_opened)
        return;
    // Set before the work starts, so a second call does nothing, even while the first is still
    // reading the list.
    _opened = true;
    run(_autoConnect());
}

// After the wait only the local model pointer and the list are used, never a member, since the
// page may be closed by then.
QCoro::Task<void> ToolsPageModel::_autoConnect() {
    QPointer<AppModel> model = app();
    auto listing = model->mcp().servers();
    const QList<McpServer> servers = co_await std::move(listing);
    if (!model)
        co_return;
    for (const McpServer& server : servers) {
        const DbRow& row = server.row();
        // Servers switched off, or last stored as waiting for a sign-in, are left for the user to
        // start.
        if (row.integer(QStringLiteral("enabled")) != 1 ||
            row.text(QStringLiteral("status")) == QLatin1String("needs_sign_in"))
            continue;
        // Once per run: a server the client already tried keeps the state it has.
        if (model->mcp().hasStatus(server.id()))
            continue;
        // Each connects on its own; failures become the server's state.
        platform::startGuarded(model.data(), model->mcp().connect(server.id(), false));
    }
}

void ToolsPageModel::reload() {
    // Notifications during a read are merged: three of them set the flag three times but cause
    // just one more pass.
    if (_loading) {
        _again = true;
        return;
    }
    run(_reload());
}

QCoro::Task<void> ToolsPageModel::_reload() {
    // The page can be destroyed during the wait, so self must be tested before a member is touched
    // again.
    QPointer<ToolsPageModel> self(this);
    QPointer<AppModel> model = _model;
    if (!model)
        co_return;
    _loading = true;
    do {
        // Cleared before the read starts, so a notification that arrives during it is kept and
        // leads to another pass.
        _again = false;
        auto listing = model->mcp().servers();
        QList<McpServer> servers;
        try {
            servers = co_await std::move(listing);
        } catch (...) {
            // If this stayed true, each later reload() would only set _again and the list would
            // never be read again. The rethrow lets run() show the message.
            if (self)
                self->_loading = false;
            throw;
        }
        if (!self)
            co_return;
        if (!model) {
            _loading = false;
            co_return;
        }
        _servers = std::move(servers);
        rebuild();
    } while (_again);
    _loading = false;
}

// Works from the servers already read, without asking the database. _model must be set, as it is
// dereferenced here without a test.
void ToolsPageModel::rebuild() {
    QVariantList rows;
    rows.reserve(_servers.size());
    McpApi& mcp = _model->mcp();
    for (const McpServer& server : _servers) {
        const DbRow& row = server.row();
        // The state comes from the MCP client, while the number of tools comes from the stored
        // list, so a server not yet connected can still show its tools.
        const McpStatus status = mcp.statusOf(server);
        const QList<McpTool> tools = storedTools(server);
        const StatusPill pill = statusPill(status, tools.size());
        const McpAuthMode mode = mcpAuthModeByName(row.text(QStringLiteral("auth_mode")));
        const Json secret = readableSecret(mcp, server);
        const std::optional<AppRow> appRow = appRowOf(secret);
        // Open panels are remembered by server id, so they stay open when the list is read again.
        const bool open = _open.contains(server.id());
        QString error;
        if (status == McpStatus::error)
            error = shownText(mcp.errorOf(server).value_or(QString()), 600);
        // An empty label hides the button: a server needing sign-in offers that instead, and one
        // that is connecting is already busy.
        QString connectLabel;
        if (status != McpStatus::needsSignIn && status != McpStatus::connecting)
            connectLabel =
                status == McpStatus::connected ? QStringLiteral("Refresh") : QStringLiteral("Connect");
        QVariantList toolRows;
        // Tool maps are built only for open panels; closed ones still show their count.
        if (open) {
            toolRows.reserve(tools.size());
            for (const McpTool& tool : tools)
                toolRows.append(toolEntry(tool));
        }
        // Signing out is offered only with automatic sign-in and a stored access token. A secret
        // that cannot be read arrives as {}, so that row offers no sign-out and has appId 0.
        rows.append(QVariantMap{
            {QStringLiteral("id"), server.id()},
            {QStringLiteral("name"), shownText(server.name())},
            {QStringLiteral("pill"), pill.text},
            {QStringLiteral("tone"), pill.tone},
            {QStringLiteral("lamp"), pill.lamp},
            {QStringLiteral("info"),
             serverInfoLine(shownText(server.target()), mode, row.text(QStringLiteral("scope")))},
            {QStringLiteral("error"), error},
            {QStringLiteral("askSignIn"), status == McpStatus::needsSignIn},
            {QStringLiteral("connectLabel"), connectLabel},
            {QStringLiteral("signOut"), mode == McpAuthMode::automatic && secret.contains("accessToken")},
            {QStringLiteral("enabled"), row.integer(QStringLiteral("enabled")) == 1},
            {QStringLiteral("toolCount"), tools.size()},
            {QStringLiteral("open"), open},
            {QStringLiteral("toolHeader"), toolListHeader(open, tools.size())},
            {QStringLiteral("toolCounts"), toolListCounts(tools)},
            {QStringLiteral("tools"), toolRows},
            {QStringLiteral("appId"), appRow ? appRow->appId : qint64(0)},
            {QStringLiteral("team"), appRow && appRow->team},
        });
    }
    _rows = std::move(rows);
    // Set before the signal, because loaded and servers share it and bindings read both when it
    // fires.
    _loaded = true;
    emit serversChanged();
}

void ToolsPageModel::toggleTools(qint64 id) {
    // remove() returns false when the id was not in the set, which means the panel was closed and
    // is now to be opened.
    if (!_open.remove(id))
        _open.insert(id);
    if (_model)
        rebuild();
}

void ToolsPageModel::connectServer(qint64 id, bool interactive) {
    if (!_model)
        return;
    run(_model->mcp().connect(id, interactive));
}

void ToolsPageModel::signOut(qint64 id) {
    if (!_model)
        return;
    run(_model->mcp().signOut(id));
}

void ToolsPageModel::add() {
    if (!_model)
        return;
    run(openMcpDialog(_view.data(), _model.data(), std::nullopt));
}

void ToolsPageModel::edit(qint64 id) {
    // An id that is not in the last list opens no dialog.
    const std::optional<McpServer> server = serverById(id);
    if (!_model || !server)
        return;
    run(openMcpDialog(_view.data(), _model.data(), server));
}

void ToolsPageModel::setEnabled(qint64 id, bool on) {
    run(_setEnabled(id, on));
}

void ToolsPageModel::remove(qint64 id) {
    run(_remove(id));
}

QCoro::Task<void> ToolsPageModel::_setEnabled(qint64 id, bool on) {
    QPointer<AppModel> model = app();
    auto updating = model->db().update(mcpServersTable(), id, Json{{"enabled", on ? 1 : 0}});
    co_await std::move(updating);
    if (!model)
        co_return;
    // The row is written first, and only switching off goes on to close the connection; switching
    // on starts none here.
    if (!on) {
        auto closing = model->mcp().disconnect(id);
        co_await std::move(closing);
    }
    if (model)
        model->notifyListeners();
}

// The name is taken before the first wait, as the log line needs it after the row is gone and this
// page may be gone too. An exception in one step skips the rest, so the log entry is written only
// after the delete has succeeded.
QCoro::Task<void> ToolsPageModel::_remove(qint64 id) {
    QPointer<AppModel> model = app();
    const std::optional<McpServer> server = serverById(id);
    const QString name = server ? server->name() : QString();
    // The connection is closed while the row still exists; the delete follows once that is done.
    auto closing = model->mcp().disconnect(id);
    co_await std::move(closing);
    if (!model)
        co_return;
    auto deleting = model->db().delete_(mcpServersTable(), id);
    co_await std::move(deleting);
    if (!model)
        co_return;
    auto logging = model->log(QStringLiteral("Removed MCP server ") + name);
    co_await std::move(logging);
    if (model)
        model->notifyListeners();
}

} // namespace harlune::ui

#include "moc_tools_page_model.cpp"
