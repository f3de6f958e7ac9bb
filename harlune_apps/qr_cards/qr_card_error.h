#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A QR card request that cannot be met as asked (a link too long for any code, a design value of the
// wrong kind): one sentence for the owner, answered as 400 {"error": sentence}.
class QrCardError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
