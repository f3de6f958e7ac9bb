/*
 * Passes a call on after a reply has chosen someone else to take it. handOver looks the name up
 * among the current agent's others and either leaves a pending connection for a person or goes on
 * to toAgent. toAgent switches the turn to the new agent and runs a second model pass, whose text
 * flows through greeting while greetingDone tells the runner when to stop. The steps share the
 * TurnContext: greetingText and greetingAsked track what was sent, clientGone ends the work, and
 * spoken collects the transcript.
 */
#include "harlune_engine/engine/hand_over.h"

#include "harlune_core/services/llm/cancelled.h"
#include "harlune_engine/caller/speakable.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/caller_prompt.h"
#include "harlune_engine/engine/engine_log.h"
#include "harlune_engine/engine/turn_context.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QVariant>

#include <utility>

namespace harlune {

namespace {

const QString kTransferMarker = QStringLiteral("[transfer");

// Cuts the text at the transfer marker, so "One moment. [transfer" plus whatever follows leaves
// "One moment. ". A text without the marker comes back whole.
QString beforeTransfer(const QString& text) {
    const qsizetype at = text.indexOf(kTransferMarker);
    return at < 0 ? text : text.left(at);
}

QString rowName(const DbRow& row) {
    return row.text(QStringLiteral("name"));
}

qint64 rowId(const DbRow& row) {
    return row.integer(QStringLiteral("id"));
}

} // namespace

HandOverStep::HandOverStep(AgentChooser& chooser, CallerPrompt& prompt, HandOverDeps deps)
    : _chooser(chooser)
    , _prompt(prompt)
    , _deps(std::move(deps)) {}

QCoro::Task<void> HandOverStep::handOver(TurnContext& turn, QString reply, HandOverCalls calls) {
    if (!turn.handOver || !turn.agent)
        co_return;
    // Names are compared in lower case, and the first match among the others wins.
    const QString wanted = turn.handOver->name.toLower();
    std::optional<DbRow> target;
    for (const DbRow& other : turn.agent->others) {
        if (rowName(other).toLower() == wanted) {
            target = other;
            break;
        }
    }
    if (!target || turn.clientGone)
        co_return;

    const QString from = rowName(turn.agent->agent);
    if (target->text(QStringLiteral("handles")) == Agents::kHuman) {
        // The pending entry is stored before the marker goes out, so it is already there when the
        // voice agent reacts to the marker.
        if (_deps.pendingConnect)
            _deps.pendingConnect(turn.room, Handover{rowId(*target), turn.handOver->brief, from});
        calls.chunk(QStringLiteral(" [connect:") + QString::number(rowId(*target)) + QStringLiteral("] "));
        // For the call's transcript only: the voice agent is not sent these words.
        turn.spoken += QStringLiteral(" → connecting ") + rowName(*target);
        co_return;
    }
    if (rowId(*target) == rowId(turn.agent->agent))
        co_return;
    co_await toAgent(turn, *target, std::move(reply), std::move(calls));
}

QCoro::Task<void> HandOverStep::toAgent(TurnContext& turn, DbRow target, QString reply, HandOverCalls calls) {
    // Both names are copied now because turn.agent is replaced further down.
    const QString from = rowName(turn.agent->agent);
    const QString name = rowName(target);
    // Recorded before agentForRoom is asked below, since that answer decides which agent the rest
    // of the turn runs as.
    _chooser.setHandover(turn.room, Handover{rowId(target), turn.handOver->brief, from});
    logUnawaited(QStringLiteral("Call passed from ") + from + QStringLiteral(" to ") + name);
    QString voice = target.text(QStringLiteral("voice"));
    if (voice.isEmpty())
        voice = QStringLiteral("default");
    calls.chunk(QStringLiteral(" [voice:") + voice + u'|' + name + QStringLiteral("] "));

    turn.agent = co_await _chooser.agentForRoom(turn.room, turn.mode);
    std::optional<AgentAccess> access;
    if (turn.agent && _deps.accessFor)
        access = _deps.accessFor(turn.agent->agent);
    turn.access = access;
    // greeting sends only what goes beyond greetingText, so old text would swallow the start of
    // the new greeting, and an old greetingAsked would cancel the run at once.
    turn.greetingText.clear();
    turn.greetingAsked = false;

    std::vector<ChatMessage> messages;
    // The system prompt is built again for the new agent. After it come the conversation, the
    // first agent's reply without its marker, and an instruction in the user role that makes the
    // model speak next.
    QString system =
        co_await _prompt.callerPrompt(turn.mode, turn.language, turn.agent, turn.scopes, turn.number());
    messages.emplace_back(QStringLiteral("system"), system);
    for (const ChatMessage& message : turn.conversation)
        messages.push_back(message);
    messages.emplace_back(QStringLiteral("assistant"),
                          platform::fields::trimmed(speakable(beforeTransfer(reply))));
    messages.emplace_back(
        QStringLiteral("user"),
        QStringLiteral("(You have just taken over the call.") + turn.numberNote +
            QStringLiteral(" Greet the caller in one short sentence as ") + name +
            QStringLiteral(
                ", show you know what they need from the brief, and carry on: if the brief already has "
                "what you need, use your tools now in this same reply (check, or save once they have "
                "agreed) — never just say you will check.)"));

    TurnOptions options;
    const std::optional<DbRow> row = turn.agent ? std::optional(turn.agent->agent) : std::nullopt;
    options.abilities = Agents::abilityList(row);
    options.access = access;
    options.agentName = row ? rowName(*row) : QString();
    options.callerNumber = turn.number();
    const std::function<void(const QString&)> chunk = calls.chunk;
    // The callbacks hold turn by reference, which is valid because runTurn is awaited here. chunk
    // is a copy of its own, so it does not depend on calls.
    options.onText = [&turn, chunk](const QString& text) { greeting(turn, text, chunk); };
    options.cancelled = [&turn] { return greetingDone(turn); };

    bool cancelled = false;
    try {
        co_await calls.runTurn(std::move(messages), turn.approve, turn.scopes, std::move(options));
    } catch (const Cancelled&) {
        cancelled = true;
    }
    // The greeting stops at its first question; a voice agent that went away ends the whole turn.
    if (cancelled && turn.clientGone)
        throw Cancelled();
    turn.spoken += QStringLiteral(" → ") + name + QStringLiteral(": ") + turn.greetingText;
}

void HandOverStep::greeting(TurnContext& turn, const QString& text,
                            const std::function<void(const QString&)>& chunk) {
    // Text is cumulative within one model step. Clearing at the step's end makes the next step
    // count from zero again.
    if (text.isEmpty()) {
        turn.greetingText.clear();
        return;
    }
    QString said = speakable(beforeTransfer(text));
    const qsizetype question = said.indexOf(u'?');
    if (question >= 0) {
        said.truncate(question + 1);
        turn.greetingAsked = true;
    }
    // With "Hi" already sent, "Hi, Ana here. What size? We" is cut to "Hi, Ana here. What size?"
    // and ", Ana here. What size?" goes out. Later text cut at the same question is no longer than
    // what was sent, so nothing follows.
    if (said.size() > turn.greetingText.size()) {
        chunk(said.mid(turn.greetingText.size()));
        turn.greetingText = said;
    }
}

bool HandOverStep::greetingDone(const TurnContext& turn) {
    return turn.clientGone || turn.greetingAsked;
}

void HandOverStep::logUnawaited(QString what) {
    // Written to the local log before the text is moved into the activity log, which may not be
    // set.
    qCInfo(lcEngine).noquote() << what;
    // Background work: a failed log line is not the turn's concern.
    if (_deps.log)
        platform::startGuarded(nullptr, _deps.log(std::move(what)));
}

} // namespace harlune
