// The business's public website switch of the hosted engine: "business.setWebsite" keeps the flag in the
// stand-in's own settings row, which the hub's overview reads, and answers the overview as it is then.

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "platform/json/json.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

namespace cloud_standin {

namespace hub_rows {
QCoro::Task<Json> overview(RpcCall& call);
}

// Named rather than anonymous: the method-row files share unity batches.
namespace website_rows {

QCoro::Task<Json> setWebsite(RpcCall& call) {
    const bool on = namedBool(call, "on");
    auto writing =
        call.model.db().setSetting(kWebsiteSettingKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    co_await std::move(writing);
    auto reading = hub_rows::overview(call);
    co_return co_await std::move(reading);
}

} // namespace website_rows

void addWebsiteMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.setWebsite")] = website_rows::setWebsite;
}

} // namespace cloud_standin
