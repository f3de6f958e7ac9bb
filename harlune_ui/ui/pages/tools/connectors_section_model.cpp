/*
 * Shows the connectors as grouped cards and carries out a press on one of them. A press goes from
 * connectCard() through runConnect() to connectTo(), which marks the card busy, lets ask() gather
 * the answers and has saveConnector() write the row and connect its server. The added marks come
 * from reload(), which reads the server rows again when the model reports a change. These steps
 * are coroutines, and the section, the model or the window may go while one waits, so they hold
 * guarded pointers and test them again after waiting.
 */
#include "harlune_ui/ui/pages/tools/connectors_section_model.h"

#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/mcp_api.h"
#include "harlune_ui/ui/shared/failure_sentence.h"
#include "harlune_ui/ui/shared/folder_pick.h"

#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QVariantMap>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(connectorsLog, "harlune.ui.tools.connectors")

const QString serversTable = QStringLiteral("mcp_servers");

// The first two characters stand in for a logo: "Notion" gives "No". A shorter name is used whole.
QString logoText(const QString& name) {
    return name.left(2);
}

// Decides only the button's text: "Connect" for these two kinds, "Add" for email, token and local.
bool signsIn(ConnectorKind kind) {
    return kind == ConnectorKind::signIn || kind == ConnectorKind::google;
}

// Writes the row and connects it. Runs to the end even when the section went away meanwhile: the row is
// there, so its server should be tried.
QCoro::Task<void> saveConnector(QPointer<AppModel> model, Connector connector, ConnectorSave save) {
    if (!model)
        co_return;
    auto inserting = model->db().insert(serversTable, connectorRow(connector, save));
    const qint64 id = co_await std::move(inserting);
    if (!model)
        co_return;
    // From here on the row exists. A failure in a later step is reported by runConnect(), but the
    // row is not taken back.
    auto logging = model->log(QStringLiteral("Added connector ") + connector.name);
    co_await std::move(logging);
    if (!model)
        co_return;
    // Listeners are told once the row is stored and before the connection is tried, so they need
    // not wait for a slow server.
    model->notifyListeners();
    auto connecting = model->mcp().connect(id, true);
    co_await std::move(connecting);
    if (!model)
        co_return;
    // The servers are listed after the attempt to learn how it ended. The toast appears only if
    // the new row's server is connected.
    auto listing = model->mcp().servers();
    const QList<McpServer> servers = co_await std::move(listing);
    if (!model)
        co_return;
    for (const McpServer& server : servers)
        if (server.id() == id && model->mcp().statusOf(server) == McpStatus::connected)
            model->toast(connector.name + QStringLiteral(" is connected."));
}

// The outermost step of a press, where errors stop. The arguments are held by value because
// connectCard() returns while this is still running.
QCoro::Task<void> runConnect(QPointer<ConnectorsSectionModel> section, QString id,
                             QPointer<QQuickItem> context) {
    if (!section)
        co_return;
    // Taken before the wait, so that a failure can still be shown when the section is gone by
    // then.
    QPointer<AppModel> model = section->model();
    try {
        auto action = section->connectTo(id, context);
        co_await std::move(action);
    } catch (const std::exception& error) {
        qCWarning(connectorsLog) << "connecting" << id << "failed:" << error.what();
        if (model)
            model->toast(failureSentence(error));
    }
}

// When reading fails, apply is not called and the cards keep their last known marks; the failure
// is only logged.
QCoro::Task<void> readAdded(QPointer<ConnectorsSectionModel> section, QPointer<AppModel> model,
                            std::function<void(QList<Json>)> apply) {
    try {
        if (!model)
            co_return;
        auto reading = model->db().all(serversTable, std::nullopt, std::nullopt, QStringLiteral("id"));
        QList<Json> rows = co_await std::move(reading);
        if (section)
            apply(std::move(rows));
    } catch (const std::exception& error) {
        qCWarning(connectorsLog) << "reading the tool servers failed:" << error.what();
    }
}

} // namespace

// The dialog is reached through a stored function, and askFields is the one used by default.
ConnectorsSectionModel::ConnectorsSectionModel(QObject* parent)
    : QObject(parent)
    , _asker(askFields) {}

