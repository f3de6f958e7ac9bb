/*
 * Checks the WebSocket fields of an upgrade request and rewrites such a request for the inner
 * server. Neither step keeps state; the check reports the first problem it meets, looking at the
 * key before the version.
 */
#include "platform/http/websocket_handshake.h"

#include "platform/http/request.h"

namespace platform::http::detail {

namespace {

// Takes the first field of that name; nullopt means absent, while a field with a blank value gives
// an empty array.
std::optional<QByteArray> field(const HeaderList& headers, QByteArrayView name) {
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second.trimmed();
    }
    return std::nullopt;
}

Response badRequest(const char* reason) {
    return Response::text(QString::fromLatin1(reason), 400);
}

} // namespace

std::optional<Response> refuseWebSocketHandshake(const HeaderList& headers) {
    const std::optional<QByteArray> key = field(headers, "sec-websocket-key");
    if (!key)
        return badRequest("Missing Sec-WebSocket-Key.");
    // The key is 16 random bytes in base64.
    const auto decoded = QByteArray::fromBase64Encoding(*key, QByteArray::AbortOnBase64DecodingErrors);
    // Sixteen bytes take 24 characters with the == padding, so the length test also turns away a
    // 22-character key without it.
    if (!decoded || decoded.decoded.size() != 16 || key->size() != 24)
        return badRequest("Invalid Sec-WebSocket-Key.");
    const std::optional<QByteArray> version = field(headers, "sec-websocket-version");
    if (!version)
        return badRequest("Missing Sec-WebSocket-Version.");
    if (*version != "13") {
        Response response = Response::text(QStringLiteral("Unsupported WebSocket version."), 426);
        response.setHeader("Sec-WebSocket-Version", "13");
        return response;
    }
    return std::nullopt;
}

QByteArray relayedHandshake(quint64 tag, const Request& request) {
    // Tag 7 gives "GET /7 HTTP/1.1"; the client's own path is not passed on.
    QByteArray out = "GET /" + QByteArray::number(tag) + " HTTP/1.1\r\n";
    for (const auto& header : request.headers())
        out.append(header.first).append(": ").append(header.second).append("\r\n");
    out.append("\r\n");
    return out;
}

} // namespace platform::http::detail
