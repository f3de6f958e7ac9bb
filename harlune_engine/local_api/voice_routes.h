#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_core/services/llm/model_target.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/speech_vocabulary.h"
#include "harlune_engine/engine/turn_runner.h"
#include "harlune_engine/engine/voice_settings.h"
#include "harlune_model/apps/agent_access.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace harlune {

class CallMemory;
class Db;
class EngineRoutes;

// How the voice set-up warms the models before the caller speaks. An empty hook skips its warm-up.
struct VoiceWarmHooks {
    // The caller system prompt for a mode, a language, the room's agent, the scopes and the caller number.
    std::function<QCoro::Task<QString>(QString mode, QString lang, RoomAgent agent, QSet<QString> scopes,
                                       std::optional<QString> number)>
        callerPrompt{};
    // TurnRunner::runTurn and TurnRunner::warmUp.
    std::function<QCoro::Task<QString>(std::vector<ChatMessage> messages, ToolLoop::Approve approve,
                                       QSet<QString> scopes, TurnOptions options)>
        runTurn{};
    std::function<QCoro::Task<void>(std::vector<ChatMessage> messages, QSet<QString> scopes,
                                    WarmOptions options)>
        warmUp{};
    // AgentPrompts::agentPrompt.
    std::function<QCoro::Task<QString>(QString mode, std::optional<DbRow> agent, QString lang)> agentPrompt{};
    // AgentChooser::targetForLanguage and Agents::accessFor.
    std::function<std::optional<ModelTarget>(QString lang)> targetForLanguage{};
    std::function<std::optional<AgentAccess>(DbRow agent)> accessFor{};
    // Takes a started warm-up as work its engine ends before it goes: a warm-up reaches into the engine
    // (its turns, knowledge and model) after every wait.
    std::function<void(QCoro::Task<void> warming)> own{};
};

// What the voice set-up routes work on; each must outlive the routes.
struct VoiceRouteServices {
    // Looked up on each request, since the engine opens the database during start-up.
    std::function<Db*()> db{};
    // AgentChooser::agentForRoom.
    std::function<QCoro::Task<std::optional<RoomAgent>>(QString room, QString mode)> agentForRoom{};
    // AgentPrompts::outboundTask and AgentChooser::outboundOpening.
    std::function<QCoro::Task<std::optional<DbRow>>(QString mode)> outboundTask{};
    std::function<QCoro::Task<QString>(DbRow task, QString name)> outboundOpening{};
    // Ringing::ringForCall: rings staff first where the line asks for it; the ring plan or none.
    std::function<QCoro::Task<std::optional<Json>>(QString room)> ringForCall{};
    // The engine's voice settings and whether calls are recorded ("calls.record" is "1").
    std::function<VoiceSettings()> voice{};
    std::function<bool()> recording{};
    // The first name on a caller's account; empty: Greeting::callerAccountName (there is none).
    std::function<QCoro::Task<std::optional<QString>>(QString number)> accountName{};
    CallMemory* memory = nullptr;
    // Where the speech vocabulary comes from; without a database hook the vocabulary is empty.
    VocabularySources vocabulary{};
    VoiceWarmHooks warm{};
};

// The voice agent's set-up routes: "/api/voice-config" (greeting, voices, vocabulary, pronunciations and the
// ring plan of a room) and "/v1/models".
void addVoiceRoutes(EngineRoutes& routes, VoiceRouteServices services);

// For the ring routes: the room's ring ended in "message", so it only takes a message from now on; the
// greeting for that in the language (empty: the engine's voice language).
std::function<QCoro::Task<QString>(QString room, QString lang)> messageModeFor(VoiceRouteServices services);

// The caller's number in an incoming phone room ("pstn-in-<line>-_<number>_..."); none in other rooms.
std::optional<QString> incomingCallerNumber(const QString& room);

} // namespace harlune
