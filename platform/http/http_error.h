#pragma once

#include "platform/core/user_error.h"

namespace platform::http {

// Thrown by a route handler to answer with a status other than 500; the message becomes the plain-text
// body. Any other exception a handler lets escape is logged and answered 500 without details.
class HttpError : public UserError {
public:
    HttpError(int status, QString message)
        : UserError(std::move(message))
        , _status(status) {}

    int status() const noexcept { return _status; }

private:
    int _status = 500;
};

} // namespace platform::http
