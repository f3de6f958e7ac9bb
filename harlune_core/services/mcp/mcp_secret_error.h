#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// Stored credentials of an MCP server that cannot be read or written on this computer.
class McpSecretError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

} // namespace harlune
