/*
 * Runs one assistant turn from the incoming messages to the final reply. runTurn fills the shared
 * TurnContext, gathers the tools, has the context note added to the messages, and hands everything
 * to the tool loop, which comes back through runTool for each call. The order matters: the app
 * servers must be known before the loop starts, because the invitation check reads them from the
 * turn. warmUp sends a similar prompt to a local model ahead of time, with callbacks that refuse
 * approval and run nothing.
 */
#include "harlune_engine/engine/turn_runner.h"

#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/knowledge/tool_ranker.h"
#include "harlune_core/services/llm/abilities.h"
#include "harlune_core/services/llm/cancelled.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_engine/caller/write_key.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/invite_check.h"
#include "harlune_engine/engine/turn_words.h"
#include "platform/async/start_guarded.h"

namespace harlune {

using TurnWords::kQuestion;
using TurnWords::kSystem;
using TurnWords::kUser;

namespace {

// The note goes at the end of the first system message, or is the first message when there is none.
void addToSystem(std::vector<ChatMessage>& messages, const QString& note) {
    for (ChatMessage& message : messages) {
        if (message.role() == kSystem) {
            // The message is built anew with its images passed along, as they would be lost
            // otherwise. Only the first system message gets the note.
            message =
                ChatMessage(kSystem, message.content() + QStringLiteral("\n\n") + note, message.images());
            return;
        }
    }
    messages.insert(messages.begin(), ChatMessage(kSystem, note));
}

// Only a local target yields a model name; a cloud target, or no target at all, gives none.
std::optional<QString> modelOf(const std::optional<ModelTarget>& target) {
    if (target && std::holds_alternative<LocalTarget>(*target))
        return std::get<LocalTarget>(*target).model;
    return std::nullopt;
}

// The approval asked before a tool runs: an invitation to an address nobody gave is let through at once,
// for the guard to refuse it without bothering anyone.
QCoro::Task<bool> approveUnlessMadeUp(TurnContext* turn, ToolBindingPtr binding, Json arguments) {
    if (turn->madeUp(*binding, arguments))
        co_return true;
    // Without an approval callback the answer is no, so a tool that needs approval does not run.
    if (!turn->approve)
        co_return false;
    co_return co_await turn->approve(std::move(binding), std::move(arguments));
}

QCoro::Task<bool> refuseAll(ToolBindingPtr, Json) {
    co_return false;
}

QCoro::Task<ToolOutcome> answerNothing(ToolBindingPtr, Json) {
    co_return ToolOutcome{QString(), true};
}

} // namespace

TurnRunner::TurnRunner(TurnServices services, TurnHooks hooks)
    : _services(services)
    , _hooks(std::move(hooks))
    , _context(services.db, services.mcp, services.knowledge, services.ai, services.loop, services.clock,
               _hooks)
    , _trim(services.mcp, _context, _hooks) {}

QString TurnRunner::callKey(const QString& number, const QString& tool, const Conversation& messages) const {
    return harlune::callKey(_services.calls, number, tool, messages);
}

// Collects what the model was told as fact: system messages whole, and from the others only the
// part in front of the question marker. The last marker counts, so an earlier one stays inside the
// facts. A message without a marker adds nothing, which keeps a plain question out of the facts.
QString TurnRunner::factsText(const std::vector<ChatMessage>& messages) {
    QStringList facts;
    for (const ChatMessage& message : messages) {
        if (message.role() == kSystem) {
            facts.append(message.content());
            continue;
        }
        const qsizetype asked = message.content().lastIndexOf(kQuestion);
        if (asked >= 0)
            facts.append(message.content().left(asked));
    }
    return facts.join(u'\n');
}

// Gives two lists: the tools as the hook offered them, for the context note, and the trimmed ones
// for the model. The first is none when the hook was not asked, which differs from an empty list
// when it was asked and had nothing.
QCoro::Task<std::pair<std::optional<ToolBindings>, ToolBindings>>
TurnRunner::appToolsFor(const TurnOptions& options, const QSet<QString>& scopes,
                        const Conversation& messages) {
    // A turn without a caller number still gets app tools if its abilities include booking or
    // order.
    const bool savesThings = options.abilities.contains(QStringLiteral("booking")) ||
                             options.abilities.contains(QStringLiteral("order"));
    if (!options.useTools || (!options.callerNumber && !savesThings) || !_hooks.customerAppTools)
        co_return std::pair<std::optional<ToolBindings>, ToolBindings>{};
    ToolBindings offered = co_await _hooks.customerAppTools(scopes, options.callerNumber);
    ToolBindings tools = _trim.trimCallerTools(offered, messages);
    QSet<qint64> servers;
    for (const ToolBindingPtr& binding : tools)
        servers.insert(binding->serverId);
    // Servers are counted after trimming, so a caller whose remaining tools all come from one app
    // skips the focusing step.
    if (options.callerNumber && servers.size() > 1)
        tools = _trim.focusCallerApp(tools, messages);
    co_return std::pair<std::optional<ToolBindings>, ToolBindings>{std::move(offered), std::move(tools)};
}

// Ranks the tools against the latest user message. With rankAbove tools or fewer it returns an
// empty list and the ranker is not called; without a user message the question is empty.
QCoro::Task<ToolBindings> TurnRunner::preferredTools(const ToolBindings& tools,
                                                     const Conversation& messages) {
    if (tools.size() <= size_t(rankAbove))
        co_return ToolBindings{};
    QString question;
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if (it->role() == kUser) {
            question = TurnWords::question(it->content());
            break;
        }
    }
    ToolRanker::ToolSet texts;
    QSet<QString> named;
    for (const ToolBindingPtr& binding : tools) {
        // The ranker answers with function names, so each name is offered once and the first
        // binding carrying it stands for the rest.
        if (named.contains(binding->fnName))
            continue;
        named.insert(binding->fnName);
        texts.append(
            {binding->fnName, ToolRanker::toolText(binding->tool.name(), binding->tool.description())});
    }
    const QStringList picked = co_await _services.knowledge.pickTools(question, texts);
    ToolBindings preferred;
    // The ranker's order is kept, and a name that matches no binding is dropped.
    for (const QString& name : picked) {
        const auto found = std::find_if(tools.cbegin(), tools.cend(), [&](const ToolBindingPtr& binding) {
            return binding->fnName == name;
        });
        if (found != tools.cend())
            preferred.push_back(*found);
    }
    co_return preferred;
}

