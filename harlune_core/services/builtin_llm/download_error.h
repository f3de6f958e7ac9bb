#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A model download that did not end with the file in place; the message is meant for the owner.
class DownloadError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
