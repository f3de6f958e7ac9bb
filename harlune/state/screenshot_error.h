#pragma once

#include "platform/core/user_error.h"

namespace harlune::desk {

// A screenshot whose file could not be read or removed.
class ScreenshotError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

} // namespace harlune::desk
