#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// The one refusal of an app's data layer: a sentence shown to a person or read to a caller unchanged.
// The app server answers it with 400 and {"error": message}; the assistants' tools return it as their
// error.
class AppDataError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
