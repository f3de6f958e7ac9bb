/*
 * Picks the byte limit for a download's body from the best size information at hand, and words the
 * failure of a body that passes it.
 */
#include "harlune_core/services/downloads/download_cap.h"

#include <QLocale>

#include <algorithm>

namespace harlune {

qint64 downloadCap(qint64 length, std::optional<qint64> knownSize, SizeMargin margin,
                   qint64 mostWithoutSize) {
    if (length > 0)
        return length;
    // With divisor 50 and least 1,048,576, a size of 100,000,000 gets a margin of 2,000,000 and a
    // size of 3,000 gets the least.
    if (knownSize && *knownSize > 0)
        return *knownSize + std::max(*knownSize / margin.divisor, margin.least);
    return mostWithoutSize;
}

QString wentPast(qint64 cap) {
    return QStringLiteral("went past %1 without ending")
        .arg(QLocale::c().formattedDataSize(cap, 1, QLocale::DataSizeSIFormat));
}

} // namespace harlune
