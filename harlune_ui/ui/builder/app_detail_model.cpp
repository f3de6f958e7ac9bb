/*
 * Turns what the engine knows about one app into values a QML page can bind to, and the page's
 * presses into engine calls. Setting the model or the app id leads to reload, which starts load
 * for the main values and, once for each app and model, loadLinks for the addresses. Getters build
 * their lists from the stored members on each read. Most actions go through start and act, which
 * report a failure as a toast, notify the model and then raise actionDone; that notification
 * brings the next reload. Coroutines outlive the press that began them, so they hold QPointers and
 * check them after a wait.
 */
#include "harlune_ui/ui/builder/app_detail_model.h"

#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/builder/builder_dialogs.h"
#include "harlune_ui/ui/builder/builder_logic.h"
#include "harlune_ui/ui/builder/builder_words.h"
#include "harlune_ui/ui/builder/photo_records_flow.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QQuickItem>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(detailLog, "harlune.ui.builder.detail")

// The Duz role of one of the app's assistant connections: the manager's is the one only its owner uses.
QString roleOf(const McpServer& server) {
    // Any scope other than "me" counts as customers, so a connection always falls under one of the
    // two roles that roles() lists.
    return server.row().text(QStringLiteral("scope")) == QLatin1String("me") ? QStringLiteral("manager")
                                                                             : QStringLiteral("customers");
}

} // namespace

// The page openers start as the program's own; setPages can replace them before addMenu or
// yourDetails reads them.
AppDetailModel::AppDetailModel(QObject* parent)
    : QObject(parent)
    , _pages(programPages()) {}

QObject* AppDetailModel::modelObject() const {
    return _model;
}

// QML hands over a plain QObject. Null, or an object of another type, becomes null in the cast and
// so takes the model away.
void AppDetailModel::setModelObject(QObject* model) {
    setModel(qobject_cast<AppModel*>(model));
}

// Setting the model already held does nothing, so a repeated binding neither connects twice nor
// reads again.
void AppDetailModel::setModel(AppModel* model) {
    if (_model == model)
        return;
    // Without this the former model would go on triggering reloads of this view.
    if (_watch)
        disconnect(_watch);
    _model = model;
    if (_model)
        // Queued: a notification may come from inside a click on a row that the new values replace.
        _watch = connect(_model, &platform::Notifier::changed, this, &AppDetailModel::reload,
                         Qt::QueuedConnection);
    // Links come from the model's engine, so a new model has to be asked for them again.
    _linksAsked = false;
    emit modelChanged();
    reload();
}

// Forgets what belonged to the former app before reading the new one. Clearing _loaded together
// with _app matters: deleted() is true when the view is loaded and has no app, so leaving _loaded
// set would announce a deletion until the new read ended.
void AppDetailModel::setAppId(int id) {
    if (_appId == id)
        return;
    _appId = id;
    _loaded = false;
    _app.reset();
    _links.clear();
    _linksAsked = false;
    // A PIN revealed for one app must not stay revealed when the view moves to another.
    _showPin = false;
    emit modelChanged();
    reload();
}

void AppDetailModel::setCanDelete(bool on) {
    if (_canDelete == on)
        return;
    _canDelete = on;
    emit changed();
}

// Runs on model notifications, on a new model or id, and when QML calls it. Without a model or
// with an id of 0 or less it returns without a signal, so reloaded() does not follow each call.
void AppDetailModel::reload() {
    if (!_model || _appId <= 0)
        return;
    // Each read takes the next number, and load stores its values only if that number is still the
    // latest. When reads 5 and 6 overlap and 5 ends last, 5 is dropped, so older values cannot
    // overwrite newer ones.
    QCoro::connect(load(++_generation), this, [] {});
    if (!_linksAsked) {
        // Set before the request starts, so notifications that arrive while it runs do not start
        // it again.
        _linksAsked = true;
        QCoro::connect(loadLinks(_appId), this, [] {});
    }
}

