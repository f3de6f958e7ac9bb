#include "harlune_apps/app_data/money_text.h"

#include <cmath>
#include <limits>

namespace harlune {

namespace {

// Half of the range, so that adding a few such amounts cannot overflow.
constexpr double kLargest = 4.6e18;

} // namespace

qint64 tenThousandthsOf(double amount) {
    if (std::isnan(amount))
        return 0;
    const double scaled = amount * 10000;
    if (scaled >= kLargest)
        return qint64(kLargest);
    if (scaled <= -kLargest)
        return -qint64(kLargest);
    return std::llround(scaled);
}

qint64 penceOf(double amount) {
    const qint64 scaled = tenThousandthsOf(amount);
    return scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 50) / 100);
}

QString formatMoney(double amount, const QString& sign) {
    if (!std::isfinite(amount))
        return sign + QString::number(amount);
    if (amount == std::trunc(amount))
        return sign + QString::number(amount, 'f', 0);
    return sign + twoDecimals(penceOf(amount));
}

QString twoDecimals(qint64 pence) {
    // Unsigned, so the most negative amount has a magnitude too.
    const quint64 size = pence < 0 ? quint64(0) - quint64(pence) : quint64(pence);
    return (pence < 0 ? QStringLiteral("-") : QString()) + QString::number(size / 100) + u'.' +
           QStringLiteral("%1").arg(size % 100, 2, 10, QLatin1Char('0'));
}

} // namespace harlune
