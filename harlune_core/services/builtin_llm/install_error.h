#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// llama.cpp could not be installed; the message tells the owner what to do.
class InstallError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
