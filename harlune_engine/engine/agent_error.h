#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// An agent operation that could not be done, with the sentence for the owner.
class AgentError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
