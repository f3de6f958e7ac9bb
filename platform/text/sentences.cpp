/*
 * Filters text line by line: each line is trimmed, split into sentences, tested through keep and
 * rejoined, while blank lines are added only as separators.
 */
#include "platform/text/sentences.h"

#include "platform/text/ecma_text.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform {

namespace {

// White space after a sentence's closing sign; the sign stays with its sentence.
const QRegularExpression& sentenceBreak() {
    // The lookbehind leaves the sign outside the match, so split() removes only the white space.
    static const QRegularExpression pattern(QStringLiteral("(?<=[.!?])") + QLatin1String(ecma::kSpaceClass) +
                                            QStringLiteral("+"));
    return pattern;
}

} // namespace

QString keepSentences(const QString& text, const std::function<bool(const QString& sentence)>& keep) {
    QStringList out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = ecma::trim(line);
        if (trimmed.isEmpty()) {
            // A dropped line adds nothing, so in "A.", blank, dropped, blank, "B." the second
            // blank finds the first still last and is skipped.
            if (!out.isEmpty() && !out.last().isEmpty())
                out.append(QString());
            continue;
        }
        QStringList kept;
        for (const QString& piece : trimmed.split(sentenceBreak())) {
            const QString sentence = ecma::trim(piece);
            if (!sentence.isEmpty() && keep(sentence))
                kept.append(sentence);
        }
        if (!kept.isEmpty())
            out.append(kept.join(QLatin1Char(' ')));
    }
    // A separator is left over when no kept line followed it.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out.join(QLatin1Char('\n'));
}

} // namespace platform
