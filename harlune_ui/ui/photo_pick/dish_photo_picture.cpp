/*
 * Draws the cell's current picture and keeps none itself: a change of cell, of radius or of what
 * the cell shows only schedules a repaint, and paint then asks the cell again.
 */
#include "harlune_ui/ui/photo_pick/dish_photo_picture.h"

#include <QPainter>
#include <QPainterPath>

namespace harlune::ui {

DishPhotoPicture::DishPhotoPicture(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void DishPhotoPicture::setCell(DishPhotoCellModel* cell) {
    if (cell == _cell)
        return;
    // Otherwise the previous cell would go on repainting this item after the switch.
    disconnect(_watch);
    _cell = cell;
    if (cell)
        _watch = connect(cell, &DishPhotoCellModel::changed, this, [this]() { update(); });
    update();
    Q_EMIT cellChanged();
}

void DishPhotoPicture::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, _radius))
        return;
    _radius = radius;
    update();
    Q_EMIT radiusChanged();
}

void DishPhotoPicture::paint(QPainter* painter) {
    // Nothing is drawn without a picture, so whatever lies beneath the item stays visible.
    if (!_cell || !_cell->pictureShown())
        return;
    const QRectF area = boundingRect();
    QPainterPath corners;
    corners.addRoundedRect(area, _radius, _radius);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    // The clip must be set before the image is drawn, or the corners stay square.
    painter->setClipPath(corners);
    // The picture is already a square cut to cover; it only scales here.
    painter->drawImage(area, _cell->picture());
}

} // namespace harlune::ui

#include "moc_dish_photo_picture.cpp"
