/*
 * Tests single UTF-16 units for white space and strips it from the ends of a text.
 */
#include "harlune_model/ecma_text.h"

namespace harlune::ecma {

bool isSpace(QChar c) {
    switch (c.unicode()) {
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
        // U+2000 to U+200A are the spaces of fixed width; the zero width space U+200B is outside.
        return c.unicode() >= 0x2000 && c.unicode() <= 0x200A;
    }
}

namespace {

// Qt does not count U+FEFF as a space, so it is added here.
bool trims(QChar c) {
    return c.isSpace() || c.unicode() == 0xFEFF;
}

} // namespace

// A text of nothing but spaces gives an empty one, as `begin` then meets `end`.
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

} // namespace harlune::ecma
