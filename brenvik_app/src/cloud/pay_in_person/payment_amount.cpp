#include "brenvik_app/src/cloud/pay_in_person/payment_amount.h"

#include "brenvik_app/src/cloud/money.h"

#include <limits>

namespace brenvik {

namespace {

// The digit value of an ASCII, Persian (U+06F0..) or Arabic-Indic (U+0660..) digit, or -1.
int typedDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= 0x06F0 && u <= 0x06F9)
        return u - 0x06F0;
    if (u >= 0x0660 && u <= 0x0669)
        return u - 0x0660;
    return -1;
}

bool asciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

const QRegularExpression& PaymentAmount::characters() {
    static const QRegularExpression pattern(
        QStringLiteral("[0-9\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669}.\\x{066B}"
                       "\\x{066C}]"));
    return pattern;
}

QString PaymentAmount::allowedOnly(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (typedDigitValue(c) >= 0 || c == u'.' || c == u'\u066B' || c == u'\u066C')
            kept.append(c);
    }
    return kept;
}

QString PaymentAmount::localizedDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const int value = typedDigitValue(c);
        if (value >= 0)
            c = QChar(u'0' + value);
    }
    return out;
}

std::optional<qint64> PaymentAmount::parsePence(const QString& text, int wholeDigits) {
    if (wholeDigits < 1)
        return std::nullopt;
    QString cleaned = localizedDigits(text.trimmed());
    cleaned.remove(u'£');
    cleaned.replace(u'\u066B', u'.');
    cleaned.remove(u'\u066C');

    // The shape ^\d{1,wholeDigits}(\.\d{0,2})?$, checked by hand so any digit count needs no new pattern
    // and a 10,000-character paste is refused at its first extra digit.
    qsizetype whole = 0;
    while (whole < cleaned.size() && asciiDigit(cleaned.at(whole)))
        ++whole;
    if (whole < 1 || whole > wholeDigits)
        return std::nullopt;
    qsizetype fractionDigits = 0;
    if (whole < cleaned.size()) {
        if (cleaned.at(whole) != u'.')
            return std::nullopt;
        fractionDigits = cleaned.size() - whole - 1;
        if (fractionDigits > 2)
            return std::nullopt;
        for (qsizetype i = whole + 1; i < cleaned.size(); ++i) {
            if (!asciiDigit(cleaned.at(i)))
                return std::nullopt;
        }
    }

    // A caller may allow more whole digits than fit in pence: overflow is no amount.
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    qint64 pounds = 0;
    for (qsizetype i = 0; i < whole; ++i) {
        const int digit = cleaned.at(i).unicode() - u'0';
        if (pounds > (largest - digit) / 10)
            return std::nullopt;
        pounds = pounds * 10 + digit;
    }
    qint64 fraction = 0;
    if (fractionDigits >= 1)
        fraction += 10 * (cleaned.at(whole + 1).unicode() - u'0');
    if (fractionDigits == 2)
        fraction += cleaned.at(whole + 2).unicode() - u'0';
    if (pounds > (largest - fraction) / 100)
        return std::nullopt;
    return pounds * 100 + fraction;
}

QString PaymentAmount::pounds(qint64 pence) {
    // moneyExact of a code with no symbol is "XXX " then the digits: its amount part is the field's text.
    static const QString noSymbol = QStringLiteral("XXX");
    return moneyExact(pence, noSymbol).remove(QStringLiteral("XXX "));
}

QString PaymentAmount::fieldPrefix(const QString& currency) {
    // The symbol money() puts before a zero amount, without its digits.
    const QString symbol = moneyExact(0, currency).chopped(4).trimmed();
    return symbol + u' ';
}

} // namespace brenvik
