/*
 * Keeps the decoded image next to its path and paints it on demand. Each setter returns early on
 * an unchanged value, otherwise stores it, signals and asks for a repaint.
 */
#include "brenvik_app/src/views/brand_logo.h"

#include "brenvik_app/src/views/brand_image.h"

#include <QPainter>
#include <QPainterPath>

namespace brenvik {

BrandLogo::BrandLogo(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void BrandLogo::setSource(const QString& source) {
    if (source == _source)
        return;
    // Taken before the image is replaced: going from one loaded logo to another emits no
    // readyChanged.
    const bool wasReady = ready();
    _source = source;
    _image = source.isEmpty() ? QImage() : brandImage(source);
    emit sourceChanged();
    if (wasReady != ready())
        emit readyChanged();
    update();
}

void BrandLogo::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, _radius))
        return;
    _radius = radius;
    emit radiusChanged();
    update();
}

void BrandLogo::setBackdrop(const QColor& backdrop) {
    if (backdrop == _backdrop)
        return;
    _backdrop = backdrop;
    emit backdropChanged();
    update();
}

void BrandLogo::paint(QPainter* painter) {
    // Without an image the backdrop is not drawn either.
    if (_image.isNull())
        return;
    const QRectF box = boundingRect();
    QPainterPath rounded;
    rounded.addRoundedRect(box, _radius, _radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The image is drawn over the whole box, stretched to it, so only this clip rounds its
    // corners.
    painter->setClipPath(rounded);
    if (_backdrop.alpha() > 0)
        painter->fillPath(rounded, _backdrop);
    painter->drawImage(box, _image);
}

} // namespace brenvik

#include "moc_brand_logo.cpp"
