#include "tools/standins/cloud/cloud_error.h"

namespace cloud_standin {

// The last initialiser reads the member _code, because the parameter has been moved from by then;
// _code must stay declared before _what. An extra that is not an object becomes an empty one, so
// it cannot break the loop over its items.
CloudError::CloudError(int status, QString code, QString message, Json extra)
    : _status(status)
    , _code(std::move(code))
    , _message(std::move(message))
    , _extra(extra.is_object() ? std::move(extra) : Json::object())
    , _what(std::to_string(status) + " " + _code.toStdString()) {}

platform::http::Response CloudError::response() const {
    return errorResponse(_status, _code, _message, _extra);
}

platform::http::Response errorResponse(int status, const QString& code, const QString& message,
                                       const Json& extra) {
    Json error = Json::object();
    error["code"] = platform::toStdString(code);
    error["message"] = platform::toStdString(message);
    for (const auto& [key, value] : extra.items()) {
        // An extra member cannot replace the code or the message.
        if (key != "code" && key != "message")
            error[key] = value;
    }
    platform::http::Response response =
        platform::http::Response::json(Json{{"error", std::move(error)}}, status);
    response.setHeader("Cache-Control", "no-store");
    return response;
}

CloudError badRequest(const QString& message, const char* field) {
    Json extra = Json::object();
    // With a null field the answer has no "field" member at all.
    if (field)
        extra["field"] = field;
    return CloudError(400, QStringLiteral("invalid_request"), message, std::move(extra));
}

CloudError unauthorized() {
    return CloudError(401, QStringLiteral("unauthorized"), QStringLiteral("Please sign in again."));
}

CloudError tokenExpired() {
    return CloudError(401, QStringLiteral("token_expired"),
                      QStringLiteral("Your session has expired. Please sign in again."));
}

CloudError forbidden() {
    return CloudError(403, QStringLiteral("forbidden"), QStringLiteral("You don't have access to this."));
}

CloudError notFound() {
    return CloudError(404, QStringLiteral("not_found"), QStringLiteral("That wasn't found."));
}

} // namespace cloud_standin
