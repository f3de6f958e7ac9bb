#pragma once

#include "platform/core/user_error.h"

#include <QByteArray>
#include <QCoroTask>

namespace harlune::ui {

// The picture could not be read as any kind of picture.
class PictureFormatException : public platform::UserError {
public:
    PictureFormatException();
};

inline constexpr int kShrunkJpegSide = 1280;
inline constexpr int kShrunkJpegQuality = 85;

/**
 * @brief Any picture (JPEG, PNG, WebP, HEIC, ...) as a modest upright JPEG: stood up by its EXIF orientation,
 * its longer side at most 1280 pixels, quality 85. Always encoded again, even when already small;
 * transparency is dropped. Runs off the event loop; throws PictureFormatException when the bytes cannot be
 * read.
 */
QCoro::Task<QByteArray> shrinkJpeg(QByteArray bytes);

/** @brief The same work on the calling thread. */
QByteArray shrinkJpegNow(const QByteArray& bytes);

} // namespace harlune::ui
