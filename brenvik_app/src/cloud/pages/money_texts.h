#pragma once

#include <QString>

namespace brenvik {

// The money pages' small number texts, in plain Latin digits: pages that show Persian pass them through
// persianDigits themselves.

// Minutes as a real number: a whole number without decimals ("12"), any other with one decimal, rounded
// half away from zero ("12.3" for 12.25).
QString minutesText(double minutes);

// "£" and an amount in pounds with exactly two decimals, with "−" (U+2212) before a negative amount; an
// amount that rounds to zero pence has no sign. `units` counts 1/unitsPerPound of a pound (100 for pence,
// 1,000,000 for AI credit) and is rounded half away from zero to whole pence in integers, so no binary
// fraction can move a penny.
QString poundsText(qint64 units, qint64 unitsPerPound = 100);

// `value` divided by `divisor` (above 0), rounded half away from zero, in integers.
qint64 roundedDivision(qint64 value, qint64 divisor);

} // namespace brenvik
