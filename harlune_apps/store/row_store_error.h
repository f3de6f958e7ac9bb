#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A record operation the row store refuses before touching the database: a nested transaction, a field
// name that is not plain, a transaction store used after its transaction ended. Database failures stay
// DbError.
class RowStoreError : public platform::UserError {
public:
    using UserError::UserError;
};

} // namespace harlune
