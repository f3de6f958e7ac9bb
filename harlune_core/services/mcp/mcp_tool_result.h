#pragma once

#include <QString>

namespace harlune {

// What every MCP tool call gives the assistant: the content as text, and whether the tool reported a
// failure (a failure of the tool itself, not of reaching it).
struct McpToolResult {
    bool isError = false;
    QString text;
};

} // namespace harlune
