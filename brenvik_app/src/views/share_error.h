#pragma once

#include "platform/core/user_error.h"

namespace brenvik {

/** @brief Sharing failed: the file could not be made or nothing on this computer takes it. */
class ShareError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

} // namespace brenvik
