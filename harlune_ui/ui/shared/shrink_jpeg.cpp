#include "harlune_ui/ui/shared/shrink_jpeg.h"

#include "harlune_ui/ui/shared/picture_codec.h"
#include "platform/async/off_loop.h"

#include <QPainter>

namespace harlune::ui {

PictureFormatException::PictureFormatException()
    : platform::UserError(QStringLiteral("The picture couldn’t be read.")) {}

QByteArray shrinkJpegNow(const QByteArray& bytes) {
    const QSize stored = pictureSize(bytes);
    if (!stored.isValid() || stored.isEmpty())
        throw PictureFormatException();
    // The longer side decides the scale; it is the same side before and after standing the picture up.
    PictureDecode how;
    how.size = fitLongSide(stored, kShrunkJpegSide);
    how.upright = true;
    QImage image = decodePicture(bytes, how);
    if (image.isNull())
        throw PictureFormatException();
    // JPEG has no alpha: transparent parts go white rather than black.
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

QCoro::Task<QByteArray> shrinkJpeg(QByteArray bytes) {
    auto task = platform::runOffLoop([bytes = std::move(bytes)] { return shrinkJpegNow(bytes); });
    QByteArray result = co_await std::move(task);
    co_return result;
}

} // namespace harlune::ui
