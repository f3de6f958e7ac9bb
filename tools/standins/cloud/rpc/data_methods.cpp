// The data, accounts, knowledge, MCP, media-room, menu, order and team methods of the remote link, each
// answered by the hosted engine's model. Conditions and orders of "db." calls come from the network and
// pass the query guard first; their writes to MCP servers pass the MCP row guard.

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/order_apps/menu_availability.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_core/services/auth/user.h"
#include "harlune_core/services/phone/call_rooms_api.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/auth_api.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/knowledge_api.h"
#include "harlune_ui/state/mcp_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/json/json.h"
#include "tools/standins/cloud/rpc/mcp_row_guard.h"
#include "tools/standins/cloud/rpc/query_guard.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <QFile>

#include <algorithm>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace data_rows {

Json text(const QString& value) {
    return Json(platform::toStdString(value));
}

// The answer is put together field by field, so a field added to User doesn't reach the client
// until it is named here.
Json userJson(const harlune::User& user) {
    return Json{{"id", user.id},
                {"name", text(user.name)},
                {"username", text(user.username)},
                {"role", text(harlune::roleName(user.role))}};
}

// A role by its stored name; any other word is refused rather than read as some role.
harlune::Role roleNamed(const QString& name) {
    // roleByName yields some role for whatever word it gets, so the name is turned into a role and
    // back. If the round trip doesn't return the same word, the word was no stored name.
    const harlune::Role role = harlune::roleByName(name);
    if (harlune::roleName(role) != name)
        throw platform::UserError(QStringLiteral("That role doesn’t exist."));
    return role;
}

// A missing list reads as an empty one. An object or array inside it is refused, because each
// entry is bound to one placeholder of a condition.
QList<Json> argList(const RpcCall& call, const char* key) {
    QList<Json> out;
    if (!hasNamed(call, key))
        return out;
    for (const Json& value : namedArray(call, key)) {
        if (value.is_object() || value.is_array())
            throw platform::UserError(
                QStringLiteral("\"%1\" must be a list of plain values.").arg(QLatin1String(key)));
        out.append(value);
    }
    return out;
}

QStringList objectKeys(const Json& values) {
    QStringList out;
    for (const auto& [key, value] : values.items())
        out.append(platform::toQString(key));
    return out;
}

// The parameters are read first, then the table's columns are fetched, and the condition and the
// order are checked against them before the query is run. The checks need the column set, so they
// can't move ahead of that await.
QCoro::Task<Json> dbAll(RpcCall& call) {
    const QString table = argString(call, 0);
    const std::optional<QString> where = optNamedString(call, "where");
    const std::optional<QString> orderBy = optNamedString(call, "orderBy");
    const QList<Json> args = argList(call, "args");
    harlune::ui::DataApi& db = call.model.db();
    auto columnsTask = QueryGuard::columns(db, table);
    const QSet<QString> columns = co_await std::move(columnsTask);
    if (where)
        QueryGuard::checkWhere(*where, columns);
    if (orderBy)
        QueryGuard::checkOrderBy(*orderBy, columns);
    // A call without "args" passes no list at all, while "args": [] passes an empty one. Using
    // args directly would erase that difference for the engine.
    std::optional<QList<Json>> bound;
    if (hasNamed(call, "args"))
        bound = args;
    auto task = db.all(table, where, bound, orderBy);
    const QList<Json> rows = co_await std::move(task);
    Json out = Json::array();
    for (const Json& row : rows)
        out.push_back(row);
    co_return out;
}

// Unlike dbAll this passes no values along, so a condition for counting has to stand without
// placeholders.
QCoro::Task<Json> dbCount(RpcCall& call) {
    const QString table = argString(call, 0);
    const std::optional<QString> where = optNamedString(call, "where");
    harlune::ui::DataApi& db = call.model.db();
    auto columnsTask = QueryGuard::columns(db, table);
    const QSet<QString> columns = co_await std::move(columnsTask);
    if (where)
        QueryGuard::checkWhere(*where, columns);
    auto task = db.count(table, where);
    co_return Json(co_await std::move(task));
}

// Both guards run before the insert: first the column names, then the rules for MCP rows, which
// see the table and the values. The answer is what the insert returns.
QCoro::Task<Json> dbInsert(RpcCall& call) {
    const QString table = argString(call, 0);
    const Json values = argObject(call, 1);
    harlune::ui::DataApi& db = call.model.db();
    auto columnsTask = QueryGuard::columns(db, table);
    const QSet<QString> columns = co_await std::move(columnsTask);
    QueryGuard::checkColumns(objectKeys(values), columns);
    McpRowGuard::checkInsert(table, values);
    auto task = db.insert(table, values);
    co_return Json(co_await std::move(task));
}