// Reads the app, its Duz connections, its draft and its versions, and stores them together after
// the last wait. If one read throws, none of the four has been stored, so the page never shows a
// mix of old and new. The id is copied at the start because _appId may change during a wait.
QCoro::Task<void> AppDetailModel::load(quint64 generation) {
    QPointer<AppDetailModel> self = this;
    QPointer<AppModel> model = _model;
    const qint64 id = _appId;
    try {
        AppsApi& apps = model->apps();
        // The four reads run together.
        auto appTask = apps.app(id);
        // QCoro tasks begin running when they are called. This read is therefore already under way
        // while the first is pending, and the awaits below only collect results; awaiting each
        // call in place would run them one after another.
        auto serversTask = apps.duzServers(id);
        auto draftTask = apps.draft(id);
        auto versionsTask = apps.versions(id);
        std::optional<BuiltApp> app = co_await std::move(appTask);
        QList<McpServer> servers = co_await std::move(serversTask);
        std::optional<AppDraft> draft = co_await std::move(draftTask);
        std::vector<AppVersion> versions = co_await std::move(versionsTask);
        // The order of the tests matters: _generation is a member, so it may be read only once
        // self is known to be alive. A read that has been overtaken ends here without signals, as
        // the newer one sends its own.
        if (!self || !model || generation != _generation)
            co_return;
        _app = std::move(app);
        _servers = std::move(servers);
        _draft = std::move(draft);
        _versions = std::move(versions);
        // Starts from an empty layout, so an app that is gone or whose layout cannot be read does
        // not keep the tables and pages of the previous read.
        _spec = AppSpec{};
        if (_app) {
            // Caught separately from the outer failures: with an unreadable layout the run state,
            // busy text and site address are still filled in, and the app can still be managed.
            try {
                _spec = _app->spec();
            } catch (const std::exception& failure) {
                qCWarning(detailLog) << "app" << id << "has an unreadable layout:" << failure.what();
            }
            _run = apps.status(id);
            // The result is kept in a local so that the iterator found in it stays valid. An id
            // with an entry is being changed, and the entry's text becomes busyText(); no entry
            // means not busy.
            const std::map<qint64, QString> editing = apps.editing();
            const auto busy = editing.find(id);
            _busy = busy != editing.end() ? std::optional<QString>(busy->second) : std::nullopt;
            _site = apps.siteUrl(*_app);
        }
        // Set even when no app was found, which is how deleted() becomes true.
        _loaded = true;
    } catch (const std::exception& failure) {
        // Loads that fail leave the view as it was.
        qCWarning(detailLog) << "app" << id << "did not load:" << failure.what();
        // The object may have been destroyed during the wait that threw, and the signals below
        // need it.
        if (!self)
            co_return;
    }
    // Reached after a failed read too, so someone waiting for reloaded() is not left hanging when
    // the engine throws.
    emit changed();
    emit reloaded();
}

// Fetches the app for itself instead of using _app, since it starts beside load, when _app may
// still be empty. It compares ids, not generations: links are asked for once, so a reload in
// between must not discard them, while a change of app must.
QCoro::Task<void> AppDetailModel::loadLinks(qint64 id) {
    QPointer<AppDetailModel> self = this;
    QPointer<AppModel> model = _model;
    try {
        auto appTask = model->apps().app(id);
        const std::optional<BuiltApp> app = co_await std::move(appTask);
        if (!app || !self || !model || id != _appId)
            co_return;
        auto linksTask = model->apps().siteLinks(*app);
        QList<SiteLink> links = co_await std::move(linksTask);
        if (!self || id != _appId)
            co_return;
        _links = std::move(links);
        // Sends a signal of its own because the links may arrive well after load has finished.
        // reloaded() is left to load.
        emit changed();
    } catch (const std::exception& failure) {
        qCWarning(detailLog) << "the links of app" << id << "did not load:" << failure.what();
    }
}

QString AppDetailModel::name() const {
    return _app ? toQ(_app->name()) : QString();
}

