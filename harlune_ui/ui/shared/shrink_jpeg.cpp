#include "harlune_ui/ui/shared/shrink_jpeg.h"

#include "harlune_ui/ui/shared/picture_codec.h"
#include "platform/async/off_loop.h"

#include <QPainter>

namespace harlune::ui {

namespace {

// JPEG has no alpha: transparent parts go white rather than to whatever colour lies under them.
QByteArray jpegOf(QImage image) {
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
        image = flat;
    }
    const QByteArray jpeg = encodePicture(image, "JPEG", kShrunkJpegQuality);
    if (jpeg.isEmpty())
        throw PictureFormatException();
    return jpeg;
}

// Pictures Qt's readers do not know: HEIC through libheif (which stands it up by its own boxes), anything
// else through the platform's codec. Every failure here means the picture cannot be read.
QByteArray platformRoute(const QByteArray& bytes, const PlatformPictureCodec& platform) {
    const bool heic = isHeic(bytes);
    const QSize header = heic ? pictureSize(bytes) : platform.headerSize(bytes);
    if (!header.isValid() || header.isEmpty())
        throw PictureFormatException();
    // The longer side of 1281 or more comes down to 1280; each side to the nearest pixel.
    const QSize size = fitLongSide(header, kShrunkJpegSide);
    QImage frame;
    if (heic) {
        // Resampled smoothly, as a platform codec decoding at a smaller size does.
        PictureDecode how;
        how.size = size;
        frame = decodePicture(bytes, how);
    } else {
        frame = platform.firstFrame(bytes, size);
    }
    if (frame.isNull())
        throw PictureFormatException();
    return jpegOf(frame.convertToFormat(QImage::Format_RGBA8888));
}

} // namespace

PictureFormatException::PictureFormatException()
    : platform::UserError(QStringLiteral("The picture couldn’t be read.")) {}

PictureDamagedException::PictureDamagedException()
    : platform::UserError(QStringLiteral("The picture is damaged and couldn’t be read.")) {}

QByteArray shrinkJpegNow(const QByteArray& bytes, const PlatformPictureCodec* platform) {
    // A header Qt's readers can read marks a kind they know: from then on its failures are its own.
    const QSize stored = isHeic(bytes) ? QSize() : pictureSize(bytes);
    if (!stored.isValid() || stored.isEmpty()) {
        static const PlatformPictureCodec none;
        return platformRoute(bytes, platform ? *platform : none);
    }
    // The longer side decides the scale; it is the same side before and after standing the picture up.
    PictureDecode how;
    how.size = fitLongSide(stored, kShrunkJpegSide);
    how.upright = true;
    how.nearest = true;
    const DecodedPicture read = readPicture(bytes, how);
    switch (read.failure) {
    case PictureFailure::None:
        return jpegOf(read.image);
    case PictureFailure::Unknown:
    case PictureFailure::Refused:
        throw PictureFormatException();
    case PictureFailure::Damaged:
        break;
    }
    throw PictureDamagedException();
}

QCoro::Task<QByteArray> shrinkJpeg(QByteArray bytes, std::shared_ptr<const PlatformPictureCodec> platform) {
    auto task = platform::runOffLoop([bytes = std::move(bytes), platform = std::move(platform)] {
        return shrinkJpegNow(bytes, platform.get());
    });
    QByteArray result = co_await std::move(task);
    co_return result;
}

} // namespace harlune::ui
