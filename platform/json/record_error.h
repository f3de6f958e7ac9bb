#pragma once

#include "platform/core/user_error.h"

namespace platform {

// Stored or received data that does not have the shape its record needs (a wrong type, a missing key,
// text that is not JSON). Carries one sentence that names what was wrong.
class RecordError : public UserError {
public:
    using UserError::UserError;
};

} // namespace platform
