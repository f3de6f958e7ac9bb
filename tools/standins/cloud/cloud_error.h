#pragma once

#include "platform/http/response.h"
#include "platform/json/json.h"

#include <QString>

#include <exception>
#include <string>

namespace cloud_standin {

// A refusal in the cloud's own form: status, a code word, a sentence and any further members of the
// "error" object. Route code throws it; the server turns it into the answer.
class CloudError : public std::exception {
public:
    CloudError(int status, QString code, QString message, Json extra = Json::object());

    int status() const { return _status; }
    const QString& code() const { return _code; }
    const QString& message() const { return _message; }
    const Json& extra() const { return _extra; }
    const char* what() const noexcept override { return _what.c_str(); }

    platform::http::Response response() const;

private:
    int _status = 400;
    QString _code;
    QString _message;
    Json _extra;
    std::string _what;
};

// {"error": {"code", "message", ...extra}} with that status.
platform::http::Response errorResponse(int status, const QString& code, const QString& message,
                                       const Json& extra = Json::object());

// The refusals several routes share.
CloudError badRequest(const QString& message, const char* field = nullptr);
CloudError unauthorized();
CloudError tokenExpired();
CloudError forbidden();
CloudError notFound();

} // namespace cloud_standin
