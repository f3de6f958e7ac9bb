/*
 * Judges from word patterns how a call is ending, and picks short lines to say while something is
 * looked up. The ending checks read the caller's message through callerWords() and build on one
 * another: goodbyeShortCut() asks declinesPlacing() and saidAllDone(), and notPlacedReminder()
 * uses saidAllDone() as well. Where earlier replies matter, they are gathered newest first. The
 * counter of holding lines in CallMemory is the only state changed here; the rest depends on the
 * arguments alone.
 */
#include "harlune_engine/caller/call_endings.h"

#include "harlune_engine/caller/caller_lines.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/caller_words.h"
#include "harlune_engine/caller/yes_words.h"
#include "platform/text/ecma_text.h"

namespace harlune {

bool thankedOnly(const QString& latestMessage) {
    const QString words = platform::ecma::trim(callerWords(latestMessage));
    // A question or a message over 80 characters is taken to hold more than thanks.
    if (words.contains(u'?') || words.size() > 80)
        return false;
    return has(Pat::thanks, words) && !has(Pat::thanksBlockers, words);
}

namespace {

// topic() skips these words before a topic starts and stops at them once it has begun. They are in
// lower case, so the text compared with them must be too. "the" and "my" are left out because
// topic() keeps them.
const QStringList kStopWords{"do",    "does", "did",   "are",    "is",        "were",  "was", "have",
                             "has",   "we",   "i",     "you",    "there",     "in",    "on",  "at",
                             "of",    "for",  "right", "now",    "currently", "today", "and", "who",
                             "which", "that", "with",  "please", "or"};

// Takes turns through the lines so that the same one is not heard twice running from one list. The
// counter is shared by lists of different lengths: at 5, a list of two gives its second line and a
// list of three its third. The list must not be empty, as its size is the divisor.
QString variant(const QStringList& variants, CallMemory& memory) {
    const QString line = variants[int(memory.holdingLines % quint64(variants.size()))];
    ++memory.holdingLines;
    return line;
}

QStringList spaceSplit(const QString& text) {
    return splitOn(Pat::whiteSpace, text);
}

// The order decides the answer: a count, price, booking or list request gets its own line, and the
// general question test comes last because it would also catch many of those.
std::optional<QString> persianQuickAnswer(const QString& t, qsizetype words, CallMemory& memory) {
    // quickAnswer() has already turned away fewer than three words, so this stops greetings of
    // three or four words; a longer message may hold a request after the greeting.
    if (has(Pat::faGreeting, t) && words < 5)
        return std::nullopt;
    if (has(Pat::faCount, t))
        return variant({QStringLiteral("اممم، بذار بشمارم ببینم. "),
                        QStringLiteral("یه لحظه، الان می‌شمارم. ")},
                       memory);
    if (has(Pat::faPrice, t))
        return variant({QStringLiteral("بذار قیمتش رو ببینم. "),
                        QStringLiteral("یه لحظه، قیمتش رو نگاه می‌کنم. ")},
                       memory);
    if (has(Pat::faBooking, t))
        return variant({QStringLiteral("حتماً، بذار ببینم. "),
                        QStringLiteral("باشه، الان بررسی می‌کنم. ")},
                       memory);
    if (has(Pat::faList, t))
        return variant({QStringLiteral("باشه، الان میارمش. "),
                        QStringLiteral("یه لحظه، پیداش می‌کنم. ")},
                       memory);
    if (t.contains(u'؟') || t.contains(u'?') || has(Pat::faQuestion, t))
        return variant({QStringLiteral("اممم، بذار ببینم. "),
                        QStringLiteral("یه لحظه، نگاه می‌کنم. "),
                        QStringLiteral("باشه، بررسی می‌کنم. ")},
                       memory);
    return std::nullopt;
}

// "my " becomes "your "; a topic with neither "my " nor "the " gets "the ".
QString listTopic(const QString& words) {
    if (words.startsWith(QStringLiteral("my ")))
        return QStringLiteral("your ") + words.mid(3);
    if (words.startsWith(QStringLiteral("the ")))
        return words;
    return QStringLiteral("the ") + words;
}

std::optional<QString> englishQuickAnswer(const QString& t, qsizetype words, CallMemory& memory) {
    // topic() blanks out capitals along with punctuation, so the text must be in lower case before
    // a topic is taken from it.
    const QString q = t.toLower();
    if (has(Pat::enGreeting, q) && words < 6)
        return std::nullopt;
    // Thanks stop the search whatever the length, even if a later pattern would match.
    if (has(Pat::enThanks, q))
        return std::nullopt;
    // A pattern that matches but leaves no usable topic does not end the search: the message falls
    // through to the more general lines below.
    if (const auto m = firstMatch(Pat::enHowMany, q); m.hasMatch()) {
        if (const QString t2 = topic(m.captured(1)); !t2.isEmpty())
            return variant(
                {QStringLiteral("Hmm, let me count the ") + t2 + QStringLiteral(". "),
                 QStringLiteral("Okay, let me see how many ") + t2 + QStringLiteral(" there are. ")},
                memory);
    }
    if (const auto m = firstMatch(Pat::enHowMuch, q); m.hasMatch()) {
        if (const QString t2 = topic(m.captured(1)); !t2.isEmpty())
            return variant({QStringLiteral("Let me check the price of ") + t2 + QStringLiteral(". "),
                            QStringLiteral("Sure, let me look up ") + t2 + QStringLiteral(". ")},
                           memory);
    }
    if (const auto m = firstMatch(Pat::enList, q); m.hasMatch()) {
        if (const QString t2 = topic(m.captured(1)); !t2.isEmpty()) {
            const QString shown = listTopic(t2);
            return variant({QStringLiteral("Sure, let me pull up ") + shown + QStringLiteral(". "),
                            QStringLiteral("Okay, let me find ") + shown + QStringLiteral(". ")},
                           memory);
        }
    }
    if (has(Pat::enDid, q))
        return variant({QStringLiteral("Let me check that for you. "), QStringLiteral("Hmm, let me see. "),
                        QStringLiteral("Okay, one sec, let me look. ")},
                       memory);
    if (has(Pat::enAction, q))
        return variant({QStringLiteral("Sure, let me sort that out. "), QStringLiteral("Okay, on it. "),
                        QStringLiteral("Right, let me do that. ")},
                       memory);
    if (has(Pat::enQuestion, q))
        return variant({QStringLiteral("Hmm, let me see. "), QStringLiteral("Let me check that for you. "),
                        QStringLiteral("Okay, one sec, let me look. ")},
                       memory);
    return std::nullopt;
}

bool proposedOrder(const QString& reply) {
    // A stated total is enough by itself; without one, the reply must be a proposal and also speak
    // of an order.
    return statedTotal(reply) || (isProposal(reply) && has(Pat::orderProposal, reply));
}

bool holdsNotPlacedLine(const QString& text) {
    // Looks for the line in all its versions, so a change of language during the call does not
    // hide one said earlier.
    for (const QString& line : notPlacedLine().all())
        if (text.contains(line))
            return true;
    return false;
}

// The newest reply comes first, so front() is the last thing said to the caller. Contents are
// trimmed, which matters to the startsWith() tests in recentFiller().
std::vector<QString> assistantContents(const Conversation& conversation) {
    std::vector<QString> out;
    for (auto it = conversation.rbegin(); it != conversation.rend(); ++it)
        if (it->role() == QStringLiteral("assistant"))
            out.push_back(platform::ecma::trim(it->content()));
    return out;
}

} // namespace

// Cuts a phrase down to at most four words that can be spoken back. "do you have vegan pizzas on
// friday" skips the first three words, keeps "vegan pizzas" and stops at "on". A phrase of nothing
// but stop words gives an empty string, which callers must check for.
QString topic(const QString& phrase) {
    QString cleaned = phrase;
    for (QChar& c : cleaned)
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u' ' || c == u'-'))
            c = u' ';
    QStringList collected;
    for (const QString& piece : cleaned.split(u' ', Qt::SkipEmptyParts)) {
        if (collected.size() >= 4)
            break;
        if (kStopWords.contains(piece)) {
            // A stop word straight after "the" or "my" is skipped and does not end the topic, or
            // the article would be left alone: "the right table" becomes "the table".
            if (!collected.isEmpty() && collected.last() != QStringLiteral("the") &&
                collected.last() != QStringLiteral("my"))
                break;
            continue;
        }
        // The input is in lower case by now, so pieces that match the code pattern get their
        // capitals back here.
        collected.append(has(Pat::topicCode, piece) ? piece.toUpper() : piece);
    }
    return collected.join(u' ');
}