QString AppDetailModel::summary() const {
    return toQ(_spec.summary);
}

QVariantMap AppDetailModel::pill() const {
    const RunPillLook look = runPill(_run);
    return {{QStringLiteral("label"), look.label},
            {QStringLiteral("tone"), look.tone},
            {QStringLiteral("lamp"), look.lamp}};
}

// The buttons follow from the run state alone, so they change when load stores a new _run.
QVariantList AppDetailModel::controls() const {
    QVariantList list;
    for (const RunButton& button : runButtons(_run))
        list.append(QVariantMap{{QStringLiteral("action"), button.action},
                                {QStringLiteral("label"), button.label},
                                {QStringLiteral("kind"), button.kind},
                                {QStringLiteral("icon"), button.icon}});
    return list;
}

QString AppDetailModel::modelLabel() const {
    return _model ? _model->modelLabel() : QString();
}

bool AppDetailModel::hasMenuTable() const {
    return MenuReader::menuTable(_spec) != nullptr;
}

// The first two rows are built from _site and so do not wait for loadLinks. Counting from 1 passes
// over the first entry of _links: with three entries the result has 2 + 2 = 4 rows, and with none
// or one it has just the two.
QVariantList AppDetailModel::links() const {
    QVariantList list;
    const auto add = [&list](const QString& label, const QString& address) {
        list.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("address"), address}});
    };
    add(builder_words::website, _site);
    add(builder_words::managerPage, _site + QStringLiteral("/manage"));
    for (qsizetype i = 1; i < _links.size(); ++i)
        add(_links[i].first, _links[i].second);
    return list;
}

// While hidden, the placeholder is returned instead of the PIN, so the PIN itself does not reach
// QML until togglePin is pressed. Shown without a loaded app, it is empty.
QString AppDetailModel::pinText() const {
    if (!_showPin)
        return builder_words::hiddenPin;
    return _app ? toQ(_app->pin()) : QString();
}

// Returns both roles whether or not a connection exists for them, so the page can show a role as
// not connected.
QVariantList AppDetailModel::roles() const {
    struct Role {
        QString id, title, note, icon;
    };
    const Role roles[] = {
        {QStringLiteral("customers"), builder_words::customersTitle, builder_words::customersNote,
         QStringLiteral("public")},
        {QStringLiteral("manager"), builder_words::managerTitle, builder_words::managerNote,
         QStringLiteral("lock")},
    };
    QVariantList list;
    for (const Role& role : roles) {
        // The first connection with the role wins; later ones with the same role are ignored
        // because server is then already set. It points into _servers, which stays unchanged
        // during this call.
        const McpServer* server = nullptr;
        for (const McpServer& candidate : _servers)
            if (!server && roleOf(candidate) == role.id)
                server = &candidate;
        QStringList tools;
        if (server) {
            // An unreadable tool list costs only the names: the row is still added, and its status
            // is worked out from the tools gathered so far.
            try {
                for (const McpTool& tool : server->tools())
                    tools << toolWords(tool.name());
            } catch (const std::exception& failure) {
                qCWarning(detailLog) << "a Duz connection has an unreadable tool list:" << failure.what();
            }
        }
        // A missing connection and one without tools both count 0 tools, so the first argument is
        // what tells them apart.
        const RoleStatus status = roleStatus(server != nullptr, static_cast<int>(tools.size()));
        list.append(QVariantMap{{QStringLiteral("id"), role.id},
                                {QStringLiteral("title"), role.title},
                                {QStringLiteral("note"), role.note},
                                {QStringLiteral("icon"), role.icon},
                                {QStringLiteral("status"), status.label},
                                {QStringLiteral("tone"), status.tone},
                                {QStringLiteral("tools"), tools}});
    }
    return list;
}

