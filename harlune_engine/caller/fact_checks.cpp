/*
 * Tests the prices, totals and clock times in a text against those found in source texts.
 * PriceFacts and HourFacts gather the known figures first, as whole pence and as minutes after
 * midnight, so that comparisons are exact. checkPrices and checkHours give the position where the
 * first unsupported sentence starts, or nothing, while checkTotals returns the text without its
 * unsupported total sentences. factSources and priceSources join up source texts of the kind these
 * facts are built from.
 */
#include "harlune_engine/caller/fact_checks.h"

#include "harlune_engine/caller/caller_patterns.h"
#include "platform/text/ecma_text.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace harlune {

namespace {

// Pence of a number text; "1,250" is 125000 and "12,50" is 1250.
std::optional<qint64> pricePence(const QString& number) {
    QString text = removeAll(Pat::thousandsComma, number);
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    // The bound keeps the value times 100 well inside qint64 before it is rounded.
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e13)
        return std::nullopt;
    return qint64(std::llround(value * 100));
}

// Unlike in pricePence, every comma is dropped, so "12,55" reads as 1255 here and as 12.55 there.
QString totalText(const QString& number) {
    QString text = number;
    text.remove(u',');
    return removeAll(Pat::zeroTail, text);
}

std::optional<qint64> totalPence(const QString& number) {
    bool ok = false;
    const double value = totalText(number).toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e13)
        return std::nullopt;
    return qint64(std::llround(value * 100));
}

// One past the last sentence break at or before the position, or 0.
qsizetype sentenceStart(Pat breaks, const QString& text, qsizetype at) {
    qsizetype start = 0;
    for (const QRegularExpressionMatch& m : allMatches(breaks, text)) {
        if (m.capturedStart() > at)
            break;
        start = m.capturedStart() + 1;
    }
    return start;
}

// Holds a reference to the amounts, so the set must outlive this object.
class Known {
public:
    explicit Known(const QSet<qint64>& amounts)
        : _amounts(amounts) {}

    bool has(qint64 amount) const { return _amounts.contains(amount); }
    // A known price, or up to twenty of one.
    bool ofKnown(qint64 amount) const {
        // withExtra passes in differences that can be zero or negative, and these must not count
        // as a price.
        if (amount <= 0)
            return false;
        if (has(amount))
            return true;
        // With 800 known, 2400 passes at d = 3. The remainder test keeps a rounded-down quotient
        // from matching.
        for (qint64 d = 2; d <= 20; ++d)
            if (amount % d == 0 && has(amount / d))
                return true;
        return false;
    }
    // One known price plus a known price or a multiple of one: with 1000 and 150 known, 1300
    // passes because taking away 1000 leaves twice 150.
    bool withExtra(qint64 amount) const {
        for (qint64 k : _amounts)
            if (ofKnown(amount - k))
                return true;
        return false;
    }
    // Adds two or three known amounts, and the same one may be used again: from 500 and 800, 1800
    // passes as 500 + 500 + 800.
    bool sumOf(qint64 amount) const {
        for (qint64 x : _amounts)
            for (qint64 y : _amounts) {
                if (x + y == amount)
                    return true;
                if (has(amount - x - y))
                    return true;
            }
        return false;
    }

private:
    const QSet<qint64>& _amounts;
};

QSet<int> timesIn(const QString& text) {
    QSet<int> times;
    for (const QRegularExpressionMatch& m : allMatches(Pat::hourTimes, text)) {
        const int minutes = m.hasCaptured(2) ? m.captured(2).toInt() : 0;
        // An hour without a suffix adds both of its readings, so 7 with 30 minutes gives 450 and
        // 1170.
        for (int hour : hoursOf(m.captured(1).toInt(), m.captured(3)))
            times.insert(hour * 60 + minutes);
    }
    return times;
}

} // namespace

// Turns a spoken hour into the 24-hour values it can mean: 12 with "pm" is 12, 12 with "am" is 0,
// and a bare 7 is both 7 and 19. An hour above 24 gives none, and a bare 19 gives 19 twice, which
// the set in timesIn absorbs.
std::vector<int> hoursOf(int hour, const QString& suffix) {
    if (hour > 24)
        return {};
    const QString lower = suffix.toLower();
    if (lower.startsWith(u'p'))
        return {hour % 12 + 12};
    if (lower.startsWith(u'a'))
        return {hour % 12};
    return {hour % 24, hour % 12 + 12};
}

PriceFacts::PriceFacts(const QString& sources) {
    for (const QRegularExpressionMatch& m : allMatches(Pat::number, asciiDigits(sources)))
        if (auto pence = pricePence(m.captured(0)))
            prices.insert(*pence);
    // Totals are read in a separate pass because they treat commas differently; their text is kept
    // too, so that a total can match as written.
    for (const QRegularExpressionMatch& m : allMatches(Pat::number, sources)) {
        totalTexts.insert(totalText(m.captured(0)));
        if (auto pence = totalPence(m.captured(0)))
            totals.insert(*pence);
    }
}

HourFacts::HourFacts(const QString& sources) {
    // Dates and amounts are blanked first so that their digits are not taken for hours; the space
    // keeps the neighbouring words apart.
    const QString masked = replaceAll(Pat::datesAndAmounts, sources, QStringLiteral(" "));
    for (const QRegularExpressionMatch& m : allMatches(Pat::clockInSources, masked))
        times.unite(timesIn(m.captured(0)));
    for (const QRegularExpressionMatch& m : allMatches(Pat::hoursPhrase, masked))
        times.unite(timesIn(m.captured(0)));
}

