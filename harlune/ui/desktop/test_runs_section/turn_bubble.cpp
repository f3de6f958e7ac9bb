/*
 * Turns one line of a test transcript, with its optional timing record, into the parts a dialog
 * shows. turnBubble first looks for a hand-over marker in a plain "AI:" turn and splits there;
 * each piece of speech then goes through ordinaryBubble, which finds the speaker, the words, the
 * timing facts and the slow flag. turnBubbleParts repackages the result as variant maps for QML.
 * Records may be absent, lack fields or hold wrong types, and such values fall back to a dash, a
 * zero or nothing.
 */
#include "harlune/ui/desktop/test_runs_section/turn_bubble.h"

#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace harlune::desk {

namespace {

// Transcripts come from outside: a runaway turn must not cost the dialog its layout time.
constexpr qsizetype kLongestWords = 4000;

// A record that is no object, a missing key and a value of another type all give the fallback, so
// callers need no checks of their own.
double numberOr(const Json& record, const char* key, double fallback) {
    if (!record.is_object())
        return fallback;
    const auto found = record.find(key);
    return found != record.end() && found->is_number() ? found->get<double>() : fallback;
}

bool present(const Json& record, const char* key) {
    return record.is_object() && record.contains(key);
}

// A fraction as a whole percentage, rounded to nearest: 0.974 gives 97. A missing or non-numeric
// value gives 0.
QString percent(const Json& record, const char* key) {
    return QString::number(std::llround(numberOr(record, key, 0) * 100));
}

QString factsOf(const Json& timing) {
    QStringList facts;
    if (present(timing, "at"))
        facts << harlune::ui::shownText(platform::stringOf(platform::fields::member(timing, "at")), 80);
    if (present(timing, "stt_ms"))
        facts << QStringLiteral("heard in %1 (%2% right)")
                     .arg(secondsText(platform::fields::member(timing, "stt_ms")),
                          percent(timing, "heard_match"));
    if (present(timing, "ms"))
        facts << QStringLiteral("answered in %1 · first words after %2")
                     .arg(secondsText(platform::fields::member(timing, "ms")),
                          secondsText(platform::fields::member(timing, "first_ms")));
    if (present(timing, "to_answer_ms"))
        facts << QStringLiteral("caller waited %1 for the answer")
                     .arg(secondsText(platform::fields::member(timing, "to_answer_ms")));
    if (present(timing, "ai_match"))
        facts << QStringLiteral("voice ready in %1, %2% clear")
                     .arg(secondsText(platform::fields::member(timing, "voice_first_ms")),
                          percent(timing, "ai_match"));
    // An "at" without usable text adds an empty entry; left in, it would put a separator at the
    // start of the line.
    facts.removeAll(QString());
    return facts.join(QStringLiteral(" · "));
}

Bubble ordinaryBubble(const QString& turn, const std::optional<Json>& timing) {
    static const QRegularExpression agentName(QStringLiteral("^AI \\(([^)]+)\\)"));
    Bubble bubble;
    bubble.assistant = turn.startsWith(QStringLiteral("AI"));
    const qsizetype colon = turn.indexOf(u':');
    // With no colon the whole turn is taken as words. Only the first colon splits, so times and
    // the like inside the speech survive.
    const QString words = (colon < 0 ? turn : turn.mid(colon + 1)).trimmed();
    bubble.words = harlune::ui::shownText(words, kLongestWords);
    if (!bubble.assistant) {
        bubble.label = QStringLiteral("Caller");
    } else {
        const auto named = agentName.match(turn);
        bubble.label =
            named.hasMatch() ? harlune::ui::shownText(named.captured(1), 120) : QStringLiteral("AI");
    }
    if (timing) {
        bubble.facts = factsOf(*timing);
        bubble.slow = isSlowTurn(timing);
        const Json& said = platform::fields::member(*timing, "said");
        const QString saidText = platform::stringOf(said).trimmed();
        // Compared with the full words, not the shortened bubble.words, so a long turn that was
        // cut does not look like a difference.
        if (said.is_string() && saidText != words)
            bubble.theySaid =
                QStringLiteral("(they said: %1)").arg(harlune::ui::shownText(saidText, kLongestWords));
    }
    return bubble;
}

} // namespace

QString secondsText(const Json& value) {
    if (!value.is_number())
        return QStringLiteral("–");
    return QString::number(value.get<double>() / 1000, 'f', 1) + QStringLiteral(" s");
}

bool isSlowTurn(const std::optional<Json>& timing) {
    if (!timing)
        return false;
    return numberOr(*timing, "first_ms", 0) > 5000 || numberOr(*timing, "ms", 0) > 25000;
}

QString intentText(const Json& intent) {
    QString text = platform::stringOf(intent);
    // The prefix must go before the underscores are replaced, since it contains one itself.
    text.remove(QStringLiteral("journey_"));
    text.replace(u'_', u' ');
    return text;
}

QVariantMap Bubble::toVariant() const {
    return {{QStringLiteral("kind"), QStringLiteral("bubble")},
            {QStringLiteral("assistant"), assistant},
            {QStringLiteral("label"), label},
            {QStringLiteral("words"), words},
            {QStringLiteral("facts"), facts},
            {QStringLiteral("slow"), slow},
            {QStringLiteral("theySaid"), theySaid}};
}

std::vector<TurnPart> turnBubble(const QString& turn, const std::optional<Json>& timing) {
    // The leading \s* takes the spaces before the marker into the match, so the text before it
    // ends with its last word. The name runs up to the next colon, which must be followed by a
    // space.
    static const QRegularExpression handOver(QStringLiteral("\\s*⏸ \\(on hold\\) ([^:]+): "));
    if (turn.startsWith(QStringLiteral("AI:"))) {
        const auto match = handOver.match(turn);
        if (match.hasMatch()) {
            const QString name = match.captured(1);
            std::vector<TurnPart> parts;
            const QString before = turn.left(match.capturedStart());
            // Position 3 is just past "AI:". If nothing but spaces follows, the hand-over opened
            // the turn and no first bubble is made.
            if (!before.mid(3).trimmed().isEmpty())
                parts.push_back({ordinaryBubble(before, timing), {}});
            parts.push_back({std::nullopt, QStringLiteral("♪ on hold, passed to %1").arg(name)});
            // The rest is given an "AI (name): " start so that ordinaryBubble labels it with the
            // next agent. It gets no timing, because the record belongs to the words before the
            // hand-over.
            parts.push_back(
                {ordinaryBubble(QStringLiteral("AI (%1): ").arg(name) + turn.mid(match.capturedEnd()),
                                std::nullopt),
                 {}});
            return parts;
        }
    }
    return {{ordinaryBubble(turn, timing), {}}};
}

QVariantList turnBubbleParts(const QString& turn, const std::optional<Json>& timing) {
    QVariantList out;
    // A part without a bubble is a pill. Its text is shortened only here; turnBubble returns it at
    // full length.
    for (const TurnPart& part : turnBubble(turn, timing)) {
        if (part.bubble)
            out << part.bubble->toVariant();
        else
            out << QVariantMap{{QStringLiteral("kind"), QStringLiteral("pill")},
                               {QStringLiteral("label"), harlune::ui::shownText(part.pill, 160)}};
    }
    return out;
}

} // namespace harlune::desk
