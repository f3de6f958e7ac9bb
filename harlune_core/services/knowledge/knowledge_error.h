#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A knowledge source or upload that cannot be handled, with one sentence saying why.
class KnowledgeError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

} // namespace harlune
