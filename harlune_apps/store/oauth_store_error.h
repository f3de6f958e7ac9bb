#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A record the OAuth store refuses to keep (an unknown kind, a token not in hashed form, data that is not
// one JSON object). Database failures stay DbError.
class OAuthStoreError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
