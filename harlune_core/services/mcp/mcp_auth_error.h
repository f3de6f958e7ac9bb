#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A sign-in to an outside MCP server that did not succeed; the message is shown to the person.
class McpAuthError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

} // namespace harlune
