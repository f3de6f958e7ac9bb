/*
 * Draws one picture, centred and scaled to fit the item. Both setters fill the same _image, signal
 * the change and ask for a repaint. paint() works from that decoded image, the radius and the
 * item's size, so a repaint or resize decodes nothing again.
 */
#include "brenvik_app/src/support/ui/support_picture.h"

#include <QPainter>
#include <QPainterPath>

namespace brenvik {

SupportPicture::SupportPicture(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void SupportPicture::setBytes(const QByteArray& bytes) {
    if (bytes == _bytes)
        return;
    _bytes = bytes;
    _image = QImage::fromData(bytes);
    emit pictureChanged();
    update();
}

void SupportPicture::setImage(const QImage& image) {
    // The old bytes no longer match the image. Clearing them also lets setBytes() accept those
    // same bytes later instead of returning early.
    _bytes.clear();
    _image = image;
    emit pictureChanged();
    update();
}

qreal SupportPicture::aspect() const {
    if (_image.isNull() || _image.height() == 0)
        return 1;
    return qreal(_image.width()) / qreal(_image.height());
}

void SupportPicture::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, _radius))
        return;
    _radius = radius;
    emit radiusChanged();
    update();
}

void SupportPicture::paint(QPainter* painter) {
    if (_image.isNull() || width() <= 0 || height() <= 0)
        return;
    // A 640 by 420 picture in a 280 by 280 item becomes 280 by 183.75, drawn 48.125 from the top.
    const QSizeF fitted = QSizeF(_image.size()).scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    if (_radius > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(target, _radius, _radius);
        painter->setClipPath(rounded);
    }
    painter->drawImage(target, _image);
}

} // namespace brenvik

#include "moc_support_picture.cpp"
