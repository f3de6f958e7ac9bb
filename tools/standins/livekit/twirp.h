#pragma once

#include "platform/http/response.h"
#include "platform/json/json.h"

#include <QString>

#include <exception>
#include <string>

namespace standin {

// A twirp failure: code ("invalid_argument", "not_found", ...), message and optional string metadata.
// Handlers throw it; the route turns it into twirp's JSON error with the code's HTTP status.
class TwirpError : public std::exception {
public:
    TwirpError(QString code, QString msg, Json meta = Json::object());
    const char* what() const noexcept override { return _what.c_str(); }
    const QString& code() const { return _code; }
    const QString& msg() const { return _msg; }
    platform::http::Response response() const;

private:
    QString _code;
    QString _msg;
    Json _meta;
    std::string _what;
};

// The HTTP status twirp gives an error code.
int twirpStatus(const QString& code);

// A protobuf-JSON message with every field name in its proto spelling (snake_case), whether it came as
// "sip_trunk_id" or "sipTrunkId". Keys inside map fields (headers, attributes) are left as sent.
Json protoNames(const Json& message);

// Text, list of texts and map of texts read from a message field; wrong types are invalid_argument.
QString textField(const Json& message, const char* name);
QStringList textListField(const Json& message, const char* name);
Json textMapField(const Json& message, const char* name);

} // namespace standin