// Gives a line to say at once, or none when the message is too short or matches nothing. The
// counter in `memory` moves on only when an English or Persian line is given.
std::optional<QString> quickAnswer(const QString& latestMessage, const QString& language,
                                   CallMemory& memory) {
    const QString t = platform::ecma::trim(latestMessage);
    const qsizetype words = spaceSplit(t).size();
    if (words < 3)
        return std::nullopt;
    if (language == QStringLiteral("fa"))
        return persianQuickAnswer(t, words, memory);
    if (language != QStringLiteral("en")) {
        // Without patterns for each language, a message passes if it looks like a question or has
        // at least six words.
        if (!has(Pat::otherQuestion, t) && words <= 5)
            return std::nullopt;
        // The exact language is required, so a caller is not given a line in another one; a
        // language without a line gets none.
        const QString* line = oneMomentLine().exact(language);
        return line ? std::optional<QString>(*line) : std::nullopt;
    }
    return englishQuickAnswer(t, words, memory);
}

bool recentFiller(const Conversation& conversation) {
    static const QStringList openers{QStringLiteral("One moment."), QStringLiteral("Just a second."),
                                     QStringLiteral("Bear with me a moment."),
                                     QStringLiteral("Nearly there.")};
    const std::vector<QString> replies = assistantContents(conversation);
    // Just the two newest replies count, so an older holding line does not matter.
    for (size_t i = 0; i < replies.size() && i < 2; ++i) {
        const QString& reply = replies[i];
        if (firstMatch(Pat::fillerStart, reply).hasMatch())
            return true;
        for (const QString& opener : openers)
            if (reply.startsWith(opener))
                return true;
        // The stored lines may end in a space, while the replies are trimmed; without this trim a
        // reply made of just that line would not match.
        for (const QString& line : oneMomentLine().all())
            if (reply.startsWith(platform::ecma::trim(line)))
                return true;
    }
    return false;
}