// The column names are checked on what the caller sent. The MCP guard then gets the database and
// the row's id as well, and hands back the values to store.
QCoro::Task<Json> dbUpdate(RpcCall& call) {
    const QString table = argString(call, 0);
    const qint64 id = argInt(call, 1);
    const Json given = argObject(call, 2);
    harlune::ui::DataApi& db = call.model.db();
    auto columnsTask = QueryGuard::columns(db, table);
    const QSet<QString> columns = co_await std::move(columnsTask);
    QueryGuard::checkColumns(objectKeys(given), columns);
    auto guarding = McpRowGuard::checkUpdate(db, table, id, given);
    const Json values = co_await std::move(guarding);
    // What is written is the guard's result and not the caller's object; passing given here would
    // bypass whatever the guard changed.
    auto task = db.update(table, id, values);
    co_await std::move(task);
    // A null answer means the work is done and there is nothing to report. The other methods here
    // without a result answer the same way.
    co_return Json();
}

QCoro::Task<Json> dbDelete(RpcCall& call) {
    const QString table = argString(call, 0);
    const qint64 id = argInt(call, 1);
    harlune::ui::DataApi& db = call.model.db();
    auto columnsTask = QueryGuard::columns(db, table);
    // The column set itself isn't needed for a delete. The lookup is awaited so that an exception
    // from it ends the call before a row is touched.
    co_await std::move(columnsTask);
    auto task = db.delete_(table, id);
    co_await std::move(task);
    co_return Json();
}

QCoro::Task<Json> dbSetting(RpcCall& call) {
    const QString key = argString(call, 0);
    auto task = call.model.db().setting(key);
    const std::optional<QString> value = co_await std::move(task);
    // A setting that was never stored answers null, while one stored as empty text answers "", so
    // a client can tell the two apart.
    co_return value ? text(*value) : Json();
}

QCoro::Task<Json> dbSetSetting(RpcCall& call) {
    const QString key = argString(call, 0);
    const QString value = argString(call, 1);
    auto task = call.model.db().setSetting(key, value);
    co_await std::move(task);
    co_return Json();
}

QCoro::Task<Json> dbSeedDefaults(RpcCall& call) {
    const QString name = argString(call, 0);
    auto task = call.model.db().seedDefaults(name);
    co_await std::move(task);
    co_return Json();
}

QCoro::Task<Json> dbUnlinkSkills(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto task = call.model.db().unlinkSkills(id);
    co_await std::move(task);
    co_return Json();
}

QCoro::Task<Json> authUsers(RpcCall& call) {
    auto task = call.model.auth().users();
    const QList<harlune::User> users = co_await std::move(task);
    Json out = Json::array();
    for (const harlune::User& user : users)
        out.push_back(userJson(user));
    co_return out;
}

// The role is resolved before the account is created, so an unknown role name leaves no account
// behind. Mind the argument order of createUser: name, password, role, username. Three of them are
// plain texts, and swapping two would still compile.
QCoro::Task<Json> authCreateUser(RpcCall& call) {
    const QString name = namedString(call, "name");
    const QString username = namedString(call, "username");
    const QString password = namedString(call, "password");
    const harlune::Role role = roleNamed(namedString(call, "role"));
    auto task = call.model.auth().createUser(name, password, role, username);
    const harlune::User user = co_await std::move(task);
    co_return userJson(user);
}

QCoro::Task<Json> authSetRole(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    // An unknown role name throws here, before the user's role is touched.
    const harlune::Role role = roleNamed(argString(call, 1));
    auto task = call.model.auth().setRole(id, role);
    co_await std::move(task);
    co_return Json();
}

// Username and password come by position, and the answer has the same shape as an entry of
// "auth.users".
QCoro::Task<Json> authSignIn(RpcCall& call) {
    const QString username = argString(call, 0);
    const QString password = argString(call, 1);
    auto task = call.model.auth().signIn(username, password);
    const harlune::User user = co_await std::move(task);
    co_return userJson(user);
}

