/*
 * Posts a JSON request to a test caller on this machine's loopback address and turns the outcome
 * into a plain return or a VoiceTestCallerError. The room's name picks the port, and the reply's
 * status and "ok" field together decide success. The coroutine takes its strings by value, so they
 * stay alive while it is suspended.
 */
#include "harlune_ui/state/voice_test_caller.h"

#include "platform/async/timeout_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"

#include <QRegularExpression>

namespace harlune::ui {

namespace {

constexpr quint16 kDefaultTestCallerPort = 8925;

// The answer as an object: blank is empty, anything but a JSON object is its text.
Json testCallerAnswer(const QByteArray& body) {
    if (body.trimmed().isEmpty())
        return Json::object();
    const std::optional<Json> parsed = platform::parseJson(body);
    // An array or a bare number parses too, but the callers look up keys, so it is wrapped as
    // text.
    if (parsed && parsed->is_object())
        return *parsed;
    return Json{{"text", body.toStdString()}};
}

QString refusalText(const Json& answer, int status) {
    // The first key present and not null wins: {"error": null, "msg": "busy"} gives "busy". An
    // empty answer with status 502 gives "error 502".
    for (const char* key : {"error", "msg", "text"}) {
        const auto found = answer.find(key);
        if (found == answer.end() || found->is_null())
            continue;
        return found->is_string() ? platform::toQString(found->get<std::string>())
                                  : platform::dumpJsonQ(*found);
    }
    return QStringLiteral("error %1").arg(status);
}

} // namespace

quint16 voiceTestCallerPort(const QString& room) {
    // The look-ahead stops the digits from being the start of a longer hexadecimal run:
    // "_vt-8931-x" gives 8931, "_vt8931ab" gives no match.
    static const QRegularExpression named(QStringLiteral("_vt[-_:]?(\\d{4,5})(?![0-9a-fA-F])"));
    const QRegularExpressionMatch match = named.match(room);
    if (!match.hasMatch())
        return kDefaultTestCallerPort;
    const int port = match.captured(1).toInt();
    // Five digits can exceed 16 bits, so the range is checked before the cast; 70000 would
    // otherwise wrap to 4464.
    if (port < 1024 || port > 65535)
        return kDefaultTestCallerPort;
    return quint16(port);
}

QCoro::Task<void> askVoiceTestCaller(QString path, QString room, QString by,
                                     std::chrono::milliseconds timeout) {
    const quint16 port = voiceTestCallerPort(room);
    Json body = Json::object();
    body["room"] = platform::toStdString(room);
    if (!by.isEmpty())
        body["by"] = platform::toStdString(by);
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(path));
    request.setHeader("Content-Type", "application/json");
    request.body = QByteArray::fromStdString(platform::dumpJson(body));
    request.timeout = timeout;

    // A client of its own, gone when the request is, whatever the outcome.
    platform::http::HttpClient client;
    platform::http::ClientResponse response;
    try {
        response = co_await client.send(std::move(request));
    } catch (const platform::TimeoutError&) {
        throw VoiceTestCallerError(
            QStringLiteral("the voice test caller didn’t answer on 127.0.0.1:%1").arg(port));
    } catch (const platform::http::ClientError&) {
        throw VoiceTestCallerError(
            QStringLiteral("the voice test caller isn’t running (nothing answers on 127.0.0.1:%1)")
                .arg(port));
    }
    const Json answer = testCallerAnswer(response.body);
    const auto ok = answer.find("ok");
    // Only a boolean false refuses. A 200 with a blank body succeeds, while a 200 with {"ok":
    // false} throws.
    const bool refused = ok != answer.end() && ok->is_boolean() && !ok->get<bool>();
    if (response.status == 200 && !refused)
        co_return;
    throw VoiceTestCallerError(QStringLiteral("the voice test caller said: ") +
                               refusalText(answer, response.status));
}

} // namespace harlune::ui
