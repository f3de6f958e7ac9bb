/*
 * Finds the engine model to work with and opens the menu api on it.
 */
#include "brenvik_app/src/cloud/pages/menu/menu_api.h"

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"

namespace brenvik {

std::unique_ptr<RpcMenuApi> makeMenuApi(harlune::ui::AppModel* model) {
    // The cast gives null for a null model too, so both cases reach the throw.
    auto* remote = qobject_cast<RemoteModel*>(model);
    if (!remote)
        throw BusinessNotConnected();
    return std::make_unique<RpcMenuApi>(*remote);
}

harlune::ui::AppModel* engineModelOf(QObject* given, const CloudSession* session) {
    // Any object that is no AppModel falls back to the session.
    if (auto* model = qobject_cast<harlune::ui::AppModel*>(given))
        return model;
    return session ? session->model() : nullptr;
}

} // namespace brenvik
