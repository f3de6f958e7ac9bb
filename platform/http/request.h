#pragma once

#include "platform/async/cancel_source.h"
#include "platform/http/body_read_error.h"
#include "platform/http/response.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QUrlQuery>

#include <memory>

class QIODevice;

namespace platform::http {

class ResponseStream;

namespace detail {
class Connection;
struct RequestData;
} // namespace detail

// One received request, cheap to copy. Besides what the client sent, it lets the handler answer in
// pieces: startStream()/startEventStream() send the header at once and return a stream for the body;
// takeOver() hands the raw connection to the handler after its own status line and header.
class Request {
public:
    Request();

    const QByteArray& method() const;
    // The request-target as sent, for example "/a%20b?x=1".
    const QByteArray& target() const;
    // The percent-decoded path, for example "/a b".
    const QString& path() const;
    QUrlQuery query() const;
    QString queryValue(const QString& key) const;
    // First field of that name (case-insensitive), empty when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    const HeaderList& headers() const;
    // Cookie value by name from the Cookie fields, empty when absent.
    QString cookie(const QString& name) const;
    // The body received before the handler ran; empty on a route whose handler reads the body itself
    // (RouteOptions::handlerReadsBody) until readBody() has read it.
    const QByteArray& body() const;
    // The whole body, at most `maxBytes` of it. On a route whose handler reads the body this reads it
    // now, bound by the server's body time-outs, and stops at once when the declared length or the bytes
    // that arrive go past `maxBytes` (nothing more is kept). Elsewhere it gives the body already
    // received. Throws BodyReadError (too large, timed out, malformed, client gone); after a failure on a
    // handler-read route the connection closes once the handler has answered. Called again it gives the
    // body already read (against the new limit) or the same failure; called while another call on the
    // same request still waits it fails with std::logic_error.
    QCoro::Task<QByteArray> readBody(qint64 maxBytes) const;
    // body() as JSON; throws HttpError 400 when it is not valid JSON.
    Json json() const;
    // A path parameter of the matched route ("{id}" gives param("id")).
    QString param(const QString& name) const;
    QHostAddress remoteAddress() const;
    quint16 remotePort() const;
    bool isSecure() const;
    // 10 for HTTP/1.0, 11 for HTTP/1.1.
    int httpVersion() const;
    // Cancelled when the connection goes while the handler still runs (its server closing): a handler
    // that waits (a delay, an outside call) passes it on, so that it ends with the server.
    QPointer<CancelSource> cancelSource() const;

    // Sends status and header now (chunked body unless `head` sets Content-Length) and returns the
    // stream for the body. Valid while the handler runs; the stream ends when the handler returns, and
    // the Response the handler returns is then ignored. Returns nullptr when the client is gone or an
    // answer was already started.
    std::shared_ptr<ResponseStream> startStream(const Response& head) const;
    // startStream() for server-sent events (text/event-stream, no caching).
    std::shared_ptr<ResponseStream> startEventStream() const;
    // Writes `rawHead` (the handler's own status line and header fields, ending in an empty line) and
    // gives the connection to the caller, who owns the returned device from then on (delete it with
    // deleteLater()). The server no longer times out, limits or reads it. nullptr when not possible.
    QIODevice* takeOver(const QByteArray& rawHead) const;

private:
    friend class detail::Connection;
    explicit Request(std::shared_ptr<detail::RequestData> data);
    std::shared_ptr<detail::RequestData> _d;
};

} // namespace platform::http
