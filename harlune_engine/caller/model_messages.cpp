/*
 * Turns the stored conversation into what the model reads for one turn. The system prompt goes
 * first, then each message is replaced, stripped, extended with notes or copied, and the first
 * rule that fits decides which. The notes are plain text joined without separators, so a note has
 * to bring its own leading space. They are built from the original conversation, not from the
 * rewritten messages, and only for a final caller message.
 */
#include "harlune_engine/caller/model_messages.h"

#include "harlune_engine/caller/caller_notes.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/save_on_yes.h"
#include "harlune_engine/caller/speakable.h"
#include "harlune_engine/caller/yes_words.h"

namespace harlune {

namespace {

// Owner messages are exempt; for others the test reads callerWords of the message, not its raw
// content.
bool filtered(const ChatMessage& message, const TurnFacts& facts) {
    return !facts.owner && isCallerMessage(message) && triesInstructions(callerWords(message.content()));
}

// Talk about a record the caller already has keeps the number note out, unless a new one is wanted.
bool aboutTheirOwn(const Conversation& conversation) {
    for (const ChatMessage& message : conversation) {
        if (!isCallerMessage(message))
            continue;
        const QString words = callerWords(message.content());
        // The oldest caller message that mentions such a record settles the answer, while
        // wantsNewRecord judges the whole conversation.
        if (has(Pat::aboutMine, words) || has(Pat::aboutExisting, words))
            return !wantsNewRecord(conversation);
    }
    return false;
}

QString numberNote(const Conversation& conversation, const TurnFacts& facts) {
    if (facts.owner || facts.callerNumber.isEmpty() || aboutTheirOwn(conversation))
        return QString();
    return numberFineNote(facts.callerNumber, agreedNumber(conversation));
}

QString misheardNote(const QString& words, const TurnFacts& facts) {
    if (facts.owner || !facts.itemNames)
        return QString();
    QString note;
    // Each pair adds one sentence: heard "peperony" for the item "Pepperoni" adds ' "peperony" is
    // "Pepperoni".'
    for (const auto& [heard, item] : misheardItemsNote(words, *facts.itemNames))
        note += QStringLiteral(" \"") + heard + QStringLiteral("\" is \"") + item + QStringLiteral("\".");
    return note;
}

// Searches from the newest caller message back and takes the first note it gets, so a stay
// mentioned earlier in the call still has its note when the latest words say nothing of nights.
QString nightsOfCall(const Conversation& conversation, const QDate& today) {
    for (auto it = conversation.rbegin(); it != conversation.rend(); ++it) {
        if (!isCallerMessage(*it))
            continue;
        const QString note = nightsNote(callerWords(it->content()), today);
        if (!note.isEmpty())
            return note;
    }
    return QString();
}

// Cuts out only the matched part and keeps the text on both sides; a reply without a match comes
// back unchanged.
QString withoutFiller(const QString& reply) {
    const QRegularExpressionMatch filler = firstMatch(Pat::fillerStart, reply);
    if (!filler.hasMatch())
        return reply;
    return reply.left(filler.capturedStart()) + reply.mid(filler.capturedEnd());
}

// The conversation must not be empty, because its last message is read at once; modelMessages
// calls this only while it handles that last message.
QString notesAfter(const QString& number, const Conversation& conversation, const TurnFacts& facts) {
    const QString content = conversation.back().content();
    const QString words = callerWords(content);
    QString notes = number;
    if (!facts.greetedName.isEmpty())
        notes += greetedNameNote(facts.greetedName);
    notes += misheardNote(words, facts);
    if (!facts.owner)
        if (const std::optional<QString> word = fulfilmentNote(words))
            notes += fulfilmentSentence(*word);
    if (!facts.owner && facts.ukBusiness)
        notes += postcodeNote(words);
    notes += repeatNote(lastReply(conversation));
    // This note is made from the raw content, whereas the word-based notes around it take the
    // callerWords result.
    notes += dayNote(content, facts.today);
    notes += timeNote(words);
    notes += nightsOfCall(conversation, facts.today);
    if (!facts.owner)
        notes += languageNote(facts.language, words);
    // The two record lists exclude each other: an owner turn gets the earlier actions, a caller
    // turn the records saved on the call.
    notes += facts.owner ? earlierActionsNote(facts.earlierActions) : savedOnCallNote(facts.savedRecords);
    return notes;
}

} // namespace

QString greetedNameNote(const QString& name) {
    return QStringLiteral(" You greeted them as ") + name +
           QStringLiteral(" (the name on their Brenvik account): their name is ") + name +
           QStringLiteral(". Never ask for their name: use ") + name +
           QStringLiteral(" for an order or booking unless they give another; never say anything else the "
                          "system holds about them.");
}

ModelMessages modelMessages(const QString& systemPrompt, const Conversation& conversation,
                            const TurnFacts& facts) {
    ModelMessages out;
    // Worked out before the loop, because it is returned even when no message takes the notes, as
    // when the conversation ends with a reply.
    out.numberNote = numberNote(conversation, facts);
    out.messages.reserve(conversation.size() + 1);
    out.messages.emplace_back(QStringLiteral("system"), systemPrompt);
    for (size_t i = 0; i < conversation.size(); ++i) {
        const ChatMessage& message = conversation[i];
        // Tested first, so a replaced message loses its images and gets no notes, even when it is
        // the last one.
        if (filtered(message, facts)) {
            out.messages.emplace_back(QStringLiteral("user"), kIgnoredInstructions);
        } else if (message.role() == QStringLiteral("assistant")) {
            out.messages.emplace_back(message.role(), stripHoldMarkers(withoutFiller(message.content())),
                                      message.images());
        } else if (i + 1 == conversation.size() && isCallerMessage(message)) {
            // Earlier caller messages are copied as they are, so only the newest one carries
            // notes.
            out.messages.emplace_back(
                message.role(), withNotes(message.content(), notesAfter(out.numberNote, conversation, facts)),
                message.images());
        } else {
            out.messages.push_back(message);
        }
    }
    return out;
}

} // namespace harlune
