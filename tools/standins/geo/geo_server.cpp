/*
 * Answers HTTP requests for several map services from one loaded fixture, and offers control paths
 * under /_geo/ to read the request log, plant faults and set routing options. Control requests are
 * answered first and are not logged. Other requests are matched to a service, logged, perhaps
 * delayed or replaced by a fault, and otherwise passed to that service's code. Log, faults and
 * options live in one shared state that can change while a delayed request waits, so nothing
 * pointing into it may be kept across that wait.
 */
#include "tools/standins/geo/geo_server.h"

#include "platform/async/pause.h"
#include "platform/async/timeout_error.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "tools/standins/geo/geo_services.h"
#include "tools/standins/geo/tile_painter.h"

#include <QRegularExpression>

#include <chrono>

namespace geo_standin {

namespace {

using platform::http::Request;
using platform::http::Response;
using Service = ServicePath::Service;

// The status is absent here because the entry is written before the answer exists; handle adds it
// later.
Json logEntry(const Request& request, qint64 sequence, Service service) {
    Json entry = Json::object();
    entry["seq"] = sequence;
    entry["service"] = ServicePath::nameOf(service);
    entry["method"] = request.method().toStdString();
    entry["path"] = platform::toStdString(request.path());
    entry["target"] = request.target().toStdString();
    Json query = Json::object();
    for (const auto& [key, value] : request.query().queryItems(QUrl::FullyDecoded))
        query[platform::toStdString(key)] = platform::toStdString(value);
    entry["query"] = std::move(query);
    Json headers = Json::object();
    for (const auto& [name, value] : request.headers()) {
        // Lower case lets readers of the log find a header however the client spelled it. Two
        // headers with values a and b are logged as "a, b".
        const std::string key = name.toLower().toStdString();
        if (headers.contains(key))
            headers[key] = headers[key].get<std::string>() + ", " + value.toStdString();
        else
            headers[key] = value.toStdString();
    }
    entry["headers"] = std::move(headers);
    // Decoding replaces bytes that are not UTF-8, so a binary body still gives a valid JSON
    // string.
    entry["body"] = platform::toStdString(QString::fromUtf8(request.body()));
    return entry;
}

// When several effects are set, noRoute wins over garbage, and garbage over a plain status. The
// last line reads the status unchecked, so callers must make sure that one of the three is set.
Response faultAnswer(const FaultRule& fault) {
    if (fault.noRoute)
        return valhallaNoPath(fault.status.value_or(400));
    const QByteArray garbage("\x01\x02not json \xff\xfe{{{[<html>", 24);
    // Labelled as JSON though it does not parse, so the client's parser has to cope with it. The
    // status is 200 unless the rule sets another.
    if (fault.garbage)
        return Response(fault.status.value_or(200), garbage, "application/json");
    Json body = Json::object();
    body["error"] = "geo stand-in fault";
    return Response::json(body, *fault.status);
}

Response serve(const GeoState& state, const ServicePath& where, const Request& request) {
    const Fixture& fixture = state.fixture;
    // The service prefix is already cut off, so /photon/api and /api both arrive here as /api.
    const QString& path = where.inner;
    const bool get = request.method() == "GET" || request.method() == "HEAD";
    auto notFound = [] { return Response::text(QStringLiteral("Not found"), 404); };
    switch (where.service) {
    case Service::photon:
        if (!get)
            return Response::text(QStringLiteral("Method not allowed"), 405);
        if (path == u"/api" || path == u"/api/")
            return photonSearch(fixture, request.query());
        if (path == u"/reverse" || path == u"/reverse/")
            return photonReverse(fixture, request.query());
        return notFound();
    case Service::nominatim:
        if (!get)
            return Response::text(QStringLiteral("Method not allowed"), 405);
        if (path == u"/search" || path == u"/search.php")
            return nominatimSearch(fixture, request.query());
        if (path == u"/reverse" || path == u"/reverse.php")
            return nominatimReverse(fixture, request.query());
        return notFound();
    case Service::overpass:
        if (path != u"/api/interpreter")
            return notFound();
        // The query may come in a POST body or in the data parameter, and both are handed over. A
        // body sent with another method is ignored.
        return overpassAnswer(fixture, request.method() == "POST" ? request.body() : QByteArray(),
                              request.queryValue(QStringLiteral("data")));
    case Service::postcodes: {
        if (!get)
            return Response::text(QStringLiteral("Method not allowed"), 405);
        // Takes exactly one path segment after the list name, with an optional closing slash. The
        // first capture then chooses between current and terminated postcodes.
        static const QRegularExpression route(
            QStringLiteral("^/(postcodes|terminated_postcodes)/([^/]+)/?$"));
        const QRegularExpressionMatch match = route.match(path);
        if (!match.hasMatch())
            return notFound();
        return match.captured(1) == u"postcodes" ? postcodeLookup(fixture, match.captured(2))
                                                 : terminatedPostcodeLookup(fixture, match.captured(2));
    }
    case Service::tiles: {
        // The digit limits keep the numbers within an int. ServicePath::of accepts longer ones, so
        // /123/1/1.png is logged as a tile request and then ends in 404.
        static const QRegularExpression route(QStringLiteral("^/(\\d{1,2})/(\\d{1,8})/(\\d{1,8})\\.png$"));
        const QRegularExpressionMatch match = route.match(path);
        std::optional<QByteArray> png;
        if (match.hasMatch())
            png = paintTile(fixture, match.captured(1).toInt(), match.captured(2).toInt(),
                            match.captured(3).toInt());
        // Covers both a path that did not match and a tile that paintTile gave no image for.
        if (!png)
            return notFound();
        Response answer(200, *png, "image/png");
        // PNG data is already compressed, so packing it again would cost time and save next to
        // nothing.
        answer.setCompressible(false);
        return answer;
    }
    case Service::valhalla:
        // The path is checked before the method, so a GET for an unknown path gives 404, and 405
        // is kept for the real route.
        if (path != u"/route")
            return notFound();
        if (request.method() != "POST")
            return Response::text(QStringLiteral("Method not allowed"), 405);
        return valhallaRoute(state.roads, request.body(), state.valhalla);
    case Service::unknown:
        break;
    }
    return notFound();
}

Response readFaults(const GeoState& state) {
    Json list = Json::array();
    for (const FaultRule& fault : state.faults)
        list.push_back(fault.toJson());
    Json body = Json::object();
    body["faults"] = std::move(list);
    return Response::json(body);
}

Response badControl(const char* message) {
    Json body = Json::object();
    body["error"] = message;
    return Response::json(body, 400);
}

// Checks the whole request before touching the state, so a refused one leaves the rules as they
// were. Success answers with the full list.
Response setFault(GeoState& state, const Request& request) {
    std::optional<Json> body = platform::parseJson(request.body());
    if (!body || !body->is_object() || !body->value("path", Json()).is_string())
        return badControl("send {\"path\": prefix, \"status\": n, \"delayMs\": n, \"garbage\": bool, "
                          "\"failFirst\": n}");
    FaultRule fault;
    fault.path = platform::stringOf((*body)["path"]);
    auto integer = [&](const char* key) -> std::optional<int> {
        auto it = body->find(key);
        if (it == body->end() || it->is_null())
            return std::nullopt;
        // A value of the wrong type becomes -1, which the range checks below refuse. So "delayMs":
        // "5" ends in a 400 instead of being taken as absent.
        return it->is_number_integer() ? std::optional<int>(it->get<int>()) : std::optional<int>(-1);
    };
    fault.status = integer("status");
    const int delay = integer("delayMs").value_or(0);
    const int failFirst = integer("failFirst").value_or(0);
    // Kept as JSON until the type is checked, because get<bool> on another type would throw and
    // end as a 500.
    const Json garbage = body->value("garbage", Json(false));
    const Json noRoute = body->value("noRoute", Json(false));
    // The leading slash is required because faultFor compares the rule with the start of the
    // request path. That path still has its service prefix, so a rule for /photon does not touch a
    // plain /api request.
    if (fault.path.isEmpty() || !fault.path.startsWith(u'/') ||
        (fault.status && (*fault.status < 100 || *fault.status > 599)) || delay < 0 || failFirst < 0 ||
        !garbage.is_boolean() || !noRoute.is_boolean())
        return badControl("the path must start with '/', status lie in 100..599, delayMs and failFirst be "
                          "whole numbers from 0, garbage and noRoute be true or false");
    fault.delayMs = delay;
    fault.failFirst = failFirst;
    fault.garbage = garbage.get<bool>();
    fault.noRoute = noRoute.get<bool>();
    // One rule per path: the new one replaces the old, whose hit count goes with it.
    std::erase_if(state.faults, [&](const FaultRule& other) { return other.path == fault.path; });
    // A rule without an effect is not stored, so sending just {"path": "/route"} removes the rule
    // for /route. failFirst alone does not count as an effect.
    if (fault.status || fault.garbage || fault.noRoute || fault.delayMs > 0)
        state.faults.push_back(fault);
    return readFaults(state);
}

Response readValhalla(const GeoState& state) {
    Json body = Json::object();
    body["units"] = state.valhalla.units ? Json(platform::toStdString(*state.valhalla.units)) : Json();
    body["alternates"] = state.valhalla.alternates ? Json(*state.valhalla.alternates) : Json();
    return Response::json(body);
}

// Sets both options together. A key left out reads as null and clears its option, so {"units":
// "miles"} also drops an earlier alternates value.
Response setValhalla(GeoState& state, const Request& request) {
    std::optional<Json> body = platform::parseJson(request.body());
    // A body that is no object yields false for both values, which fails the type checks and so
    // shares their error answer.
    const Json units = body && body->is_object() ? body->value("units", Json()) : Json(false);
    const Json alternates = body && body->is_object() ? body->value("alternates", Json()) : Json(false);
    if ((!units.is_null() && !units.is_string()) ||
        (!alternates.is_null() && (!alternates.is_number_integer() || alternates.get<int>() < 0)))
        return badControl("send {\"units\": \"miles\" or \"kilometers\" or null, \"alternates\": n or null}");
    state.valhalla.units =
        units.is_string() ? std::optional<QString>(platform::stringOf(units)) : std::nullopt;
    state.valhalla.alternates =
        alternates.is_null() ? std::nullopt : std::optional<int>(alternates.get<int>());
    return readValhalla(state);
}

Response control(GeoState& state, const Request& request) {
    const QString& path = request.path();
    const QByteArray& method = request.method();
    if (path == u"/_geo/reset") {
        // The sequence counter keeps running on purpose of matching: a request still waiting then
        // can't write its status into an entry logged after the reset.
        state.log = Json::array();
        state.faults.clear();
        state.valhalla = {};
        Json body = Json::object();
        body["ok"] = true;
        return Response::json(body);
    }
    if (path == u"/_geo/requests") {
        // DELETE goes on to the shared return, so it answers with the log it has just emptied.
        if (method == "DELETE")
            state.log = Json::array();
        else if (method != "GET")
            return Response::text(QStringLiteral("Method not allowed"), 405);
        return Response::json(state.log);
    }
    if (path == u"/_geo/valhalla") {
        if (method == "POST")
            return setValhalla(state, request);
        // The answer below is read after the change and shows the cleared options.
        if (method == "DELETE")
            state.valhalla = {};
        else if (method != "GET")
            return Response::text(QStringLiteral("Method not allowed"), 405);
        return readValhalla(state);
    }
    if (path == u"/_geo/faults") {
        if (method == "POST")
            return setFault(state, request);
        if (method == "DELETE")
            state.faults.clear();
        else if (method != "GET")
            return Response::text(QStringLiteral("Method not allowed"), 405);
        return readFaults(state);
    }
    return Response::text(QStringLiteral("Not found"), 404);
}

// State and request are taken by value, so the coroutine owns them and they outlast the suspension
// during a delay.
QCoro::Task<Response> handle(std::shared_ptr<GeoState> state, Request request) {
    try {
        if (request.path().startsWith(QStringLiteral("/_geo/")))
            co_return control(*state, request);
        const ServicePath where =
            ServicePath::of(request.path(), request.query().hasQueryItem(QStringLiteral("format")));
        // Taken before a possible wait, so the log stays in order of arrival even when answers
        // finish in another order.
        const qint64 sequence = ++state->sequence;
        state->log.push_back(logEntry(request, sequence, where.service));
        Response answer;
        FaultRule* fault = state->faultFor(request.path());
        if (fault) {
            // Counted before the wait, so requests arriving in the meantime already see this hit.
            ++fault->hits;
            // A copy, because a control request may clear or extend the fault list during the wait
            // and leave the pointer dangling.
            const FaultRule acting = *fault;
            if (acting.delayMs > 0) {
                // Ends early, as cancelled, when the server goes meanwhile.
                auto wait =
                    platform::pause(std::chrono::milliseconds(acting.delayMs), request.cancelSource());
                co_await std::move(wait);
            }
            // A rule that sets just a delay makes the answer late but leaves it genuine.
            answer = acting.status || acting.garbage || acting.noRoute ? faultAnswer(acting)
                                                                       : serve(*state, where, request);
        } else {
            answer = serve(*state, where, request);
        }
        // The log may have been reset while the answer waited.
        for (Json& entry : state->log) {
            // The entry is found again by its number, not by a kept reference. After a reset
            // nothing matches, and the status is dropped.
            if (entry["seq"] == sequence)
                entry["status"] = answer.status();
        }
        co_return answer;
    } catch (const platform::CancelledError&) {
        // Cancellation is passed on rather than answered with a 500. Handlers are tried in order,
        // so this one comes first.
        throw;
    } catch (const std::exception& error) {
        // The status step above was skipped, so a request that threw stays in the log without one.
        co_return Response::text(
            QStringLiteral("geo stand-in failed: %1").arg(QString::fromUtf8(error.what())), 500);
    }
}

} // namespace

Json FaultRule::toJson() const {
    Json fault = Json::object();
    fault["path"] = platform::toStdString(path);
    // An unset status is written as null, which setFault also accepts as unset.
    fault["status"] = status ? Json(*status) : Json();
    fault["delayMs"] = delayMs;
    fault["garbage"] = garbage;
    fault["noRoute"] = noRoute;
    fault["failFirst"] = failFirst;
    fault["hits"] = hits;
    return fault;
}

// The longest matching prefix wins. With rules for /photon and /photon/reverse, a reverse request
// takes the second, and falls back to the first once the second is spent. The pointer leads into
// the fault list, so it holds until that list changes.
FaultRule* GeoState::faultFor(const QString& path) {
    FaultRule* best = nullptr;
    for (FaultRule& fault : faults) {
        if (!fault.spent() && path.startsWith(fault.path) && (!best || fault.path.size() > best->path.size()))
            best = &fault;
    }
    return best;
}

const char* ServicePath::nameOf(Service service) {
    switch (service) {
    case Service::photon:
        return "photon";
    case Service::nominatim:
        return "nominatim";
    case Service::overpass:
        return "overpass";
    case Service::postcodes:
        return "postcodes";
    case Service::tiles:
        return "tiles";
    case Service::valhalla:
        return "valhalla";
    case Service::unknown:
        break;
    }
    return "unknown";
}

// Prefixes are tried first: /photon/reverse gives Photon with the inner path /reverse. A bare
// /photon has no following slash and ends up unknown.
ServicePath ServicePath::of(const QString& path, bool hasFormat) {
    static const std::pair<const char*, Service> prefixes[] = {
        {"/photon", Service::photon},     {"/nominatim", Service::nominatim},
        {"/overpass", Service::overpass}, {"/postcodes.io", Service::postcodes},
        {"/tiles", Service::tiles},       {"/valhalla", Service::valhalla}};
    for (const auto& [prefix, service] : prefixes) {
        const QString text = QString::fromLatin1(prefix);
        // The added slash stops /tilesets/1 from passing as /tiles. The cut leaves that slash in
        // place, so the inner path still begins with one.
        if (path.startsWith(text + u'/'))
            return {service, path.mid(text.size())};
    }
    // Without a prefix: each service's own paths, with "/reverse" going to the one whose request it looks
    // like.
    static const QRegularExpression tile(QStringLiteral("^/\\d+/\\d+/\\d+\\.png$"));
    if (path == u"/api/interpreter")
        return {Service::overpass, path};
    if (path == u"/route")
        return {Service::valhalla, path};
    if (path == u"/api" || path == u"/api/")
        return {Service::photon, path};
    if (path == u"/search" || path == u"/search.php")
        return {Service::nominatim, path};
    // Both services use this path, so a format parameter in the query decides for Nominatim and
    // its absence for Photon.
    if (path == u"/reverse")
        return {hasFormat ? Service::nominatim : Service::photon, path};
    if (path.startsWith(QStringLiteral("/postcodes/")) ||
        path.startsWith(QStringLiteral("/terminated_postcodes/")))
        return {Service::postcodes, path};
    if (tile.match(path).hasMatch())
        return {Service::tiles, path};
    return {Service::unknown, path};
}

// One catch-all route takes every method and path, which is why method checks are made in serve
// and control. The handler holds a share of the state and so keeps it alive.
platform::http::Router geoRoutes(std::shared_ptr<GeoState> state) {
    platform::http::Router router;
    router.any(QStringLiteral("/{path...}"),
               [state](Request request) { return handle(state, std::move(request)); });
    return router;
}

} // namespace geo_standin
