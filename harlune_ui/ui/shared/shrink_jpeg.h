#pragma once

#include "harlune_ui/ui/shared/platform_picture_codec.h"
#include "platform/core/user_error.h"

#include <QByteArray>
#include <QCoroTask>

#include <memory>

namespace harlune::ui {

// The picture could not be read as any kind of picture.
class PictureFormatException : public platform::UserError {
public:
    PictureFormatException();
};

// A picture of a kind the portable readers know whose data is damaged.
class PictureDamagedException : public platform::UserError {
public:
    PictureDamagedException();
};

inline constexpr int kShrunkJpegSide = 1280;
inline constexpr int kShrunkJpegQuality = 85;

/**
 * @brief Any picture (JPEG, PNG, WebP, HEIC, ...) as a modest upright JPEG: stood up by its EXIF orientation,
 * its longer side at most 1280 pixels (nearest-neighbour, each side rounded to the nearest pixel), quality
 * 85. Always encoded again, even when already small; transparent parts come out white. Runs off the event
 * loop. Pictures neither Qt's readers nor libheif know go to `platform` (none when null).
 * Throws PictureFormatException when no route can read the bytes or the picture is too large to hold, and
 * PictureDamagedException when a known kind fails to decode.
 */
QCoro::Task<QByteArray> shrinkJpeg(QByteArray bytes,
                                   std::shared_ptr<const PlatformPictureCodec> platform = {});

/** @brief The same work on the calling thread. */
QByteArray shrinkJpegNow(const QByteArray& bytes, const PlatformPictureCodec* platform = nullptr);

} // namespace harlune::ui
