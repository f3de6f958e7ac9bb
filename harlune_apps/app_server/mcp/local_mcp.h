#pragma once

#include "harlune_apps/app_server/app_tool.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace harlune {

class AppServer;

// The owner's tools the manager endpoint offers after the table tools. Both empty until the owner tools
// are built into the program; the endpoint then offers none, and an owner tool name is refused.
struct OwnerToolSet {
    std::function<std::vector<AppTool>(AppServer& server)> tools{};
    // One call's answer text; a refusal is an AppDataError.
    std::function<QCoro::Task<QString>(AppServer& server, QString name, Json arguments)> run{};
    // The answer as observers may see it (a new member's password taken out); the answer itself when empty.
    std::function<QString(const QString& name, const QString& answer)> forObservers{};
};

// The owner tools of this program, for the manager endpoint.
OwnerToolSet ownerTools();

// The names that go to the owner's tools on the manager endpoint, in their order.
const QStringList& ownerToolNames();

// Serves the engine assistant's endpoints of the server: "/mcp/manager" (with the manager PIN) with the
// manager table tools and the owner's tools, every other "/mcp" path with the plain table tools. JSON-RPC
// over one POST per message; nothing is kept between requests.
void installLocalMcp(AppServer& server, OwnerToolSet owner = {});

} // namespace harlune
