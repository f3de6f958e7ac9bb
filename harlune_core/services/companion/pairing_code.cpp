#include "harlune_core/services/companion/pairing_code.h"

#include <QRandomGenerator>

#include <stdexcept>

namespace harlune {

namespace {

constexpr quint64 kLowestCode = 100'000;
constexpr quint64 kCodeCount = 900'000;
constexpr quint64 kWordSpan = quint64(1) << 32;

} // namespace

quint64 uniformBelow(quint64 n, quint64 span, const std::function<quint64()>& next) {
    if (n == 0 || n > span)
        throw std::invalid_argument("uniformBelow: n must be from 1 to span");
    // The largest multiple of n the source reaches; draws at or above it would skew the remainder.
    const quint64 limit = span - span % n;
    for (;;) {
        const quint64 draw = next();
        if (draw < limit)
            return draw % n;
    }
}

QString pairingCodeFrom(const std::function<quint64()>& next) {
    return QString::number(kLowestCode + uniformBelow(kCodeCount, kWordSpan, next));
}

QString newPairingCode() {
    return pairingCodeFrom([] { return quint64(QRandomGenerator::system()->generate()); });
}

} // namespace harlune
