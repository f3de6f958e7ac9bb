#pragma once

#include "harlune_apps/staff_tools/staff_scope.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

class AppServer;

// Runs one staff tool for the member of `scope` and answers the text the model reads. A tool outside the
// member's catalogue as it stands now is refused, so a right taken away ends at once. Refusals are
// AppDataErrors with a sentence for the model; changes are recorded as made by "Assistant for <name>".
QCoro::Task<QString> runStaffTool(AppServer& server, QString name, Json arguments, StaffScope scope);

} // namespace harlune
