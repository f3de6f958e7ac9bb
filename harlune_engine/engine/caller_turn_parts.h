#pragma once

#include "harlune_engine/engine/caller_tool_services.h"

#include <memory>

namespace harlune {

class AppEngine;
class CallerToolExecutor;
class CallerToolRuns;
class CustomerAppTools;
class HandOverStep;
class MessageSafetyNet;
class OwnerTranslation;
class OwnerTurns;
class SafetyNetSave;
class ToolGuard;
class VoiceTurnLog;

// What a call's turns use besides the engine's own services, made once with the engine's turn runner and
// wired to the engine: the tool guard and the saves it runs, the apps' customer tools, the tools run from the
// conversation, both safety nets, the owner's turns and translation, passing a call on and the turn log.
class CallerTurnParts {
public:
    explicit CallerTurnParts(AppEngine& engine);
    ~CallerTurnParts();
    CallerTurnParts(const CallerTurnParts&) = delete;
    CallerTurnParts& operator=(const CallerTurnParts&) = delete;

    CallerToolExecutor& executor() const { return *_executor; }
    ToolGuard& guard() const { return *_guard; }
    CustomerAppTools& customerTools() const { return *_customerTools; }
    CallerToolRuns& toolRuns() const { return *_toolRuns; }
    SafetyNetSave& safetyNet() const { return *_safetyNet; }
    MessageSafetyNet& messageNet() const { return *_messageNet; }
    OwnerTurns& ownerTurns() const { return *_ownerTurns; }
    OwnerTranslation& translation() const { return *_translation; }
    HandOverStep& handOver() const { return *_handOver; }
    VoiceTurnLog& turnLog() const { return *_turnLog; }

private:
    CallerToolServices services(AppEngine& engine) const;

    std::unique_ptr<CallerToolExecutor> _executor;
    std::unique_ptr<ToolGuard> _guard;
    std::unique_ptr<CustomerAppTools> _customerTools;
    std::unique_ptr<CallerToolRuns> _toolRuns;
    std::unique_ptr<SafetyNetSave> _safetyNet;
    std::unique_ptr<MessageSafetyNet> _messageNet;
    std::unique_ptr<OwnerTurns> _ownerTurns;
    std::unique_ptr<OwnerTranslation> _translation;
    std::unique_ptr<HandOverStep> _handOver;
    std::unique_ptr<VoiceTurnLog> _turnLog;
};

} // namespace harlune
