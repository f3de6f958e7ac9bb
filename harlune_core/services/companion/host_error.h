#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A companion request the host computer refused or failed, with the sentence to show.
class HostError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

} // namespace harlune
