#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A step of building an app (or asking the model for JSON) could not finish; the sentence is shown to
// the owner.
class BuildError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

} // namespace harlune
