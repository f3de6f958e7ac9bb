/*
 * Keeps routes in the order they were added and finds the first that fits a method and path. The
 * public add functions each fill a Route and pass it to addRoute, which splits the pattern; match
 * then tries matchPattern on one route after another. A Match points into the router's own list,
 * so adding a route afterwards can leave that pointer dangling.
 */
#include "platform/http/router.h"

namespace platform::http {

namespace {
const QByteArray kAnyMethod = QByteArrayLiteral("*");
}

void Router::addRoute(Route route, const QString& pattern) {
    QStringList segments = pattern.split(u'/');
    // Only the empty piece before the leading slash goes: "/" keeps one empty segment, and "/a/"
    // keeps a trailing one that sets it apart from "/a". Paths given to match must be split the
    // same way.
    if (!segments.isEmpty() && segments.first().isEmpty())
        segments.removeFirst();
    if (!segments.isEmpty() && segments.last().startsWith(u'{') && segments.last().endsWith(u"...}")) {
        route.restParam = true;
    }
    route.segments = segments;
    _routes.push_back(std::move(route));
}

void Router::add(const QByteArray& method, const QString& pattern, Handler handler, RouteOptions options) {
    Route route;
    // match compares methods exactly, so they are stored in upper case.
    route.method = method.toUpper();
    route.handler = std::move(handler);
    route.options = options;
    addRoute(std::move(route), pattern);
}

void Router::get(const QString& pattern, Handler handler, RouteOptions options) {
    add("GET", pattern, std::move(handler), options);
}

void Router::post(const QString& pattern, Handler handler, RouteOptions options) {
    add("POST", pattern, std::move(handler), options);
}

void Router::any(const QString& pattern, Handler handler, RouteOptions options) {
    add(kAnyMethod, pattern, std::move(handler), options);
}

void Router::addWebSocket(const QString& pattern, WebSocketHandler handler, WebSocketOptions options) {
    Route route;
    // A WebSocket upgrade arrives as a GET. match does not check for an upgrade, so a plain GET
    // can also be given this route, whose ordinary handler is empty.
    route.method = "GET";
    route.webSocketHandler = std::move(handler);
    route.webSocketOptions = options;
    addRoute(std::move(route), pattern);
}

bool Router::matchPattern(const Route& route, const QStringList& segments,
                          QList<QPair<QString, QString>>& params) {
    // The segments that must pair up one to one. For "/files/{path...}" this is 1: "/files"
    // matches with an empty path, "/files/a/b" with "a/b".
    const qsizetype fixed = route.restParam ? route.segments.size() - 1 : route.segments.size();
    if (route.restParam ? segments.size() < fixed : segments.size() != fixed)
        return false;
    // match reuses one list for all routes, so values from a failed attempt are dropped here.
    params.clear();
    for (qsizetype i = 0; i < fixed; ++i) {
        const QString& pattern = route.segments[i];
        if (pattern.size() >= 2 && pattern.front() == u'{' && pattern.back() == u'}') {
            if (segments[i].isEmpty())
                return false;
            params.append({pattern.mid(1, pattern.size() - 2), segments[i]});
        } else if (pattern != segments[i]) {
            return false;
        }
    }
    if (route.restParam) {
        const QString& last = route.segments.last();
        // Five characters are not name, "{" and "...}": "{path...}" has nine and yields "path".
        params.append({last.mid(1, last.size() - 5), segments.mid(fixed).join(u'/')});
    }
    return true;
}

Router::Match Router::match(const QByteArray& method, const QStringList& pathSegments) const {
    Match result;
    const QByteArray& wanted = method == "HEAD" ? QByteArrayLiteral("GET") : method;
    QList<QPair<QString, QString>> params;
    for (const Route& route : _routes) {
        if (!matchPattern(route, pathSegments, params))
            continue;
        if (route.method == wanted || (route.method == kAnyMethod && !route.webSocketHandler)) {
            result.route = &route;
            result.params = std::move(params);
            return result;
        }
        // Collected from routes passed over for their method: GET and then POST routes give "GET,
        // HEAD, POST". It may be filled even when a later route matches, so route has to be looked
        // at first.
        if (!result.allow.contains(route.method)) {
            if (!result.allow.isEmpty())
                result.allow += ", ";
            result.allow += route.method;
            if (route.method == "GET")
                result.allow += ", HEAD";
        }
    }
    return result;
}

} // namespace platform::http
