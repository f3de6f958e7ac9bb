#pragma once

#include "harlune_core/services/mcp/mcp_server.h"

#include <QCoroTask>

#include <optional>

class QQuickItem;

namespace harlune::ui {

class AppModel;

// Opens the server dialog over the window of `context`: a new server, or `existing` to edit; completes when
// the dialog closes (a save goes on connecting after that).
QCoro::Task<void> openMcpDialog(QQuickItem* context, AppModel* model, std::optional<McpServer> existing);

// Asks before an app's tools go on the internet: true only for "Put online".
QCoro::Task<bool> askPutOnline(QQuickItem* context, bool team);

} // namespace harlune::ui
