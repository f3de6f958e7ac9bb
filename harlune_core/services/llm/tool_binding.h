#pragma once

#include "harlune_model/mcp/mcp_tool.h"

#include <QString>

#include <memory>
#include <vector>

namespace harlune {

// One tool offered to a model. Bindings are shared and compared by identity: a binding is in a list only
// when that very object is, so always pass ToolBindingPtr around, never copies.
struct ToolBinding {
    // Where the tool lives: an MCP server's row id, -10 for the assistant's abilities, -1 to -4 for the
    // tool loop's own tools; other values are the caller's.
    qint64 serverId = 0;
    // The source's label, shown to the model: the MCP server's name, "This app", "Harlune".
    QString serverName;
    McpTool tool;
    // The function name the model sees and calls.
    QString fnName;
};

using ToolBindingPtr = std::shared_ptr<const ToolBinding>;
using ToolBindings = std::vector<ToolBindingPtr>;

inline ToolBindingPtr makeBinding(qint64 serverId, QString serverName, McpTool tool, QString fnName) {
    auto binding = std::make_shared<ToolBinding>();
    binding->serverId = serverId;
    binding->serverName = std::move(serverName);
    binding->tool = std::move(tool);
    binding->fnName = std::move(fnName);
    return binding;
}

} // namespace harlune
