#pragma once

#include "brenvik_remote_ui/services/rpc_menu_api.h"

#include <memory>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

class CloudSession;

// The menu and order settings of the business's engine over its remote link. Only the remote model has
// that link: any other model (or none) fails with BusinessNotConnected.
std::unique_ptr<RpcMenuApi> makeMenuApi(harlune::ui::AppModel* model);

// The engine model a view works with: the one it was given, else the session's.
harlune::ui::AppModel* engineModelOf(QObject* given, const CloudSession* session);

} // namespace brenvik
