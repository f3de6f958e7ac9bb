/*
 * Answers a chat completion request by reading it, filling a fresh turn state, running the prepare
 * hook and then sending either one JSON completion or a stream. Until the socket is taken over, an
 * exception can still become an HTTP error. After that the answer has begun, so failures are
 * caught and the stream is finished here.
 */
#include "harlune_engine/local_api/chat_route.h"

#include "harlune_engine/engine/chat_stream.h"
#include "harlune_engine/engine/turn_context.h"
#include "harlune_engine/local_api/engine_routes.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/async/timeout_error.h"

#include <QLoggingCategory>

#include <memory>

namespace harlune {

Q_LOGGING_CATEGORY(lcChatRoute, "harlune.engine.chatroute")

namespace {

using platform::http::Request;
using platform::http::Response;

QCoro::Task<Response> answerChat(std::shared_ptr<const ChatRouteServices> services, Request request) {
    const ChatRequest chat = ChatRequest::read(EngineRoutes::bodyObject(request));
    // The turn state is shared by everything the turn starts, which may outlive a failed handler.
    auto turn = std::make_shared<TurnContext>();
    turn->mode = chat.mode;
    turn->room = chat.room;
    turn->language = chat.languageHint;
    turn->conversation = chat.conversation;
    // Milliseconds with three digits added: a clock at 1700 gives "chatcmpl-1700000".
    turn->completionId = QStringLiteral("chatcmpl-") + QString::number(services->clock->nowMs() * 1000);
    // A reference is enough across the awaits below, since this coroutine holds its own share of
    // the services.
    const ChatTurnHooks& hooks = services->turn;
    if (hooks.prepare)
        co_await hooks.prepare(chat, *turn);

    if (!chat.stream) {
        QString reply;
        if (hooks.reply)
            reply = co_await hooks.reply(chat, *turn);
        co_return EngineRoutes::json(ChatRequest::completion(turn->completionId, turn->mode, reply));
    }

    auto stream = std::make_shared<ChatStream>(request.takeOver(ChatStream::head()), *turn, *services->timers,
                                               *services->clock, services->live);
    // The turn answers its own failures; one that escapes still gets the apology and a proper end, and a
    // cancellation after the voice agent left writes nothing more.
    std::optional<QString> failure;
    bool cancelled = false;
    try {
        if (hooks.streamed)
            co_await hooks.streamed(chat, *stream, *turn);
    } catch (const platform::CancelledError&) {
        // Caught ahead of the general case, which would treat a cancellation as a failure and
        // apologise for it.
        cancelled = true;
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    if (failure) {
        qCWarning(lcChatRoute).noquote() << "A streamed turn failed after its stream opened:" << *failure;
        stream->apologise(*failure);
    }
    // Both conditions are needed: a turn cancelled while the voice agent is still connected gets
    // the normal end.
    if (cancelled && turn->clientGone)
        stream->shut();
    else
        stream->end();
    // The answer went out through the stream, so this one stays empty.
    co_return Response();
}

} // namespace

void addChatRoute(EngineRoutes& routes, ChatRouteServices services) {
    // One copy shared by the route and its running turns, so a turn keeps its services even if the
    // route is replaced meanwhile.
    auto shared = std::make_shared<const ChatRouteServices>(std::move(services));
    routes.add(QStringLiteral("/v1/chat/completions"),
               [shared](Request request) { return answerChat(shared, std::move(request)); });
}

} // namespace harlune
