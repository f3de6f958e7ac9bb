/*
 * Reduces a typed code to one comparable form, or to an empty string.
 */
#include "brenvik_app/src/root/growth_code.h"

#include <QRegularExpression>

namespace brenvik {

QString normaliseCode(const QString& raw) {
    static const QRegularExpression code(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9]{4,20}")));
    QString out;
    const QString upper = raw.trimmed().toUpper();
    for (const QChar c : upper) {
        // Separators go before the length check: "ab-12 c" becomes "AB12C" and passes, "a-b-c"
        // leaves three characters and fails.
        if (!c.isSpace() && c != QLatin1Char('-'))
            out.append(c);
    }
    return code.match(out).hasMatch() ? out : QString();
}

} // namespace brenvik
