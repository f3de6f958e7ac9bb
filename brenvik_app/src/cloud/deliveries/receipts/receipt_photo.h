#pragma once

#include <QByteArray>

namespace brenvik {

// The most bytes a receipt picture is sent with when it can be made that small.
inline constexpr qsizetype kReceiptPhotoLimit = 1'500'000;

// A receipt picture made fit to send: a JPEG of at most the limit and 2400 pixels wide as it is; otherwise
// the first of 1600, 1280, 1024 and 800 pixels wide (never wider than it was) that fits the limit,
// re-encoded in its own kind (a JPEG stays a JPEG, anything else becomes PNG). When nothing fits, or the
// picture cannot be read, it is sent unchanged and the engine decides. CPU-heavy: run it off the event loop.
QByteArray prepareReceiptPhoto(const QByteArray& picture);

// What a receipt picture is sent to the engine as: prepareReceiptPhoto's result when that is a JPEG, else
// the picture as an upright JPEG (longer side at most 1280), since the engine keeps only JPEG receipt photos
// and refuses the whole order otherwise. A picture that cannot be read goes as prepared. Never throws.
QByteArray receiptPhotoToSend(const QByteArray& picture);

} // namespace brenvik
