// The deliveries front of the remote link: the board of the hosted engine's ordering app, giving a
// delivery to a driver (or taking it back), and what the engine kept of a delivery's hand-over.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <memory>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace deliveries_rows {

namespace fields = platform::fields;

// The data of the named app (a number above 0), else of the first app that takes orders.
std::shared_ptr<harlune::AppData> deliveryData(RpcCall& call, std::optional<qint64> wanted) {
    auto* engine = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (!engine)
        throw platform::UserError(QStringLiteral("The business apps aren’t available."));
    harlune::AppsManager& apps = engine->appsManager();
    for (const harlune::BuiltApp& app : apps.apps()) {
        if (wanted && *wanted > 0 && app.id() != *wanted)
            continue;
        const harlune::AppSpec spec = app.spec();
        if (!harlune::StaffAccess(spec).ordersTable())
            continue;
        if (std::shared_ptr<harlune::AppData> data = apps.dataOf(app.id()))
            return data;
    }
    throw platform::UserError(QStringLiteral("This business doesn’t take orders yet."));
}

// An order id as the client sends it: a whole number, or its text.
qint64 orderIdOf(const RpcCall& call) {
    const Json& order = named(call, "order");
    if (order.is_string()) {
        if (const std::optional<qint64> id = fields::parseInteger(fields::textForm(order)))
            return *id;
        throw platform::UserError(QStringLiteral("\"order\" must be a whole number."));
    }
    return namedInt(call, "order");
}

QCoro::Task<Json> board(RpcCall& call) {
    std::shared_ptr<harlune::AppData> data = deliveryData(call, optNamedInt(call, "app"));
    harlune::Deliveries deliveries(*data);
    auto reading = deliveries.board();
    Json answer = co_await std::move(reading);
    co_return answer;
}

QCoro::Task<Json> assign(RpcCall& call) {
    const qint64 id = orderIdOf(call);
    const std::optional<QString> driver = optNamedString(call, "driver");
    std::shared_ptr<harlune::AppData> data = deliveryData(call, optNamedInt(call, "app"));
    harlune::Deliveries deliveries(*data);
    std::optional<QString> to;
    if (driver && !fields::trimmed(*driver).isEmpty())
        to = fields::trimmed(*driver);
    auto assigning = deliveries.assign(id, to, call.model.ownerName());
    Json answer = co_await std::move(assigning);
    co_return answer;
}

QCoro::Task<Json> evidence(RpcCall& call) {
    const qint64 id = orderIdOf(call);
    std::shared_ptr<harlune::AppData> data = deliveryData(call, optNamedInt(call, "app"));
    harlune::Deliveries deliveries(*data);
    auto finding = deliveries.find(id);
    const Json record = co_await std::move(finding);
    Json answer{{"order", id}};
    for (const char* key : {"status", "picked_at", "delivered_at", "receipt_photos"})
        answer[key] = fields::member(record, key);
    const Json& driver = fields::member(record, "driver");
    answer["driver"] = driver.is_object() ? fields::member(driver, "name") : Json();
    co_return answer;
}

} // namespace deliveries_rows

void addDeliveriesMethods(RpcMethods& methods) {
    methods[QStringLiteral("deliveries.board")] = deliveries_rows::board;
    methods[QStringLiteral("deliveries.assign")] = deliveries_rows::assign;
    methods[QStringLiteral("deliveries.evidence")] = deliveries_rows::evidence;
}

} // namespace cloud_standin