// One row for each table of the layout, in layout order. The row that menuTable picks is marked by
// comparing ids, and at most that table gets the menu wording on its add button.
QVariantList AppDetailModel::tables() const {
    QVariantList list;
    const TableSpec* menu = MenuReader::menuTable(_spec);
    for (size_t i = 0; i < _spec.tables.size(); ++i) {
        const TableSpec& table = _spec.tables[i];
        QVariantList fields;
        for (const FieldSpec& field : table.fields)
            fields.append(QVariantMap{
                {QStringLiteral("label"),
                 toQ(field.label) + (field.managerOnly ? builder_words::managerField : QString())},
                {QStringLiteral("tone"), field.link ? QStringLiteral("blue") : QStringLiteral("neutral")}});
        const bool isMenu = menu && menu->id == table.id;
        QString add;
        // A single table keeps an empty label, as it offers no adding of rows.
        if (!table.single)
            add = isMenu ? builder_words::addYourMenu : builder_words::addFromPhoto;
        // The "last" flag lets the page treat the final row differently: with 3 tables it is true
        // at i = 2, since 2 + 1 == 3.
        list.append(QVariantMap{{QStringLiteral("id"), toQ(table.id)},
                                {QStringLiteral("title"), toQ(table.title)},
                                {QStringLiteral("single"), table.single},
                                {QStringLiteral("icon"),
                                 table.single ? QStringLiteral("description") : QStringLiteral("table_rows")},
                                {QStringLiteral("fields"), fields},
                                {QStringLiteral("access"), accessKey(table.access)},
                                {QStringLiteral("isMenu"), isMenu},
                                {QStringLiteral("addLabel"), add},
                                {QStringLiteral("last"), i + 1 == _spec.tables.size()}});
    }
    return list;
}

QVariantList AppDetailModel::accessOptions() const {
    QVariantList list;
    for (const QString& key : accessKeys())
        list.append(QVariantMap{{QStringLiteral("value"), key}, {QStringLiteral("label"), accessLabel(key)}});
    return list;
}

// The section also shows when the website feature is off but pages exist, so those pages can still
// be changed or removed.
bool AppDetailModel::showPages() const {
    return _spec.features.website || !_spec.pages.empty();
}

QVariantList AppDetailModel::pages() const {
    QVariantList list;
    for (size_t i = 0; i < _spec.pages.size(); ++i) {
        const PageSpec& page = _spec.pages[i];
        QStringList blocks;
        // Blocks are described against the whole layout, not alone, and then joined into one line
        // of text for the page.
        for (const Block& block : page.blocks)
            blocks << toQ(block.describe(_spec));
        list.append(QVariantMap{{QStringLiteral("id"), toQ(page.id)},
                                {QStringLiteral("title"), toQ(page.title)},
                                {QStringLiteral("blocks"), blocks.join(QStringLiteral(" · "))},
                                {QStringLiteral("last"), i + 1 == _spec.pages.size()}});
    }
    return list;
}

QString AppDetailModel::styleId() const {
    return toQ(_spec.style());
}

QString AppDetailModel::accent() const {
    return toQ(_spec.theme);
}

QString AppDetailModel::styleKind() const {
    return toQ(_spec.siteKind());
}

// Lists the presets for this kind of site. With presets a and b and a current style c, the answer
// is c, a, b; with current style b it is a, b, so the current one is not listed twice.
QStringList AppDetailModel::styleIds() const {
    QStringList ids;
    const std::string current = _spec.style();
    const std::vector<const SiteStyle*> presets = sitePresetsFor(_spec.siteKind());
    bool offered = false;
    for (const SiteStyle* style : presets)
        offered = offered || style->id == current;
    // A retired style the app still wears comes first, so the owner sees what it has now.
    if (!offered)
        ids << toQ(SiteStyle::byId(current).id);
    for (const SiteStyle* style : presets)
        ids << toQ(style->id);
    return ids;
}

// The request is cut to 140 for display; without an app the sentence is filled with an empty text.
QString AppDetailModel::requestText() const {
    return builder_words::yourRequest.arg(clipText(_app ? toQ(_app->request()) : QString(), 140));
}

