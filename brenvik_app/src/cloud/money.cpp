#include "brenvik_app/src/cloud/money.h"

namespace brenvik {

namespace {

QString currencySymbol(const QString& currency) {
    const QString code = currency.toLower();
    if (code == QStringLiteral("usd"))
        return QStringLiteral("$");
    if (code == QStringLiteral("gbp"))
        return QStringLiteral("£");
    if (code == QStringLiteral("eur"))
        return QStringLiteral("€");
    return currency.toUpper() + QLatin1Char(' ');
}

// Whole units and minor units are split as integers, so the largest amounts keep every digit (a double
// would round away the pence past 2^53).
QString moneyText(qint64 pence, const QString& currency, bool shortWhole) {
    const bool negative = pence < 0;
    // Unsigned, so the most negative amount has a magnitude too.
    const quint64 magnitude = negative ? 0 - quint64(pence) : quint64(pence);
    const quint64 whole = magnitude / 100;
    const quint64 cents = magnitude % 100;
    QString amount = QString::number(whole);
    if (!shortWhole || cents != 0 || magnitude == 0)
        amount += QLatin1Char('.') + QString::number(cents).rightJustified(2, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + currencySymbol(currency) + amount;
}

} // namespace

QString money(qint64 pence, const QString& currency) {
    return moneyText(pence, currency, true);
}

QString moneyExact(qint64 pence, const QString& currency) {
    return moneyText(pence, currency, false);
}

} // namespace brenvik
