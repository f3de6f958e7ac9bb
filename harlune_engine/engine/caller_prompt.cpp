/*
 * Builds the system message of a turn by appending parts in a fixed order: agent prompt, brief,
 * transfer rule, ability guidance, business part and dates. The customer tools are fetched once
 * per prompt and handed on to the steps that need them. Server rows link a tool to its app: the
 * binding names a server, and the server's secret names the app id. Missing hooks shorten the text
 * instead of failing.
 */
#include "harlune_engine/engine/caller_prompt.h"

#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_engine/caller/times_from_words.h"
#include "harlune_engine/caller/write_key.h"
#include "harlune_engine/engine/agent_prompts.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/business_guidance.h"
#include "harlune_engine/engine/engine_log.h"
#include "harlune_engine/engine/turn_context.h"
#include "platform/async/clock.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QDateTime>

#include <exception>
#include <utility>

namespace harlune {

// Begins with a space, as kNoTransfer does, because it is appended straight to the text before it.
const QString CallerPrompt::kMessageMode =
    QStringLiteral(" Nobody could come to the phone for this call, so your job is to take a message: their "
                   "name, a number to "
                   "call back on if it isn’t the one they are calling from, and what it’s about. Answer "
                   "simple questions from "
                   "what you know. Read the message back briefly, then tell them it will be passed on.");

const QString CallerPrompt::kNoTransfer = QStringLiteral(
    " You can't transfer this call or put the caller through to anyone: never offer to. If they ask for a "
    "person, say kindly that you can't transfer them, and ask how you can help.");

// The agent prompts are held by reference and must outlive this object.
CallerPrompt::CallerPrompt(AgentPrompts& prompts, CallerPromptDeps deps)
    : _prompts(prompts)
    , _deps(std::move(deps)) {}

// Without a room agent there is no row, so the mode's prompt is built with no brief or team.
QCoro::Task<QString> CallerPrompt::callerPrompt(QString mode, QString language,
                                                std::optional<RoomAgent> agent, QSet<QString> scopes,
                                                std::optional<QString> callerNumber) {
    const bool owner = mode == AgentPrompts::kOwnerMode;
    const std::optional<DbRow> row = agent ? std::optional(agent->agent) : std::nullopt;
    const QSet<QString> abilities = Agents::abilitiesOf(row);

    QString prompt = co_await _prompts.agentPrompt(mode, row, language);
    if (agent)
        prompt += agent->brief;
    // The team text and the ban on transfers exclude each other, otherwise the agent would be told
    // both to pass calls on and not to. An owner without a team gets neither.
    if (agent && !agent->team.isEmpty())
        prompt += agent->team;
    else if (!owner)
        prompt += kNoTransfer;
    // Both the ability sentence and the business part read the same tools; they are looked up once.
    const ToolBindings bindings = co_await customerTools(scopes, callerNumber);
    // Abilities that an app tool serves are left out here, so the agent isn't pointed to a
    // built-in tool for the same job.
    prompt += BusinessGuidance::abilityGuidance(BusinessGuidance::abilitiesWithoutApp(abilities, bindings));
    prompt += co_await businessPart(owner, abilities, bindings);
    co_return prompt + datesNote();
}

QCoro::Task<QString> CallerPrompt::systemMessage(TurnContext& turn, bool messageRoom) {
    QString prompt = co_await callerPrompt(turn.mode, turn.language, turn.agent, turn.scopes, turn.number());
    // The message-taking text comes last, after the dates.
    co_return messageRoom ? prompt + kMessageMode : prompt;
}

QCoro::Task<QSet<QString>> CallerPrompt::abilitiesWithoutApp(QSet<QString> abilities, QSet<QString> scopes,
                                                             std::optional<QString> callerNumber) {
    const ToolBindings bindings = co_await customerTools(std::move(scopes), std::move(callerNumber));
    co_return BusinessGuidance::abilitiesWithoutApp(abilities, bindings);
}

// Without the hook the list is empty, which reads as a business without apps.
QCoro::Task<ToolBindings> CallerPrompt::customerTools(QSet<QString> scopes, std::optional<QString> number) {
    if (!_deps.customerAppTools)
        co_return ToolBindings{};
    co_return co_await _deps.customerAppTools(std::move(scopes), std::move(number));
}

// An owner gets this part when the agent has the booking or the order ability; other modes get it
// regardless. The UK postcode rule is left out for an owner.
QCoro::Task<QString> CallerPrompt::businessPart(bool owner, QSet<QString> abilities, ToolBindings bindings) {
    if (owner && !abilities.contains(QStringLiteral("booking")) &&
        !abilities.contains(QStringLiteral("order")))
        co_return QString();
    QString text = BusinessGuidance::businessGuidance(bindings);
    text += co_await orderFacts(bindings);
    if (!owner) {
        const bool uk = co_await isUkBusiness(bindings);
        if (uk)
            text += BusinessGuidance::kUkPostcodeRule;
    }
    co_return text;
}

// Follows the order tool to its server, then to the app id, and asks for that app's facts. A break
// anywhere in this chain gives an empty string.
QCoro::Task<QString> CallerPrompt::orderFacts(ToolBindings bindings) {
    const ToolBindingPtr order = toolKind(bindings, QStringLiteral("order"));
    if (!order || !_deps.servers || !_deps.orderFacts)
        co_return QString();
    std::optional<qint64> appId;
    QString facts;
    try {
        for (const McpServer& server : _deps.servers()) {
            if (server.id() == order->serverId) {
                appId = appOf(server);
                break;
            }
        }
        if (!appId)
            co_return QString();
        // When apps can be looked up, a server row whose app is gone yields no facts. Without that
        // hook the id is used as it is.
        if (_deps.app) {
            const std::optional<BuiltApp> app = co_await _deps.app(*appId);
            if (!app)
                co_return QString();
        }
        facts = co_await _deps.orderFacts(*appId);
    } catch (const std::exception& error) {
        // The rest of the prompt is still worth having without the order facts.
        qCWarning(lcEngine) << "No order facts for the caller prompt:" << error.what();
        facts.clear();
    }
    co_return facts;
}

// One UK app among those behind the tools is enough, and the search stops there.
QCoro::Task<bool> CallerPrompt::isUkBusiness(ToolBindings bindings) {
    if (!_deps.servers || !_deps.app)
        co_return false;
    // Several tools can share a server; collecting ids in a set means its app is looked up once.
    QSet<qint64> ids;
    for (const ToolBindingPtr& binding : bindings)
        if (binding)
            ids.insert(binding->serverId);
    // The hook returns its own list, so changes to the server rows during the awaits below don't
    // disturb the loop.
    for (const McpServer& server : _deps.servers()) {
        if (!ids.contains(server.id()))
            continue;
        const std::optional<qint64> appId = appOf(server);
        if (!appId)
            continue;
        const std::optional<BuiltApp> app = co_await _deps.app(*appId);
        if (!app)
            continue;
        std::optional<AppSpec> spec;
        try {
            spec = app->spec();
        } catch (const std::exception&) {
            // A spec that is not a JSON object is no app to test.
            continue;
        }
        if (BusinessGuidance::ukSite(*spec))
            co_return true;
    }
    co_return false;
}

// An id stored as 7 is accepted, while "7" and 7.0 are not.
std::optional<qint64> CallerPrompt::appOf(const McpServer& server) const {
    if (!_deps.secretOf)
        return std::nullopt;
    // Kept in a local because the reference taken from it below may point inside.
    const Json secret = _deps.secretOf(server);
    const Json& app = platform::fields::member(secret, "app");
    if (!app.is_number_integer())
        return std::nullopt;
    return app.get<qint64>();
}

QString CallerPrompt::datesNote() const {
    const platform::Clock& clock = _deps.clock ? *_deps.clock : platform::systemClock();
    // The namespace is spelled out because the plain name would find this member, which takes no
    // date. The day is the one in the machine's local time zone, so near midnight it can differ
    // from the UTC date.
    return harlune::datesNote(QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date());
}

} // namespace harlune
