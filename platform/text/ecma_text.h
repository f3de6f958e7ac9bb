#pragma once

#include <QChar>
#include <QString>

// The engine's text rules follow the JavaScript-style conventions its formats were written in: white
// space is the ECMAScript \s set (PCRE2's \s without UCP is ASCII only), and trimming also drops U+FEFF.
namespace platform::ecma {

// ECMAScript \s as a PCRE2 character class, for use inside patterns.
inline constexpr char kSpaceClass[] =
    "[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}"
    "\\x{FEFF}]";

// True for the code points ECMAScript's \s matches.
inline bool isSpaceCode(char32_t c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

inline bool isSpace(QChar c) {
    return isSpaceCode(c.unicode());
}

// Unicode white space and U+FEFF removed at both ends (or only at the end).
QString trim(const QString& text);
QString trimRight(const QString& text);

// A text as one clean line: control characters, "<", ">" and every run of white space (line feeds too)
// become one space, none at either end. With `stopAfter` (0 or more) the work stops once the line is longer
// than that many units, so a huge text costs only what a caller can use: the result is then that long plus
// one.
QString oneLine(const QString& text, qsizetype stopAfter = -1);

// The first `units` UTF-16 code units (the system's lengths), never ending on half of a surrogate pair.
QString leftUnits(const QString& text, qsizetype units);

// ASCII word character, as ECMAScript \w and \b see it.
inline bool isWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

inline bool isDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace platform::ecma