bool lastWasFiller(const QString& previousReply) {
    // A reply that goes on to a second sentence, or has 70 characters or more, is taken to say
    // something beyond the filler.
    return previousReply.size() < 70 && has(Pat::lastWasFiller, previousReply) &&
           !has(Pat::secondSentence, previousReply);
}

bool askedAnythingElse(const QString& text) {
    return has(Pat::anythingElse, text);
}

// Weighs the signs from strong to weak. A question, a long message or a further wish rules it out;
// a goodbye or an "all done" is enough alone; a refusal or thanks count only as the answer to an
// offer of more help.
bool saidAllDone(const QString& latestMessage, const QString& previousReply) {
    const QString w = platform::ecma::trim(callerWords(latestMessage));
    if (w.contains(u'?') || w.size() > 160)
        return false;
    // The closing phrases are taken out first, so that words inside them are not read as a further
    // wish.
    if (has(Pat::stillWants, removeAll(Pat::thatsAll, w)))
        return false;
    if (has(Pat::goodbye, w) || has(Pat::allDone, w))
        return true;
    const QRegularExpressionMatch declined = firstMatch(Pat::declined, w);
    if (declined.hasMatch()) {
        // Looks at what follows the refusal. More than three words without thanks, such as "the
        // blue one instead", mean the caller is going on to something else.
        const QString rest = platform::ecma::trim(
            replaceAll(Pat::nonLetterDigitSpace, w.mid(declined.capturedEnd()), QStringLiteral(" ")));
        if (spaceSplit(rest).size() > 3 && !has(Pat::thanks, rest))
            return false;
    }
    if (!askedAnythingElse(previousReply))
        return false;
    return declined.hasMatch() || has(Pat::thanks, w);
}