QVariantMap AppDetailModel::words() const {
    return {{QStringLiteral("appDeleted"), builder_words::appDeleted},
            {QStringLiteral("allApps"), builder_words::allApps},
            {QStringLiteral("modifyWithAi"), builder_words::modifyWithAi},
            {QStringLiteral("yourDetails"), builder_words::yourDetails},
            {QStringLiteral("addYourMenu"), builder_words::addYourMenu},
            {QStringLiteral("website"), builder_words::website},
            {QStringLiteral("openManagerPage"), builder_words::openManagerPage},
            {QStringLiteral("editTextsPhotos"), builder_words::editTextsPhotos},
            {QStringLiteral("deleteThisApp"), builder_words::deleteThisApp},
            {QStringLiteral("changesNotLive"), builder_words::changesNotLive},
            {QStringLiteral("continueLabel"), builder_words::continueLabel},
            {QStringLiteral("openIt"), builder_words::openIt},
            {QStringLiteral("copy"), builder_words::copy},
            {QStringLiteral("open"), builder_words::open},
            {QStringLiteral("managerPin"), builder_words::managerPin},
            {QStringLiteral("showPin"), builder_words::showPin},
            {QStringLiteral("hidePin"), builder_words::hidePin},
            {QStringLiteral("newPin"), builder_words::newPin},
            {QStringLiteral("runToOpen"), builder_words::runToOpen},
            {QStringLiteral("duzHead"), builder_words::duzHead},
            {QStringLiteral("duzCanUse"), builder_words::duzCanUse},
            {QStringLiteral("data"), builder_words::data},
            {QStringLiteral("change"), builder_words::change},
            {QStringLiteral("removeTable"), builder_words::removeTable},
            {QStringLiteral("pages"), builder_words::pages},
            {QStringLiteral("pagesNote"), builder_words::pagesNote},
            {QStringLiteral("view"), builder_words::view},
            {QStringLiteral("remove"), builder_words::remove},
            {QStringLiteral("websiteStyle"), builder_words::websiteStyle},
            {QStringLiteral("styleOwnColour"), builder_words::styleOwnColour},
            {QStringLiteral("styleNote"), builder_words::styleNote},
            {QStringLiteral("undoLast"), builder_words::undoLast},
            {QStringLiteral("deleteApp"), builder_words::deleteApp}};
}

// Returns null for an id that the layout lacks, for instance when a row was removed before the
// press arrived. The pointer must not be kept across a wait, because load replaces _spec; callers
// copy the title out first.
const TableSpec* AppDetailModel::tableOf(const QString& id) const {
    return _spec.table(id.toStdString());
}

const PageSpec* AppDetailModel::pageOf(const QString& id) const {
    return _spec.page(id.toStdString());
}

void AppDetailModel::togglePin() {
    _showPin = !_showPin;
    emit changed();
}

void AppDetailModel::copy(const QString& address) {
    if (_model)
        _model->copyToClipboard(address);
}

// Takes the address by value and captures a copy, as the caller's string may be gone while the
// browser is being opened.
void AppDetailModel::openAddress(QString address) {
    QPointer<AppModel> model = _model;
    start(QStringLiteral("open"), [model, address]() -> QCoro::Task<void> {
        auto opening = model->openUrl(address);
        co_await std::move(opening);
    });
}

// A stopped app has nothing to answer at its address, so the press is ignored; copy() still works
// then.
void AppDetailModel::openLink(const QString& address) {
    if (!stopped())
        openAddress(address);
}

void AppDetailModel::openWebsite() {
    openAddress(_site);
}

void AppDetailModel::openManager() {
    openManagerAt(QString());
}

void AppDetailModel::openEditTexts() {
    openManagerAt(QStringLiteral("website"));
}

