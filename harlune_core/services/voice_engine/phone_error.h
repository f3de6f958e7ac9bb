#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A refusal of the phone service (calls, trunks, line set-ups, Twilio), with one sentence for people.
class PhoneError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
