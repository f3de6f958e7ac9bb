/*
 * Shrinks a receipt picture until it fits the byte limit, and turns what is not a JPEG into one
 * before sending. receiptPhotoToSend runs prepareReceiptPhoto first and converts only its result;
 * each step that fails falls back to the bytes it already had.
 */
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_photo.h"

#include "harlune_ui/ui/shared/picture_codec.h"
#include "harlune_ui/ui/shared/shrink_jpeg.h"

#include <algorithm>

namespace brenvik {

QByteArray prepareReceiptPhoto(const QByteArray& picture) {
    const bool jpeg = harlune::ui::startsAsJpeg(picture);
    const QSize size = harlune::ui::pictureSize(picture);
    if (!size.isValid() || size.isEmpty())
        return picture;
    const int width = size.width();
    if (jpeg && picture.size() <= kReceiptPhotoLimit && width <= 2400)
        return picture;
    // Pictures too large to decode safely go as they are.
    if (qint64(size.width()) * size.height() > 100'000'000)
        return picture;
    for (const int target : {1600, 1280, 1024, 800}) {
        if (width <= target && picture.size() <= kReceiptPhotoLimit)
            return picture;
        harlune::ui::PictureDecode how;
        // The width never grows: a picture 1300 wide is tried at 1300, 1280, 1024 and 800. Each
        // round decodes the given bytes again, so JPEG losses do not add up.
        how.size = harlune::ui::fitWidth(size, std::min(width, target));
        const QImage image = harlune::ui::decodePicture(picture, how);
        if (image.isNull())
            return picture;
        const QByteArray smaller = harlune::ui::encodePicture(image, jpeg ? "JPEG" : "PNG", jpeg ? 85 : -1);
        if (!smaller.isEmpty() && smaller.size() <= kReceiptPhotoLimit)
            return smaller;
    }
    return picture;
}

QByteArray receiptPhotoToSend(const QByteArray& picture) {
    QByteArray prepared = prepareReceiptPhoto(picture);
    // FF D8 is the marker each JPEG begins with, so the bytes themselves decide and not a file
    // name.
    if (prepared.startsWith("\xFF\xD8"))
        return prepared;
    try {
        return harlune::ui::shrinkJpegNow(prepared);
    } catch (const std::exception&) {
        return prepared;
    }
}

} // namespace brenvik
