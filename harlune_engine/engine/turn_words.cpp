/*
 * Picks words and marked parts out of chat messages and sorts texts by fixed English patterns.
 * callerText lower-cases what users said, and wordStems splits such text into a-z words and
 * reduces them to a set of stems. The pattern helpers pass text through wellFormed before matching
 * and use expressions compiled once, on first use.
 */
#include "harlune_engine/engine/turn_words.h"

#include "harlune_engine/caller/ecma_pattern.h"

#include <QRegularExpression>

namespace harlune::TurnWords {

namespace {

const QString kSystemNote = QStringLiteral("\n\n(System note");

bool found(const QRegularExpression& pattern, const QString& text) {
    return pattern.match(wellFormed(text)).hasMatch();
}

QStringList all(const QRegularExpression& pattern, const QString& text) {
    QStringList out;
    QRegularExpressionMatchIterator it = pattern.globalMatch(wellFormed(text));
    while (it.hasNext())
        out.append(it.next().captured(0));
    return out;
}

// No case option is passed here or in fourLetters, so a capital breaks a run: "Pizza" yields
// "izza" unless it is lower-cased first, as callerText does.
const QRegularExpression& threeLetters() {
    static const QRegularExpression re = compileEcma(QStringLiteral("[a-z]{3,}"), {});
    return re;
}

const QRegularExpression& fourLetters() {
    static const QRegularExpression re = compileEcma(QStringLiteral("[a-z]{4,}"), {});
    return re;
}

} // namespace

// "deliveries" becomes "delivery" and "orders" becomes "order". The "ies" test must come first, or
// the plain "s" rule would leave "deliverie".
QString stem(const QString& word) {
    if (word.endsWith(QStringLiteral("ies")))
        return word.left(word.size() - 3) + u'y';
    if (word.endsWith(u's'))
        return word.left(word.size() - 1);
    return word;
}

QString callerText(const Conversation& messages) {
    QStringList texts;
    for (const ChatMessage& message : messages)
        if (message.role() == QStringLiteral("user"))
            texts.append(callerWords(message.content()).toLower());
    return texts.join(u' ');
}

// The four-letter minimum applies before stemming, so "cars" counts and is stored as "car", while
// "car" itself is skipped.
QSet<QString> wordStems(const QString& callerText) {
    QSet<QString> stems;
    for (const QString& word : fourLetterWords(callerText))
        stems.insert(stem(word));
    return stems;
}

QString ownText(const QString& content) {
    const qsizetype note = content.indexOf(kSystemNote);
    return note < 0 ? content : content.left(note);
}

// The last marker counts, so the same marker inside the notes does not cut the question early.
QString question(const QString& content) {
    const qsizetype asked = content.lastIndexOf(kQuestion);
    return asked < 0 ? content : content.mid(asked + kQuestion.size());
}

// The word boundaries keep "listen" and "account" from counting as "list" and "count".
bool listQuestion(const QString& text) {
    static const QRegularExpression re = compileEcma(
        QStringLiteral(
            R"(\b(list|all|every|which|what .* (do|does) we have|how many|number of|count|show me (the )?\w+s)\b)"),
        {.ignoreCase = true});
    return found(re, text);
}

bool recalls(const QString& text) {
    static const QRegularExpression re = compileEcma(
        QStringLiteral(
            R"(\b(before|earlier|last time|previous|remember|we (talked|discussed|said|found)|you (said|told))\b)"),
        {.ignoreCase = true});
    return found(re, text);
}

// At most 12 characters may follow the greeting: "hello there" passes, "hi, when do you open" does
// not. A question mark is not among them.
bool greeting(const QString& text) {
    static const QRegularExpression re = compileEcma(
        QStringLiteral(
            R"(^\W*(hi|hello|hey|hiya|good (morning|afternoon|evening)|thanks|thank you|ok(ay)?|bye)\b[\s\w,!.']{0,12}$)"),
        {.ignoreCase = true});
    return found(re, text);
}

QStringList threeLetterWords(const QString& text) {
    return all(threeLetters(), text);
}

QStringList fourLetterWords(const QString& text) {
    return all(fourLetters(), text);
}

QStringList unicodeWords(const QString& text) {
    // \p{L} and \p{N} need the unicode option.
    static const QRegularExpression re =
        compileEcma(QStringLiteral(R"([\p{L}\p{N}]{3,})"), {.unicode = true});
    return all(re, text);
}

} // namespace harlune::TurnWords
