#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// The embedding model could not turn texts into vectors: it is in its down window, refused the request or
// answered something that holds no vectors. Time-outs arrive as platform::TimeoutError instead.
class EmbedError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
