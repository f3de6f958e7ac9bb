/*
 * Re-encodes a receipt picture at falling widths until it fits kReceiptPhotoLimit, keeping JPEG as
 * JPEG and writing other formats as PNG. A picture that cannot be measured, decoded or made small
 * enough is returned unchanged, so the result may still exceed the limit.
 */
#include "brenvik_app/src/cloud/business/receipts/receipt_photo.h"

#include "brenvik_app/src/cloud/business/photos/business_photo_pick.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace brenvik {

namespace {

bool isJpeg(const QByteArray& picture) {
    // The casts matter where char is signed: a raw 0xFF byte would then compare as -1.
    return picture.size() >= 3 && quint8(picture[0]) == 0xFF && quint8(picture[1]) == 0xD8;
}

// The picture decoded at `width` pixels wide (the height in proportion); JPEG decoders scale while reading.
QImage decodedAt(const QByteArray& picture, QSize size, int width) {
    // The product is taken in 64 bits to avoid overflow, and the height is at least 1: 3000 by 1
    // at width 1600 would otherwise round down to 0.
    const QSize scaled(width, std::max(1, int(qint64(size.height()) * width / size.width())));
    if (isHeic(picture)) {
        const QImage full = decodeBusinessPhoto(picture);
        return full.isNull() ? QImage()
                             : full.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QBuffer buffer;
    buffer.setData(picture);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    reader.setScaledSize(scaled);
    // Zero lifts Qt's own allocation limit; the pixel count check in prepareReceiptPhoto bounds
    // the size instead.
    reader.setAllocationLimit(0);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

QByteArray encoded(const QImage& image, bool jpeg) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, jpeg ? "JPEG" : "PNG", jpeg ? 85 : -1))
        return {};
    return bytes;
}

} // namespace

QByteArray prepareReceiptPhoto(const QByteArray& picture) {
    const bool jpeg = isJpeg(picture);
    const QSize size = businessPhotoSize(picture);
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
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
        // Never enlarges: a 900 pixel wide picture is tried at 900 until the target drops to 800.
        const QImage image = decodedAt(picture, size, std::min(width, target));
        if (image.isNull())
            return picture;
        const QByteArray smaller = encoded(image, jpeg);
        if (!smaller.isEmpty() && smaller.size() <= kReceiptPhotoLimit)
            return smaller;
    }
    return picture;
}

} // namespace brenvik
