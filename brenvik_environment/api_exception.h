#pragma once

#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QString>

#include <utility>

namespace brenvik {

// The one error of cloud requests. The page shows message(); code() tells the failures apart: the cloud's
// own code, "http_<status>" when the cloud sent none, or a transport code ("timeout", "tls", "connection",
// "client_connection", "client_error") with status 0 when no answer came.
class ApiException : public platform::UserError {
public:
    ApiException(int status, QString code, QString message, Json details = Json::object())
        : platform::UserError(std::move(message))
        , _status(status)
        , _code(std::move(code))
        , _details(details.is_object() ? std::move(details) : Json::object()) {}

    // 0 when no answer came.
    int status() const noexcept { return _status; }
    const QString& code() const noexcept { return _code; }
    // The cloud's whole "error" object (its code, message and every further member); {} otherwise.
    const Json& details() const noexcept { return _details; }

private:
    int _status = 0;
    QString _code;
    Json _details = Json::object();
};

} // namespace brenvik
