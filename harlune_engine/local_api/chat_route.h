#pragma once

#include "harlune_engine/engine/chat_request.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace harlune {

class ChatStream;
class EngineRoutes;
class LiveCalls;
struct TurnContext;

// The turn behind "/v1/chat/completions", in its three phases. Each hook gets the request as read and the
// turn state of this request; an empty hook does nothing (an empty reply).
struct ChatTurnHooks {
    // Prepares the turn state before anything is written; a failure is answered by the host server.
    std::function<QCoro::Task<void>(ChatRequest request, TurnContext& turn)> prepare{};
    // A streamed turn, between the opening event and the end of the stream. Whatever it throws, the stream
    // still ends: a failure with the apology, a cancellation after the voice agent left without more bytes.
    std::function<QCoro::Task<void>(ChatRequest request, ChatStream& stream, TurnContext& turn)> streamed{};
    // A turn without streaming: the reply text.
    std::function<QCoro::Task<QString>(ChatRequest request, TurnContext& turn)> reply{};
};

struct ChatRouteServices {
    platform::ClockTimers* timers = nullptr;
    const platform::Clock* clock = nullptr;
    // Fed with the reply as it streams; null: no live transcript.
    LiveCalls* live = nullptr;
    ChatTurnHooks turn{};
};

// "/v1/chat/completions": reads the voice agent's request (a body that is not a JSON object is answered 400),
// makes the turn state, and answers with the event stream on the raw socket or with one completion.
void addChatRoute(EngineRoutes& routes, ChatRouteServices services);

} // namespace harlune
