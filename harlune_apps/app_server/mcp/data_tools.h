#pragma once

#include "harlune_apps/app_server/app_tool.h"

#include <vector>

namespace harlune {

class AppData;

// The table tools of an app, made from its layout and site settings as they are now (no record is read).
// The plain set is the customer-facing one; the manager set complements it, so the two never share a name.
std::vector<AppTool> dataTools(AppData& data, bool manager);

} // namespace harlune