std::optional<qsizetype> checkPrices(const QString& input, const PriceFacts& facts) {
    // Both steps keep positions unchanged, so the returned offset is also valid in the input.
    const QString text = asciiDigits(wellFormed(input));
    const Known known(facts.prices);
    for (const QRegularExpressionMatch& m : allMatches(Pat::spokenAmount, text)) {
        const auto amount = pricePence(m.hasCaptured(1) ? m.captured(1) : m.captured(2));
        if (!amount || *amount == 0)
            continue;
        const qsizetype start = sentenceStart(Pat::sentenceBreak, text, m.capturedStart());
        // Only the sentence up to and including the amount is searched here. Totals are skipped
        // because checkTotals judges them by sums instead.
        if (has(Pat::totalNear, text.mid(start, m.capturedEnd() - start)))
            continue;
        if (known.ofKnown(*amount))
            continue;
        // An amount made of a price plus extras is accepted only if the sentence has wording for
        // extras, which may come after the amount, so the sentence is now read to its end.
        const QRegularExpressionMatch end = firstMatch(Pat::priceSentenceEnd, text, m.capturedEnd());
        const qsizetype stop = end.hasMatch() ? end.capturedEnd() : text.size();
        if (!has(Pat::extraWords, text.mid(start, stop - start)) || !known.withExtra(*amount))
            return start;
    }
    return std::nullopt;
}

// Gathers the facts anew on each call; to run several checks on the same sources, build one
// PriceFacts and pass it in.
std::optional<qsizetype> checkPrices(const QString& text, const QString& sources) {
    return checkPrices(text, PriceFacts(sources));
}

QString checkTotals(const QString& text, const PriceFacts& facts) {
    const Known known(facts.totals);
    // The same matches as a global search, found without trying every word of a long sentence: a total
    // sentence starts at a word after white space, and when none starts at the first word of a run of text
    // without ".", "!" or "?", none starts at a later word of that run either (it sees a subset of the same
    // words). The text is made well-formed once, so the matches below skip Qt's check of the whole text.
    const QString subject = wellFormed(text);
    // Every total sentence names its amount with a currency sign.
    if (!std::any_of(subject.cbegin(), subject.cend(),
                     [](QChar c) { return c == u'£' || c == u'$' || c == u'€'; }))
        return subject;
    const QRegularExpression& total = re(Pat::totalSentence);
    QString out;
    qsizetype done = 0;
    qsizetype at = 0;
    const auto sentenceMark = [](QChar c) { return c == u'.' || c == u'!' || c == u'?'; };
    while (at < subject.size()) {
        const QChar c = subject[at];
        // Moves on to the first character of a word, the only place where a match is tried.
        if (sentenceMark(c) || platform::ecma::isSpace(c) ||
            (at > 0 && !platform::ecma::isSpace(subject[at - 1]))) {
            ++at;
            continue;
        }
        const QRegularExpressionMatch m =
            total.match(subject, at, QRegularExpression::NormalMatch,
                        QRegularExpression::AnchorAtOffsetMatchOption |
                            QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!m.hasMatch()) {
            while (at < subject.size() && !sentenceMark(subject[at]))
                ++at;
            continue;
        }
        const QString number = m.captured(1);
        const auto pence = totalPence(number);
        // A total passes if the sources contain the same number text, or if it is a sum of known
        // amounts: 12 and 3.50 support 15.50.
        const bool keep = facts.totalTexts.contains(totalText(number)) || (pence && known.sumOf(*pence));
        out += QStringView(subject).mid(done, m.capturedStart() - done);
        if (keep)
            out += m.captured(0);
        done = m.capturedEnd();
        // Moves at least one character forward, so that even an empty match cannot stall the loop.
        at = qMax(m.capturedEnd(), at + 1);
    }
    out += QStringView(subject).mid(done);
    return out;
}

QString checkTotals(const QString& text, const QString& sources) {
    return checkTotals(text, PriceFacts(sources));
}

std::optional<qsizetype> checkHours(const QString& input, const HourFacts& facts) {
    const QString text = wellFormed(input);
    for (const QRegularExpressionMatch& m : allMatches(Pat::spokenHours, text)) {
        const QSet<int> said = timesIn(m.captured(0));
        // One shared reading is enough to clear the whole match: a bare 7 gives 420 and 1140, so
        // "7pm" in the sources supports it.
        if (said.isEmpty() || said.intersects(facts.times))
            continue;
        return sentenceStart(Pat::hoursSentence, text, m.capturedStart());
    }
    return std::nullopt;
}

std::optional<qsizetype> checkHours(const QString& text, const QString& sources) {
    return checkHours(text, HourFacts(sources));
}

// Takes the first model message and every conversation message whatever its role, so a figure from
// any earlier turn counts as known.
QString factSources(const Conversation& modelMessages, const Conversation& conversation,
                    const QString& turnFacts) {
    QStringList said;
    for (const ChatMessage& message : conversation)
        said.append(message.content());
    const QString prompt = modelMessages.empty() ? QString() : modelMessages.front().content();
    return prompt + u' ' + said.join(u' ') + u' ' + turnFacts;
}

QString priceSources(const Conversation& modelMessages, const QString& callToolLog,
                     const QString& turnFacts) {
    QStringList parts;
    // Starts at 1 because the first message is used whole below; each later one adds only its
    // first factSource match, so other figures in it do not become known prices.
    for (size_t i = 1; i < modelMessages.size(); ++i) {
        const QRegularExpressionMatch m = firstMatch(Pat::factSource, modelMessages[i].content());
        if (m.hasMatch())
            parts.append(m.captured(0));
    }
    const QString prompt = modelMessages.empty() ? QString() : modelMessages.front().content();
    return prompt + u' ' + parts.join(u' ') + u' ' + callToolLog + u' ' + turnFacts;
}

} // namespace harlune
