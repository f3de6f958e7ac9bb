#include "brenvik_app/src/cloud/sign_in/six_digits.h"

#include "brenvik_app/src/place/latin_digits.h"

#include <QRegularExpression>

namespace brenvik {

QString SixDigits::filter(const QString& previous, const QString& next) {
    // Without the Unicode option \d is ASCII only, which is what a code is made of.
    static const QRegularExpression standalone(QStringLiteral("(?<!\\d)\\d{6}(?!\\d)"));
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    const QString converted = latinDigits(next);
    if (converted.size() >= previous.size() + 2) {
        const QRegularExpressionMatch run = standalone.match(converted);
        if (run.hasMatch())
            return run.captured(0);
    }
    QString digits = converted;
    digits.remove(nonDigit);
    digits.truncate(6);
    return digits;
}

} // namespace brenvik
