#pragma once

#include "platform/async/timeout_error.h"

namespace harlune {

// Raised by the engine's callbacks when the turn they belong to was cancelled. It is the engine's form of
// the one cancellation type (platform::CancelledError, which code catches): the tool loop never turns a
// cancellation into a tool result, it leaves every nested run unchanged.
class Cancelled : public platform::CancelledError {
public:
    Cancelled()
        : CancelledError(QStringLiteral("The reply was cancelled.")) {}
    using CancelledError::CancelledError;
};

} // namespace harlune
