/*
 * Checks the engine's command line, reads the fault switches and builds the HTTP routes of a fake
 * chat server. ServerArgs::parse first matches the arguments against a fixed shape, then converts
 * the numbers, then tests how they relate to each other, and stops at the first problem. The route
 * handlers share one ServerState and read its loaded flag on every request, so a later change to
 * the flag shows at once.
 */
#include "tools/standins/llama_server/llama_standin.h"

#include "platform/http/response_stream.h"
#include "platform/json/json.h"

#include <QFileInfo>

namespace standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Accepts whole numbers from 1 up. On text that is not a number, into is set to 0, so it must not
// be used after a false result.
bool readNumber(const QString& text, int& into) {
    bool ok = false;
    into = text.toInt(&ok);
    return ok && into > 0;
}

// One streamed piece of a reply. finish stays null on pieces that carry text and is "stop" on the
// closing one.
Json chunk(const Json& delta, const Json& finish = Json()) {
    return Json{{"object", "chat.completion.chunk"},
                {"choices", Json::array({Json{{"index", 0}, {"delta", delta}, {"finish_reason", finish}}})}};
}

} // namespace

std::optional<ServerArgs> ServerArgs::parse(const QStringList& arguments, QString& problem) {
    // The shape with "*" where a value of the engine's choosing goes.
    static const QStringList shape = {"-m",      "*",
                                      "--host",  "127.0.0.1",
                                      "--port",  "*",
                                      "--jinja", "-c",
                                      "*",       "-np",
                                      "*",       "--cache-type-k",
                                      "q8_0",    "--cache-type-v",
                                      "q8_0",    "-fa",
                                      "on",      "--cache-ram",
                                      "*",       "-ngl",
                                      "999",     "--no-webui",
                                      "--alias", "*"};
    // The count is settled first because everything below reads arguments by fixed position, up to
    // index 23.
    if (arguments.size() != shape.size()) {
        problem = QStringLiteral("expected %1 arguments, got %2").arg(shape.size()).arg(arguments.size());
        return std::nullopt;
    }
    for (qsizetype i = 0; i < shape.size(); ++i) {
        if (shape[i] != u"*" && arguments[i] != shape[i]) {
            // Positions are reported from 1, so a wrong "--host" at index 2 is argument 3. The two
            // texts are filled in by a single arg call, so a "%3" inside the given argument is not
            // replaced in turn.
            problem = QStringLiteral("argument %1 is \"%2\", expected \"%3\"")
                          .arg(i + 1)
                          .arg(arguments[i], shape[i]);
            return std::nullopt;
        }
    }
    ServerArgs args;
    args.model = arguments[1];
    args.alias = arguments[23];
    int port = 0;
    bool cacheOk = false;
    // Not read with readNumber, which refuses 0: a single slot requires exactly 0 here.
    args.cacheRam = arguments[18].toInt(&cacheOk);
    if (!readNumber(arguments[5], port) || port > 65535 || !readNumber(arguments[8], args.context) ||
        !readNumber(arguments[10], args.slotCount) || !cacheOk || args.cacheRam < 0) {
        problem = QStringLiteral("a number argument is not a whole number in range");
        return std::nullopt;
    }
    args.port = quint16(port);
    // The slot count is at least 1 by now, so the division is defined. For example, -c 16384 with
    // -np 2 gives 8192 a slot and passes, while -c 16385 with -np 2 leaves a remainder and is
    // refused.
    const int perSlot = args.context / args.slotCount;
    if (args.context % args.slotCount != 0 ||
        (perSlot != 4096 && perSlot != 8192 && perSlot != 12288 && perSlot != 16384)) {
        problem = QStringLiteral("-c %1 is not 4096, 8192, 12288 or 16384 tokens for each of %2 slots")
                      .arg(args.context)
                      .arg(args.slotCount);
        return std::nullopt;
    }
    // Four slots need 3 * 512 = 1536. The check above requires at least 4096 tokens a slot, which
    // keeps the slot count low enough for this product to fit an int.
    if (args.cacheRam != (args.slotCount - 1) * 512) {
        problem = QStringLiteral("--cache-ram %1 is not 512 for each call of %2 slots")
                      .arg(args.cacheRam)
                      .arg(args.slotCount);
        return std::nullopt;
    }
    // Only the last suffix is dropped: "/models/a.b.gguf" needs the alias "a.b".
    if (args.alias != QFileInfo(args.model).completeBaseName()) {
        problem = QStringLiteral("--alias %1 is not the model file's name").arg(args.alias);
        return std::nullopt;
    }
    return args;
}

