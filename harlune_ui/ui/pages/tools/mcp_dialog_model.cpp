/*
 * Holds the fields of the server form and turns them into a stored row and a connection. The
 * constructor fills them from an existing server or leaves the defaults, and the setters emit
 * changed() only for a real change, so that the texts derived from them are read again. save()
 * starts _save() and handles its failures. _save() copies the fields into a draft, lets
 * mcpSaveRow() accept or refuse it, writes the row, emits finished() and then connects. _saving
 * covers the writing and the connecting, and blocks a second save().
 */
#include "harlune_ui/ui/pages/tools/mcp_dialog_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/mcp_api.h"
#include "harlune_ui/ui/shared/mcp_scopes.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(dialogLog, "harlune.ui.tools.dialog")

const QString kStdio = QStringLiteral("stdio");

QVariantMap entry(const QString& value, const QString& label) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

} // namespace

McpDialogModel::McpDialogModel(AppModel* model, std::optional<McpServer> existing, QObject* parent)
    : QObject(parent)
    , _model(model)
    , _existing(std::move(existing))
    , _name(std::make_unique<TextController>())
    , _target(std::make_unique<TextController>())
    , _header(std::make_unique<TextController>(QStringLiteral("Authorization")))
    , _value(std::make_unique<TextController>())
    , _env(std::make_unique<TextController>()) {
    // A new server keeps the defaults: kind "http", automatic sign-in, scope "me" and the header
    // name "Authorization".
    if (!_existing)
        return;
    const DbRow& row = _existing->row();
    _name->setText(_existing->name());
    _target->setText(_existing->target());
    _kind = _existing->kind();
    _auth = mcpAuthModeByName(row.text(QStringLiteral("auth_mode")));
    _scope = row.text(QStringLiteral("scope"));
    // Reading the secret needs the model. Without one the empty object makes both lookups below
    // miss.
    const Json secret = _model ? readableSecret(_model->mcp(), *_existing) : Json::object();
    // Only a string replaces a default. A secret holding just "value" fills the value box and
    // leaves "Authorization" as the header name.
    if (const auto header = secret.find("header"); header != secret.end() && header->is_string())
        _header->setText(platform::toQString(header->get<std::string>()));
    if (const auto value = secret.find("value"); value != secret.end() && value->is_string())
        _value->setText(platform::toQString(value->get<std::string>()));
    _env->setText(envText(secret));
    // The help under "Value" follows the header name.
    connect(_header.get(), &TextController::textChanged, this, &McpDialogModel::changed);
}

McpDialogModel::~McpDialogModel() = default;

QString McpDialogModel::title() const {
    return _existing ? QStringLiteral("Edit MCP server") : QStringLiteral("Add MCP server");
}

QString McpDialogModel::saveLabel() const {
    return _existing ? QStringLiteral("Save and connect") : QStringLiteral("Add and connect");
}

// Words other than "stdio" and "http" are ignored, so _kind keeps its last valid value. "stdio" is
// accepted here even where kindItems() does not offer it; _save() decides whether it may be
// stored.
void McpDialogModel::setKind(const QString& kind) {
    if (_kind == kind || (kind != kStdio && kind != QLatin1String("http")))
        return;
    _kind = kind;
    emit changed();
}

// Compares parsed modes, not texts: a name that maps to the current mode emits nothing.
void McpDialogModel::setAuth(const QString& auth) {
    const McpAuthMode mode = mcpAuthModeByName(auth);
    if (_auth == mode)
        return;
    _auth = mode;
    emit changed();
}

void McpDialogModel::setScope(const QString& scope) {
    if (_scope == scope)
        return;
    _scope = scope;
    emit changed();
}

// Also false once the model is gone, so local commands are then not offered.
bool McpDialogModel::localCommands() const {
    return _model && !_model->isHosted();
}

QVariantList McpDialogModel::kindItems() const {
    QVariantList items{entry(QStringLiteral("http"), QStringLiteral("URL"))};
    if (localCommands())
        items.append(entry(kStdio, QStringLiteral("Local command")));
    return items;
}

QVariantList McpDialogModel::authItems() {
    return {entry(QStringLiteral("auto"),
                  QStringLiteral("Automatic — log in in my browser when the server asks")),
            entry(QStringLiteral("token"), QStringLiteral("API key or token")),
            entry(QStringLiteral("none"), QStringLiteral("None"))};
}

QVariantList McpDialogModel::scopeItems() {
    QVariantList items;
    for (const McpScopeLabel& scope : mcpScopeLabels())
        items.append(entry(scope.scope, scope.label));
    return items;
}

QString McpDialogModel::targetLabel() const {
    return _kind == kStdio ? QStringLiteral("Command") : QStringLiteral("Server URL");
}

