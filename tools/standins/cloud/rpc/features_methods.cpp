// The business's feature switches: the features the engine offers for its ordering app (the same catalogue
// the set-up shows before the app is made), each with whether it is on. The switches live in one settings
// row of the hosted engine (bound values); a feature never switched keeps the catalogue's default.

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_model/apps/site_features.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace feature_rows {

const QString kFeatureSwitchesKey = QStringLiteral("standin.business.features");

// The offered features of the first app that takes orders or bookings; none without such an app.
std::vector<harlune::SiteFeature> offeredFeatures(RpcCall& call) {
    auto* engine = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (!engine)
        return {};
    for (const harlune::BuiltApp& app : engine->appsManager().apps()) {
        const harlune::AppSpec spec = app.spec();
        const harlune::StaffAccess access(spec);
        if (!access.ordersTable() && !access.bookingsTable())
            continue;
        // A stored app writes access as a list ["see", "add"]; the catalogue reads it as a template does.
        Json plan = spec.toJson();
        if (plan.contains("tables") && plan["tables"].is_array()) {
            for (Json& table : plan["tables"]) {
                const Json tableAccess = table.is_object() ? table.value("access", Json()) : Json();
                if (tableAccess.is_array())
                    table["access"] = Json{{"add", std::find(tableAccess.begin(), tableAccess.end(), "add") !=
                                                       tableAccess.end()}};
            }
        }
        return harlune::siteFeaturesOf(harlune::AppTemplate{.plan = std::move(plan)}, true);
    }
    return {};
}

QCoro::Task<Json> storedSwitches(harlune::ui::DataApi& db) {
    auto reading = db.setting(kFeatureSwitchesKey);
    const std::optional<QString> stored = co_await std::move(reading);
    const std::optional<Json> parsed = stored ? platform::parseJson(*stored) : std::nullopt;
    co_return parsed && parsed->is_object() ? *parsed : Json::object();
}

Json featureList(const std::vector<harlune::SiteFeature>& offered, const Json& switches) {
    Json list = Json::array();
    for (const harlune::SiteFeature& feature : offered) {
        const auto stored = switches.find(feature.id);
        const bool on =
            stored != switches.end() && stored->is_boolean() ? stored->get<bool>() : feature.defaultOn;
        list.push_back(
            Json{{"id", feature.id}, {"title", feature.title}, {"line", feature.description}, {"on", on}});
    }
    return list;
}

QCoro::Task<Json> features(RpcCall& call) {
    const std::vector<harlune::SiteFeature> offered = offeredFeatures(call);
    auto reading = storedSwitches(call.model.db());
    const Json switches = co_await std::move(reading);
    co_return featureList(offered, switches);
}

QCoro::Task<Json> setFeature(RpcCall& call) {
    const QString id = namedString(call, "id");
    const bool on = namedBool(call, "on");
    const std::vector<harlune::SiteFeature> offered = offeredFeatures(call);
    bool known = false;
    for (const harlune::SiteFeature& feature : offered)
        known = known || QString::fromStdString(feature.id) == id;
    if (!known)
        throw platform::UserError(QStringLiteral("That feature isn’t offered here."));
    harlune::ui::DataApi& db = call.model.db();
    auto reading = storedSwitches(db);
    Json switches = co_await std::move(reading);
    switches[platform::toStdString(id)] = on;
    auto writing = db.setSetting(kFeatureSwitchesKey, platform::dumpJsonQ(switches));
    co_await std::move(writing);
    co_return featureList(offered, switches);
}

} // namespace feature_rows

void addFeatureMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.features")] = feature_rows::features;
    methods[QStringLiteral("business.setFeature")] = feature_rows::setFeature;
}

} // namespace cloud_standin
