#include "brenvik_remote_ui/services/rpc_business_api.h"

#include "brenvik_remote_ui/rpc/remote_link.h"
#include "harlune_ui/state/app_model.h"

namespace brenvik {

BusinessNotConnected::BusinessNotConnected()
    : platform::UserError(QStringLiteral("The business isn’t connected.")) {}

QCoro::Task<Json> RpcBusinessApi::call(QString method, Json named) const {
    // The remote model is both the app model and the link; a local engine model is not.
    auto* link = dynamic_cast<RemoteLink*>(_model);
    if (!link)
        throw BusinessNotConnected();
    auto task = link->call(std::move(method), Json::array(), std::move(named));
    co_return co_await std::move(task);
}

QCoro::Task<Json> RpcBusinessApi::callMap(QString method, Json named) const {
    auto task = call(std::move(method), std::move(named));
    Json answer = co_await std::move(task);
    co_return answer.is_object() ? std::move(answer) : Json::object();
}

} // namespace brenvik
