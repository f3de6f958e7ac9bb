/*
 * Keeps a bounded list of received requests as JSON, masking secrets before anything is stored.
 * record() and recordFrame() build an entry, number it and drop the oldest ones over capacity;
 * setStatus() later fills in the outcome by that number. All masking rests on isSecretName(),
 * applied to header names, query keys and body members alike.
 */
#include "tools/standins/cloud/control/request_log.h"

#include <QUrlQuery>

#include <array>

namespace cloud_standin {

namespace {

constexpr auto kMasked = "***";

// An array of [name, value] pairs rather than an object, so repeated headers and their order
// survive. Names are lower-cased, so readers of the log can compare them directly.
Json maskedHeaders(const platform::http::HeaderList& headers) {
    Json out = Json::array();
    for (const auto& [name, value] : headers) {
        const QString lowered = QString::fromLatin1(name).toLower();
        const QString shown =
            isSecretName(lowered) ? QString::fromLatin1(kMasked) : QString::fromLatin1(value);
        out.push_back(Json::array({lowered.toStdString(), shown.toStdString()}));
    }
    return out;
}

// Keys are decoded before the name test, so "%74oken" is seen as "token". A key that occurs twice
// keeps its last value.
Json maskedQuery(const QUrlQuery& query) {
    Json out = Json::object();
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        out[key.toStdString()] = isSecretName(key) ? std::string(kMasked) : value.toStdString();
    return out;
}

} // namespace

bool isSecretName(const QString& name) {
    static const std::array<QLatin1StringView, 7> parts = {
        QLatin1StringView("token"), QLatin1StringView("password"), QLatin1StringView("secret"),
        QLatin1StringView("code"),  QLatin1StringView("verifier"), QLatin1StringView("totp"),
        QLatin1StringView("ticket")};
    const QString lowered = name.toLower();
    if (lowered == u"authorization" || lowered == u"proxy-authorization" || lowered.contains(u"cookie"))
        return true;
    // The two passwords of a password change.
    if (lowered == u"current" || lowered == u"new")
        return true;
    // A device's one-time setup link ("setup_url", "setupUrl", "setup_link").
    if (lowered.startsWith(u"setup_url") || lowered.startsWith(u"setupurl") ||
        lowered.startsWith(u"setup_link"))
        return true;
    // Matches anywhere in the name: "refreshToken" is caught by "token", but "postcode" is masked
    // too, by "code".
    for (const QLatin1StringView part : parts) {
        if (lowered.contains(part))
            return true;
    }
    return false;
}

// A secret name hides its whole value, objects and arrays included. {"user": {"password": "x",
// "age": 3}} becomes {"user": {"password": "***", "age": 3}}. Array elements have no name of their
// own, so a plain text in a list is kept unless the list itself sits under a secret name.
Json maskSecrets(const Json& value) {
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            out[it.key()] =
                isSecretName(QString::fromStdString(it.key())) ? Json(kMasked) : maskSecrets(it.value());
        }
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& element : value)
            out.push_back(maskSecrets(element));
        return out;
    }
    return value;
}

qint64 RequestLog::record(const platform::http::Request& request) {
    Json entry = {{"method", request.method().toStdString()},
                  {"path", request.path().toStdString()},
                  {"query", maskedQuery(request.query())},
                  {"headers", maskedHeaders(request.headers())}};
    const QByteArray& body = request.body();
    const std::optional<Json> parsed = body.isEmpty() ? std::nullopt : platform::parseJson(body);
    // A body that is not JSON is not kept at all: its secrets could not be found in it.
    entry["body"] = parsed ? maskSecrets(*parsed) : Json(nullptr);
    // The size tells a request without a body (0) from one whose body was dropped as not being
    // JSON, since "body" is null for both.
    entry["bodyBytes"] = body.size();
    entry["status"] = 0;
    entry["micros"] = 0;
    // A running number rather than an index, because dropping entries from the front shifts the
    // positions.
    const qint64 number = _next++;
    _entries.push_back({number, std::move(entry)});
    while (_entries.size() > kCapacity)
        _entries.pop_front();
    return number;
}

void RequestLog::recordFrame(const QString& path, const Json& frame, std::size_t bytes) {
    Json entry = {{"method", "RPC"},
                  {"path", path.toStdString()},
                  {"query", Json::object()},
                  {"headers", Json::array()},
                  {"body", maskSecrets(frame)},
                  {"bodyBytes", bytes},
                  {"status", 0},
                  {"micros", 0}};
    // Takes a number as well but does not return it, so the status and time of a frame stay 0.
    _entries.push_back({_next++, std::move(entry)});
    while (_entries.size() > kCapacity)
        _entries.pop_front();
}

void RequestLog::setStatus(qint64 number, int status, qint64 micros) {
    // Searched from the newest entry, as the one being answered is usually near the end. A number
    // already dropped or cleared is ignored.
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
        if (it->number == number) {
            it->json["status"] = status;
            it->json["micros"] = micros;
            return;
        }
    }
}

// _next is left running: a request still being answered can then not write its status into an
// entry recorded after the clear.
void RequestLog::clear() {
    _entries.clear();
}

Json RequestLog::toJson() const {
    Json list = Json::array();
    for (const Entry& entry : _entries)
        list.push_back(entry.json);
    return Json{{"requests", std::move(list)}};
}

} // namespace cloud_standin