// An uploaded file's bytes by its reference.
QByteArray uploadedBytes(const RpcCall& call) {
    // The client names an earlier upload by its "ref", and the uploads turn that into a path on
    // disk. The file is read whole into memory.
    QFile file(call.uploads.requirePath(namedString(call, "ref")));
    if (!file.open(QIODevice::ReadOnly))
        throw platform::UserError(QStringLiteral("That file isn’t available."));
    return file.readAll();
}

QCoro::Task<Json> knowledgeSearch(RpcCall& call) {
    const QString query = argString(call, 0);
    auto task = call.model.knowledge().search(query);
    const harlune::KnowledgeSearchResult result = co_await std::move(task);
    co_return result.toJson();
}

// The name is sent along with the bytes because the upload's own path isn't passed on; the empty
// text stands in its place.
QCoro::Task<Json> knowledgeReadText(RpcCall& call) {
    const QString name = namedString(call, "name");
    QByteArray bytes = uploadedBytes(call);
    // The bytes, not the stand-in's own path: the engine reads what this device sent.
    auto task = call.model.knowledge().readText(std::move(bytes), name, QString());
    co_return text(co_await std::move(task));
}

QCoro::Task<Json> knowledgeAddSource(RpcCall& call) {
    const QString path = argString(call, 0);
    const QString scope = namedString(call, "scope");
    auto task = call.model.knowledge().addSource(path, scope);
    co_return Json(co_await std::move(task));
}

// A missing title stays absent and doesn't turn into an empty one, so the engine can tell "no
// title given" from "titled with nothing". As with readText, the path is left empty.
QCoro::Task<Json> knowledgeAddFile(RpcCall& call) {
    const QString name = namedString(call, "name");
    const QString scope = namedString(call, "scope");
    const std::optional<QString> title = optNamedString(call, "title");
    // Name, scope and title are read first, so a request with a malformed parameter is refused
    // before the file is loaded.
    QByteArray bytes = uploadedBytes(call);
    auto task = call.model.knowledge().addFile(std::move(bytes), name, QString(), scope, title);
    co_return Json(co_await std::move(task));
}

QCoro::Task<Json> knowledgeRemoveSource(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto task = call.model.knowledge().removeSource(id);
    co_await std::move(task);
    co_return Json();
}

QCoro::Task<Json> knowledgeReindex(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto task = call.model.knowledge().reindex(id);
    co_await std::move(task);
    co_return Json();
}

QCoro::Task<Json> mcpServers(RpcCall& call) {
    auto task = call.model.mcp().servers();
    const QList<harlune::McpServer> servers = co_await std::move(task);
    Json out = Json::array();
    for (const harlune::McpServer& server : servers)
        out.push_back(server.row().toJson());
    co_return out;
}

QCoro::Task<Json> mcpConnect(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    // Unless the client asks for an interactive connection, the engine is told that it isn't one.
    const bool interactive = optNamedBool(call, "interactive").value_or(false);
    auto task = call.model.mcp().connect(id, interactive);
    co_await std::move(task);
    co_return Json();
}

QCoro::Task<Json> mcpDisconnect(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto task = call.model.mcp().disconnect(id);
    co_await std::move(task);
    co_return Json();
}

QCoro::Task<Json> mcpSignOut(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    auto task = call.model.mcp().signOut(id);
    co_await std::move(task);
    co_return Json();
}

// The right to publish has to be stated in the request, while hidden and canUpdateOwnMetadata are
// off when left out.
QCoro::Task<Json> roomsJoinToken(RpcCall& call) {
    const QString identity = namedString(call, "identity");
    const QString room = namedString(call, "room");
    const QString name = namedString(call, "name");
    const bool canPublish = namedBool(call, "canPublish");
    const bool hidden = optNamedBool(call, "hidden").value_or(false);
    const bool canUpdateOwnMetadata = optNamedBool(call, "canUpdateOwnMetadata").value_or(false);
    // joinToken takes its three texts as identity, name, room and its last two flags as metadata,
    // then hidden. That differs from the order in which they are read above, and a swap would
    // still compile.
    auto task =
        call.model.callRooms().joinToken(canPublish, identity, name, room, canUpdateOwnMetadata, hidden);
    co_return text(co_await std::move(task));
}

// The room comes by position but the metadata by name, so a client can't send both as a plain
// list.
QCoro::Task<Json> roomsSendAgent(RpcCall& call) {
    const QString room = argString(call, 0);
    const QString metadata = namedString(call, "metadata");
    auto task = call.model.callRooms().sendAgent(room, metadata);
    co_await std::move(task);
    co_return Json();
}

