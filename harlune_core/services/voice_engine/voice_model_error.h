#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A voice or hearing model that could not be fetched; the message is meant for the owner.
class VoiceModelError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
