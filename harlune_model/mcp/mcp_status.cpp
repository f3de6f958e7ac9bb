/*
 * Turns a live state into the word sent out, and a stored word into a state. The two are not
 * inverses: "needsSignIn" goes out, but only "needs_sign_in" is read back.
 */
#include "harlune_model/mcp/mcp_status.h"

namespace harlune {

QString mcpStatusName(McpStatus status) {
    switch (status) {
    // Leaves the switch for the last return, which also answers for a value outside the enum.
    case McpStatus::unknown:
        break;
    case McpStatus::connecting:
        return QStringLiteral("connecting");
    case McpStatus::connected:
        return QStringLiteral("connected");
    case McpStatus::needsSignIn:
        return QStringLiteral("needsSignIn");
    case McpStatus::error:
        return QStringLiteral("error");
    }
    return QStringLiteral("unknown");
}

McpStatus mcpStatusFromStored(const QString& word) {
    if (word == QLatin1String("needs_sign_in"))
        return McpStatus::needsSignIn;
    if (word == QLatin1String("error"))
        return McpStatus::error;
    return McpStatus::unknown;
}

} // namespace harlune