void AppDetailModel::openManagerAt(QString view) {
    // A one-time link made at the press, never the PIN: the browser keeps every address it opens.
    QPointer<AppModel> model = _model;
    // Id and site are taken together at the press. If the view moves to another app while the link
    // is being made, the link is still joined to the site it was made for.
    const qint64 id = _appId;
    const QString site = _site;
    start(QStringLiteral("open"), [model, id, site, view]() -> QCoro::Task<void> {
        auto making = model->apps().managerLink(id, view);
        const QString link = co_await std::move(making);
        // The model may have gone while the link was being made. It is used again below, so the
        // action ends quietly.
        if (!model)
            co_return;
        auto opening = model->openUrl(site + link);
        co_await std::move(opening);
    });
}

// The page id is appended as it stands, so "menu" gives the site address followed by "/p/menu".
void AppDetailModel::viewPage(const QString& pageId) {
    openAddress(_site + QStringLiteral("/p/") + pageId);
}

// Runs one action to its end, whatever the outcome. The action is taken by value for a reason: the
// coroutine lambdas passed in keep their captures inside the function object, so it has to live in
// this frame until the awaited task is done. A reference would leave those captures dangling after
// the first wait.
QCoro::Task<void> AppDetailModel::act(QString what, std::function<QCoro::Task<void>()> action) {
    QPointer<AppDetailModel> self = this;
    QPointer<AppModel> model = _model;
    try {
        auto running = action();
        co_await std::move(running);
    } catch (const std::exception& failure) {
        // The control shows the engine's value again once the page re-reads it.
        qCWarning(detailLog) << what << "failed:" << failure.what();
        if (model)
            model->toast(failureText(failure));
    }
    // Done after success, failure and a cancelled question alike. The reload it leads to is
    // queued, so actionDone goes out before the new values are read; whoever needs those waits for
    // reloaded().
    if (model)
        model->notifyListeners();
    if (self)
        emit self->actionDone();
}

// Stops here without a model. A QCoro task runs at once up to its first wait, so the action begins
// inside this call; that is why the lambdas may use their model unchecked before their first
// co_await but must check it afterwards.
void AppDetailModel::start(QString what, std::function<QCoro::Task<void>()> action) {
    if (!_model)
        return;
    QCoro::connect(act(std::move(what), std::move(action)), this, [] {});
}

// Does not pass through act, so act's toast and notification do not apply here; this method raises
// actionDone itself to keep that signal's promise for run buttons too.
void AppDetailModel::runAction(const QString& action) {
    if (!_model)
        return;
    QPointer<AppDetailModel> self = this;
    QCoro::connect(runApp(_model, _appId, action), this, [self] {
        if (self)
            emit self->actionDone();
    });
}

// The switch shows duzOn(), which follows the stored connections, so it changes with the read
// after this action and not at the press.
void AppDetailModel::setDuz(bool on) {
    QPointer<AppModel> model = _model;
    const qint64 id = _appId;
    start(QStringLiteral("duz"), [model, id, on]() -> QCoro::Task<void> {
        if (on) {
            auto task = model->apps().connectDuz(id);
            co_await std::move(task);
        } else {
            auto task = model->apps().disconnectDuz(id);
            co_await std::move(task);
        }
    });
}

void AppDetailModel::setAccess(const QString& tableId, const QString& key) {
    QPointer<AppModel> model = _model;
    const qint64 id = _appId;
    // Converted before the action starts, so the coroutine carries a plain value and not a
    // reference to the caller's string.
    const Access access = accessFromKey(key);
    start(QStringLiteral("access"), [model, id, tableId, access]() -> QCoro::Task<void> {
        auto task = model->apps().setAccess(id, tableId, access);
        co_await std::move(task);
    });
}

void AppDetailModel::setStyle(const QString& styleId) {
    QPointer<AppModel> model = _model;
    const qint64 id = _appId;
    start(QStringLiteral("style"), [model, id, styleId]() -> QCoro::Task<void> {
        auto task = model->apps().setStyle(id, styleId, std::nullopt);
        co_await std::move(task);
    });
}