Faults Faults::parse(const QString& names) {
    Faults faults;
    // Order, repeats and spaces around names make no difference, and an unknown name is ignored
    // without a message.
    for (const QString& name : names.split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = name.trimmed();
        faults.exitAtStart |= trimmed == u"exit-at-start";
        faults.crashLater |= trimmed == u"crash-later";
        faults.hang |= trimmed == u"hang";
        faults.invalidUtf8 |= trimmed == u"invalid-utf8";
        faults.endlessOutput |= trimmed == u"endless-output";
        faults.ignoreSigterm |= trimmed == u"ignore-sigterm";
    }
    return faults;
}

platform::http::Router routes(std::shared_ptr<ServerState> state) {
    platform::http::Router router;
    router.get("/health", [state](Request) -> QCoro::Task<Response> {
        if (!state->loaded)
            co_return Response::json(
                Json{{"error",
                      Json{{"code", 503}, {"message", "Loading model"}, {"type", "unavailable_error"}}}},
                503);
        co_return Response::json(Json{{"status", "ok"}});
    });
    router.get("/v1/models", [state](Request) -> QCoro::Task<Response> {
        const Json model = {
            {"id", state->args.alias.toStdString()}, {"object", "model"}, {"owned_by", "llamacpp"}};
        co_return Response::json(Json{{"object", "list"}, {"data", Json::array({model})}});
    });
    router.post("/v1/chat/completions", [state](Request request) -> QCoro::Task<Response> {
        if (!state->loaded)
            co_return Response::json(Json{{"error", Json{{"code", 503}, {"message", "Loading model"}}}}, 503);
        const Json body = request.json();
        // A missing model reads as an empty string and is refused like any other name that differs
        // from the alias.
        if (body.value("model", std::string()) != state->args.alias.toStdString())
            co_return Response::json(Json{{"error", Json{{"code", 400}, {"message", "unknown model"}}}}, 400);
        if (!body.value("stream", false)) {
            const Json message = {{"role", "assistant"}, {"content", state->reply.toStdString()}};
            co_return Response::json(
                Json{{"object", "chat.completion"},
                     {"choices",
                      Json::array({Json{{"index", 0}, {"message", message}, {"finish_reason", "stop"}}})}});
        }
        // The stream pointer can be null, so the loop and the closing events each test it first.
        std::shared_ptr<platform::http::ResponseStream> stream = request.startEventStream();
        const QStringList words = state->reply.split(u' ');
        for (qsizetype i = 0; stream && i < words.size(); ++i) {
            // Splitting removes the spaces, so each word but the last gets one back and the joined
            // pieces equal the reply: "Hello from" is sent as "Hello " and "from".
            const QString piece = i + 1 < words.size() ? words[i] + u' ' : words[i];
            stream->sendEvent(
                QByteArray::fromStdString(platform::dumpJson(chunk(Json{{"content", piece.toStdString()}}))));
        }
        if (stream) {
            // The end is marked twice: by a chunk with an empty delta and "stop", then by the
            // literal [DONE], which is not JSON.
            stream->sendEvent(QByteArray::fromStdString(platform::dumpJson(chunk(Json::object(), "stop"))));
            stream->sendEvent("[DONE]");
        }
        co_return Response();
    });
    return router;
}

} // namespace standin
