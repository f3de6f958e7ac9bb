#include "harlune_engine/caller/speech_shaper.h"

#include "harlune_core/services/llm/cancelled.h"
#include "harlune_engine/caller/call_questions.h"
#include "harlune_engine/caller/caller_lines.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/caller_privacy.h"
#include "harlune_engine/caller/fact_checks.h"
#include "harlune_engine/caller/speakable.h"
#include "platform/text/ecma_text.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace harlune {

namespace {

constexpr qsizetype kLongReply = 450;

QString trimEnd(const QString& text) {
    return platform::ecma::trimRight(text);
}

QString trimStart(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && (platform::ecma::isSpace(text[at]) || text[at].isSpace()))
        ++at;
    return text.mid(at);
}

QStringList wordsOf(const QString& text) {
    return normalised(text).split(u' ', Qt::SkipEmptyParts);
}

QString withoutHangup(const QString& text) {
    return QString(text).remove(QStringLiteral("[hangup]"));
}

// The earlier text and a segment joined by a space and trimmed. A trimmed earlier text (as the shaper writes
// it) grows in place, so a turn of many segments is not copied again at every segment end.
void appendSegment(QString& earlier, const QString& spoken) {
    if (earlier.isEmpty() || platform::ecma::trim(earlier).size() != earlier.size()) {
        earlier = platform::ecma::trim(earlier + u' ' + spoken);
        return;
    }
    const QString more = platform::ecma::trimRight(spoken);
    if (more.isEmpty())
        return;
    earlier += u' ';
    earlier += more;
}

} // namespace

QString normalised(const QString& text) {
    return platform::ecma::trim(replaceAll(Pat::nonLetterDigit, text.toLower(), QStringLiteral(" ")));
}

qsizetype lastBreak(const QString& text) {
    const std::vector<QRegularExpressionMatch> breaks = allMatches(Pat::lastBreak, text);
    return breaks.empty() ? 0 : breaks.back().capturedEnd();
}

EarlierWords::EarlierWords(const QString& earlier) {
    add(earlier);
}

void EarlierWords::add(const QString& text) {
    // Normalising maps the joining space and any white space or marks around it to one space, and case
    // folds each character alone, so the parts can be normalised apart and joined.
    const QString more = normalised(text);
    if (more.isEmpty())
        return;
    if (!plain.isEmpty())
        plain += u' ';
    plain += more;
    for (const QString& word : more.split(u' ', Qt::SkipEmptyParts))
        known.insert(word);
}

bool alreadySaid(const QString& earlier, const QString& text) {
    return alreadySaid(EarlierWords(earlier), text);
}

bool alreadySaid(const EarlierWords& earlier, const QString& text) {
    const QString said = normalised(text);
    return said.isEmpty() || earlier.plain.contains(said);
}

qsizetype newStart(const QString& earlier, const QString& text) {
    return newStart(EarlierWords(earlier), text);
}

qsizetype newStart(const EarlierWords& earlier, const QString& text) {
    // Every sentence and clause piece ends in white space, so the normalised words of a prefix are those of
    // its pieces in turn: each piece is read once, not the whole prefix again at every break.
    const QString& before = earlier.plain;
    qsizetype start = 0;
    QString prefix;
    for (const QRegularExpressionMatch& m : allMatches(Pat::newStartSentence, text)) {
        const QString piece = normalised(text.mid(start, m.capturedEnd() - start));
        if (!piece.isEmpty())
            prefix += (prefix.isEmpty() ? QString() : QStringLiteral(" ")) + piece;
        if (!prefix.isEmpty() && !before.contains(prefix))
            break;
        start = m.capturedEnd();
    }
    const QSet<QString>& known = earlier.known;
    qsizetype result = start;
    const QString rest = text.mid(start);
    qsizetype words = 0;
    qsizetype inside = 0;
    qsizetype read = 0;
    for (const QRegularExpressionMatch& m : allMatches(Pat::newStartClause, rest)) {
        for (const QString& word : wordsOf(rest.mid(read, m.capturedEnd() - read))) {
            ++words;
            inside += known.contains(word) ? 1 : 0;
        }
        read = m.capturedEnd();
        if (words < 5)
            break;
        if (double(inside) < double(words) * 0.8)
            break;
        result = start + m.capturedEnd();
    }
    return result;
}

PromptWords::PromptWords(const QString& prompt)
    : checked(prompt.size() > 200)
    , plain(checked ? normalised(replaceAll(Pat::quoted, prompt, QStringLiteral(" | "))) : QString()) {}

QString cutLeaks(const QString& text, const QString& prompt) {
    return cutLeaks(text, PromptWords(prompt));
}