// Sends the style the app already has, with no value for the last argument of the engine's
// setStyle, just as any other style choice does.
void AppDetailModel::useOwnColour() {
    setStyle(styleId());
}

void AppDetailModel::newPin() {
    QPointer<AppModel> model = _model;
    const qint64 id = _appId;
    start(QStringLiteral("pin"), [model, id]() -> QCoro::Task<void> {
        auto task = model->apps().newPin(id);
        co_await std::move(task);
        // Reached only if the engine call did not throw; after a failure act shows the failure
        // text instead. The new PIN itself appears with the next reload.
        if (model)
            model->toast(builder_words::newPinMade);
    });
}

// Asks for a wish in words, then has the AI carry it out. Refused while another change runs on
// this app. The title is put together here, since the table may have left _spec by the time the
// question is answered.
void AppDetailModel::changeTable(const QString& tableId, QQuickItem* context) {
    const TableSpec* table = tableOf(tableId);
    if (!table || busy())
        return;
    QPointer<AppModel> model = _model;
    QPointer<QQuickItem> view = context;
    const qint64 id = _appId;
    const QString title = builder_words::changeTableTitle.arg(toQ(table->title));
    start(QStringLiteral("change table"), [model, view, id, tableId, title]() -> QCoro::Task<void> {
        auto asking = promptText(view, title, builder_words::changeTableHint);
        const std::optional<QString> text = co_await std::move(asking);
        // A closed question and an empty answer both end the action without a change. The text
        // test comes first, so *text below always has a value.
        if (!text || text->isEmpty() || !model)
            co_return;
        // The inner lambda copies the text and ids, so the change does not depend on the dialog's
        // variables. It hands back the engine's task for runAiChange to start when it is ready.
        auto running = runAiChange(
            model, [model, id, tableId, text] { return model->apps().changeTable(id, tableId, *text); });
        co_await std::move(running);
    });
}

void AppDetailModel::removeTable(const QString& tableId, QQuickItem* context) {
    const TableSpec* table = tableOf(tableId);
    if (!table)
        return;
    QPointer<AppModel> model = _model;
    QPointer<QQuickItem> view = context;
    const qint64 id = _appId;
    const QString question = builder_words::removeTableAsk.arg(toQ(table->title));
    start(QStringLiteral("remove table"), [model, view, id, tableId, question]() -> QCoro::Task<void> {
        auto asking = askYes(view, question);
        const bool yes = co_await std::move(asking);
        if (!yes || !model)
            co_return;
        // removePart takes a page and a table: std::nullopt in the page's place means that only
        // the table goes. removePage fills them the other way round.
        auto task = model->apps().removePart(id, std::nullopt, tableId);
        co_await std::move(task);
    });
}

// The counterpart of changeTable for pages, with the same refusals: an unknown id, or a change
// already running.
void AppDetailModel::changePage(const QString& pageId, QQuickItem* context) {
    const PageSpec* page = pageOf(pageId);
    if (!page || busy())
        return;
    QPointer<AppModel> model = _model;
    QPointer<QQuickItem> view = context;
    const qint64 id = _appId;
    const QString title = builder_words::changePageTitle.arg(toQ(page->title));
    start(QStringLiteral("change page"), [model, view, id, pageId, title]() -> QCoro::Task<void> {
        auto asking = promptText(view, title, builder_words::changePageHint);
        const std::optional<QString> text = co_await std::move(asking);
        if (!text || text->isEmpty() || !model)
            co_return;
        auto running = runAiChange(
            model, [model, id, pageId, text] { return model->apps().changePage(id, pageId, *text); });
        co_await std::move(running);
    });
}