QCoro::Task<Json> roomsRoomExists(RpcCall& call) {
    const QString room = argString(call, 0);
    auto task = call.model.callRooms().roomExists(room);
    co_return Json(co_await std::move(task));
}

QCoro::Task<Json> roomsEndCall(RpcCall& call) {
    const QString room = argString(call, 0);
    auto task = call.model.callRooms().endCall(room);
    co_await std::move(task);
    co_return Json();
}

QCoro::Task<Json> teamPeople(RpcCall& call) {
    auto task = call.model.people();
    const QList<Json> people = co_await std::move(task);
    Json out = Json::array();
    for (const Json& person : people)
        out.push_back(person);
    co_return out;
}

// The menu and order settings live in the apps of the hosted engine.
harlune::AppsManager& appsOf(RpcCall& call) {
    // Apps hang on EngineTestModel and not on the general model, so another kind of model is
    // refused. The reference returned belongs to the engine and must not outlive it.
    auto* engine = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (!engine)
        throw platform::UserError(QStringLiteral("The business apps aren’t available."));
    return engine->appsManager();
}

// Turns a missing app into a refusal, so callers can go on with a real one. The app is returned by
// value, so changing it doesn't change the engine's.
harlune::BuiltApp appOf(harlune::AppsManager& apps, qint64 id) {
    const std::optional<harlune::BuiltApp> app = apps.app(id);
    if (!app)
        throw platform::UserError(QStringLiteral("No such website."));
    return *app;
}

// The apps whose menu can be held, in the engine's order: [{"id", "name"}].
Json menuApps(harlune::AppsManager& apps) {
    Json list = Json::array();
    for (const harlune::BuiltApp& app : apps.apps()) {
        // An app without a menu table has nothing to hold and is left out, so the list may be
        // shorter than the engine's list of apps, or empty.
        if (harlune::MarketCatalog::menuTable(app.spec()))
            list.push_back(Json{{"id", app.id()}, {"name", app.name()}});
    }
    return list;
}

// The engine's view of one app's menu, with the apps a page may switch between.
Json withMenuApps(Json view, harlune::AppsManager& apps) {
    // This sets "apps" on the view whether or not the key was there. The view is taken by value,
    // so callers move theirs in.
    view["apps"] = menuApps(apps);
    return view;
}

// The menu of "app", else of the first app with a menu; an engine without one answers empty lists.
QCoro::Task<Json> menuAvailability(RpcCall& call) {
    std::optional<qint64> appId = optNamedInt(call, "app");
    // The section names who looks; the holds are the same for every section.
    static_cast<void>(optNamedString(call, "section"));
    harlune::AppsManager& apps = appsOf(call);
    const Json listed = menuApps(apps);
    if (!appId) {
        // With no app named and none that has a menu, the answer keeps the keys of a page but with
        // a null app and empty lists. An app that is named takes the path below even when no app
        // has a menu.
        if (listed.empty())
            co_return Json{
                {"app", nullptr}, {"apps", listed}, {"categories", Json::array()}, {"items", Json::array()}};
        appId = listed.front()["id"].get<qint64>();
    }
    // The result isn't used: the call is there to refuse an id that no app has. It doesn't ask for
    // a menu, so a named app needn't be in listed.
    appOf(apps, *appId);
    // MenuAvailability is built on the data behind this pointer. Keeping the shared pointer in the
    // coroutine holds that data alive while the view is awaited.
    const std::shared_ptr<harlune::AppData> data = apps.dataOf(*appId);
    if (!data)
        throw platform::UserError(QStringLiteral("No such website."));
    harlune::MenuAvailability availability(*data);
    auto task = availability.view();
    Json view = co_await std::move(task);
    co_return withMenuApps(std::move(view), apps);
}

