#pragma once

#include <QString>

#include <optional>

namespace harlune {

// How far a body without a length may grow beyond the file's known size: a share of that size
// (size / `divisor`, which is above 0), at least `least` bytes.
struct SizeMargin {
    qint64 divisor = 1;
    qint64 least = 0;
};

// The most a download's body may bring. Without a length only the end of the connection ends the body, so
// a link that never stops would fill the disk: the answer's `length` when it has one (above 0), else the
// file's `knownSize` and its `margin` (when above 0), else `mostWithoutSize`.
qint64 downloadCap(qint64 length, std::optional<qint64> knownSize, SizeMargin margin, qint64 mostWithoutSize);

// "went past 17.8 MB without ending": the heart of the sentence a download past its cap fails with.
QString wentPast(qint64 cap);

} // namespace harlune
