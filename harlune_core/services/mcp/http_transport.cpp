#include "harlune_core/services/mcp/http_transport.h"

#include "harlune_core/services/mcp/event_lines.h"
#include "harlune_core/services/mcp/json_rpc.h"
#include "harlune_core/services/mcp/mcp_error.h"
#include "platform/async/timeout_error.h"
#include "platform/http/client_error.h"

#include <QStringDecoder>

namespace harlune {

namespace {

bool validUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

QString errorStatusMessage(int status, const QByteArray& body) {
    QString message = QStringLiteral("Server said %1").arg(status);
    if (!body.isEmpty())
        message += QStringLiteral(": ") + QString::fromUtf8(body).left(200);
    return message;
}

// The reply in a JSON body: the first element of a batch with our id, or a lone object whatever its id.
std::optional<Json> replyInBody(const Json& body, qint64 id) {
    if (body.is_array()) {
        for (const Json& element : body) {
            if (jsonrpc::idOf(element) == id)
                return element;
        }
        return std::nullopt;
    }
    if (body.is_object())
        return body;
    return std::nullopt;
}

} // namespace

HttpTransport::HttpTransport(QUrl url, McpHeaders headers, McpLimits limits)
    : _url(std::move(url))
    , _headers(std::move(headers))
    , _limits(limits) {}

HttpTransport::~HttpTransport() {
    _closing.cancel();
}

platform::http::ClientRequest HttpTransport::baseRequest(QByteArray method) const {
    platform::http::ClientRequest request;
    request.method = std::move(method);
    request.url = _url;
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "application/json, text/event-stream");
    if (_initialized)
        request.setHeader("MCP-Protocol-Version", jsonrpc::protocolVersion);
    if (_sessionId)
        request.setHeader("Mcp-Session-Id", _sessionId->toUtf8());
    mcphttp::addHeaders(request, _headers);
    return request;
}

QCoro::Task<mcphttp::Answer> HttpTransport::post(const Json& message) {
    if (_closing.isCancelled())
        throw McpError(mcphttp::closedMessage());
    platform::http::ClientRequest request = baseRequest("POST");
    request.body = QByteArray::fromStdString(platform::dumpJson(message));
    request.timeout = _limits.postHead;
    request.cancel = &_closing;
    mcphttp::Answer answer = co_await mcphttp::open(_client, std::move(request), _limits.postBody);
    const QByteArray session = answer.header("mcp-session-id");
    if (!session.isEmpty())
        _sessionId = QString::fromUtf8(session);
    co_return answer;
}

QCoro::Task<Json> HttpTransport::request(QString method, Json params) {
    // Keeps this transport alive while the request runs, when it is shared.
    const std::shared_ptr<McpTransport> self = weak_from_this().lock();
    const qint64 id = ++_nextId;
    mcphttp::Answer answer = co_await post(jsonrpc::request(id, method, std::move(params)));
    if (answer.status == 404 && _sessionId)
        throw McpError(QStringLiteral("The server ended the session. Connect again."));
    if (answer.status >= 400)
        throw McpError(errorStatusMessage(answer.status, answer.errorBody));
    const std::optional<Json> reply = co_await readReply(answer, id, method);
    if (!reply)
        throw McpError(QStringLiteral("No reply from the server for %1.").arg(method));
    co_return jsonrpc::resultOf(*reply);
}

QCoro::Task<std::optional<Json>> HttpTransport::readReply(mcphttp::Answer& answer, qint64 id,
                                                          QString method) {
    if (!answer.stream) {
        // A status below 200 or between 300 and 399 that was not followed: its body is all there is.
        std::optional<Json> body = platform::parseJson(answer.errorBody);
        co_return body ? replyInBody(*body, id) : std::nullopt;
    }
    platform::http::ClientStream* stream = answer.stream.get();
    // The body of the answer has its own time-out: a server may keep it open without ever replying.
    mcphttp::StreamDeadline deadline(stream, _limits.postBody);
    const bool eventStream = answer.header("content-type").contains("text/event-stream");
    EventLines events(_limits.maxMessageBytes);
    QByteArray body;
    try {
        while (std::optional<QByteArray> chunk = co_await stream->nextChunk()) {
            if (!eventStream) {
                if (body.size() + chunk->size() > _limits.maxMessageBytes)
                    throw McpError(QStringLiteral("The server's answer to %1 is too large.").arg(method));
                body.append(*chunk);
                continue;
            }
            for (const EventLines::Event& event : events.feed(*chunk)) {
                if (event.tooLarge)
                    throw McpError(QStringLiteral("The server's answer to %1 is too large.").arg(method));
                if (!validUtf8(event.data))
                    throw McpError(
                        QStringLiteral("The server's answer to %1 is not valid UTF-8.").arg(method));
                std::optional<Json> message = platform::parseJson(event.data);
                // Notifications and requests of the server share the stream; only our reply ends it.
                if (message && message->is_object() && jsonrpc::idOf(*message) == id)
                    co_return std::move(*message);
            }
        }
    } catch (const platform::CancelledError&) {
        if (deadline.expired())
            throw McpError(QStringLiteral("No reply for %1.").arg(method));
        throw McpError(mcphttp::closedMessage());
    } catch (const McpError&) {
        throw;
    } catch (const platform::UserError& error) {
        // The answer broke off or went silent.
        throw McpError(error.message());
    }
    // An empty body (a server that only accepted the message) holds no reply, like JSON null.
    if (eventStream || body.trimmed().isEmpty())
        co_return std::nullopt;
    if (!validUtf8(body))
        throw McpError(QStringLiteral("The server's answer to %1 is not valid UTF-8.").arg(method));
    std::optional<Json> parsed = platform::parseJson(body);
    if (!parsed)
        throw McpError(QStringLiteral("The server's answer to %1 is not JSON.").arg(method));
    co_return replyInBody(*parsed, id);
}

QCoro::Task<void> HttpTransport::notify(QString method, Json params) {
    const std::shared_ptr<McpTransport> self = weak_from_this().lock();
    mcphttp::Answer answer = co_await post(jsonrpc::notification(method, std::move(params)));
    co_await mcphttp::discard(std::move(answer.stream), _limits.postBody);
}

QCoro::Task<void> HttpTransport::close() {
    const std::shared_ptr<McpTransport> self = weak_from_this().lock();
    _closing.cancel();
    if (!_sessionId)
        co_return;
    platform::http::ClientRequest request = baseRequest("DELETE");
    request.timeout = _limits.closeSession;
    try {
        // Only the head matters; the body is dropped unread with the answer.
        co_await mcphttp::open(_client, std::move(request), _limits.closeSession);
    } catch (...) {
        // The server may be gone already; the session ends with it.
    }
}

} // namespace harlune