QString cutLeaks(const QString& input, const PromptWords& prompt) {
    const QString text =
        replaceEach(Pat::languageTag, input, [](const QRegularExpressionMatch&) { return QString(); });
    const QRegularExpressionMatch leak = firstMatch(Pat::leak, text);
    qsizetype cut = leak.hasMatch() ? leak.capturedStart() : text.size();
    if (prompt.checked) {
        const QString& plain = prompt.plain;
        for (const QRegularExpressionMatch& sentence : allMatches(Pat::sentencePiece, text)) {
            if (sentence.capturedStart() >= cut)
                break;
            const QString words = normalised(sentence.captured(0));
            if (words.split(u' ', Qt::SkipEmptyParts).size() >= 7 && plain.contains(words)) {
                cut = sentence.capturedStart();
                break;
            }
        }
    }
    return cut >= text.size() ? text : trimEnd(text.left(cut));
}

bool writesCallerWords(const QString& text) {
    const QRegularExpressionMatch filler = firstMatch(Pat::fillerStart, text);
    const QString rest =
        filler.hasMatch() ? text.left(filler.capturedStart()) + text.mid(filler.capturedEnd()) : text;
    return has(Pat::callerWordsStart, rest);
}

bool asksOrReadsBack(const QString& tail) {
    if (has(Pat::asksQuestion, tail))
        return true;
    if (has(Pat::detailSentence, tail))
        return has(Pat::readBackAsk, tail);
    return false;
}

bool conditionalClaim(const QString& tail) {
    return has(Pat::conditionalClaim, tail);
}

std::optional<qsizetype> claimStart(const QString& text) {
    std::optional<qsizetype> start;
    for (Pat claims : {Pat::claimsDone, Pat::claimsDoneMore, Pat::claimsDoneOther}) {
        const QRegularExpressionMatch claim = firstMatch(claims, text);
        if (claim.hasMatch() && (!start || claim.capturedStart() < *start))
            start = claim.capturedStart();
    }
    if (!start)
        return std::nullopt;
    const QString tail = text.mid(*start);
    if (asksOrReadsBack(tail) || conditionalClaim(tail))
        return std::nullopt;
    return start;
}

bool withholdClaim(SpeechState& turn, QString& text) {
    if (turn.mode == QStringLiteral("owner") || turn.saved ||
        (turn.lookedUp && !has(Pat::toChange, callerWords(turn.callerText))))
        return false;
    const std::optional<qsizetype> at = claimStart(text);
    if (!at)
        return false;
    turn.claimTail = text.mid(*at);
    text = trimEnd(text.left(*at));
    return true;
}

SpeechShaper::SpeechShaper(SpeechTurn& turn, Sink sink)
    : _turn(turn)
    , _sink(std::move(sink)) {}

bool SpeechShaper::owner() const {
    return _turn.mode == QStringLiteral("owner");
}

QString SpeechShaper::guarded(const QString& delta) const {
    if (owner())
        return delta;
    static const QString markers[] = {QStringLiteral("[transfer"), QStringLiteral("CALL_TASK"),
                                      QStringLiteral("System note")};
    static const qsizetype longest =
        std::max_element(std::begin(markers), std::end(markers), [](const QString& a, const QString& b) {
            return a.size() < b.size();
        })->size();
    // Only an occurrence that this delta completes: what was heard before was checked then, so only the end
    // of it that a marker could start in is read.
    const QString joined = _heard.right(longest - 1) + delta;
    const qsizetype before = joined.size() - delta.size();
    qsizetype cut = joined.size();
    for (const QString& marker : markers) {
        const qsizetype from = qMax<qsizetype>(0, before - marker.size() + 1);
        const qsizetype at = joined.indexOf(marker, from, Qt::CaseInsensitive);
        if (at >= 0)
            cut = qMin(cut, at);
    }
    return cut >= joined.size() ? delta : delta.left(qMax<qsizetype>(0, cut - before));
}

QString SpeechShaper::hearMore() const {
    return hearMoreLine().line(_turn.language);
}

