/*
 * Formats minutes and pound amounts for the money pages; poundsText first brings finer units to
 * whole pence through roundedDivision, then works on pence alone.
 */
#include "brenvik_app/src/cloud/pages/money_texts.h"

#include <cmath>
#include <cstdlib>

namespace brenvik {

QString minutesText(double minutes) {
    if (!std::isfinite(minutes))
        return QStringLiteral("0");
    if (minutes == std::floor(minutes) && std::fabs(minutes) < 1e15)
        return QString::number(qint64(minutes));
    const double tenths = std::round(minutes * 10) / 10;
    return QString::number(tenths, 'f', 1);
}

qint64 roundedDivision(qint64 value, qint64 divisor) {
    // 15,000 by 10,000 gives whole 1 and rest 5,000, which rounds to 2; C++ division truncates
    // towards zero, so -15,000 gives -1 and -5,000, hence -2.
    const qint64 whole = value / divisor;
    const qint64 rest = value % divisor;
    // |rest| * 2 >= divisor, written so it cannot overflow.
    if (std::llabs(rest) >= divisor - std::llabs(rest))
        return rest < 0 ? whole - 1 : whole + 1;
    return whole;
}

QString poundsText(qint64 units, qint64 unitsPerPound) {
    const qint64 pence = unitsPerPound == 100 ? units : roundedDivision(units, unitsPerPound / 100);
    const qint64 size = pence < 0 ? -pence : pence;
    const QString amount = QStringLiteral("£%1.%2").arg(size / 100).arg(size % 100, 2, 10, QLatin1Char('0'));
    return pence < 0 ? u'\u2212' + amount : amount;
}

} // namespace brenvik
