/*
 * Puts a typed number into "+" and digits form by testing rules in order: a leading "+", then
 * "00", then a single 0 replaced by the line's country code, then ten digits on a +1 line.
 */
#include "harlune_core/services/phone/phone_number.h"

#include <QRegularExpression>

namespace harlune {

QString normalisePhoneNumber(const QString& number, const QString& lineNumber) {
    const QString trimmed = number.trimmed();
    QString digits;
    for (QChar c : trimmed) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    if (trimmed.startsWith(u'+'))
        return u'+' + digits;
    if (trimmed.startsWith(u"00"))
        return u'+' + digits.mid(2);
    // One-digit country codes are 1 and 7; every other starts a two-digit prefix.
    static const QRegularExpression country(QStringLiteral("^\\+(1|7|2\\d|3\\d|4\\d|5\\d|6\\d|8\\d|9\\d)"));
    // For line +442071234567, "020 7946 0000" becomes 02079460000; the pattern captures 44 and the
    // 0 is dropped, giving +442079460000.
    if (digits.startsWith(u'0')) {
        const QRegularExpressionMatch match = country.match(lineNumber);
        if (match.hasMatch())
            return u'+' + match.captured(1) + digits.mid(1);
    }
    if (lineNumber.startsWith(u"+1") && digits.size() == 10)
        return QStringLiteral("+1") + digits;
    return u'+' + digits;
}

} // namespace harlune
