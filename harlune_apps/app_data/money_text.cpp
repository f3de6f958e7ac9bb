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
    const qint64 pence = penceOf(amount);
    const qint64 whole = (pence < 0 ? -pence : pence) / 100;
    const qint64 cents = (pence < 0 ? -pence : pence) % 100;
    return sign + (pence < 0 ? QStringLiteral("-") : QString()) + QString::number(whole) + u'.' +
           QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
}

} // namespace harlune
