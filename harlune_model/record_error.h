#pragma once

#include "platform/user_error.h"

namespace harlune {

// Stored or received data that does not have the shape its record needs (a wrong type, a missing key,
// text that is not JSON). Carries one sentence that names what was wrong.
class RecordError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

} // namespace harlune
