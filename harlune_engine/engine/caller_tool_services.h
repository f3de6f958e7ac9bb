#pragma once

#include "harlune_core/services/llm/abilities.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_engine/engine/caller_apps.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

class CallMemory;
class Db;
class McpManager;
class McpServer;

// What the caller tool rules (the tool guard, the caller-tool saves and runs, the customer tools) work
// with; everything outlives them. The hooks may be left empty, with the answer named beside each.
struct CallerToolServices {
    Db& db;
    McpManager& mcp;
    CallMemory& memory;
    const platform::Clock& clock;
    CallerApps apps;
    // One activity-log line; empty: nothing is logged.
    std::function<QCoro::Task<void>(QString what)> log;
    // Whether the apps behind these tools are UK businesses (postcodes are then checked); empty: no.
    std::function<QCoro::Task<bool>(ToolBindings bindings)> isUkBusiness;
    // Tells the team about a message, booking or order the engine took itself; empty: nobody is told.
    Abilities::TellTeam tellTeam;
    // The server belongs to another app than the one the call is tied to; empty: never.
    std::function<bool(const McpServer& server, const std::optional<QString>& number)> forOtherApp;
    // A customer tool the caller may use; empty: every tool.
    std::function<bool(const McpServer& server, const QString& tool, const std::optional<QString>& number)>
        callerMayUseTool;
};

} // namespace harlune
