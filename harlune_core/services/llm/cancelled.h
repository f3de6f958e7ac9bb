#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// Raised by the engine's callbacks when the turn they belong to was cancelled. The tool loop never turns
// it into a tool result: it leaves every nested run unchanged.
class Cancelled : public platform::UserError {
public:
    Cancelled()
        : UserError(QStringLiteral("The reply was cancelled.")) {}
    using UserError::UserError;
};

} // namespace harlune
