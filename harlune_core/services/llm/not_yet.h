#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// Raised by an approval callback instead of answering, when the action may only run after the owner has
// confirmed it in words. The tool loop answers the model with a fixed instruction.
class NotYet : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