// Sorts servers by their secret: a non-null "app" makes one an app server, and the role "manager"
// adds it to managerServers too, so that set gains no id that appServers lacks. Ids are only
// added, never cleared.
void TurnRunner::findAppServers(TurnContext& turn) {
    for (const McpServer& server : _services.mcp.servers()) {
        const Json secret = _context.secretOf(server);
        if (!secret.contains("app") || secret["app"].is_null())
            continue;
        turn.appServers.insert(server.id());
        if (secret.contains("role") && secret["role"] == Json("manager"))
            turn.managerServers.insert(server.id());
    }
}

QCoro::Task<ToolOutcome> TurnRunner::runTool(TurnContext& turn, ToolBindingPtr binding, Json arguments) {
    // A plugged-in guard takes over the whole call; none of the steps below run for it, including
    // the cancel test and the invitation check.
    if (_hooks.toolGuard)
        co_return co_await _hooks.toolGuard(turn, std::move(binding), std::move(arguments));
    // Until the caller-rule guard is plugged in: the cancel test, the invitation check, and the tool itself.
    turn.check();
    if (std::optional<QString> refusal = turn.madeUp(*binding, arguments)) {
        // runTurn reads this flag after the loop to reshape the reply; the refusal itself goes
        // back to the model as an error result.
        turn.inviteRefused = true;
        co_return ToolOutcome{*refusal, true};
    }
    const QString name = binding->tool.name();
    if (binding->serverId == Abilities::serverId) {
        // The key is built only for a turn with a caller number, from that number, the tool and
        // the messages; other turns pass none.
        std::optional<QString> key;
        if (const std::optional<QString> number = turn.number())
            key = callKey(*number, name, turn.messages);
        co_return co_await Abilities::perform(_services.db, name, std::move(arguments), turn.agentName, key,
                                              {});
    }
    // Built-in tools were handled above, so any other id of zero or below names no server that may
    // be run.
    if (binding->serverId <= 0)
        co_return ToolOutcome{QStringLiteral("Not allowed."), true};
    const McpToolResult result =
        co_await _services.mcp.run(binding->serverId, name, std::move(arguments), binding->tool.readOnly());
    co_return ToolOutcome{result.text, result.isError};
}

