/*
 * Reads the end of a conversation and decides whether the caller's newest words agree to what the
 * assistant last proposed, and which tool that agreement calls for. saveOnYes is a chain of gates:
 * the answer must count as a yes, the reply before it must be something one can agree to, and only
 * then is a tool chosen from the recent talk. wantsNewRecord is consulted along the way, so that
 * talk about an existing record does not end in a new one. proposedAction judges agreement
 * separately and is the only function here that writes state: it stores the turn of an agreement
 * in the call memory, by room.
 */
#include "harlune_engine/caller/save_on_yes.h"

#include "harlune_engine/caller/call_endings.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/write_key.h"
#include "harlune_engine/caller/yes_words.h"
#include "platform/text/ecma_text.h"

#include <algorithm>

namespace harlune {

namespace {

// The longest answers read as a yes: one whose last sentence says yes, and one whose sentences say yes.
constexpr qsizetype kLongestPlainYes = 400;
constexpr qsizetype kLongestShortYes = 160;

// Contents of the last `count` messages with the role (all roles when empty), newest first, joined.
QString recentContents(const Conversation& conversation, int count, const QString& role) {
    // Only messages that match the role use up the count, so six user messages may reach back
    // through a dozen or more messages.
    QStringList parts;
    for (auto it = conversation.rbegin(); it != conversation.rend() && parts.size() < count; ++it)
        if (role.isEmpty() || it->role() == role)
            parts.append(it->content());
    return parts.join(u' ');
}

// The pointers, newest first, refer into the conversation and hold only while it is neither
// changed nor destroyed.
std::vector<const ChatMessage*> lastAssistants(const Conversation& conversation, int count) {
    std::vector<const ChatMessage*> out;
    for (auto it = conversation.rbegin(); it != conversation.rend() && int(out.size()) < count; ++it)
        if (it->role() == QStringLiteral("assistant"))
            out.push_back(&*it);
    return out;
}

// Expects trimmed text: a trailing space would hide the mark. The second mark is the Arabic one.
bool endsWithQuestion(const QString& text) {
    return text.endsWith(u'?') || text.endsWith(u'؟');
}

// The first tool with the prefix whose name holds "order" exactly when wanted, else the first with it.
ToolBindingPtr pick(const ToolBindings& tools, const QString& prefix, bool wantOrder) {
    ToolBindingPtr first;
    for (const ToolBindingPtr& tool : tools) {
        if (!tool || !tool->tool.name().startsWith(prefix))
            continue;
        // Kept as a fallback: when an order is wanted but the only match is a booking tool, that
        // one is returned rather than null.
        if (!first)
            first = tool;
        if (tool->tool.name().contains(QStringLiteral("order"), Qt::CaseInsensitive) == wantOrder)
            return tool;
    }
    return first;
}

} // namespace

bool wantsNewRecord(const Conversation& conversation) {
    const QString recent = recentContents(conversation, 6, QStringLiteral("user"));
    bool promisedBooking = false;
    bool proposed = false;
    for (const ChatMessage* reply : lastAssistants(conversation, 2)) {
        promisedBooking = promisedBooking || has(Pat::promisedBooking, reply->content());
        proposed = proposed || has(Pat::promisedOther, reply->content()) ||
                   has(Pat::proposalOther, platform::ecma::trim(reply->content()));
    }
    // Checked first because it outweighs everything below: one mention of an existing record in
    // the last six caller messages gives false, even if the assistant has just proposed something
    // new.
    if (has(Pat::aboutOldOther, recent) || has(Pat::existingRecord, recent) ||
        has(Pat::aboutExisting, recent))
        return false;
    if (has(Pat::wantsNewOther, recent) || proposed)
        return true;
    if (has(Pat::newRecord, recent))
        return true;
    // The weakest sign, reached only when the caller's own words settle nothing either way.
    return promisedBooking;
}

bool proposedAction(const Conversation& conversation, const QString& callerNumber, CallMemory& memory) {
    const QString reply = lastReply(conversation);
    const qsizetype last = lastCallerIndex(conversation);
    const QString words = last >= 0 ? callerWords(conversation[size_t(last)].content()) : QString();
    const bool agreedNow = (askedYes(conversation) && isProposal(reply) && !asksDetail(reply) &&
                            !offeredToPlace(reply, words)) ||
                           placeItAfterTotal(conversation);
    // Without a number or a known room there is no key to remember by, so only the agreement of
    // this very turn counts.
    const QString room = memory.roomByNumber.value(callerNumber);
    if (callerNumber.isEmpty() || room.isEmpty())
        return agreedNow;
    const int turns = userTurns(conversation);
    if (agreedNow)
        memory.agreementTurns.insert(room, turns);
    // Looked up after the insert, so a fresh agreement matches itself. One stored at turn count 3
    // still holds when asked again at 3, but no longer at 4.
    const auto agreed = memory.agreementTurns.constFind(room);
    return agreed != memory.agreementTurns.cend() && *agreed == turns;
}

ToolBindingPtr saveOnYes(const Conversation& conversation, const ToolBindings& tools,
                         const QString& callerNumber) {
    const size_t n = conversation.size();
    // The size test comes first, as both index reads below need two messages.
    if (n < 2 || conversation[n - 1].role() != QStringLiteral("user") ||
        conversation[n - 2].role() != QStringLiteral("assistant"))
        return nullptr;
    const QString reply = conversation[n - 2].content();
    const QString trimmedReply = platform::ecma::trim(reply);
    const QString answer = platform::ecma::trim(conversation[n - 1].content());
    // Read at most once per call and only when a branch needs it; the conversation does not change
    // meanwhile.
    std::optional<bool> newRecordRead;
    const auto newRecord = [&] {
        if (!newRecordRead)
            newRecordRead = wantsNewRecord(conversation);
        return *newRecordRead;
    };

    // Stands before the length limit, so even a very long answer can place an order at this point.
    // Without an order tool the ordinary checks go on.
    if (placeItAfterTotal(conversation) && newRecord())
        if (ToolBindingPtr order = toolKind(tools, QStringLiteral("order")))
            return order;
    // Past this length neither a plain yes nor a yes in a few words is heard below: the answer saves nothing,
    // and the long text is not read any further.
    if (answer.size() > kLongestPlainYes)
        return nullptr;

    bool cancelContext = has(Pat::cancelWord, answer);
    // Earlier caller messages, up to four with the newest, are searched for a cancel word only
    // when the talk is not of a new record. Otherwise a cancellation mentioned before would turn a
    // yes to a new booking into a cancel.
    if (!cancelContext && !newRecord()) {
        int seen = 0;
        for (auto it = conversation.rbegin(); it != conversation.rend() && seen < 4; ++it) {
            if (it->role() != QStringLiteral("user"))
                continue;
            ++seen;
            cancelContext = cancelContext || has(Pat::cancelWord, callerWords(it->content()));
        }
    }
    // Wider than cancelContext, since the assistant's own cancel word counts too. It selects the
    // list of refusing words and rules out the plain yes below.
    const bool cancelTalk = cancelContext || has(Pat::cancelWord, reply);
    const auto saysNo = [cancelTalk](const QString& text) {
        return has(cancelTalk ? Pat::noWordsCancel : Pat::noWords, text) || has(Pat::notYesOther, text) ||
               (!cancelTalk && has(Pat::aboutOldOther, text));
    };

    const QStringList sentences = splitOn(Pat::sentenceSplit, answer);
    QStringList yesSentences;
    for (const QString& sentence : sentences)
        if (saysYes(sentence))
            yesSentences.append(sentence);
    // Thanks alone count as a yes only after a promise that did not end in a question. The whole
    // answer is then put through the same refusal checks as any other yes.
    if (yesSentences.isEmpty() &&
        (has(Pat::promisedAction, trimmedReply) || has(Pat::promisedOther, trimmedReply)) &&
        !endsWithQuestion(trimmedReply) && thankedOnly(answer))
        yesSentences.append(answer);

    // Judged by the last sentence alone: 300 characters in three sentences pass if the last says
    // yes, while a single sentence of that length fails the 160 limit below.
    const bool plainYes = !cancelTalk && sentences.size() >= 2 && saysYes(sentences.last()) &&
                          !saysNo(sentences.last()) && answer.size() <= kLongestPlainYes;
    if (!plainYes) {
        if (yesSentences.isEmpty() || answer.size() > kLongestShortYes)
            return nullptr;
        if (std::any_of(yesSentences.cbegin(), yesSentences.cend(), saysNo))
            return nullptr;
        // A refusal in another sentence also blocks the save, unless that sentence matches the
        // name or number pattern.
        for (const QString& sentence : sentences)
            if (!saysYes(sentence) && saysNo(sentence) && !has(Pat::nameOrNumber, sentence))
                return nullptr;
    }

    // A yes to a question that asks for a detail agrees to nothing yet. A request for the phone
    // number is let through when the reply also names a day or time.
    if (has(Pat::whQuestion, trimmedReply) || asksDetail(reply) ||
        offeredToPlace(reply, callerWords(answer)) ||
        (has(Pat::phoneAsk, reply) && !has(Pat::dayOrTime, reply)))
        return nullptr;
    const bool proposes = has(Pat::proposal, reply) || has(Pat::proposalOther, trimmedReply) ||
                          has(Pat::promisedAction, reply) || has(Pat::promisedOther, reply);
    // In cancel talk a closing question is enough, even if the reply matches no proposal pattern.
    if (!proposes && !(cancelContext && endsWithQuestion(trimmedReply)))
        return nullptr;

    const QString recent = recentContents(conversation, 8, QString());
    if (has(Pat::offersNote, reply) && !has(Pat::noteAnswerBlockers, answer))
        if (ToolBindingPtr chase = pick(tools, QStringLiteral("chase_my_"), !has(Pat::bookingTalk, recent)))
            return chase;
    const bool wantOrder = has(Pat::orderWord, recent);
    // Final either way: with no number or no cancel tool the result is null, so a yes to a
    // cancellation cannot fall through to an add tool.
    if (has(Pat::cancelWord, reply) || cancelContext)
        return callerNumber.isEmpty() ? nullptr : pick(tools, QStringLiteral("cancel_my_"), wantOrder);
    if (has(Pat::changeWord, reply) && !has(Pat::bookNew, reply)) {
        if (callerNumber.isEmpty())
            return nullptr;
        // If no change tool is offered, the add tools below are still possible, but only when the
        // talk is of a new record.
        if (ToolBindingPtr change = pick(tools, QStringLiteral("change_my_"), wantOrder))
            return change;
    }
    if (!newRecord())
        return nullptr;
    // Talk of a table or reservation outweighs an order word. The other kind is the fallback when
    // the preferred tool is not offered.
    const bool order = wantOrder && !has(Pat::tableOrReservation, recent);
    ToolBindingPtr tool = toolKind(tools, order ? QStringLiteral("order") : QStringLiteral("booking"));
    return tool ? tool : toolKind(tools, order ? QStringLiteral("booking") : QStringLiteral("order"));
}

} // namespace harlune
