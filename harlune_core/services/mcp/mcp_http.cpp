/*
 * Sends MCP requests over HTTP and turns the client's exceptions into MCP ones. open returns an
 * answer for any status but 401, so callers must check the status themselves before they read the
 * stream. StreamDeadline then limits the time spent on the body, as discard shows.
 */
#include "harlune_core/services/mcp/mcp_http.h"

#include "harlune_core/services/mcp/mcp_error.h"
#include "platform/async/timeout_error.h"
#include "platform/http/client_error.h"

namespace harlune::mcphttp {

// The first field with that name wins. A missing one gives a null array, which open relies on to
// report that no challenge was sent.
QByteArray Answer::header(const QByteArray& name) const {
    for (const auto& field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return {};
}

// Call this after the standard headers are set; a later setHeader of the same name would replace
// the extra one.
void addHeaders(platform::http::ClientRequest& request, const McpHeaders& extra) {
    for (auto field = extra.cbegin(); field != extra.cend(); ++field)
        request.setHeader(field.key().toUtf8(), field.value().toUtf8());
    if (!extra.isEmpty())
        request.carriesCredentials = true;
}

QString closedMessage() {
    return QStringLiteral("The connection to the server was closed.");
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const auto defaultPort = [](const QUrl& url) { return url.scheme() == u"https" ? 443 : 80; };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

QCoro::Task<Answer> open(platform::http::HttpClient& client, platform::http::ClientRequest request,
                         std::chrono::milliseconds idleTimeout) {
    Answer answer;
    try {
        answer.stream = co_await client.openStream(std::move(request), idleTimeout);
        answer.status = answer.stream->status();
        answer.headers = answer.stream->headers();
    } catch (const platform::http::HttpStatusError& error) {
        answer.status = error.status();
        answer.headers = error.headers();
        answer.errorBody = error.body();
    } catch (const platform::CancelledError&) {
        throw McpError(closedMessage());
    } catch (const platform::UserError& error) {
        // Time-outs and failed connections: the client's own sentence, as an MCP failure.
        throw McpError(error.message());
    }
    // This stays outside the try block: McpNeedsAuth is a UserError, and the last handler would
    // turn it into a plain McpError.
    if (answer.status == 401) {
        const QByteArray challenge = answer.header("www-authenticate");
        throw McpNeedsAuth(challenge.isNull() ? std::nullopt
                                              : std::optional<QString>(QString::fromUtf8(challenge)));
    }
    co_return answer;
}

StreamDeadline::StreamDeadline(platform::http::ClientStream* stream, std::chrono::milliseconds limit) {
    _timer.setSingleShot(true);
    // With the stream as context object, Qt drops the connection when the stream is destroyed, so
    // a late time-out cannot cancel a dead stream.
    QObject::connect(&_timer, &QTimer::timeout, stream, [this, stream] {
        // Set before the cancel, so that a reader woken by it can already tell a time-out from a
        // closed transport.
        _expired = true;
        stream->cancel();
    });
    _timer.start(limit);
}

QCoro::Task<void> discard(std::unique_ptr<platform::http::ClientStream> stream,
                          std::chrono::milliseconds limit) {
    if (!stream)
        co_return;
    // Declared after the stream it points to, so it is destroyed first.
    StreamDeadline deadline(stream.get(), limit);
    try {
        while (co_await stream->nextChunk()) {
        }
    } catch (const platform::UserError&) {
        // The body was not wanted; a broken or endless one changes nothing.
    }
}

} // namespace harlune::mcphttp