// Callbacks are copied into the lambdas, not referenced, because the returned options outlive this
// function's locals. The caller's number must already be on the turn, since it picks the token
// limit.
ToolRunOptions TurnRunner::loopOptions(TurnContext& turn, const TurnOptions& options) const {
    ToolRunOptions run;
    std::function<QCoro::Task<void>(QString)> log = _hooks.log;
    std::function<void(const ToolEvent&)> onEvent = options.onEvent;
    run.onEvent = [log, onEvent](const ToolEvent& event) {
        // An event without a binding has no server or tool to name, so it is not logged, yet it
        // still reaches the turn's own callback.
        if (log && event.binding)
            platform::startGuarded(
                nullptr,
                log((event.denied ? QStringLiteral("Declined ") : QStringLiteral("AI used ")) +
                    event.binding->serverName + QStringLiteral(" \u203a ") + event.binding->tool.name()));
        if (onEvent)
            onEvent(event);
    };
    // A turn with a cancel test but no text callback still needs this hook, for each piece of text
    // is a chance to stop. The test comes first, so a piece that arrives after cancelling is not
    // passed on.
    if (options.onText || options.cancelled) {
        std::function<bool()> cancelled = options.cancelled;
        std::function<void(const QString&)> onText = options.onText;
        run.onText = [cancelled, onText](const QString& piece) {
            if (cancelled && cancelled())
                throw Cancelled();
            if (onText)
                onText(piece);
        };
    }
    run.onToolStart = options.onToolStart;
    run.sticky = options.sticky;
    run.warmOnly = options.warmOnly;
    run.usage = options.usage;
    run.maxTokens = turn.number() ? callerMaxTokens : ownerMaxTokens;
    run.builtins = options.useTools;
    return run;
}

