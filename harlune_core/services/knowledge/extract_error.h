#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// Why a document's text could not be read; the knowledge store keeps the sentence as the file's error.
class ExtractError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

} // namespace harlune
