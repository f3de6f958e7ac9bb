#pragma once

#include "harlune_apps/app_server/app_tool.h"
#include "harlune_apps/staff_tools/staff_scope.h"

#include <vector>

namespace harlune {

class AppServer;
struct FieldSpec;
struct TableSpec;

// The tools of a staff member's own assistant, made from the app's layout as it is now and limited to
// the tables the member's rights reach: reading tools for "see", and the changing ones too for "change".
std::vector<AppTool> staffTools(AppServer& server, const StaffScope& scope);

// The fields the staff tools filter and count by (the first match in field order), or none.
// The first "date" field, else the first "datetime" one.
const FieldSpec* staffDayField(const TableSpec& table);
// The first "choice" field whose id is "status".
const FieldSpec* staffStatusField(const TableSpec& table);
// The first "number" field whose id and label speak of guests, people, party, covers or persons.
const FieldSpec* staffPartyField(const TableSpec& table);

} // namespace harlune
