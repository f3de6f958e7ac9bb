#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A card payment that cannot be made; the message is the sentence the customer sees.
class PaymentError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