void SpeechShaper::speak(const QString& input, bool last) {
    SpeechTurn& t = _turn;
    if (input.isEmpty()) {
        _earlier.of(t.earlierText);
        _earlier.read->add(t.spoken);
        // Nothing else may share the earlier text while it grows; the next piece is shaped afresh anyway, as
        // the segment end changed the state.
        _earlier.from.clear();
        _after.reset();
        appendSegment(t.earlierText, t.spoken);
        _earlier.from = t.earlierText;
        t.spoken.clear();
        t.earlierStart = -1;
        return;
    }
    QString text = wellFormed(input);

    // 1-2. The hand-over marker: taken only for a listed target and not after a question; never spoken.
    if (const QRegularExpressionMatch marker = firstMatch(Pat::transfer, text); marker.hasMatch()) {
        const QString name = platform::ecma::trim(marker.captured(1));
        const QString before = platform::ecma::trim(text.left(marker.capturedStart()));
        if (!before.endsWith(u'?') && t.transferTargets) {
            for (const QString& target : *t.transferTargets)
                if (target.compare(name, Qt::CaseInsensitive) == 0)
                    t.handOver = HandOver{platform::ecma::trim(marker.captured(2)), name};
        }
    }
    if (const qsizetype at = text.toLower().indexOf(QStringLiteral("[transfer")); at >= 0)
        text.truncate(at);

    // 3. The hang-up marker survives only after a goodbye to a caller who has nothing more.
    if (const qsizetype at = text.indexOf(QStringLiteral("[hangup]")); at >= 0) {
        const QString before = text.left(at);
        if (platform::ecma::trim(before).endsWith(u'?') || !t.callerDone || !has(Pat::byeSaid, before))
            text.remove(QStringLiteral("[hangup]"));
    }

    // 4. The unfinished clause waits for the next piece.
    if (!last)
        text.truncate(lastBreak(text));

    const QString sources = !owner() && t.sources ? t.sources() : QString();
    const QString priceSources = !owner() && t.priceSources ? t.priceSources() : QString();
    if (_after && !_after->state.cutLong && *_after == seen(text, last, sources, priceSources))
        return;
    // Noted on every way out, the cancellation of a long reply included.
    const auto note = qScopeGuard([&] { _after = seen(text, last, sources, priceSources); });
    shape(text, last, sources, priceSources);
}

QString SpeechShaper::prompt() const {
    const Conversation& messages = _turn.modelMessages;
    return (!messages.empty() && messages.front().role() == QStringLiteral("system")
                ? messages.front().content()
                : QString()) +
           u'\n' + (messages.empty() ? QString() : messages.back().content());
}

SpeechShaper::Seen SpeechShaper::seen(const QString& text, bool last, const QString& sources,
                                      const QString& priceSources) const {
    return Seen{text, last, sources, priceSources, _turn};
}

void SpeechShaper::shape(QString text, bool last, const QString& sources, const QString& prices) {
    SpeechTurn& t = _turn;
    // 5. A reply that starts by writing the caller's words is not spoken.
    if (!owner() && t.spoken.isEmpty() && writesCallerWords(text)) {
        t.wroteCallerWords = true;
        return;
    }
    if (t.spoken.isEmpty())
        t.wroteCallerWords = false;

    // 6. An amount cut at a comma may go on in the next piece.
    if (!last)
        text = removeAll(Pat::splitAmount, text);

    text = speakable(text);

    if (!owner()) {
        text = cutLeaks(text, _promptWords.of(prompt()));
        if (!t.callerNumber.isEmpty())
            text = CallerPrivacy::mask(text, t.callerNumber, callerTexts(t.conversation), t.language);
    }

    // 10. "That's all done" is never said without a save, nor its half-written start.
    if (!t.saved)
        text = removeAll(Pat::appDoneStart, beforeFirst(Pat::appDone, text));

    if (!owner()) {
        text = CallQuestions::firstQuestion(text, last);

        withholdClaim(t, text);

        if (const auto cut = checkHours(text, _hours.of(sources))) {
            text = trimEnd(text.left(*cut));
            t.hoursCut = true;
        }
        const PriceFacts& known = _prices.of(prices);
        text = checkTotals(text, known);
        const auto priceCut = checkPrices(text, known);
        t.badPrice = priceCut.has_value();
        if (priceCut)
            text = trimEnd(text.left(*priceCut));
    }

    // 14. The repeat guard holds back a reply said before, until the first piece that is new.
    if (t.repeatGuard) {
        if (alreadySaid(_recentReplies.of(t.recentReplies), withoutHangup(text)))
            return;
        t.repeatGuard = false;
    }

    // 15. A later segment speaks only what the earlier ones did not say.
    if (!t.earlierText.isEmpty()) {
        const EarlierWords& earlier = _earlier.of(t.earlierText);
        if (alreadySaid(earlier, withoutHangup(text)))
            return;
        if (t.earlierStart < 0)
            t.earlierStart = newStart(earlier, text);
        text = u' ' + trimStart(text.mid(qMin(t.earlierStart, text.size())));
    }

    // 16. A long reply is cut after a sentence and asks whether to go on.
    if (!t.handOver && text.size() > kLongReply) {
        qsizetype g = -1;
        for (const QRegularExpressionMatch& m : allMatches(Pat::longCut, text)) {
            if (m.capturedStart() > kLongReply)
                break;
            g = m.capturedStart();
        }
        const qsizetype cut = g > t.spoken.size() ? g + 1 : kLongReply;
        text = text.left(cut) + u' ' + hearMore();
        t.cutLong = true;
    }

    if (text.size() > t.spoken.size()) {
        const QString delta = guarded(text.mid(t.spoken.size()));
        t.spoken = text;
        if (!delta.isEmpty()) {
            _heard += delta;
            if (_sink)
                _sink(delta);
        }
    }
    if (t.cutLong)
        throw Cancelled();
}

} // namespace harlune
