#include "harlune_apps/public_mcp/team_tool_runner.h"

#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/mcp/data_tool_runner.h"
#include "harlune_apps/app_server/mcp/data_tools.h"
#include "harlune_apps/public_mcp/public_site.h"
#include "harlune_apps/staff_tools/staff_tool_runner.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace harlune {

namespace {

bool inManagerSet(AppServer& server, const QString& name) {
    const std::vector<AppTool> tools = dataTools(server.data, true);
    return std::any_of(tools.begin(), tools.end(),
                       [&name](const AppTool& tool) { return tool.name == name; });
}

} // namespace

QCoro::Task<QString> runTeamTool(AppServer& server, QString name, Json arguments, McpPrincipal principal) {
    if (!principal.manages) {
        // A member always comes with their scope; without one they reach nothing.
        StaffScope scope = principal.scope.value_or(StaffScope{});
        const QString answer =
            co_await runStaffTool(server, std::move(name), std::move(arguments), std::move(scope));
        co_return answer;
    }
    const bool manager = inManagerSet(server, name);
    const QString answer = co_await runDataTool(server, name, std::move(arguments), manager);
    // A manager's changes through an outside assistant are worth a line; what only reads is not.
    if (manager && !name.startsWith(QLatin1String("list_")) && !name.startsWith(QLatin1String("get_")))
        publicNote(server, principal.name + QStringLiteral(" used ") + name +
                               QStringLiteral(" through an AI assistant"));
    co_return answer;
}

} // namespace harlune
