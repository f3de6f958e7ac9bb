#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A refusal of the local SIP gateway's control API: the gateway's own "error" text, or the status it
// answered with when it gave none.
class SipGatewayError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