// Changes either one dish or a whole category of the named app and answers with the new view, in
// the same shape as "menu.availability" gives for an app. Here the app is required, with no
// falling back to the first one that has a menu.
QCoro::Task<Json> menuSetAvailability(RpcCall& call) {
    const qint64 appId = namedInt(call, "app");
    const std::optional<qint64> item = optNamedInt(call, "item");
    const std::optional<QString> category = optNamedString(call, "category");
    const std::optional<QString> kind = optNamedString(call, "kind");
    // A missing "until" and an empty one become the same empty text, whereas a missing "kind" is
    // passed on as absent.
    const QString until = optNamedString(call, "until").value_or(QString());
    harlune::AppsManager& apps = appsOf(call);
    appOf(apps, appId);
    const std::shared_ptr<harlune::AppData> data = apps.dataOf(appId);
    if (!data)
        throw platform::UserError(QStringLiteral("No such website."));
    harlune::MenuAvailability availability(*data);
    // The change is put down to the owner's name of the hosted model, not to a name taken from the
    // request.
    const QString by = call.model.ownerName();
    // The dish is looked at first, so a request that names both a dish and a category changes the
    // dish and leaves the category alone.
    if (item) {
        auto task = availability.dish(*item, by, kind, until);
        Json view = co_await std::move(task);
        co_return withMenuApps(std::move(view), apps);
    }
    if (category) {
        auto task = availability.setCategory(*category, by, kind, until);
        Json view = co_await std::move(task);
        co_return withMenuApps(std::move(view), apps);
    }
    // This is reached when neither was named, and by then an unknown app has already been refused.
    throw platform::UserError(QStringLiteral("Say which dish or category to change."));
}

// One app's automatic acceptance: {"id", "name", "kinds", "auto", "hide_unavailable"}.
Json autoAcceptEntry(const harlune::BuiltApp& app) {
    // The spec is held in a local, so the pointer that siteValue returns further down is still
    // good when the answer is built.
    const harlune::AppSpec spec = app.spec();
    const Json ordering = harlune::MarketCatalog::ordering(spec);
    Json kinds = Json::array();
    for (const char* kindName : {"collection", "delivery"}) {
        // A kind counts when its entry is exactly true. A missing entry reads as null, and a text
        // such as "true" doesn't match either.
        if (ordering.value(kindName, Json()) == Json(true))
            kinds.push_back(kindName);
    }
    Json automatic = Json::array();
    for (const QString& kindName : harlune::MarketCatalog::autoAccept(spec))
        automatic.push_back(text(kindName));
    const std::string* hide = spec.siteValue("hide_unavailable");
    // Hiding is reported as on when the site value exists and is exactly "yes"; a missing value
    // reads as off.
    return Json{{"id", app.id()},
                {"name", app.name()},
                {"kinds", kinds},
                {"auto", automatic},
                {"hide_unavailable", hide && *hide == "yes"}};
}

// {"apps"}: one entry per app that takes orders.
Json autoAcceptAnswer(harlune::AppsManager& apps) {
    Json list = Json::array();
    for (const harlune::BuiltApp& app : apps.apps()) {
        Json entry = autoAcceptEntry(app);
        // Taking orders means offering collection or delivery. An app with neither is dropped,
        // even if it has automatic kinds or a hide value stored.
        if (!entry["kinds"].empty())
            list.push_back(std::move(entry));
    }
    return Json{{"apps", list}};
}

// No value means the entry is removed, and removing one that isn't there does nothing. A given
// value is cleaned first, then replaces the entry in its place or is added at the end, so a key
// already in the list doesn't gain a second entry.
void setSiteValue(harlune::AppSpec& spec, const std::string& key, const std::optional<std::string>& value) {
    auto found = std::find_if(spec.site.begin(), spec.site.end(),
                              [&](const auto& entry) { return entry.first == key; });
    if (!value) {
        if (found != spec.site.end())
            spec.site.erase(found);
        return;
    }
    // The cleaned text is what gets stored, and it may differ from the one passed in. A value that
    // can't be cleaned is refused before the spec is changed.
    const std::optional<std::string> clean = harlune::AppSpec::cleanSiteValue(key, *value);
    if (!clean)
        throw platform::UserError(QStringLiteral("Those order kinds aren’t known."));
    if (found != spec.site.end())
        found->second = *clean;
    else
        spec.site.emplace_back(key, *clean);
}