// True when the latest reply said that the order is not placed and the caller's answer to it is a
// refusal. The conversation must end with the caller's message, or there is no answer to judge.
bool declinesPlacing(const Conversation& conversation) {
    if (conversation.size() < 2 || conversation.back().role() != QStringLiteral("user"))
        return false;
    const std::vector<QString> replies = assistantContents(conversation);
    if (replies.empty() || !holdsNotPlacedLine(replies.front()))
        return false;
    const QString w = callerWords(conversation.back().content());
    // Agreement is tested before refusal, so a message that holds both a yes and a goodbye is not
    // read as declining the order.
    if (saysYes(w) || has(Pat::placeItOther, w) || has(Pat::placeOrYes, w))
        return false;
    if (has(Pat::goodbye, w) || has(Pat::allDone, w) || has(Pat::declined, w))
        return true;
    return has(Pat::notYesOther, w);
}

// Gives the line saying the order is not placed when a caller is leaving with a proposal still
// open. Nothing is given if something was saved on the call or the last message is not the
// caller's.
std::optional<QString> notPlacedReminder(const Conversation& conversation, const QString& language,
                                         bool savedOnCall) {
    if (savedOnCall || conversation.empty() || conversation.back().role() != QStringLiteral("user"))
        return std::nullopt;
    const QString w = callerWords(conversation.back().content());
    const std::vector<QString> replies = assistantContents(conversation);
    if (replies.empty())
        return std::nullopt;
    // saidAllDone() turns away questions and long messages; the two patterns beside it still let
    // through a goodbye said in one of those.
    if (!saidAllDone(conversation.back().content(), replies.front()) && !has(Pat::goodbye, w) &&
        !has(Pat::allDone, w))
        return std::nullopt;
    // The whole call is searched here, not just the last replies, so the reminder is not repeated.
    for (const QString& reply : replies)
        if (holdsNotPlacedLine(reply))
            return std::nullopt;
    bool proposed = false;
    // The loop does not stop at a proposal, because the reply before it may report a placed order,
    // and that rules the reminder out.
    for (size_t i = 0; i < replies.size() && i < 2; ++i) {
        if (has(Pat::placedOrder, replies[i]))
            return std::nullopt;
        proposed = proposed || proposedOrder(replies[i]);
    }
    if (!proposed)
        return std::nullopt;
    return notPlacedLine().line(language);
}

// Tells whether the caller's last message can be met with a goodbye straight away. When in doubt
// it returns false.
bool goodbyeShortCut(const Conversation& conversation) {
    // This comes first because a refused order needs no goodbye word, which the tests below insist
    // on.
    if (declinesPlacing(conversation))
        return true;
    if (conversation.empty() || conversation.back().role() != QStringLiteral("user"))
        return false;
    const QString latest = conversation.back().content();
    const QString w = callerWords(latest);
    const QString previous = lastReply(conversation);
    if (!has(Pat::goodbye, w) || !saidAllDone(latest, previous))
        return false;
    // More than six words may hold something besides the goodbye.
    if (spaceSplit(platform::ecma::trim(w)).size() > 6)
        return false;
    // If the last reply ended in a question, a goodbye leaves that question open, unless it merely
    // offered more help. After "What time suits you?" the result is false.
    return (!previous.endsWith(u'?') && !previous.endsWith(u'؟')) || askedAnythingElse(previous);
}

// The blank line at the start sets the note apart from the text it is added to. This note keeps
// the call open with an offer of help, while nothingMoreNote() closes it, so the two must not be
// swapped.
QString onlyThankedNote() {
    return QStringLiteral(
        "\n\n(System note: they only thanked you. Say you are welcome and ask if there is anything "
        "else you can help with. Do not say goodbye yet.)");
}

QString nothingMoreNote() {
    return QStringLiteral(
        "\n\n(System note: they have nothing more. Say a short, warm goodbye only; ask them "
        "nothing.)");
}

// The earlier answer is quoted in full, so the reply can draw on it without a second check.
QString earlierCheckNote(const QString& answer) {
    return QStringLiteral("\n\n(System note: already checked on this call: \"") + answer +
           QStringLiteral(
               "\" Answer from that now, in your own words; offer only times it says are free. Don't say "
               "you will check, and don't repeat your last answer word for word.)");
}

} // namespace harlune
