#pragma once

#include "harlune_apps/public_mcp/team_access.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

class AppServer;

// Runs one tool of a staff member's team list and answers the text their assistant reads. A member who is
// not a manager gets the staff tools within their rights; a manager the table tools, where a name of the
// manager set runs as a manager tool and leaves an activity-log line unless it only reads (list_, get_).
// Refusals are AppDataErrors with a sentence for the assistant.
QCoro::Task<QString> runTeamTool(AppServer& server, QString name, Json arguments, McpPrincipal principal);

} // namespace harlune
