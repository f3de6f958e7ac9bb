#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A marketing text that could not be written: one sentence for the owner, answered as
// 503 {"error": sentence}.
class MarketingAiError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
