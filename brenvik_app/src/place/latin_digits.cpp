/*
 * Maps each digit by its offset from its block's zero, so U+06F5 becomes '0' + 5 = '5' and the
 * length never changes.
 */
#include "brenvik_app/src/place/latin_digits.h"

namespace brenvik {

QString latinDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t unit = c.unicode();
        if (unit >= u'\u06F0' && unit <= u'\u06F9')
            c = QChar(u'0' + (unit - u'\u06F0'));
        else if (unit >= u'\u0660' && unit <= u'\u0669')
            c = QChar(u'0' + (unit - u'\u0660'));
    }
    return out;
}

} // namespace brenvik
