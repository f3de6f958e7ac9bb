/*
 * Prepares and runs one reply turn of a call. The preparation fills the TurnContext step by step,
 * from language, agent and caller number to the model messages and the fact sources, and later
 * steps read what earlier ones wrote. The reply then hands those messages to the engine's turn
 * runner, so preparation must have finished first. What outlasts a turn sits in the engine's
 * CallMemory, keyed by room or caller number. The source callbacks refer back to the context,
 * which must therefore stay in place while they are in use.
 */
#include "harlune_engine/engine/caller_turn.h"

#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/caller/caller_notes.h"
#include "harlune_engine/caller/caller_words.h"
#include "harlune_engine/caller/fact_checks.h"
#include "harlune_engine/caller/model_messages.h"
#include "harlune_engine/caller/reply_language.h"
#include "harlune_engine/caller/speakable.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/agent_prompts.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/caller_prompt.h"
#include "harlune_engine/engine/caller_tool_executor.h"
#include "harlune_engine/engine/caller_turn_parts.h"
#include "harlune_engine/engine/customer_app_tools.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_engine/engine/owner_turns.h"
#include "harlune_engine/engine/safety_net_save.h"
#include "harlune_engine/engine/turn_context.h"
#include "harlune_engine/engine/turn_runner.h"
#include "harlune_engine/engine/turn_words.h"
#include "platform/async/clock.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>

namespace harlune {

using TurnWords::kUser;

namespace {

// Searches from the end; a role that has not spoken gives an empty string.
QString lastContent(const Conversation& conversation, const QString& role) {
    for (auto it = conversation.rbegin(); it != conversation.rend(); ++it)
        if (it->role() == role)
            return it->content();
    return QString();
}

int userMessages(const Conversation& conversation) {
    return int(std::count_if(conversation.cbegin(), conversation.cend(),
                             [](const ChatMessage& message) { return message.role() == kUser; }));
}

QStringList userContents(const Conversation& conversation) {
    QStringList contents;
    for (const ChatMessage& message : conversation)
        if (message.role() == kUser)
            contents.append(message.content());
    return contents;
}

// The texts the fact checks hold a reply against, asked for at every streamed piece. The model messages are
// final once the model runs, so their part is read again only when they change; the turn's facts and the
// call's tool results, which grow as tools run, are added at each ask.
class TurnSources {
public:
    // Both are kept as references, so the turn and the call memory must outlive this object and
    // anything that shares it.
    TurnSources(const TurnContext& turn, const CallMemory& memory)
        : _turn(turn)
        , _memory(memory) {}

    // Turn facts are added outside the cached part, so a fact found by a tool in mid-turn counts
    // at the next ask.
    QString facts() {
        refresh();
        return _facts + _turn.turnFacts;
    }
    QString prices() {
        refresh();
        return _prices + u' ' + _memory.callToolLog.value(_turn.room) + u' ' + _turn.turnFacts;
    }

private:
    // A change is recognised by the number of messages or the text of the last one. Code that
    // edits an earlier message alone, with the count unchanged, does not trigger a new read.
    void refresh() {
        const Conversation& messages = _turn.modelMessages;
        const QString last = messages.empty() ? QString() : messages.back().content();
        // The _read flag covers the first ask: an empty message list would otherwise match the
        // initial count of 0 and empty text, and the sources would never be built.
        if (_read && _count == messages.size() && _last == last)
            return;
        _read = true;
        _count = messages.size();
        _last = last;
        // With no facts and no tool results, each text ends in the separators that come before them.
        _facts = factSources(messages, _turn.conversation, QString());
        // The two empty texts leave two separators at the end. They are chopped off because
        // prices() adds its own spaces before the tool log and the turn facts. A change to how
        // priceSources joins its parts must be matched here.
        _prices = priceSources(messages, QString(), QString());
        _prices.chop(2);
    }

