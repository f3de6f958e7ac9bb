/*
 * Answers the provider paths and the control paths from one shared ProvidersState. A provider
 * request passes through providerRoute, which records it, settles its Shape, checks the key and
 * applies the fault, and only then calls models or chat. Handlers are coroutines on one event
 * loop: while one waits in a pause or for a stream to close, others run, and a script may change
 * the state in between. For that reason streams and the state are held by shared pointer and
 * passed by value. Control routes skip providerRoute, so they need no key, are not recorded and
 * are never hit by a fault.
 */
#include "tools/standins/ai_providers/providers_routes.h"

#include "tools/standins/ai_providers/provider_answers.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/response_stream.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QTimer>

namespace ai_standin {

namespace {

using platform::http::Request;
using platform::http::Response;
using platform::http::ResponseStream;

QCoro::Task<void> pause(std::chrono::milliseconds duration) {
    // The timer lives in the coroutine's frame, so it lasts until the wait is over.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

QCoro::Task<void> waitUntilClosed(std::shared_ptr<ResponseStream> stream) {
    // The check comes first because a stream that has already closed will not send the signal
    // again, and the wait would never end. The pointer is taken by value to keep the stream alive
    // meanwhile.
    if (stream && stream->isOpen()) {
        auto closed = qCoro(stream.get(), &ResponseStream::closed);
        co_await std::move(closed);
    }
}

void record(ProvidersState& state, const Request& request) {
    Json seen = Json::object();
    seen["method"] = request.method().toStdString();
    seen["path"] = platform::toStdString(request.path());
    seen["query"] = platform::toStdString(request.query().toString(QUrl::FullyDecoded));
    Json headers = Json::object();
    // Only these header fields are kept; a field that was not sent is left out instead of being
    // stored empty, so a test can tell the two apart.
    for (const char* name :
         {"authorization", "x-api-key", "anthropic-version", "x-goog-api-key", "api-key", "content-type"}) {
        if (request.hasHeader(name))
            headers[name] = request.header(name).toStdString();
    }
    seen["headers"] = std::move(headers);
    std::optional<Json> body = platform::parseJson(request.body());
    // A body that does not parse is kept as plain text.
    seen["body"] = body ? *body : Json(request.body().toStdString());
    state.requests.push_back(std::move(seen));
    // Keeps the newest 200 requests: the 201st pushes out the oldest.
    if (state.requests.size() > 200)
        state.requests.erase(state.requests.begin());
}

// Sends `head`, `size` bytes of 'x' in pieces of 64 KiB (letting the event loop breathe) and `tail`.
QCoro::Task<void> sendHuge(std::shared_ptr<ResponseStream> stream, QByteArray head, qint64 size,
                           QByteArray tail) {
    // A failed write ends the sending here and in the loop below.
    if (!stream || !stream->write(head))
        co_return;
    const QByteArray piece(64 * 1024, 'x');
    // The last piece is cut to what is left: a size of 100000 goes out as 65536 and then 34464
    // bytes.
    for (qint64 sent = 0; sent < size; sent += piece.size()) {
        if (!stream->write(
                QByteArrayView(piece).first(qsizetype(std::min<qint64>(piece.size(), size - sent)))))
            co_return;
        // Pauses after each 16 pieces, that is after each full MiB, so other requests are served
        // during a long answer.
        if ((sent / piece.size()) % 16 == 15) {
            auto breath = pause(std::chrono::milliseconds(1));
            co_await std::move(breath);
        }
    }
    stream->write(tail);
}

// The answer of a route when a fault other than a status or a list fault applies.
QCoro::Task<Response> faultAnswer(Fault fault, Shape shape, Request request,
                                  std::shared_ptr<ProvidersState> state) {
    // Among the routes behind providerRoute only chat uses POST, so the method tells the two kinds
    // of answer apart.
    const bool chat = request.method() == "POST";
    const QByteArray type = chat ? QByteArray("text/event-stream") : QByteArray("application/json");
    switch (fault) {
    case Fault::html:
        co_return Response(200,
                           "<!DOCTYPE html>\n<html><body><h1>Welcome</h1><p>It works!</p></body></html>\n",
                           "text/html");
    case Fault::huge: {
        std::shared_ptr<ResponseStream> stream = request.startStream(Response(200, {}, type));
        // Head, filler and tail join into well-formed JSON with one very long string, so the size
        // is the only unusual thing about the answer.
        const QByteArray head = chat ? QByteArray(R"(data: {"choices":[{"index":0,"delta":{"content":")")
                                     : listHead(shape) + R"({"id":")";
        const QByteArray tail = chat ? QByteArray("\"}}]}\n\ndata: [DONE]\n\n") : QByteArray(R"("}]})");
        auto sending = sendHuge(stream, head, state->hugeBytes, tail);
        co_await std::move(sending);
        co_return Response();
    }
    case Fault::endless: {
        std::shared_ptr<ResponseStream> stream = request.startStream(Response(200, {}, type));
        if (stream && !chat)
            stream->write(listHead(shape));
        // Each list element ends with a comma and the array is never closed, so the list has no
        // valid end at any point.
        const QByteArray batch =
            (chat ? chunkEvent(QStringLiteral("x")) : QByteArray(R"({"id":"x"},)")).repeated(64);
        // Runs until a write fails; the pause in each round lets the event loop notice that and
        // serve others.
        while (stream && stream->write(batch)) {
            auto breath = pause(std::chrono::milliseconds(1));
            co_await std::move(breath);
        }
        co_return Response();
    }
    // The stream is started but no body is written; the handler waits for the stream to close.
    case Fault::stall: {
        std::shared_ptr<ResponseStream> stream = request.startStream(Response(200, {}, type));
        auto closed = waitUntilClosed(stream);
        co_await std::move(closed);
        co_return Response();
    }
    // Unlike a stall, no stream is started, so nothing is answered during the ten minutes.
    case Fault::hang: {
        auto tenMinutes = pause(std::chrono::minutes(10));
        co_await std::move(tenMinutes);
        co_return Response();
    }
    // These are settled in providerRoute and modelList. Naming them instead of using a default
    // lets a compiler warn when a new fault is not handled here.
    case Fault::none:
    case Fault::status:
    case Fault::oddTypes:
    case Fault::notList:
        break;
    }
    co_return Response();
}

