/*
 * Registers REST routes so that all of them read the body, pass the gate and report failures in
 * the same way. A route goes in as a plain Answer or an awaiting Served; both are wrapped into a
 * Handler that turns exceptions into answers, then into the gate's guard, then into the body
 * reader given to the router. The paths noted on the way let finish() add the 405 and 404 answers,
 * so it has to run after the last route was added.
 */
#include "tools/standins/cloud/cloud_routes.h"

#include "platform/http/body_read_error.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"

#include <cstdio>
#include <memory>

namespace cloud_standin {

namespace {

using platform::http::Handler;
using platform::http::Request;
using platform::http::Response;

// CloudError derives from std::exception, so its handler must come first; the other way round
// every refusal would become a 500. Only unexpected failures are logged, and their text stays out
// of the answer.
Response answerNow(const CloudRoutes::Answer& answer, const Request& request) {
    try {
        return answer(request);
    } catch (const CloudError& error) {
        return error.response();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cloud-standin: %s %s failed: %s\n", request.method().constData(),
                     request.path().toUtf8().constData(), error.what());
        std::fflush(stderr);
    }
    return errorResponse(500, QStringLiteral("internal_error"),
                         QStringLiteral("Something went wrong on our side. Please try again."));
}

Response bodyRefusal(platform::http::BodyReadError::Reason reason) {
    using Reason = platform::http::BodyReadError::Reason;
    // The too-large sentence names a fixed size; BodyLimit::tooLarge lets a route with another
    // limit answer in its own words.
    switch (reason) {
    case Reason::TooLarge:
        return errorResponse(413, QStringLiteral("payload_too_large"),
                             QStringLiteral("The request body is larger than 1 MiB."));
    case Reason::TimedOut:
        return errorResponse(408, QStringLiteral("request_timeout"),
                             QStringLiteral("The request body did not arrive in time."));
    // A body cut off by a closed connection is answered like a malformed one.
    case Reason::Malformed:
    case Reason::Closed:
        break;
    }
    return errorResponse(400, QStringLiteral("invalid_request"),
                         QStringLiteral("The request body is malformed."));
}

// The parameters are taken by value because the coroutine outlives the call: its frame keeps the
// shared handler and the request alive until the answer is ready.
QCoro::Task<Response> readBodyThenServe(std::shared_ptr<const Handler> next, CloudRoutes::BodyLimit limit,
                                        Request request) {
    std::optional<platform::http::BodyReadError::Reason> failure;
    try {
        auto reading = request.readBody(limit.maxBytes);
        (void)co_await std::move(reading);
    } catch (const platform::http::BodyReadError& error) {
        // Only the reason is kept, so the refusal is chosen once, below, after the exception is
        // gone.
        failure = error.reason();
    }
    // The route's own answer is used only for a body over the limit; other read failures get the
    // shared refusals.
    if (failure && *failure == platform::http::BodyReadError::Reason::TooLarge && limit.tooLarge)
        co_return limit.tooLarge();
    if (failure)
        co_return bodyRefusal(*failure);
    QCoro::Task<Response> served = (*next)(request);
    co_return co_await std::move(served);
}

CloudRoutes::Answer methodNotAllowed(QByteArray allow) {
    return [allow](const Request&) {
        Response response = errorResponse(405, QStringLiteral("method_not_allowed"),
                                          QStringLiteral("This address doesn't take that method."));
        response.setHeader("Allow", allow);
        return response;
    };
}

} // namespace

// The response is taken by value so that it lives in the coroutine's frame until it is awaited.
QCoro::Task<Response> readyAnswer(Response response) {
    co_return response;
}

CloudRoutes::CloudRoutes(platform::http::Router& router, StandinGate& gate)
    : _router(router)
    , _gate(gate) {}

QCoro::Task<Response> serveNow(std::shared_ptr<const CloudRoutes::Served> served, Request request) {
    try {
        // The task is awaited inside the try block, so an exception thrown after a suspension is
        // caught here as well.
        auto serving = (*served)(request);
        co_return co_await std::move(serving);
    } catch (const CloudError& error) {
        co_return error.response();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cloud-standin: %s %s failed: %s\n", request.method().constData(),
                     request.path().toUtf8().constData(), error.what());
        std::fflush(stderr);
    }
    co_return errorResponse(500, QStringLiteral("internal_error"),
                            QStringLiteral("Something went wrong on our side. Please try again."));
}

void CloudRoutes::addHandler(const QByteArray& method, const QString& pattern, Handler inner,
                             BodyLimit limit) {
    // Zero, which addGuarded() passes through an empty BodyLimit, means the default limit.
    if (limit.maxBytes <= 0)
        limit.maxBytes = kMaxBodyBytes;
    // The guard sits inside the body reader, so the gate sees a request only after its body was
    // read.
    auto guarded = std::make_shared<const Handler>(_gate.guard(std::move(inner)));
    Handler outer = [guarded, limit](Request request) {
        return readBodyThenServe(guarded, limit, std::move(request));
    };
    platform::http::RouteOptions options;
    // Set because readBodyThenServe() reads the body itself, with this route's limit.
    options.handlerReadsBody = true;
    _router.add(method, pattern, std::move(outer), options);
}

// Does not note the path: finish() calls this while it walks _paths, and adding to the list there
// would disturb the loop.
void CloudRoutes::addGuarded(const QByteArray& method, const QString& pattern, Answer answer) {
    auto shared = std::make_shared<const Answer>(std::move(answer));
    Handler inner = [shared](Request request) { return readyAnswer(answerNow(*shared, request)); };
    addHandler(method, pattern, std::move(inner), {});
}

void CloudRoutes::addServed(const QByteArray& method, const QString& pattern, Served served,
                            BodyLimit limit) {
    // The method is put in upper case first, since notePath() compares it with "GET" as it stands.
    notePath(method.toUpper(), pattern);
    auto shared = std::make_shared<const Served>(std::move(served));
    Handler inner = [shared](Request request) { return serveNow(shared, std::move(request)); };
    addHandler(method.toUpper(), pattern, std::move(inner), std::move(limit));
}

void CloudRoutes::add(const QByteArray& method, const QString& pattern, Answer answer) {
    const QByteArray upper = method.toUpper();
    notePath(upper, pattern);
    addGuarded(upper, pattern, std::move(answer));
}

void CloudRoutes::notePath(const QByteArray& upper, const QString& pattern) {
    // HEAD is listed with every GET. Adding GET and then POST for one pattern gives "GET, HEAD,
    // POST".
    QByteArray named = upper == "GET" ? QByteArrayLiteral("GET, HEAD") : upper;
    bool known = false;
    for (auto& [path, methods] : _paths) {
        if (path == pattern) {
            methods += ", " + named;
            known = true;
        }
    }
    if (!known)
        _paths.append({pattern, named});
}

void CloudRoutes::finish() {
    // These answers go through the gate and the body reader too. The list is read only now, so a
    // path added later would get no 405.
    for (const auto& [path, methods] : _paths)
        addGuarded("*", path, methodNotAllowed(methods));
    // Throwing is enough: answerNow() turns the refusal into the 404 answer.
    addGuarded("*", QStringLiteral("/{rest...}"), [](const Request&) -> Response { throw notFound(); });
}

} // namespace cloud_standin
