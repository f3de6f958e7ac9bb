#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A refused offer, code, points change or loyalty setting: one sentence for the owner or customer,
// answered as 400 {"error": sentence}.
class OfferError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
