#pragma once

#include "harlune_apps/app_server/app_tool.h"
#include "harlune_model/apps/app_spec.h"

#include <vector>

namespace harlune {

// Whether the table gets the caller tools: a list table the public may add to, with a phone field.
bool offersCallerTools(const TableSpec& table);
// find_my_, change_my_, cancel_my_ and chase_my_ followed by the table id, in that order.
std::vector<AppTool> callerToolSchemas(const AppSpec& spec, const TableSpec& table);
// text_pay_ and check_pay_ of the site's pay table while "pay_online" is "yes" or "only"; none otherwise.
std::vector<AppTool> payToolSchemas(const AppSpec& spec, const TableSpec& table);

} // namespace harlune
