#pragma once

#include "harlune_apps/app_server/mcp/local_mcp.h"
#include "platform/json/json.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace harlune {

class AppServer;

// The answer to one JSON-RPC message of the engine assistant's endpoints, read from its body: none for a
// notification (no "id"). Wrong shapes are JSON-RPC errors; a tool's refusal is a tool result marked as an
// error; an internal fault is logged and answered with -32603.
QCoro::Task<std::optional<Json>> answerLocalMcp(AppServer* server, std::shared_ptr<const OwnerToolSet> owner,
                                                Json body, bool manager);

} // namespace harlune
