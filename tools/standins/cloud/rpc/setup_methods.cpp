// The business set-up's engine call: "business.create" makes the business's one ordering app from the
// template of its kind, in the hosted engine's own store, and answers the hub's overview of it. A business
// that has its app already gets the overview as it is, so a repeated create makes nothing twice.

#include "harlune_model/apps/setup_answers.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

namespace cloud_standin {

namespace hub_rows {
QCoro::Task<Json> overview(RpcCall& call);
}

// Named rather than anonymous: the method-row files share unity batches.
namespace setup_rows {

// The template a kind of food business starts from; the restaurant for kinds without one of their own.
const harlune::AppTemplate& templateOfKind(const QString& kind) {
    const std::string id = kind == u"food_truck" ? std::string("foodtruck") : platform::toStdString(kind);
    if (const harlune::AppTemplate* own = harlune::templateById(id))
        return *own;
    return *harlune::templateById("restaurant");
}

QCoro::Task<Json> create(RpcCall& call) {
    const QString kind = namedString(call, "type");
    const QString name = namedString(call, "name").trimmed();
    if (name.isEmpty())
        throw platform::UserError(QStringLiteral("\"name\" must not be empty."));
    harlune::SetupAnswers details;
    details.name = platform::toStdString(name);
    details.features.emplace_back("duz", false);
    if (hasNamed(call, "features")) {
        for (const auto& [id, on] : namedObject(call, "features").items()) {
            if (!on.is_boolean())
                throw platform::UserError(QStringLiteral("\"features\" must map ids to true or false."));
            details.features.emplace_back(id, on.get<bool>());
        }
    }
    auto before = hub_rows::overview(call);
    const Json overview = co_await std::move(before);
    if (overview.contains("app"))
        co_return overview;
    auto creating = call.model.apps().createFromTemplate(templateOfKind(kind), std::move(details));
    co_await std::move(creating);
    auto after = hub_rows::overview(call);
    co_return co_await std::move(after);
}

} // namespace setup_rows

void addSetupMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.create")] = setup_rows::create;
}

} // namespace cloud_standin
