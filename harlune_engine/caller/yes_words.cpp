/*
 * Reads the conversation for the caller's consent to a save: a yes to a question, an instruction
 * to place it, or a total stated beforehand. lastCallerIndex anchors the conversation checks, and
 * lastReply looks backwards from there, so an assistant message after the caller's last one is
 * ignored. The remaining functions test patterns on a single text and keep no state.
 */
#include "harlune_engine/caller/yes_words.h"

#include "harlune_engine/caller/caller_patterns.h"
#include "platform/text/ecma_text.h"

namespace harlune {

namespace {

bool isAssistant(const ChatMessage& message) {
    return message.role() == QStringLiteral("assistant");
}

} // namespace

bool saysYes(const QString& sentence) {
    return has(Pat::yes, sentence) || has(Pat::yesEnd, sentence) || has(Pat::yesOther, sentence);
}

qsizetype lastCallerIndex(const Conversation& conversation) {
    // The signed index lets an empty conversation start at -1 and skip the loop.
    for (qsizetype i = qsizetype(conversation.size()) - 1; i >= 0; --i)
        if (isCallerMessage(conversation[size_t(i)]))
            return i;
    return -1;
}

QString lastReply(const Conversation& conversation) {
    for (qsizetype i = lastCallerIndex(conversation) - 1; i >= 0; --i)
        if (isAssistant(conversation[size_t(i)]))
            return platform::ecma::trim(conversation[size_t(i)].content());
    return QString();
}

QStringList sentencesOf(const QString& text) {
    const QString trimmed = platform::ecma::trim(text);
    QStringList pieces = splitOn(Pat::sentenceSplit, trimmed);
    // At least one piece is guaranteed, because lastSentence calls last() on the list.
    if (pieces.isEmpty())
        pieces.append(QString());
    return pieces;
}

QString lastSentence(const QString& text) {
    return sentencesOf(text).last();
}

bool askedYes(const Conversation& conversation) {
    const qsizetype last = lastCallerIndex(conversation);
    // Index 0 has no earlier message, so there is no question to answer.
    if (last <= 0)
        return false;
    if (!has(Pat::questionEnd, lastReply(conversation)))
        return false;
    const QString words = callerWords(conversation[size_t(last)].content());
    // Unlike saysYes, this does not accept Pat::yesEnd. A match can still be vetoed by the two
    // patterns below.
    if (!has(Pat::yes, words) && !has(Pat::yesOther, words))
        return false;
    return !has(Pat::notYesOther, words) && !has(Pat::notYesStart, words);
}

bool isProposal(const QString& text) {
    return has(Pat::proposal, text) || has(Pat::proposalOther, platform::ecma::trim(text));
}

bool asksDetail(const QString& reply) {
    // Only the closing sentence counts: "Friday is free. What name is it for?" is judged on its
    // question alone. An offer there makes this false and is what offeredToPlace requires, so the
    // two are never both true for one reply.
    const QString sentence = lastSentence(reply);
    return has(Pat::detailWord, sentence) && !has(Pat::offer, sentence);
}

bool offeredToPlace(const QString& reply, const QString& words) {
    const QString sentence = lastSentence(reply);
    return has(Pat::offer, sentence) && has(Pat::detailAsk, sentence) && !has(Pat::goAhead, words) &&
           !has(Pat::placeItOther, words);
}

bool placeIt(const QString& words) {
    return (has(Pat::placeItWords, words) || has(Pat::placeItOther, words)) &&
           !has(Pat::placeItBlockers, words) && !has(Pat::notYesOther, words);
}

bool statedTotal(const QString& text) {
    return has(Pat::moneyAmount, text) && has(Pat::totalWord, text) && has(Pat::fulfilmentWord, text);
}

bool placeItAfterTotal(const Conversation& conversation) {
    const qsizetype last = lastCallerIndex(conversation);
    if (last <= 0 || !placeIt(callerWords(conversation[size_t(last)].content())))
        return false;
    int seen = 0;
    // Looks at the two nearest assistant messages before the caller's, so a total followed by one
    // more reply, such as "Anything else?", still counts. With two replies after it, the total is
    // out of reach.
    for (qsizetype i = last - 1; i >= 0 && seen < 2; --i) {
        if (!isAssistant(conversation[size_t(i)]))
            continue;
        ++seen;
        if (statedTotal(conversation[size_t(i)].content()))
            return true;
    }
    return false;
}

} // namespace harlune