    const TurnContext& _turn;
    const CallMemory& _memory;
    bool _read = false;
    std::size_t _count = 0;
    QString _last;
    QString _facts;
    QString _prices;
};

} // namespace

CallerTurns::CallerTurns(AppEngine& engine)
    : _engine(engine) {}

// Takes the number from between the underscores: "pstn-in-7-_+123456_x" gives "+123456", and
// "talk-caller-en-a1_123456_" gives "123456". The plus is kept only if the room has it, and fewer
// than six digits do not match. The second pattern must end at its closing underscore, the first
// may go on.
std::optional<QString> CallerTurns::numberInRoom(const QString& room) {
    static const QRegularExpression incoming(QStringLiteral("^pstn-in-\\d+-_(\\+?\\d{6,})_"));
    static const QRegularExpression talk(QStringLiteral("^talk-caller-[a-z]+-[a-z0-9]+_(\\+?\\d{6,})_$"));
    for (const QRegularExpression* pattern : {&incoming, &talk}) {
        const QRegularExpressionMatch match = pattern->match(room);
        if (match.hasMatch())
            return match.captured(1);
    }
    return std::nullopt;
}

QString CallerTurns::refusal(const QString& language) {
    static const QHash<QString, QString> lines{
        {QStringLiteral("en"),
         QStringLiteral("I can only help with this business: bookings, orders and questions "
                        "about us. How can I help you today?")},
        {QStringLiteral("fa"),
         QString::fromUtf8("من فقط در کارهای این کسب\u200Cوکار کمک می\u200Cکنم: رزرو، سفارش و "
                           "سؤال درباره ما. چطور می\u200Cتونم کمکتون کنم؟")},
        {QStringLiteral("ar"),
         QString::fromUtf8(
             "أستطيع المساعدة فقط في أمور هذا العمل: الحجوزات والطلبات والأسئلة عنا. كيف أساعدك؟")},
        {QStringLiteral("es"), QString::fromUtf8("Solo puedo ayudarle con este negocio: reservas, pedidos y "
                                                 "preguntas sobre nosotros. ¿En qué le ayudo?")},
        {QStringLiteral("fr"),
         QString::fromUtf8("Je ne peux aider que pour cette entreprise : réservations, "
                           "commandes et questions sur nous. Comment puis-je vous aider ?")},
        {QStringLiteral("de"),
         QString::fromUtf8("Ich kann nur bei diesem Geschäft helfen: Buchungen, Bestellungen "
                           "und Fragen zu uns. Wie kann ich helfen?")},
    };
    return lines.value(language, lines.value(QStringLiteral("en")));
}

QCoro::Task<void> CallerTurns::prepare(ChatRequest request, TurnContext& turn) {
    CallMemory& memory = _engine.callMemory();
    const Conversation& conversation = turn.conversation;
    // The language is settled first because buildModelMessages copies it into the facts for the
    // model.
    turn.language = replyLanguage(memory, turn.room, request.languageHint, lastContent(conversation, kUser),
                                  userContents(conversation));
    turn.scopes = AgentPrompts::scopesFor(turn.mode);
    // Without a room no agent is chosen, and the access and agent name then keep their defaults.
    if (!turn.room.isEmpty()) {
        turn.agent = co_await _engine.agentChooser().agentForRoom(turn.room, turn.mode);
        if (turn.agent)
            turn.access = _engine.agents().accessFor(turn.agent->agent);
    }
    turn.lastReply = platform::ecma::trim(lastContent(conversation, QStringLiteral("assistant")));
    turn.callerText = lastContent(conversation, kUser);
    // An empty string stands for "no number" in the context.
    turn.callerNumber = (co_await callerNumber(turn)).value_or(QString());

    const std::optional<QString> number = turn.number();
    // Zero user messages pass as well, so a turn that only greets the caller already counts as a
    // first turn. The prefetch is started here without being awaited, ahead of the slower work on
    // the messages below.
    if (number && userMessages(conversation) <= 1) {
        memory.firstTurnAt.insert(*number, _engine.clock().nowMs());
        if (!turn.owner())
            _engine.callerTurnParts().customerTools().prefetchCallerRecords(turn.scopes, *number);
    }
    // Links the number to the room of its current call; done on every turn, not just the first.
    if (number && !turn.room.isEmpty())
        memory.roomByNumber.insert(*number, turn.room);

    co_await buildModelMessages(turn);
    // Owner conversations and turns without a room get no live state.
    if (!turn.owner() && !turn.room.isEmpty())
        startLiveState(turn);

    // Only the agents other than the answering one are offered as transfer targets.
    if (turn.agent) {
        QStringList names;
        for (const DbRow& other : turn.agent->others)
            names.append(other.text(QStringLiteral("name")));
        turn.transferTargets = names;
    }
    // Both callbacks share one TurnSources, so the messages are read once for the two of them, and
    // it lives as long as either callback does.
    auto sources = std::make_shared<TurnSources>(turn, memory);
    turn.sources = [sources] { return sources->facts(); };
    turn.priceSources = [sources] { return sources->prices(); };
}

// Tries the cheapest source first: the room name needs no lookup, and the stored task is read only
// for outbound modes whose room holds no number. Owners never get a caller number.
QCoro::Task<std::optional<QString>> CallerTurns::callerNumber(const TurnContext& turn) {
    if (turn.owner())
        co_return std::nullopt;
    if (std::optional<QString> number = numberInRoom(turn.room))
        co_return number;
    if (!turn.mode.startsWith(QLatin1String("outbound#")))
        co_return std::nullopt;
    const std::optional<DbRow> task = co_await _engine.agentPrompts().outboundTask(turn.mode);
    const QString number = task ? task->text(QStringLiteral("number")) : QString();
    // A task that is missing or has an empty number both end as none, so no memory entry is made
    // under an empty key.
    co_return number.isEmpty() ? std::nullopt : std::optional<QString>(number);
}

// Collects the facts first, then builds the system message, and only then joins them with the
// conversation. The customer tools must be stored in the turn before the system message is asked
// for, since that receives the whole turn.
QCoro::Task<void> CallerTurns::buildModelMessages(TurnContext& turn) {
    CallMemory& memory = _engine.callMemory();
    CallerTurnParts& parts = _engine.callerTurnParts();
    const bool owner = turn.owner();
    const std::optional<QString> number = turn.number();
    TurnFacts facts;
    facts.owner = owner;
    facts.callerNumber = turn.callerNumber;
    facts.greetedName = number ? memory.greetedNames.value(*number) : QString();
    facts.language = turn.language;
    facts.today = parts.executor().today();
    // Item names are fetched only when there are new caller words to hold them against; a turn
    // that opens the call skips the app read.
    const bool callerLast = !turn.conversation.empty() && turn.conversation.back().role() == kUser;
    if (!owner && callerLast && turn.agent) {
        const std::optional<BuiltApp> app = co_await parts.customerTools().appDataForAgent(turn.agent->agent);
        if (app)
            facts.itemNames = co_await parts.customerTools().itemWords(*app);
    }
    if (!owner) {
        // Read once for the turn: the save-on-yes pick and the caller's own records use the same list.
        turn.customerTools = co_await parts.customerTools().customerAppTools(turn.scopes, number);
        // With no tools there is no app to ask about, so ukBusiness keeps its default.
        if (!turn.customerTools.empty())
            facts.ukBusiness = co_await _engine.callerPrompt().isUkBusiness(turn.customerTools);
        facts.savedRecords = co_await parts.safetyNet().bookingsSavedOnCall(number);
    } else {
        // The owner gets the actions logged for this room instead of a customer's saved records.
        facts.earlierActions = memory.callActions.value(turn.room);
    }

    const QString system =
        co_await _engine.callerPrompt().systemMessage(turn, memory.messageRooms.contains(turn.room));
    ModelMessages built = modelMessages(system, turn.conversation, facts);
    turn.modelMessages = std::move(built.messages);
    turn.numberNote = std::move(built.numberNote);
    // Approval is judged from the original conversation, not from the messages just built for the
    // model.
    turn.approve = OwnerTurns::approvalFor(turn.mode, turn.conversation);
    // Records already saved on this call count as a lookup. The note is tested rather than the
    // list, so records that yield no note text do not count.
    turn.lookedUp = !owner && !savedOnCallNote(facts.savedRecords).isEmpty();
}

// Expects a non-empty room, which prepare checks, because each entry is filed under it.
void CallerTurns::startLiveState(const TurnContext& turn) {
    LiveCalls& live = _engine.liveCalls();
    if (turn.agent)
        live.setAgentName(turn.room, turn.agent->agent.text(QStringLiteral("name")));
    // Only a conversation that begins with the assistant has an opening line. It is passed again
    // on later turns while that message stays at the front.
    if (!turn.conversation.empty() && turn.conversation.front().role() == QStringLiteral("assistant"))
        live.openingLine(turn.room, platform::ecma::trim(speakable(turn.conversation.front().content())));
    live.callerLine(turn.room, callerWords(lastContent(turn.conversation, kUser)));
    live.setCallState(turn.room, QStringLiteral("thinking"), QStringLiteral("listening"), turn.callerNumber);
}

// The request is left unnamed because prepare has already taken what it needs into the turn.
QCoro::Task<QString> CallerTurns::reply(ChatRequest, TurnContext& turn) {
    TurnOptions options = passOptions(turn);
    // A plain pointer is handed over, so the turn must stay alive until the awaited run has ended.
    options.state = &turn;
    const QString reply =
        co_await _engine.turns().runTurn(turn.modelMessages, turn.approve, turn.scopes, std::move(options));
    // Comes after the run because it needs the finished reply. It is called for every mode, with
    // the mode passed along.
    co_await _engine.callerTurnParts().ownerTurns().saveTask(turn.mode, reply);
    co_return reply;
}

// A turn without an agent is valid: abilityList then receives none and the agent name stays empty.
TurnOptions CallerTurns::passOptions(const TurnContext& turn) const {
    TurnOptions options;
    const std::optional<DbRow> agent = turn.agent ? std::optional<DbRow>(turn.agent->agent) : std::nullopt;
    options.abilities = Agents::abilityList(agent);
    options.access = turn.access;
    options.agentName = agent ? agent->text(QStringLiteral("name")) : QString();
    options.callerNumber = turn.number();
    // Without a room the conversation key stays unset, so that roomless turns do not all share the
    // bare key "talk:". Room "r1" gives "talk:r1".
    if (!turn.room.isEmpty())
        options.conversation = QStringLiteral("talk:") + turn.room;
    options.usage = UsageTag{QStringLiteral("call"), turn.room};
    return options;
}

// An empty message list drops the note. Otherwise the note joins the last message directly, with
// no separator, so it must bring its own. The changed text also makes TurnSources read the
// messages again.
void CallerTurns::appendToLast(TurnContext& turn, const QString& note) const {
    if (turn.modelMessages.empty())
        return;
    const ChatMessage& last = turn.modelMessages.back();
    // Here last refers to the very element being replaced. The new message is complete before the
    // assignment, so role, text and images are read in time.
    turn.modelMessages.back() = ChatMessage(last.role(), last.content() + note, last.images());
}

} // namespace harlune
