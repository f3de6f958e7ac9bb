#pragma once

#include "platform/http/request.h"
#include "platform/http/response.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QWebSocket;

namespace platform::http {

// Answers one request. Runs on the event loop; may await. Throw HttpError for a chosen status.
using Handler = std::function<QCoro::Task<Response>(Request)>;
// Receives an upgraded WebSocket (the handler owns it from then on) and the upgrade request. The socket
// reaches the client through the server's guard, so its own peer address and URL are not the client's:
// the Request has those.
using WebSocketHandler = std::function<void(QWebSocket*, Request)>;

// Limits of one WebSocket route. A client breaking them is closed with 1009 (too big) or 1001 (idle).
struct WebSocketOptions {
    // Largest frame and largest message (all frames of a fragmented one) a client may send.
    qint64 maxFrameBytes = 1024 * 1024;
    qint64 maxMessageBytes = 1024 * 1024;
    // Longest time without a byte in either direction.
    std::chrono::milliseconds idleTimeout{60'000};
    // Looks at an upgrade request before it is upgraded: a Response refuses it (answered as it is, for
    // example 401 for a client that has not signed in), nullopt lets it through. Runs on the event loop
    // and may not wait.
    std::function<std::optional<Response>(const Request&)> admit;
};

struct RouteOptions {
    // Overrides ServerLimits::maxBodyBytes for this route, up or down.
    std::optional<qint64> maxBodyBytes;
    // The handler runs as soon as the header is in, before any of the body is read, so it can refuse a
    // request before keeping a byte of it; it reads the body itself with Request::readBody and its own
    // limit (maxBodyBytes does not apply). When it answers without reading the whole body the connection
    // closes after the answer.
    bool handlerReadsBody = false;
};

// Maps method and path to handlers. Patterns are paths whose segments are literal text, "{name}" (one
// segment, available as Request::param("name")) or, as the last segment, "{name...}" (the rest of the
// path, possibly empty). Segments are matched after percent-decoding; the first matching route wins.
// HEAD requests use the GET route and get no body. A path that matches with another method gets 405
// with an Allow field; no match gets 404. A route added with any() takes every method, HEAD included
// (its handler sees the method sent; a HEAD answer still goes out without its body). Routes are added
// before the server listens.
class Router {
public:
    void add(const QByteArray& method, const QString& pattern, Handler handler, RouteOptions options = {});
    void get(const QString& pattern, Handler handler, RouteOptions options = {});
    void post(const QString& pattern, Handler handler, RouteOptions options = {});
    void any(const QString& pattern, Handler handler, RouteOptions options = {});
    void addWebSocket(const QString& pattern, WebSocketHandler handler, WebSocketOptions options = {});

    struct Route {
        // "*" for a route that takes every method.
        QByteArray method;
        QStringList segments;
        bool restParam = false;
        Handler handler;
        WebSocketHandler webSocketHandler;
        RouteOptions options;
        WebSocketOptions webSocketOptions;
    };
    struct Match {
        const Route* route = nullptr;
        QList<QPair<QString, QString>> params;
        // Methods that would have matched the path (for 405), empty when nothing matched at all.
        QByteArray allow;
    };
    Match match(const QByteArray& method, const QStringList& pathSegments) const;

private:
    static bool matchPattern(const Route& route, const QStringList& segments,
                             QList<QPair<QString, QString>>& params);
    void addRoute(Route route, const QString& pattern);

    std::vector<Route> _routes;
};

} // namespace platform::http