QCoro::Task<QString> TurnRunner::runTurn(std::vector<ChatMessage> messages, ToolLoop::Approve approve,
                                         QSet<QString> scopes, TurnOptions options) {
    TurnContext own;
    // State given by the caller is used in place and must live until this task ends; otherwise the
    // turn lives in the coroutine's own frame.
    TurnContext& turn = options.state ? *options.state : own;
    // These are the bare messages; they are replaced once the context note has been added.
    turn.messages = messages;
    turn.approve = std::move(approve);
    turn.scopes = scopes;
    turn.agentName = options.agentName;
    turn.callerNumber = options.callerNumber.value_or(QString());
    turn.cancelled = options.cancelled;
    turn.conversationId = options.conversation;
    turn.onEvent = options.onEvent;
    turn.onText = options.onText;

    auto [offered, appTools] = co_await appToolsFor(options, scopes, messages);
    turn.appTools = std::move(appTools);
    ToolBindings tools;
    ToolBindings abilityTools;
    if (options.useTools) {
        tools = _context.mcpToolsFor(scopes, options.callerNumber, options.access);
        QStringList abilities = options.abilities;
        // With the apps' own tools at hand only taking a message is left to the engine.
        if (!turn.appTools.empty())
            abilities = abilities.contains(QStringLiteral("message")) ? QStringList{QStringLiteral("message")}
                                                                      : QStringList{};
        abilityTools = Abilities::bindings(abilities);
        // On a clash of function names the MCP tool already listed wins and the app's tool is left
        // out. Ability tools are appended without this test.
        QSet<QString> taken;
        for (const ToolBindingPtr& binding : tools)
            taken.insert(binding->fnName);
        for (const ToolBindingPtr& binding : turn.appTools)
            if (!taken.contains(binding->fnName))
                tools.push_back(binding);
        tools.insert(tools.end(), abilityTools.begin(), abilityTools.end());
    }

    // Quoting is on for turns without a caller number, and for callers only if the order ability
    // or an app's order tool is there.
    const bool quote = !options.callerNumber || options.abilities.contains(QStringLiteral("order")) ||
                       toolKind(turn.appTools, QStringLiteral("order")) != nullptr;
    ContextOptions context;
    context.access = options.access;
    context.earlier = options.earlier;
    context.excludeFile = options.excludeFile;
    context.number = options.callerNumber;
    context.quote = quote;
    context.customerTools = std::move(offered);
    // The context is built from the original messages, and the model name is known only if the
    // options name a local target; the current target is not looked up for it.
    turn.messages = co_await _context.addContext(messages, modelOf(options.target), scopes, context);

    // Must come before the team_list test below and before the loop, as both depend on
    // managerServers.
    if (options.useTools)
        findAppServers(turn);
    const bool teamTools = std::any_of(tools.cbegin(), tools.cend(), [&](const ToolBindingPtr& binding) {
        return turn.managerServers.contains(binding->serverId) &&
               binding->tool.name() == QStringLiteral("team_list");
    });
    // Added after the context so it lands in the finished system message, and before onFacts so
    // the reported facts include it.
    if (teamTools)
        addToSystem(turn.messages, InviteCheck::ownerNote());
    if (options.onFacts)
        options.onFacts(factsText(turn.messages));

    ToolRunOptions run = loopOptions(turn, options);
    run.preferred = co_await preferredTools(tools, turn.messages);
    // A caller's app and ability tools go on the always list, whatever the ranking preferred.
    if (options.callerNumber) {
        run.always = turn.appTools;
        run.always.insert(run.always.end(), abilityTools.begin(), abilityTools.end());
    }
    const ModelTarget target = options.target ? *options.target : _services.ai.currentTarget();

    // The raw pointer stays valid because the loop is awaited before this frame ends. The lambdas
    // are not coroutines themselves; they pass the pointer on as an argument, so no task depends
    // on a lambda's captures.
    TurnContext* state = &turn;
    ToolLoop::Approve approveCall = [state](ToolBindingPtr binding, Json arguments) {
        return approveUnlessMadeUp(state, std::move(binding), std::move(arguments));
    };
    ToolLoop::Call call = [this, state](ToolBindingPtr binding, Json arguments) {
        return runTool(*state, std::move(binding), std::move(arguments));
    };
    // The messages are passed without a move because runTool still reads them from the turn during
    // the loop, for the invitation check and the write key.
    const QString reply = co_await _services.loop.run(std::move(approveCall), turn.messages, std::move(call),
                                                      target, std::move(tools), std::move(run));
    co_return turn.inviteRefused ? InviteCheck::inviteAskReply(reply) : reply;
}

// Does nothing unless the AI is ready and the target is not a cloud one. The target is chosen as
// in runTurn.
QCoro::Task<void> TurnRunner::warmUp(std::vector<ChatMessage> messages, QSet<QString> scopes,
                                     WarmOptions options) {
    if (!_services.ai.aiReady())
        co_return;
    const ModelTarget target = options.target ? *options.target : _services.ai.currentTarget();
    if (std::holds_alternative<CloudTarget>(target))
        co_return;
    const ToolBindings tools = options.useTools ? _context.mcpToolsFor(scopes) : ToolBindings{};
    std::vector<ChatMessage> prompt;
    for (const ChatMessage& message : messages)
        if (message.role() != QStringLiteral("tool"))
            prompt.push_back(message);
    prompt.emplace_back(kUser, QStringLiteral("\u2026"));
    std::vector<ChatMessage> prepared = co_await _context.addContext(prompt, modelOf(options.target), scopes);
    prepared.pop_back();

    ToolRunOptions run;
    // The loop rewrites its sticky list; the conversation's own stays as it was.
    if (options.sticky)
        run.sticky = std::make_shared<QStringList>(*options.sticky);
    run.builtins = options.useTools;
    run.warmOnly = true;
    // With these two callbacks approvals are refused, and a tool call would get an empty error
    // result instead of running.
    co_await _services.loop.run(refuseAll, std::move(prepared), answerNothing, target, tools, std::move(run));
}

} // namespace harlune
