#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_core/services/llm/tool_event.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace harlune {

class CallMemory;
struct TurnContext;
struct TurnOptions;

// What the turn runner reports during a caller's model passes, kept in the turn state and in the call's
// memory: what was saved, looked up or refused, the facts the model was given, and the actions of the call.
// A refused save that asks for a missing detail is put to the caller at once and ends the first pass.
class TurnCallbacks {
public:
    using Chunk = std::function<void(const QString& delta)>;
    // The stream's filler with its default line.
    using Fill = std::function<void()>;

    TurnCallbacks(TurnContext& turn, CallMemory& memory, Chunk chunk, Fill fill = {});

    void onFacts(const QString& facts);
    // A tool call of the first pass finished.
    void onEvent(const ToolEvent& event);
    // A tool call of the second pass finished: only its actions, facts and saves count.
    void onMoreEvent(const ToolEvent& event);
    void onToolStart();
    // The first pass stops once the caller is gone or was asked for a missing detail.
    bool cancelled() const;

    // The first pass's callbacks on the runner's options; they refer to this object, which must outlive
    // the pass.
    void attachFirstPass(TurnOptions& options);

    // Caller and outbound turns approve nothing that needs a person's approval.
    static QCoro::Task<bool> approveNothing(ToolBindingPtr binding, Json arguments);

private:
    // The action line and the facts of a finished call.
    void keep(const ToolEvent& event);

    TurnContext& _turn;
    CallMemory& _memory;
    Chunk _chunk;
    Fill _fill;
};

// Keeps the action of a tool that changes things in the room's memory of the call: at most 8 lines per
// room and 200 rooms, failures marked "NOT DONE — ".
void recordAction(CallMemory& memory, const QString& room, const ToolEvent& event);

} // namespace harlune
