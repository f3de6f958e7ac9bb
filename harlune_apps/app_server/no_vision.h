#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A picture was to be read but no model here can see: the menu reader throws it so the page can offer
// pasting the menu as text instead.
class NoVision : public platform::UserError {
public:
    NoVision()
        : UserError(QStringLiteral("No model here can read pictures.")) {}
    using UserError::UserError;
};

} // namespace harlune