void AppDetailModel::removePage(const QString& pageId, QQuickItem* context) {
    const PageSpec* page = pageOf(pageId);
    if (!page)
        return;
    QPointer<AppModel> model = _model;
    QPointer<QQuickItem> view = context;
    const qint64 id = _appId;
    const QString question = builder_words::removePageAsk.arg(toQ(page->title));
    start(QStringLiteral("remove page"), [model, view, id, pageId, question]() -> QCoro::Task<void> {
        auto asking = askYes(view, question);
        const bool yes = co_await std::move(asking);
        if (!yes || !model)
            co_return;
        // The page comes first and the table is left out, the reverse of removeTable.
        auto task = model->apps().removePart(id, pageId, std::nullopt);
        co_await std::move(task);
    });
}

void AppDetailModel::addFromPhoto(const QString& tableId, QQuickItem* context) {
    if (!_app || busy())
        return;
    QPointer<AppModel> model = _model;
    QPointer<QQuickItem> view = context;
    // A copy, because a reload during the flow may replace or empty _app while the coroutine still
    // needs it.
    const BuiltApp app = *_app;
    start(QStringLiteral("add from a photo"), [model, view, app, tableId]() -> QCoro::Task<void> {
        // The full name is needed: inside this class the plain name would find the member
        // function, not the free function.
        auto task = harlune::ui::addFromPhoto(view, model, app, tableId);
        co_await std::move(task);
    });
}

void AppDetailModel::addMenu(QQuickItem* context) {
    // The opener may be unset, and calling an empty one would throw, so the press is ignored.
    if (!_app || busy() || !_pages.menuImport)
        return;
    QPointer<AppModel> model = _model;
    QPointer<QQuickItem> view = context;
    const BuiltApp app = *_app;
    auto opening = _pages.menuImport;
    start(QStringLiteral("menu import"), [model, view, app, opening]() -> QCoro::Task<void> {
        auto task = opening(view, model, app);
        co_await std::move(task);
    });
}

void AppDetailModel::yourDetails(QQuickItem* context) {
    if (!_pages.businessDetails)
        return;
    QPointer<AppModel> model = _model;
    QPointer<QQuickItem> view = context;
    const qint64 id = _appId;
    // Copied so that a later setPages cannot replace the opener under a running coroutine.
    auto opening = _pages.businessDetails;
    start(QStringLiteral("details"), [model, view, id, opening]() -> QCoro::Task<void> {
        auto task = opening(view, model, id, false);
        co_await std::move(task);
    });
}

// Without versions there is nothing to go back to, and front() on an empty vector would be
// undefined. The question quotes the note of the first version, cut to 80.
void AppDetailModel::undo(QQuickItem* context) {
    if (_versions.empty())
        return;
    QPointer<AppModel> model = _model;
    QPointer<QQuickItem> view = context;
    const qint64 id = _appId;
    const QString question = builder_words::undoAsk.arg(clipText(_versions.front().note, 80));
    start(QStringLiteral("undo"), [model, view, id, question]() -> QCoro::Task<void> {
        auto asking = askYes(view, question);
        const bool yes = co_await std::move(asking);
        if (!yes || !model)
            co_return;
        auto task = model->apps().undo(id);
        const bool undone = co_await std::move(task);
        // The engine may answer that nothing was undone. Then no toast appears, though act still
        // notifies the model.
        if (undone && model)
            model->toast(builder_words::undone);
    });
}

// canDelete is checked here as well as being offered to QML, so a stray call cannot delete where
// deleting is turned off.
void AppDetailModel::deleteApp(QQuickItem* context) {
    if (!_app || !_canDelete)
        return;
    QPointer<AppDetailModel> self = this;
    QPointer<AppModel> model = _model;
    QPointer<QQuickItem> view = context;
    const BuiltApp app = *_app;
    start(QStringLiteral("delete"), [self, model, view, app]() -> QCoro::Task<void> {
        auto asking = confirmDeleteApp(view, model, app);
        const bool deleted = co_await std::move(asking);
        // Leaves the page only after a real deletion. This goes out before act notifies the model,
        // so the page can turn away before the app is re-read as missing.
        if (deleted && self)
            emit self->backAsked();
    });
}

} // namespace harlune::ui

#include "moc_app_detail_model.cpp"
