#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_model/apps/built_app.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

class AgentPrompts;
class McpServer;
struct TurnContext;

// What the caller prompt reads besides the agent prompts: the customer tools of the business apps, the MCP
// server rows and their secrets, and the apps themselves (the apps manager's, plugged in by the engine). An
// empty hook answers as an engine without business apps.
struct CallerPromptDeps {
    std::function<QCoro::Task<ToolBindings>(QSet<QString> scopes, std::optional<QString> number)>
        customerAppTools{};
    std::function<QList<McpServer>()> servers{};
    // The server row's secret as an object; an empty object when it has none or cannot be read.
    std::function<Json(const McpServer& server)> secretOf{};
    // The app of an id; none when there is no such app.
    std::function<QCoro::Task<std::optional<BuiltApp>>(qint64 appId)> app{};
    // How the app takes orders now, for the assistant.
    std::function<QCoro::Task<QString>(qint64 appId)> orderFacts{};
    // Today's date for the dates list; the system clock when null.
    const platform::Clock* clock = nullptr;
};

// The system message every call, owner and outbound turn begins with: the agent's own prompt, the brief it
// was handed, who it may pass the call to, the built-in saving tools it has, how to use the business's own
// apps and the next two weeks' dates. Rebuilt from the database for every turn, so a change shows at once.
class CallerPrompt {
public:
    // Said when nobody could come to the phone and the call is in message mode.
    static const QString kMessageMode;
    static const QString kNoTransfer;

    CallerPrompt(AgentPrompts& prompts, CallerPromptDeps deps);

    // The prompt of a mode ("caller", "owner" or "outbound#" and a task id) for the room's agent record.
    QCoro::Task<QString> callerPrompt(QString mode, QString language, std::optional<RoomAgent> agent,
                                      QSet<QString> scopes, std::optional<QString> callerNumber);
    // The turn's system message: the prompt of its mode, language, agent, scopes and number, with the
    // message-mode sentence when the room takes messages only.
    QCoro::Task<QString> systemMessage(TurnContext& turn, bool messageRoom);

    // The abilities no business app tool serves for this caller.
    QCoro::Task<QSet<QString>> abilitiesWithoutApp(QSet<QString> abilities, QSet<QString> scopes,
                                                   std::optional<QString> callerNumber);
    // Whether one of the apps behind the tools is a UK business.
    QCoro::Task<bool> isUkBusiness(ToolBindings bindings);

private:
    QCoro::Task<ToolBindings> customerTools(QSet<QString> scopes, std::optional<QString> number);
    QCoro::Task<QString> businessPart(bool owner, QSet<QString> abilities, ToolBindings bindings);
    QCoro::Task<QString> orderFacts(ToolBindings bindings);
    // The app a server's secret names; none when it names no app by an integer id.
    std::optional<qint64> appOf(const McpServer& server) const;
    QString datesNote() const;

    AgentPrompts& _prompts;
    CallerPromptDeps _deps;
};

} // namespace harlune
