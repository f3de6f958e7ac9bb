#pragma once

#include "platform/core/user_error.h"

namespace brenvik {

// A failed call to the cloud service: transport failure, time-out, refused status or unreadable answer.
// status is the HTTP status, 0 when no answer arrived.
class ApiException : public platform::UserError {
public:
    ApiException(QString message, int status = 0)
        : platform::UserError(std::move(message))
        , _status(status) {}

    int status() const { return _status; }

private:
    int _status = 0;
};

} // namespace brenvik
