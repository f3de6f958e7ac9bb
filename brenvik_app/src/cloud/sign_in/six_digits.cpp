#include "brenvik_app/src/cloud/sign_in/six_digits.h"

#include "brenvik_app/src/place/latin_digits.h"

#include <QRegularExpression>

namespace brenvik {

QString SixDigits::filter(const QString& previous, const QString& next) {
    // Without the Unicode option \d is ASCII only, which is what a code is made of.
    static const QRegularExpression standalone(QStringLiteral("(?<!\\d)\\d{6}(?!\\d)"));
    const QString converted = latinDigits(next);
    if (converted.size() >= previous.size() + 2) {
        const QRegularExpressionMatch run = standalone.match(converted);
        if (run.hasMatch())
            return run.captured(0);
    }
    // One pass that stops at the sixth digit: a long paste without a code costs no more than reading it.
    QString digits;
    digits.reserve(6);
    for (const QChar ch : converted) {
        if (ch < u'0' || ch > u'9')
            continue;
        digits.append(ch);
        if (digits.size() == 6)
            break;
    }
    return digits;
}

} // namespace brenvik
