#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune {

// Pictures with more pixels are refused from their header, before a pixel is decoded: a few bytes can
// declare a picture that would take gigabytes to hold.
inline constexpr qint64 maxPhotoPixels = 40'000'000;

// Runs writeSizedCopy on a background worker and resumes on the event loop with its result; its failures
// are rethrown to the awaiter.
QCoro::Task<bool> resizePhoto(QString upload, QString copy, std::optional<int> width);

// Writes the cleaned copy of `upload` at `copy`: decoded, turned upright by its orientation tag, narrowed to
// `width` when the picture is wider (never enlarged), without camera data or text fields but with its
// colour profile, as PNG when `copy` ends with ".png", else JPEG. The copy appears only whole. Returns
// false when the upload cannot be decoded (or is too large to decode); other failures are thrown. Runs off
// the event loop.
bool writeSizedCopy(const QString& upload, const QString& copy, std::optional<int> width);

} // namespace harlune
