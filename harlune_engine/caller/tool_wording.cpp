/*
 * Turns the text results of tools into short sentences for the caller. savedAction() tells whether
 * a result counts as a save, saveQuestion() and passedWording() turn an unfinished one into a
 * question or a correction, and doneWording() builds a confirmation from the "key: value" parts
 * with phraseOf(). The other functions choose a line when something is missing, check an item
 * against the caller's own words and measure text already spoken. An empty string from the wording
 * functions means there is nothing to say.
 */
#include "harlune_engine/caller/tool_wording.h"

#include "harlune_engine/caller/caller_lines.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/speakable.h"
#include "harlune_model/llm/day_words.h"
#include "platform/text/ecma_text.h"

#include <QDate>

namespace harlune {

namespace {

QString firstLine(const QString& text) {
    const qsizetype end = text.indexOf(u'\n');
    return platform::ecma::trim(end < 0 ? text : text.left(end));
}

// The phrase of one "key: value" part of a save result, or empty to skip it.
QString phraseOf(const QString& key, const QString& value) {
    if (has(Pat::skippedKey, key) || key.endsWith(u'?') || value.isEmpty())
        return QString();
    if (const QRegularExpressionMatch day = firstMatch(Pat::dayValue, value); day.hasMatch()) {
        // The number conversion drops a leading zero, so "07" is spoken as 7. A month outside 1 to
        // 12 falls through to the rules below.
        const int month = day.captured(3).toInt();
        if (month >= 1 && month <= 12)
            return day.captured(1) + u' ' + QString::number(day.captured(4).toInt()) + u' ' +
                   monthName(month);
    }
    if (const QRegularExpressionMatch time = firstMatch(Pat::timeValue, value); time.hasMatch()) {
        const int hour = time.captured(1).toInt();
        const int minutes = time.captured(2).toInt();
        // Zero minutes are left out: 19:30 becomes "at 7:30 pm", 12:00 "at 12 pm" and 00:00 "at 12
        // am".
        return QStringLiteral("at ") + QString::number(hour % 12 == 0 ? 12 : hour % 12) +
               (minutes ? u':' + time.captured(2) : QString()) +
               (hour >= 12 ? QStringLiteral(" pm") : QStringLiteral(" am"));
    }
    QString k = key.toLower();
    // The rules below see the key without "your ", which is five characters long, so "Your total"
    // is handled as "total".
    if (const qsizetype your = k.indexOf(QStringLiteral("your ")); your >= 0)
        k.remove(your, 5);
    if (has(Pat::emptyValue, value) || k.contains(QStringLiteral("payment")) ||
        k.contains(QStringLiteral("postcode")) || k.contains(QStringLiteral("occasion")))
        return QString();
    // A key that offers a choice adds nothing once the choice is made, so the value is spoken
    // alone.
    if (k.contains(QStringLiteral(" or ")))
        return value.toLower();
    if (k.contains(QStringLiteral("address")))
        return QStringLiteral("to ") + value;
    if (has(Pat::peopleKey, k))
        return QStringLiteral("for ") + value;
    if (k.contains(QStringLiteral("request")) || k.contains(QStringLiteral("note")) ||
        k.contains(QStringLiteral("allerg")))
        return QStringLiteral("noted: ") + value;
    if (k == QStringLiteral("total") && has(Pat::totalValue, value))
        return QStringLiteral("total £") + value;
    if (has(Pat::itemsKey, k))
        return value;
    return k + u' ' + value;
}

} // namespace

bool savedAction(const QString& toolName, const QString& result) {
    // An add_ tool counts by its name alone, while the tools matched below must also report a
    // finished result.
    if (toolName.startsWith(QStringLiteral("add_")))
        return true;
    if (has(Pat::ownToolName, toolName))
        return has(Pat::doneResult, platform::ecma::trim(result));
    return false;
}

// The attempts run from the most specific to the most general. The first two look only at the
// first line, while the quoted wording is sought in the whole result. A line that opens as a
// refusal and matched nothing before gives an empty string.
QString saveQuestion(const QString& result) {
    const QString line = firstLine(result);
    if (const QRegularExpressionMatch m = firstMatch(Pat::askFirst, line); m.hasMatch())
        return QStringLiteral("Sorry, before I can save that, could I have your ") + m.captured(1) + u'?';
    if (const QRegularExpressionMatch m = firstMatch(Pat::isRequired, line); m.hasMatch()) {
        QString field = m.captured(1).toLower();
        // Without this the sentence would read "the your name".
        if (const qsizetype your = field.indexOf(QStringLiteral("your ")); your >= 0)
            field.remove(your, 5);
        return QStringLiteral("Sorry, before I can save that, could I have the ") + field + u'?';
    }
    if (const QRegularExpressionMatch m = firstMatch(Pat::sayQuoted, result); m.hasMatch())
        return m.captured(1);
    if (!has(Pat::refusalStart, line)) {
        const QString spoken = platform::ecma::trim(speakable(line));
        if (!spoken.isEmpty())
            return QStringLiteral("Sorry, I have to correct that: ") + spoken;
    }
    return QString();
}

QString passedWording(const QString& result) {
    const QString question = saveQuestion(result);
    if (question.isEmpty())
        return QString();
    // The leading space lets the wording follow a sentence already spoken. A result that brings
    // its own quoted words gets no extra apology.
    if (result.contains(QStringLiteral("Say: \"")))
        return u' ' + question;
    return QStringLiteral(" Sorry — ") + question;
}

// True only when the result reports a missing item and the caller said none of its longer words.
// If they said "margherita", a missing "large margherita" gives false.
bool notFoundItem(const QString& result, const Conversation& conversation) {
    const QRegularExpressionMatch m = firstMatch(Pat::notFound, result);
    if (!m.hasMatch())
        return false;
    QStringList heardParts;
    for (const ChatMessage& message : conversation) {
        if (message.role() != QStringLiteral("user"))
            continue;
        QString words = message.content();
        // The engine's additions are cut off so that only the caller's words are searched; 12 is
        // the length of the "Question: " marker with its two line breaks.
        const qsizetype note = words.indexOf(QStringLiteral("\n\n(System note"));
        if (note >= 0)
            words.truncate(note);
        const qsizetype question = words.indexOf(QStringLiteral("\n\nQuestion: "));
        if (question >= 0)
            words = words.mid(question + 12);
        heardParts.append(words.toLower());
    }
    const QString heard = heardParts.join(u' ');
    // Words under four letters are ignored as too common, and a match inside a longer word counts,
    // so "pizza" is heard in "pizzas".
    for (const QString& word : splitOn(Pat::whiteSpace, m.captured(1).toLower()))
        if (word.size() >= 4 && heard.contains(word))
            return false;
    return true;
}

QString doneWording(const QString& result) {
    if (result.startsWith(QStringLiteral("Cancelled")))
        return QStringLiteral("That’s cancelled for you.");
    // The first line is a heading, not a detail. Splitting gives at least one entry even for empty
    // text, so there is one to remove.
    QStringList lines = result.split(u'\n');
    lines.removeFirst();
    QStringList phrases;
    for (const QString& part : lines.join(u' ').split(QStringLiteral(" · "))) {
        const qsizetype colon = part.indexOf(QStringLiteral(": "));
        if (colon < 0)
            continue;
        const QString phrase =
            phraseOf(platform::ecma::trim(part.left(colon)), platform::ecma::trim(part.mid(colon + 2)));
        if (!phrase.isEmpty())
            phrases.append(phrase);
    }
    if (phrases.isEmpty())
        return QStringLiteral("That’s all done.");
    // A time follows its day without a comma: "Friday 7 March, at 7:30 pm" becomes "Friday 7 March
    // at 7:30 pm".
    return QStringLiteral("That’s all done: ") +
           phrases.join(QStringLiteral(", ")).replace(QStringLiteral(", at "), QStringLiteral(" at ")) + u'.';
}

QString askMissing(const QString& toolResults, const QString& callerWords, const QString& language) {
    // An unsaved action outranks unclear speech. The test relies on this exact sentence, so a tool
    // that rewords it would lose the read-back.
    if (toolResults.contains(QStringLiteral("Not done yet: nothing is saved.")))
        return readBackLine().line(language);
    if (has(Pat::letterRun, callerWords))
        return notFollowedLine().line(language);
    return sayAgainLine().line(language);
}

// Finds the longest start of the withheld text that ends the spoken text, trying the full length
// first. The result counts characters of the withheld text, spaces included: after "Sure, one
// moment", "one moment please" gives 11, so the rest starts at "please".
qsizetype overlapLength(const QString& spoken, const QString& withheld) {
    const QString said = platform::ecma::trimRight(spoken);
    for (qsizetype n = withheld.size(); n >= 1; --n) {
        // Views, not copies: a long withheld text must not cost a copy per length.
        const QStringView start = QStringView(withheld).left(n).trimmed();
        if (!start.isEmpty() && start.size() <= said.size() && QStringView(said).endsWith(start))
            return n;
    }
    return 0;
}

} // namespace harlune
