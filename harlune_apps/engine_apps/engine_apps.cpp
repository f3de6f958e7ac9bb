/*
 * Joins the engine and the business apps in both directions. callerAppsThrough wraps a getter of
 * the manager in a set of hooks; a call to a hook runs the getter again and hands the pointer to
 * one of the file-local coroutines. makeEngineApps goes the other way and builds a manager from
 * callbacks that hold a plain pointer to the engine, so the engine must outlive the manager it
 * returns.
 */
#include "harlune_apps/engine_apps/engine_apps.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/order_facts.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/table_chat/table_chat.h"
#include "harlune_core/data/db.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/knowledge_feeds.h"

#include <utility>

namespace harlune {

namespace {

// Each takes the manager of the moment by value: it may be gone by the next call.
QCoro::Task<std::optional<BuiltApp>> appOf(AppsManager* apps, qint64 id) {
    if (!apps)
        co_return std::nullopt;
    co_return apps->app(id);
}

QCoro::Task<std::vector<BuiltApp>> appsOf(AppsManager* apps) {
    if (!apps)
        co_return std::vector<BuiltApp>{};
    co_return apps->apps();
}

QCoro::Task<std::vector<Json>> rowsOf(AppsManager* apps, qint64 id, QString table, int limit) {
    // The shared pointer sits in the coroutine frame, so the data stays alive while rows() is
    // awaited, even if the manager goes away meanwhile. No manager and no data for the id both end
    // as an empty list.
    std::shared_ptr<AppData> data = apps ? apps->dataOf(id) : nullptr;
    if (!data)
        co_return std::vector<Json>{};
    AppData::RowsOptions options;
    options.limit = limit;
    options.manager = true;
    co_return co_await data->rows(std::move(table), options);
}

QCoro::Task<std::optional<QString>> recordTextOf(AppsManager* apps, qint64 id, QString table, qint64 row) {
    if (!apps)
        co_return std::nullopt;
    co_return co_await apps->recordText(id, std::move(table), row);
}

QCoro::Task<QString> orderFactsOf(AppsManager* apps, qint64 id) {
    std::shared_ptr<AppData> data = apps ? apps->dataOf(id) : nullptr;
    if (!data)
        co_return QString();
    const OrderFacts facts = co_await OrderFacts::orderFacts(*data);
    co_return facts.describe();
}

QCoro::Task<QList<AppStaffUser>> staffOf(AppEngine* engine) {
    const QList<StaffUser> users = co_await engine->staffUsers();
    QList<AppStaffUser> staff;
    for (const StaffUser& user : users)
        staff.append(AppStaffUser{user.key, user.name, user.role});
    co_return staff;
}

} // namespace

CallerApps callerAppsThrough(std::function<AppsManager*()> current) {
    // Calling an empty std::function throws, so a missing getter is read as no manager.
    auto now = [current] { return current ? current() : nullptr; };
    CallerApps apps;
    // The hooks are plain lambdas that return the task of a free coroutine. Were they coroutines
    // themselves, `now` would live in the lambda object, and destroying the hook during a
    // suspension would leave the body with a dangling capture.
    apps.app = [now](qint64 id) { return appOf(now(), id); };
    apps.apps = [now] { return appsOf(now()); };
    apps.rows = [now](qint64 id, QString table, int limit) {
        return rowsOf(now(), id, std::move(table), limit);
    };
    apps.recordText = [now](qint64 id, QString table, qint64 row) {
        return recordTextOf(now(), id, std::move(table), row);
    };
    apps.orderFacts = [now](qint64 id) { return orderFactsOf(now(), id); };
    return apps;
}

std::unique_ptr<AppsManager> makeEngineApps(AppEngine& engine) {
    AppEngine* const self = &engine;
    AppsManagerFunctions functions;
    functions.ask = [self](QList<ChatMessage> messages, bool json, std::optional<QString> model) {
        return self->ai().askBuilder(std::move(messages), json, std::move(model));
    };
    functions.log = [self](QString line) { return self->log(std::move(line)); };
    functions.forgetMcpData = [self](QString name, qint64 id) {
        return self->knowledgeFeeds().forgetMcpData(std::move(name), id);
    };
    // Pictures are read by whichever model of the engine's AI can see; none leaves them to the owner.
    functions.visionModel = [self] { return self->ai().visionModel(); };
    // `functions` is moved away here, so its callbacks must be filled in before this line; the
    // hooks below are set on the finished manager.
    auto apps = std::make_unique<AppsManager>(engine.db(), engine.mcp(), std::move(functions), engine.clock(),
                                              engine.timers());
    apps->complete = [self](QList<ChatMessage> messages, QString usage, bool json) {
        return self->ai().askForApp(std::move(messages), json, std::move(usage));
    };
    // The target is passed as a callback, so currentTarget() is read when that runs and not once
    // here.
    apps->tableChat = askThrough(engine.toolLoop(), [self] { return self->ai().currentTarget(); });
    apps->agentLanguage = [self]() -> std::optional<QString> {
        // The agent with the lowest id decides. The query runs at each call, so a changed language
        // shows at the next one.
        const QList<DbRow> rows =
            self->db().select(QStringLiteral("SELECT language FROM agents ORDER BY id LIMIT 1"));
        if (rows.isEmpty())
            return std::nullopt;
        return rows.first().text(QStringLiteral("language"));
    };
    apps->staff = [self] { return staffOf(self); };
    return apps;
}

} // namespace harlune
