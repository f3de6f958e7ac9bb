/*
 * Builds twirp error responses and reads request fields that may be missing or mistyped. A
 * TwirpError carries a code, which twirpStatus maps to an HTTP status when response() writes the
 * JSON reply. Request bodies go through protoNames first, so the field readers look up one
 * snake_case spelling only. Those readers treat a missing field and an explicit null alike, and
 * throw invalid_argument for a wrong type.
 */
#include "tools/standins/livekit/twirp.h"

#include <QSet>

namespace standin {

// The parameters are moved from, so _what is built from the members _code and _msg. It is declared
// after them in the class and therefore initialised after them; what() points into it.
TwirpError::TwirpError(QString code, QString msg, Json meta)
    : _code(std::move(code))
    , _msg(std::move(msg))
    , _meta(std::move(meta))
    , _what(platform::toStdString(_code + QStringLiteral(": ") + _msg)) {}

platform::http::Response TwirpError::response() const {
    Json body{{"code", platform::toStdString(_code)}, {"msg", platform::toStdString(_msg)}};
    if (!_meta.empty())
        body["meta"] = _meta;
    return platform::http::Response::json(body, twirpStatus(_code));
}

int twirpStatus(const QString& code) {
    static const QMap<QString, int> statuses{{"canceled", 408},
                                             {"invalid_argument", 400},
                                             {"malformed", 400},
                                             {"deadline_exceeded", 408},
                                             {"not_found", 404},
                                             {"bad_route", 404},
                                             {"already_exists", 409},
                                             {"permission_denied", 403},
                                             {"unauthenticated", 401},
                                             {"resource_exhausted", 429},
                                             {"failed_precondition", 412},
                                             {"aborted", 409},
                                             {"out_of_range", 400},
                                             {"unimplemented", 501},
                                             {"internal", 500},
                                             {"unavailable", 503},
                                             {"dataloss", 500}};
    // A code that is not in the table counts as a server failure and gives 500.
    return statuses.value(code, 500);
}

namespace {

// Fields whose values are maps keyed by outside text, in their proto spelling.
const QSet<QString>& mapFields() {
    static const QSet<QString> fields{"headers",    "headers_to_attributes",  "attributes_to_headers",
                                      "attributes", "participant_attributes", "metadata_map"};
    return fields;
}

// Puts an underscore before each capital and lowers it: "sipTrunkId" becomes "sip_trunk_id", while
// a name already in snake_case comes out unchanged.
QString snakeCase(const QString& name) {
    QString out;
    for (const QChar c : name) {
        if (c.isUpper()) {
            out += u'_';
            out += c.toLower();
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

Json protoNames(const Json& message) {
    if (message.is_array()) {
        Json out = Json::array();
        for (const Json& item : message)
            out.push_back(protoNames(item));
        return out;
    }
    if (!message.is_object())
        return message;
    Json out = Json::object();
    for (auto it = message.begin(); it != message.end(); ++it) {
        const QString name = snakeCase(platform::toQString(it.key()));
        // The lookup uses the converted name, so "headersToAttributes" is recognised too. Its
        // value is copied whole, because a header key such as "X-Call" would otherwise turn into
        // "_x-_call"; other values are converted at every depth.
        out[platform::toStdString(name)] = mapFields().contains(name) ? it.value() : protoNames(it.value());
    }
    return out;
}

// Gives an empty string for a missing or null field, so a caller that needs text has to test
// isEmpty() itself.
QString textField(const Json& message, const char* name) {
    const Json value = message.value(name, Json());
    if (value.is_null())
        return {};
    if (!value.is_string())
        throw TwirpError("invalid_argument", QStringLiteral("%1 must be a string").arg(QLatin1String(name)));
    return platform::toQString(value.get<std::string>());
}

QStringList textListField(const Json& message, const char* name) {
    const Json value = message.value(name, Json());
    QStringList out;
    if (value.is_null())
        return out;
    if (!value.is_array())
        throw TwirpError("invalid_argument", QStringLiteral("%1 must be a list").arg(QLatin1String(name)));
    for (const Json& item : value) {
        if (!item.is_string())
            throw TwirpError("invalid_argument",
                             QStringLiteral("%1 must hold strings").arg(QLatin1String(name)));
        out.append(platform::toQString(item.get<std::string>()));
    }
    return out;
}

Json textMapField(const Json& message, const char* name) {
    const Json value = message.value(name, Json());
    if (value.is_null())
        return Json::object();
    bool ok = value.is_object();
    // When the value is not an object, ok is already false and the loop never runs. Otherwise it
    // stops at the first entry that is not a string; an empty object passes.
    for (auto it = value.begin(); ok && it != value.end(); ++it)
        ok = it.value().is_string();
    if (!ok)
        throw TwirpError("invalid_argument",
                         QStringLiteral("%1 must map strings to strings").arg(QLatin1String(name)));
    return value;
}

} // namespace standin