using Answer = std::function<QCoro::Task<Response>(Request, Shape, std::shared_ptr<ProvidersState>)>;

// Records the request, checks its key and applies the fault before the route's own answer.
platform::http::Handler providerRoute(std::shared_ptr<ProvidersState> state, std::optional<Shape> fixed,
                                      Answer answer) {
    return [state, fixed, answer](Request request) -> QCoro::Task<Response> {
        // Recorded before any check, so refused and faulty requests can be looked up too.
        record(*state, request);
        const Shape shape = fixed ? *fixed : listShape(request);
        // The key comes before the fault: with a 429 scripted, a request with a wrong key still
        // gets the key refusal.
        if (std::optional<Response> refused = keyRefusal(shape, request, state->key))
            co_return *refused;
        const FaultSwitch fault = state->fault;
        if (fault.appliesTo(request.path())) {
            if (fault.fault == Fault::status)
                co_return errorAnswer(shape, fault.status);
            // List faults go on to the route's own answer, where models applies them. Since chat
            // does not look at the fault, they leave it unchanged.
            if (fault.fault != Fault::oddTypes && fault.fault != Fault::notList) {
                auto faulty = faultAnswer(fault.fault, shape, request, state);
                co_return co_await std::move(faulty);
            }
        }
        auto own = answer(request, shape, state);
        co_return co_await std::move(own);
    };
}

