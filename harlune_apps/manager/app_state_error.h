#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// An apps-manager operation asked of an app in a state that does not allow it ("No such app.").
class AppStateError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

} // namespace harlune
