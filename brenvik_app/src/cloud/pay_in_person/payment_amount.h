#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace brenvik {

// Money as staff type it, in English or Persian, often with a "£" in front or Persian digits. Callers read a
// field with PaymentAmount::parsePence(text) (7 whole digits on the pay page, 5 for the amount to collect)
// and, for fields that filter what is typed, keep PaymentAmount::allowedOnly(text). The receipt reader has a
// parsePence of its own with another rule, so this one stays inside PaymentAmount.
struct PaymentAmount {
    // The characters an amount field lets through: ASCII, Persian and Arabic-Indic digits, ".", the Arabic
    // decimal separator and the Arabic thousands separator.
    static const QRegularExpression& characters();
    // `text` without every character that `characters` refuses (a paste keeps its digits).
    static QString allowedOnly(const QString& text);

    // Whole pence of a typed amount: trimmed, local digits as ASCII, every "£" and "٬" removed and "٫" read
    // as ".", then 1 to `wholeDigits` digits with at most two decimals. None for anything else.
    static std::optional<qint64> parsePence(const QString& text, int wholeDigits = 7);

    // Persian and Arabic-Indic digits as the ASCII digits of the same value; everything else unchanged.
    static QString localizedDigits(const QString& text);
    // Pounds with two decimals as a field holds them: 1250 gives "12.50", -5 gives "-0.05".
    static QString pounds(qint64 pence);
    // The prefix of an amount field in the bill's currency: "£ ", "$ ", "€ ", else the code in capitals
    // and a space, as money() writes the currency.
    static QString fieldPrefix(const QString& currency);
};

} // namespace brenvik
