#pragma once

#include "harlune_model/apps/app_spec.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace harlune {

class CallerAppBindings;
class McpSecretBox;
class McpServer;

// What the caller tool rules take from elsewhere: the box that opens MCP servers' secrets, and the
// apps' own judgement of which tables take bookings and which take orders (ids, in spec order).
struct CallerToolDeps {
    std::function<const McpSecretBox*()> secrets{};
    std::function<std::vector<std::string>(const AppSpec&)> bookingTables{};
    std::function<std::vector<std::string>(const AppSpec&)> orderTables{};
};

// Which of a business app's customer tools and which MCP servers a caller's turn may use, by the app skills
// and the app binding of the agent answering that caller. The rules keep no state: they read the bindings
// anew for every tool list, so a change of agent takes effect with the next one.
class CallerToolRules {
public:
    CallerToolRules(const CallerAppBindings& bindings, CallerToolDeps deps);

    // False for a customer tool of an app that the answering agent's app skills do not cover. A number
    // without app skills is not limited.
    bool callerMayUseTool(const McpServer& server, const QString& tool,
                          const std::optional<QString>& number) const;
    // Whether one app skill kind covers a tool of the app.
    bool kindAllows(const AppSpec& spec, const QString& kind, const QString& tool) const;
    // True for a business app's server when the caller's call (or the scenario run) is bound to another app.
    bool serverNotForCaller(const McpServer& server, const std::optional<QString>& number) const;

private:
    // The server's secret; none when it cannot be opened.
    std::optional<Json> secretOf(const McpServer& server) const;
    bool takesBookingsOrOrders(const AppSpec& spec, const std::string& table) const;

    const CallerAppBindings& _bindings;
    CallerToolDeps _deps;
};

} // namespace harlune
