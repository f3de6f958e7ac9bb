/*
 * Paints a dimming layer over its own bounds with a rounded hole cut out of it, and schedules a
 * repaint when its size or the hole changes.
 */
#include "brenvik_app/src/cloud/business/setup/tour_shade.h"

#include <QPainter>
#include <QPainterPath>

namespace brenvik {

TourShade::TourShade(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void TourShade::setHole(const QRectF& hole) {
    // An equal rectangle emits no signal and schedules no repaint, so a binding may write the same
    // value repeatedly.
    if (_hole == hole)
        return;
    _hole = hole;
    emit holeChanged();
    update();
}

void TourShade::paint(QPainter* painter) {
    ++_paints;
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath dimmed;
    dimmed.addRect(QRectF(0, 0, width(), height()));
    if (_hole.isEmpty()) {
        painter->fillPath(dimmed, QColor::fromRgba(dim));
        return;
    }
    QPainterPath hole;
    hole.addRoundedRect(_hole, radius, radius);
    // Cutting the hole out of the path leaves the pixels under it undimmed.
    painter->fillPath(dimmed.subtracted(hole), QColor::fromRgba(dim));
    painter->setPen(QPen(QColor::fromRgba(outline), stroke));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(hole);
}

} // namespace brenvik

#include "moc_tour_shade.cpp"