// Both settings have three states. Leaving "kinds" or "hide" out keeps what is stored, an empty
// list or false clears it, and anything else sets it.
QCoro::Task<Json> ordersSetAutoAccept(RpcCall& call) {
    const qint64 appId = namedInt(call, "app");
    const std::optional<bool> hide = optNamedBool(call, "hide");
    std::optional<QStringList> kinds;
    if (hasNamed(call, "kinds")) {
        kinds = QStringList();
        for (const Json& kindName : namedArray(call, "kinds")) {
            // One entry that isn't text refuses the whole request, before the app is even looked
            // up.
            if (!kindName.is_string())
                throw platform::UserError(QStringLiteral("\"kinds\" must be a list of texts."));
            kinds->append(platform::stringOf(kindName));
        }
    }
    harlune::AppsManager& apps = appsOf(call);
    // Edits go into a copy of the spec, so a refusal part of the way through leaves the engine's
    // app as it was.
    harlune::AppSpec spec = appOf(apps, appId).spec();
    if (kinds) {
        // The kinds are stored as one text: ["collection", "delivery"] becomes
        // "collection,delivery". An empty list gives an empty text, which is turned into "no
        // value" so that the entry is removed.
        const std::string joined = platform::toStdString(kinds->join(u','));
        setSiteValue(spec, "auto_accept", joined.empty() ? std::nullopt : std::optional(joined));
    }
    // Switching off removes the entry instead of storing a "no"; autoAcceptEntry reads a missing
    // entry as false.
    if (hide)
        setSiteValue(spec, "hide_unavailable", *hide ? std::optional<std::string>("yes") : std::nullopt);
    // Both settings are saved in one go, and the answer is built afterwards from the apps
    // themselves. It lists each app that takes orders, not just the one that was changed.
    auto task = apps.saveSpec(appId, spec);
    co_await std::move(task);
    co_return autoAcceptAnswer(apps);
}

QCoro::Task<Json> ordersAutoAccept(RpcCall& call) {
    co_return autoAcceptAnswer(appsOf(call));
}

} // namespace data_rows

// The text keys are the method names a client sends, so renaming one breaks its callers, while the
// functions behind them can be renamed freely. A new method of this group isn't reachable until it
// has its row here.
void addDataMethods(RpcMethods& methods) {
    methods[QStringLiteral("db.all")] = data_rows::dbAll;
    methods[QStringLiteral("db.count")] = data_rows::dbCount;
    methods[QStringLiteral("db.insert")] = data_rows::dbInsert;
    methods[QStringLiteral("db.update")] = data_rows::dbUpdate;
    methods[QStringLiteral("db.delete")] = data_rows::dbDelete;
    methods[QStringLiteral("db.setting")] = data_rows::dbSetting;
    methods[QStringLiteral("db.setSetting")] = data_rows::dbSetSetting;
    methods[QStringLiteral("db.seedDefaults")] = data_rows::dbSeedDefaults;
    methods[QStringLiteral("db.unlinkSkills")] = data_rows::dbUnlinkSkills;
    methods[QStringLiteral("auth.users")] = data_rows::authUsers;
    methods[QStringLiteral("auth.createUser")] = data_rows::authCreateUser;
    methods[QStringLiteral("auth.setRole")] = data_rows::authSetRole;
    methods[QStringLiteral("auth.signIn")] = data_rows::authSignIn;
    methods[QStringLiteral("knowledge.search")] = data_rows::knowledgeSearch;
    methods[QStringLiteral("knowledge.readText")] = data_rows::knowledgeReadText;
    methods[QStringLiteral("knowledge.addSource")] = data_rows::knowledgeAddSource;
    methods[QStringLiteral("knowledge.addFile")] = data_rows::knowledgeAddFile;
    methods[QStringLiteral("knowledge.removeSource")] = data_rows::knowledgeRemoveSource;
    methods[QStringLiteral("knowledge.reindex")] = data_rows::knowledgeReindex;
    methods[QStringLiteral("mcp.servers")] = data_rows::mcpServers;
    methods[QStringLiteral("mcp.connect")] = data_rows::mcpConnect;
    methods[QStringLiteral("mcp.disconnect")] = data_rows::mcpDisconnect;
    methods[QStringLiteral("mcp.signOut")] = data_rows::mcpSignOut;
    methods[QStringLiteral("callRooms.joinToken")] = data_rows::roomsJoinToken;
    methods[QStringLiteral("callRooms.sendAgent")] = data_rows::roomsSendAgent;
    methods[QStringLiteral("callRooms.roomExists")] = data_rows::roomsRoomExists;
    methods[QStringLiteral("callRooms.endCall")] = data_rows::roomsEndCall;
    methods[QStringLiteral("menu.availability")] = data_rows::menuAvailability;
    methods[QStringLiteral("menu.setAvailability")] = data_rows::menuSetAvailability;
    methods[QStringLiteral("orders.autoAccept")] = data_rows::ordersAutoAccept;
    methods[QStringLiteral("orders.setAutoAccept")] = data_rows::ordersSetAutoAccept;
    methods[QStringLiteral("team.people")] = data_rows::teamPeople;
}

} // namespace cloud_standin