QCoro::Task<Response> models(Request request, Shape shape, std::shared_ptr<ProvidersState> state) {
    // Asked again because a fault limited to another path also reaches this point and must not
    // alter this list.
    const bool applies = state->fault.appliesTo(request.path());
    co_return Response::json(modelList(shape, state->models, applies ? state->fault.fault : Fault::none));
}

QCoro::Task<Response> chat(Request request, Shape shape, std::shared_ptr<ProvidersState> state) {
    std::optional<Json> parsed = platform::parseJson(request.body());
    if (!parsed || !parsed->is_object())
        co_return errorAnswer(shape, 400);
    const Json body = *parsed;
    // Azure names the deployment in the path, the others name the model in the body.
    const QString model = shape == Shape::azure ? request.param(QStringLiteral("name"))
                                                : platform::stringOf(body.value("model", Json()));
    if (shape == Shape::azure && request.queryValue(QStringLiteral("api-version")).isEmpty())
        co_return errorAnswer(shape, 404);
    // An empty list accepts any model. With a and b listed, asking for c gives 404.
    if (!state->models.isEmpty() && !state->models.contains(model))
        co_return errorAnswer(shape, 404);
    // "Hel|lo" is streamed as two pieces and sent whole as "Hello". The copy in this frame keeps a
    // running stream unaffected by a new script.
    const QStringList pieces = state->reply.split(u'|');
    if (body.value("stream", false) != true)
        co_return Response::json(wholeReply(pieces.join(QString())));
    // Started before the silence, so the wait falls between the start of the stream and its first
    // piece.
    std::shared_ptr<ResponseStream> stream = request.startEventStream();
    if (state->silenceMs > 0) {
        auto silence = pause(std::chrono::milliseconds(state->silenceMs));
        co_await std::move(silence);
    }
    for (const QString& piece : pieces) {
        // With "a|!stall|b" the client gets a, then nothing until the stream closes; b and the
        // closing events are never sent.
        if (piece == u"!stall") {
            auto closed = waitUntilClosed(stream);
            co_await std::move(closed);
            co_return Response();
        }
        if (!stream || !stream->write(chunkEvent(piece)))
            co_return Response();
        // Gives the event loop a turn between pieces, so they need not leave in one go.
        auto breath = pause(std::chrono::milliseconds(1));
        co_await std::move(breath);
    }
    if (stream)
        stream->write(lastEvents());
    co_return Response();
}

} // namespace

platform::http::Router providerRoutes(std::shared_ptr<ProvidersState> state) {
    platform::http::Router router;
    router.get("/v1/models", providerRoute(state, std::nullopt, models));
    router.get("/v1beta/models", providerRoute(state, Shape::gemini, models));
    router.post("/v1/chat/completions", providerRoute(state, Shape::openAi, chat));
    router.post("/openai/deployments/{name}/chat/completions", providerRoute(state, Shape::azure, chat));
    router.post("/standin/script", [state](Request request) -> QCoro::Task<Response> {
        std::optional<Json> changes = platform::parseJson(request.body());
        // apply() changes nothing when it reports an error, so a 400 means the earlier script is
        // still in force.
        const QString wrong = changes ? state->apply(*changes) : QStringLiteral("the script is not JSON");
        if (!wrong.isEmpty())
            co_return Response::json(Json{{"error", platform::toStdString(wrong)}}, 400);
        co_return Response::json(Json::object());
    });
    router.get("/standin/requests",
               [state](Request) -> QCoro::Task<Response> { co_return Response::json(state->requests); });
    router.get("/standin/last", [state](Request) -> QCoro::Task<Response> {
        // back() must not be called on an empty array, so an empty object stands for "no request
        // yet".
        co_return Response::json(state->requests.empty() ? Json::object() : state->requests.back());
    });
    router.get("/standin/info", [](Request) -> QCoro::Task<Response> {
        co_return Response::json(Json{{"pid", QCoreApplication::applicationPid()}});
    });
    return router;
}

} // namespace ai_standin
