/*
 * Swaps a name inside a text, but only where it stands as a word of its own. Each literal match is
 * judged by the code points on either side of it, read whole even when they are surrogate pairs.
 * Accepted matches are stitched with the untouched text between them, so a text without any comes
 * back as it was.
 */
#include "brenvik_app/src/cloud/settings/voice/greeting_rename.h"

#include <QChar>

namespace brenvik {

namespace {

bool joinsWords(char32_t point) {
    return point == U'_' || point == 0x200C || QChar::isLetter(point) || QChar::isMark(point) ||
           QChar::isNumber(point);
}

// The code point that ends just before `at`; a lone surrogate counts as itself.
char32_t pointBefore(QStringView text, qsizetype at) {
    // Needs `at` above 0; the caller tests for the start of the text first.
    const QChar last = text[at - 1];
    if (last.isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 2], last);
    return last.unicode();
}

char32_t pointAt(QStringView text, qsizetype at) {
    const QChar first = text[at];
    if (first.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[at + 1]);
    return first.unicode();
}

} // namespace

QString replaceWholeWord(const QString& text, const QString& word, const QString& with) {
    if (word.isEmpty())
        return text;
    const QStringView source(text);
    QString out;
    qsizetype copied = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = source.indexOf(word, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        const qsizetype end = at + word.size();
        const bool whole = (at == 0 || !joinsWords(pointBefore(source, at))) &&
                           (end == source.size() || !joinsWords(pointAt(source, end)));
        if (!whole) {
            // Moves on by one unit only, since a rejected match may overlap a good one: for "a-a"
            // in "xa-a-a" the match at 1 fails on the "x", the one at 3 is whole.
            from = at + 1;
            continue;
        }
        if (out.isEmpty())
            out.reserve(text.size() + 16);
        out.append(source.mid(copied, at - copied));
        out.append(with);
        copied = end;
        from = end;
    }
    if (copied == 0)
        return text;
    out.append(source.mid(copied));
    return out;
}

} // namespace brenvik
