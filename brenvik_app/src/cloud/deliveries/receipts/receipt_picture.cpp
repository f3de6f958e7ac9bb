/*
 * Paints one image into a QML item, either filling it or fitted whole, with rounded corners. The
 * setters store a value, emit the one shared signal and request a repaint; paint works out the
 * placement anew from the item's current size.
 */
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_picture.h"

#include <QPainter>
#include <QPainterPath>

namespace brenvik {

ReceiptPicture::ReceiptPicture(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void ReceiptPicture::setImage(const QImage& image) {
    _image = image;
    emit imageChanged();
    update();
}

void ReceiptPicture::setCrop(bool crop) {
    if (crop == _crop)
        return;
    _crop = crop;
    emit imageChanged();
    update();
}

void ReceiptPicture::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, _radius))
        return;
    _radius = radius;
    emit imageChanged();
    update();
}

// A null image gives 1, so a layout can divide by or multiply with the result before a picture has
// arrived.
qreal ReceiptPicture::aspect() const {
    return _image.isNull() || _image.height() == 0 ? 1.0 : qreal(_image.width()) / qreal(_image.height());
}

void ReceiptPicture::paint(QPainter* painter) {
    if (_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSizeF box(width(), height());
    // A 400 by 800 image in a 100 by 100 item is drawn 100 by 200 from y = -50 when cropped, and
    // 50 by 100 from x = 25 when fitted.
    QSizeF drawn =
        QSizeF(_image.size()).scaled(box, _crop ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF target((box.width() - drawn.width()) / 2, (box.height() - drawn.height()) / 2, drawn.width(),
                        drawn.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // The clip follows the item, not the picture: it cuts off what a cropped image draws outside,
    // and a fitted image narrower than the item may keep square corners.
    clip.addRoundedRect(QRectF(QPointF(0, 0), box), _radius, _radius);
    painter->setClipPath(clip);
    painter->drawImage(target, _image);
}

} // namespace brenvik

#include "moc_receipt_picture.cpp"
