/*
 * Holds one decoded picture, set from bytes or as an image, and paints it scaled from the item's
 * top left corner.
 */
#include "brenvik_app/src/claims/ui/claim_picture.h"

#include <QPainter>

namespace brenvik {

ClaimPicture::ClaimPicture(QQuickItem* parent)
    : QQuickPaintedItem(parent) {}

void ClaimPicture::setBytes(const QByteArray& bytes) {
    if (bytes == _bytes)
        return;
    _bytes = bytes;
    // Bytes that don't decode give a null image, so empty() turns true and paint() draws nothing.
    _image = QImage::fromData(bytes);
    emit pictureChanged();
    update();
}

void ClaimPicture::setImage(const QImage& image) {
    // Clearing lets setBytes() take the earlier bytes again instead of seeing them as unchanged.
    _bytes.clear();
    _image = image;
    emit pictureChanged();
    update();
}

void ClaimPicture::paint(QPainter* painter) {
    if (_image.isNull() || width() <= 0 || height() <= 0)
        return;
    // A 40x30 picture in a 100x60 box is painted 80x60, leaving 20 free on the right.
    const QSizeF shown = QSizeF(_image.size()).scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const QRectF box(QPointF(0, 0), shown);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(box, _image);
}

} // namespace brenvik

#include "moc_claim_picture.cpp"
