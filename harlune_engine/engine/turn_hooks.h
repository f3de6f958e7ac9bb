#pragma once

#include "harlune_core/services/llm/provider_loop.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_engine/engine/caller_app_bindings.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace harlune {

class McpServer;
struct TurnContext;

// What the turns use of the parts around them that are not theirs: the caller tool rules, the apps
// manager, the caller-language rules and the activity log. Every hook may be left empty; an empty hook
// gives the answer of an engine that has no business apps and ties no caller to one.
struct TurnHooks {
    using Number = std::optional<QString>;

    // True when the server belongs to another app than the one this caller (or the running scenario) is
    // tied to.
    std::function<bool(const McpServer& server, const Number& number)> serverNotForCaller;
    // Whether a tool of a customer-app server may be offered to this caller.
    std::function<bool(const McpServer& server, const QString& tool, const Number& number)> callerMayUseTool;
    // Per app id, the app kinds whose skills the caller's agent uses; none when the number has no entry.
    std::function<std::optional<AppKinds>(const QString& number)> callerAppSkills;
    // The bindings of the apps' customer endpoints for this caller.
    std::function<QCoro::Task<ToolBindings>(QSet<QString> scopes, Number number)> customerAppTools;
    // The text to search the knowledge with (an English translation in front of mostly non-Latin text).
    std::function<QCoro::Task<QString>(QString text, std::optional<QString> model)> translatePrompt;
    // The layout of a business app by its id; none when the app is gone.
    std::function<std::optional<AppSpec>(qint64 appId)> appSpec;
    // Whether a table of an app takes bookings.
    std::function<bool(const AppSpec& spec, const TableSpec& table)> bookingTable;
    // Runs one tool call of a turn: the caller-rule guard. Empty: the turn's own plain executor.
    std::function<QCoro::Task<ToolOutcome>(TurnContext& turn, ToolBindingPtr binding, Json arguments)>
        toolGuard;
    // One activity-log line.
    std::function<QCoro::Task<void>(QString what)> log;
};

} // namespace harlune
