/*
 * Cleans and cuts text one UTF-16 unit at a time, returning the result and leaving the input as it
 * is.
 */
#include "platform/text/ecma_text.h"

#include <algorithm>

namespace platform::ecma {

namespace {

// Wider than isSpace(): QChar::isSpace also takes U+0085, which oneLine() keeps.
bool trims(QChar c) {
    return c.isSpace() || c.unicode() == 0xFEFF;
}

} // namespace

QString oneLine(const QString& text, qsizetype stopAfter) {
    QString line;
    line.reserve(stopAfter < 0 ? text.size() : std::min(text.size(), stopAfter + 1));
    bool blank = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == u'<' || u == u'>' || isSpace(c)) {
            blank = true;
            continue;
        }
        // The space waits for the next kept character, so blanks at the start or end of the text
        // add nothing.
        if (blank && !line.isEmpty())
            line.append(QLatin1Char(' '));
        blank = false;
        line.append(c);
        // One step can add two units: with stopAfter 3, "abc def" reaches 5 units and is cut to 4.
        if (stopAfter >= 0 && line.size() > stopAfter)
            return line.left(stopAfter + 1);
    }
    return line;
}

QString leftUnits(const QString& text, qsizetype units) {
    if (text.size() <= units)
        return text;
    // For "ab" plus an emoji and units 3, the third unit is a high surrogate, so 2 remain.
    if (units > 0 && text.at(units - 1).isHighSurrogate())
        --units;
    return text.left(std::max<qsizetype>(units, 0));
}

QString trim(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trims(text[begin]))
        ++begin;
    while (end > begin && trims(text[end - 1]))
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

QString trimRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && trims(text[end - 1]))
        --end;
    return end == text.size() ? text : text.left(end);
}

} // namespace platform::ecma