QString McpDialogModel::targetHint() const {
    return _kind == kStdio ? QStringLiteral("npx -y …") : QStringLiteral("https://tools.example.com/mcp");
}

QString McpDialogModel::targetHelp() const {
    return _kind == kStdio
               ? QStringLiteral(
                     "Runs on this computer, e.g. npx -y @modelcontextprotocol/server-filesystem ~/Documents")
               : QString();
}

// Blanks around the name and its case do not matter: " AUTHORIZATION " gets the help, "X-Api-Key"
// gets an empty text.
QString McpDialogModel::valueHelp() const {
    return _header->text().trimmed().toLower() == QLatin1String("authorization")
               ? QStringLiteral("Usually “Bearer ” followed by the token")
               : QString();
}

// No value means no error; passing std::nullopt is how _save() clears an earlier message.
void McpDialogModel::setError(std::optional<QString> error) {
    if (_error == error)
        return;
    _error = std::move(error);
    emit changed();
}

void McpDialogModel::save() {
    if (_saving)
        return;
    try {
        // The handler has to reset _saving, because a failed write or connection leaves _save()
        // before its own reset, and save() would then refuse every retry.
        platform::startGuarded(this, _save(), [this](const QString& message) {
            qCWarning(dialogLog) << "saving the server failed:" << message;
            _saving = false;
            emit changed();
            if (_model)
                _model->toast(message);
        });
    } catch (const std::exception& error) {
        qCWarning(dialogLog) << "saving did not start:" << error.what();
    }
}

QCoro::Task<void> McpDialogModel::_save() {
    QPointer<AppModel> model = _model;
    // Thrown rather than returned quietly, so that the handler in save() logs it. The toast is
    // skipped there, as no model is left to show it.
    if (!model)
        throw std::logic_error("the server dialog has no engine model");
    McpDraft draft;
    draft.name = _name->text();
    draft.kind = _kind;
    draft.target = _target->text();
    draft.auth = _auth;
    draft.header = _header->text();
    draft.value = _value->text();
    draft.env = _env->text();
    draft.scope = _scope;
    // Checked again at this point because the kind need not come from kindItems(): the constructor
    // copies it from the stored row and setKind() takes "stdio" anywhere.
    if (draft.kind == kStdio && !localCommands()) {
        setError(QStringLiteral("Local commands can only be added on the computer that runs the assistant."));
        co_return;
    }
    // The server as it was before the edit, handed to mcpSaveRow() beside the draft; empty when a
    // server is being added.
    std::optional<McpStored> stored;
    if (_existing) {
        const DbRow& row = _existing->row();
        stored = McpStored{mcpAuthModeByName(row.text(QStringLiteral("auth_mode"))), _existing->kind(),
                           _existing->target(), readableSecret(model->mcp(), *_existing)};
    }
    McpSave save = mcpSaveRow(draft, stored);
    // A refused draft ends here with nothing written and _saving still false, so the person can
    // correct the fields and save again.
    if (save.error) {
        setError(save.error);
        co_return;
    }
    setError(std::nullopt);
    _saving = true;
    emit changed();

    Json row = save.row;
    // Stored as JSON text, which the engine's data service seals.
    if (row.contains("secret"))
        row["secret"] = platform::dumpJson(save.row["secret"]);
    const QString name = draft.name.trimmed();
    // Decides between update and insert, and later between "Updated" and "Added" in the log.
    const std::optional<qint64> editing = _existing ? std::optional<qint64>(_existing->id()) : std::nullopt;
    qint64 id = 0;
    if (editing) {
        id = *editing;
        auto updating = model->db().update(mcpServersTable(), id, row);
        co_await std::move(updating);
    } else {
        auto inserting = model->db().insert(mcpServersTable(), row);
        // A new row gets its id only from the insert, and the connect call below needs it.
        id = co_await std::move(inserting);
    }
    // The row is already written at this point; without the model it can be neither logged nor
    // connected.
    if (!model)
        co_return;
    auto logging = model->log((editing ? QStringLiteral("Updated") : QStringLiteral("Added")) +
                              QStringLiteral(" MCP server ") + name);
    co_await std::move(logging);
    // From here the dialog may be gone: only the copies above are used.
    QPointer<McpDialogModel> self(this);
    emit finished();
    // Tested again because directly connected slots of finished() have run by now and may have
    // taken the model away.
    if (!model)
        co_return;
    // Sent before connecting, so that listeners reading the server rows, such as
    // ConnectorsSectionModel, see the saved row without waiting for the connection.
    model->notifyListeners();
    auto connecting = model->mcp().connect(id, true);
    co_await std::move(connecting);
    // If the dialog outlived the connection attempt, it becomes ready for another save.
    if (self) {
        self->_saving = false;
        emit self->changed();
    }
}

} // namespace harlune::ui

#include "moc_mcp_dialog_model.cpp"
