#pragma once

#include "harlune_core/services/mcp/mcp_oauth.h"

#include <QString>

#include <chrono>

namespace harlune {

// Opens links in the desktop's browser through `program` (the freedesktop opener by default), each link
// as the program's one argument. A missing opener, or one that fails within `settle`, ends in an
// McpAuthError; an opener still running after `settle` (some wait for the browser they started) is left
// to end on its own.
OpenLink systemBrowser(QString program = QStringLiteral("xdg-open"),
                       std::chrono::milliseconds settle = std::chrono::seconds(5));

} // namespace harlune
