#pragma once

#include <QString>

#include <functional>

namespace harlune {

// A uniform integer in [0, n) from `next`, a source of uniform integers in [0, span). Draws that fall in
// the source's last incomplete run of n values are drawn again, so no result is likelier than another
// (taking the remainder alone would favour the low results). n must be from 1 to span.
quint64 uniformBelow(quint64 n, quint64 span, const std::function<quint64()>& next);

// A six-digit pairing code, 100000 to 999999, each equally likely, from `next` (uniform 32-bit words).
QString pairingCodeFrom(const std::function<quint64()>& next);
// The same from the system's secure random source.
QString newPairingCode();

} // namespace harlune