ConnectorsSectionModel::~ConnectorsSectionModel() = default;

// An object of another type casts to null and counts as no model.
void ConnectorsSectionModel::setModelObject(QObject* model) {
    auto* app = qobject_cast<AppModel*>(model);
    if (app == _model)
        return;
    // The old connection goes first, or changes in the previous model would still cause reloads
    // here. The added keys are dropped as well, since they describe that model's rows.
    disconnect(_watch);
    _model = app;
    _added.clear();
    _loaded = false;
    if (_model)
        _watch = connect(_model, &platform::Notifier::changed, this, [this] { reload(); });
    emit modelChanged();
    emit groupsChanged();
    // Needed even without a model: it raises the generation, so a read still running for the
    // previous model is discarded when it ends.
    reload();
}

QCoro::Task<void> ConnectorsSectionModel::reload() {
    // Example: reads 1 and 2 overlap and 2 ends first, so its rows are applied. When 1 ends, it
    // finds the generation at 2 and leaves the cards alone.
    const quint64 generation = ++_generation;
    QPointer<ConnectorsSectionModel> self(this);
    // Only the newest read applies: an older one ending later would bring back rows from before a change.
    auto reading = readAdded(self, _model, [self, generation](QList<Json> rows) {
        if (!self || generation != self->_generation)
            return;
        self->_added = addedKeys(rows);
        self->_loaded = true;
        emit self->groupsChanged();
    });
    co_await std::move(reading);
}

bool ConnectorsSectionModel::localOffered() const {
    // A command of a local connector runs on the engine's computer, so only a view there offers them.
    return _model && !_model->isHosted();
}

// Builds the whole list anew at each call from the catalogue and from _added and _busy, so a
// change to either has to be followed by groupsChanged. No group is empty, as the headings come
// from the connectors themselves.
QVariantList ConnectorsSectionModel::groups() const {
    const bool local = localOffered();
    QVariantList groups;
    for (const QString& group : connectorGroups()) {
        QVariantList cards;
        for (const Connector& connector : connectors()) {
            if (connector.group != group)
                continue;
            // A local connector that cannot run here stays in the list with "offered" false.
            // "added" compares keys, not ids, so a row with the same target made in another way
            // marks the card too.
            cards.append(
                QVariantMap{{QStringLiteral("id"), connector.id},
                            {QStringLiteral("name"), connector.name},
                            {QStringLiteral("logo"), logoText(connector.name)},
                            {QStringLiteral("description"), connector.description},
                            {QStringLiteral("added"), _added.contains(connectorKey(connector))},
                            {QStringLiteral("button"),
                             signsIn(connector.kind) ? QStringLiteral("Connect") : QStringLiteral("Add")},
                            {QStringLiteral("offered"), connector.kind != ConnectorKind::local || local},
                            {QStringLiteral("busy"), _busy.contains(connector.id)}});
        }
        groups.append(QVariantMap{{QStringLiteral("group"), group}, {QStringLiteral("cards"), cards}});
    }
    return groups;
}

QString ConnectorsSectionModel::heading() {
    return QStringLiteral("Ready connectors");
}

QString ConnectorsSectionModel::intro() {
    return QStringLiteral(
        "Add the apps you use. Most just need you to sign in; Duz can then read and act in them "
        "for you (changes ask you first).");
}

QString ConnectorsSectionModel::addedLabel() {
    return QStringLiteral("Added");
}

void ConnectorsSectionModel::connectCard(const QString& id, QQuickItem* context) {
    runConnect(this, id, context);
}

