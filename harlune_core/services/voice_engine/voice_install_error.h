#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// An install of the voice stack's own software that did not finish; the message names the step.
class VoiceInstallError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
