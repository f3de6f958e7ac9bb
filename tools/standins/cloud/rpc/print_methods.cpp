// The "print." rows: the print calls of the shop devices over the hosted engine's apps, answered as the
// engine's serving side answers them in its own process.

#include "brenvik_app/src/cloud/printing/desk_print_api.h"
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_core/data/db.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

namespace cloud_standin {

namespace {

using harlune::ui::testing::EngineTestModel;

// The app a print call without "app" is about: the business's first app.
qint64 firstAppId(harlune::Db& db) {
    // The lowest id counts as first. With no apps the result is 0.
    const QList<harlune::DbRow> rows = db.select(QStringLiteral("SELECT id FROM apps ORDER BY id LIMIT 1"));
    return rows.isEmpty() ? 0 : rows.first().integer(QStringLiteral("id"));
}

// Method and arguments are taken by value so the coroutine owns them across its suspension; the
// model is a bare pointer and must outlive the task.
QCoro::Task<Json> servePrintRow(harlune::ui::AppModel* model, QString method, Json named) {
    auto* engine = dynamic_cast<EngineTestModel*>(model);
    if (!engine)
        throw platform::UserError(QStringLiteral("Printing isn’t served here."));
    harlune::AppsManager& apps = engine->appsManager();
    // The service below holds this desk's address. The desk lives in the coroutine's frame, so the
    // serving task has to be awaited here; handing it back unawaited would leave it with a
    // dangling pointer.
    harlune::PrintDesk desk(
        apps.db(),
        [&apps](qint64 id) -> std::optional<harlune::AppData> {
            const std::shared_ptr<harlune::AppData> data = apps.dataOf(id);
            if (!data)
                return std::nullopt;
            // Hands out a copy, so the receiver doesn't depend on the shared object staying alive.
            return *data;
        },
        apps.clock());
    brenvik::PrintDeskService service{&desk, nullptr, firstAppId(apps.db()), QStringLiteral("Remote")};
    service.apps = [&apps](qint64 id) -> std::optional<harlune::AppData> {
        const std::shared_ptr<harlune::AppData> data = apps.dataOf(id);
        if (!data)
            return std::nullopt;
        return *data;
    };
    service.saveSpec = [&apps](qint64 id, harlune::AppSpec spec) {
        return apps.saveSpec(id, std::move(spec));
    };
    // Arguments that aren't an object become an empty one, so the print call gets an object in
    // either case.
    brenvik::PrintCall call{std::move(method), named.is_object() ? std::move(named) : Json::object()};
    auto serving = brenvik::servePrintCall(std::move(service), std::move(call));
    co_return co_await std::move(serving);
}

} // namespace

void addPrintMethods(RpcMethods& methods) {
    for (const char* name : {"print.setup", "print.take", "print.finish", "print.test", "print.order",
                             "print.ticket", "print.save"}) {
        const QString method = QString::fromLatin1(name);
        // The name is captured by value because the row is called long after this loop has ended.
        methods[method] = [method](RpcCall& call) { return servePrintRow(&call.model, method, call.n); };
    }
}

} // namespace cloud_standin