QCoro::Task<void> ConnectorsSectionModel::connectTo(QString id, QPointer<QQuickItem> context) {
    const Connector* found = connectorById(id);
    // An unknown id, a missing model or a second press on a busy card ends quietly, without
    // actionEnded.
    if (!found || !_model || _busy.contains(id))
        co_return;
    const Connector connector = *found;
    if (connector.kind == ConnectorKind::local && !localOffered())
        co_return;
    QPointer<ConnectorsSectionModel> self(this);
    QPointer<AppModel> model(_model);
    // Nothing waits between the busy test and this line, so two quick presses cannot both pass.
    _busy.insert(id);
    emit groupsChanged();
    // The error is kept until the card has been released, then thrown on to runConnect() for the
    // toast. Without this detour a failed attempt would leave the card busy for good.
    std::exception_ptr failure;
    try {
        auto asking = ask(connector, context);
        const std::optional<ConnectorSave> save = co_await std::move(asking);
        // No save means the person cancelled or nothing could be asked. If the section went away
        // before the answer, the answer is dropped; once saving has begun, it no longer depends on
        // the section.
        if (save && self && model) {
            auto saving = saveConnector(model, connector, *save);
            co_await std::move(saving);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        _busy.remove(id);
        emit groupsChanged();
        emit actionEnded(id);
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<std::optional<ConnectorSave>> ConnectorsSectionModel::ask(Connector connector,
                                                                      QPointer<QQuickItem> context) {
    QPointer<ConnectorsSectionModel> self(this);
    QPointer<AppModel> model(_model);
    // These two kinds need no field dialog and finish here; the others go on to it below.
    switch (connector.kind) {
    case ConnectorKind::signIn:
        co_return signInSave(connector);
    case ConnectorKind::local: {
        // Only the "files" server takes a folder. Other local connectors run their command as it
        // stands.
        if (connector.id != QLatin1String("files"))
            co_return localSave(connector);
        auto choosing = chooseFolder(context);
        const std::optional<QString> folder = co_await std::move(choosing);
        // No folder or an empty one counts as cancelled, so no row without a folder is written.
        if (!folder || folder->isEmpty())
            co_return std::nullopt;
        co_return localSave(connector, *folder);
    }
    case ConnectorKind::google:
    case ConnectorKind::email:
    case ConnectorKind::token:
        break;
    }
    std::optional<Json> remembered;
    if (connector.kind == ConnectorKind::google) {
        // The secrets are sealed in the rows: the MCP client decodes them.
        auto listing = model->mcp().servers();
        const QList<McpServer> servers = co_await std::move(listing);
        // Listing the servers may take a while, and the dialog needs a window to appear over, so
        // all of this is tested again.
        if (!self || !model || !context || !context->window())
            co_return std::nullopt;
        QList<Json> secrets;
        for (const McpServer& server : servers)
            secrets.append(model->mcp().secretOf(server));
        remembered = rememberedGooglePreset(secrets);
    }
    const std::optional<AskFieldsRequest> request = askRequestFor(connector, remembered);
    if (!request)
        co_return std::nullopt;
    // A copy lives in this frame: the section may go while the dialog is open.
    const FieldAsker asker = _asker;
    auto asking = asker(context, model, *request);
    const std::optional<QStringList> values = co_await std::move(asking);
    // The save functions read by position, so the count has to match: at(0) and at(1) below rely
    // on the two boxes of the Google request and the one of the token request.
    if (!values || values->size() != request->fields.size())
        co_return std::nullopt;
    switch (connector.kind) {
    case ConnectorKind::google:
        co_return googleSave(connector, values->at(0), values->at(1));
    case ConnectorKind::email:
        co_return emailSave(connector, *values);
    case ConnectorKind::token:
        co_return tokenSave(connector, values->at(0));
    case ConnectorKind::signIn:
    case ConnectorKind::local:
        break;
    }
    co_return std::nullopt;
}

// A picker that was set is used first. Otherwise one is made from the engine and window of the
// pressed item, and without these there is no choice to offer.
QCoro::Task<std::optional<QString>> ConnectorsSectionModel::chooseFolder(QPointer<QQuickItem> context) {
    FolderPicker* picker = _picker;
    if (!picker) {
        QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
        if (!engine || !context->window())
            co_return std::nullopt;
        // Made at the first need and kept for later presses.
        if (!_ownPicker)
            _ownPicker = std::make_unique<QuickFolderPicker>(*engine, context->window()->contentItem());
        picker = _ownPicker.get();
    }
    auto choosing = picker->chooseFolder(QStringLiteral("Use this folder"));
    std::optional<QString> folder = co_await std::move(choosing);
    co_return folder;
}

} // namespace harlune::ui

#include "moc_connectors_section_model.cpp"
