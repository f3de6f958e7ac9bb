#pragma once

#include "harlune_engine/engine/chat_request.h"
#include "harlune_engine/engine/turn_runner.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune {

class AppEngine;
class ChatStream;
struct AfterReplyHooks;
class SpeechShaper;
struct TurnContext;

// One turn of a call as the voice agent asks for it: prepares what the model sees, answers some turns without
// the model, runs the model with guarded tools while shaping its words for speech, checks the finished reply
// against what the tools really did, passes the call on when asked, and logs the turn. Each request has its
// own turn state; what carries a call from turn to turn lives in the engine's per-call memory.
class CallerTurns {
public:
    explicit CallerTurns(AppEngine& engine);

    // Every request, before anything is written: the turn state, the system notes and the model messages,
    // and the live call state. A failure here is answered by the HTTP server.
    QCoro::Task<void> prepare(ChatRequest request, TurnContext& turn);
    // A request without streaming: one model run, then the owner's call task.
    QCoro::Task<QString> reply(ChatRequest request, TurnContext& turn);
    // A streamed turn, between the opening event and the end of the stream.
    QCoro::Task<void> streamed(ChatRequest request, ChatStream& stream, TurnContext& turn);

    // The caller's number in an incoming call's or a test talk's room name; none otherwise.
    static std::optional<QString> numberInRoom(const QString& room);
    // What a caller who tries to instruct the assistant hears, in the language ("en" when it has none).
    static QString refusal(const QString& language);

private:
    QCoro::Task<std::optional<QString>> callerNumber(const TurnContext& turn);
    QCoro::Task<void> buildModelMessages(TurnContext& turn);
    void startLiveState(const TurnContext& turn);
    // The injection, reminder and goodbye short cuts; true when one answered the turn.
    bool shortCut(ChatStream& stream, TurnContext& turn);
    void holdingLines(ChatStream& stream, TurnContext& turn);
    // Steps between the route and the model run that add to the caller's latest words.
    void agreedSaveNote(TurnContext& turn);
    QCoro::Task<void> ownRecordsNote(TurnContext& turn);
    void endingNotes(TurnContext& turn);
    void shapingState(TurnContext& turn);
    // The turn from the route to the hand-over; throws what the model run throws.
    QCoro::Task<void> answer(ChatStream& stream, TurnContext& turn);
    // The voice agent went away while the model ran: logged as dropped, the socket shut, nothing more.
    void dropped(ChatStream& stream, TurnContext& turn);
    void close(ChatStream& stream, TurnContext& turn);
    AfterReplyHooks afterHooks(ChatStream& stream, SpeechShaper& shaper, const TurnContext& turn);
    void appendToLast(TurnContext& turn, const QString& note) const;
    // What every model run of the turn is given about the agent, the caller and the call.
    TurnOptions passOptions(const TurnContext& turn) const;

    AppEngine& _engine;
};

} // namespace harlune
