#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// An AI choice that cannot be used or kept as asked: no model chosen, a key that cannot be stored safely.
class AiSourceError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

} // namespace harlune
