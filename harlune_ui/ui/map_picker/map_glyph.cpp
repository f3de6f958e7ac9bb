/*
 * Paints one of three marks, chosen by the kind string, from shapes given as fractions of the
 * item's size, so a mark scales with its item. The setters store a value, schedule a repaint and
 * emit one shared signal; paint() later reads the stored values. "search" is stroked directly,
 * while "place" and the filled pin share one marker outline.
 */
#include "harlune_ui/ui/map_picker/map_glyph.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace harlune::ui {

namespace {

// The location marker in a box of w by h: a round head narrowing to a point at the bottom middle, with a
// hole in the head.
QPainterPath markerPath(qreal w, qreal h) {
    // The radius follows the width, the vertical positions follow the height: a 24 by 24 box gives
    // radius 8.16, head centre (12, 9.12) and tip at y 21.84.
    const qreal r = w * 0.34;
    const QPointF head(w / 2, h * 0.38);
    QPainterPath outer;
    outer.moveTo(w / 2, h * 0.91);
    outer.cubicTo(QPointF(w / 2 - r * 0.35, h * 0.78), QPointF(head.x() - r, head.y() + r * 0.9),
                  QPointF(head.x() - r, head.y()));
    // Starts at the head's left edge, where the first curve ended, and sweeps clockwise over the
    // top to the right edge, so no joining line appears.
    outer.arcTo(QRectF(head.x() - r, head.y() - r, 2 * r, 2 * r), 180, -180);
    outer.cubicTo(QPointF(head.x() + r, head.y() + r * 0.9), QPointF(w / 2 + r * 0.35, h * 0.78),
                  QPointF(w / 2, h * 0.91));
    outer.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(head, r * 0.4, r * 0.4);
    return outer.subtracted(hole);
}

// A soft shadow: the shape drawn small and scaled up, which blurs it cheaply.
void drawShadow(QPainter* painter, const QPainterPath& path, QSizeF size, qreal blur) {
    // At least 2, so the image really is smaller. A 24 by 24 item with blur 4 is drawn into 8 by 8
    // pixels and stretched to 32 by 32.
    const qreal factor = std::max<qreal>(2, blur);
    QImage small(QSize(int(std::ceil(size.width() / factor)) + 2, int(std::ceil(size.height() / factor)) + 2),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared first.
    small.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is read below.
        QPainter p(&small);
        p.setRenderHint(QPainter::Antialiasing);
        // Leaves a one-pixel clear margin for the smooth scaling to fade into; drawing at -factor
        // later cancels this shift, leaving a drop of 1.5.
        p.translate(1, 1);
        p.scale(1 / factor, 1 / factor);
        p.fillPath(path, QColor(0, 0, 0, 110));
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(-factor, 1.5 - factor, small.width() * factor, small.height() * factor), small);
    painter->restore();
}

} // namespace

MapGlyph::MapGlyph(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

// Any string is accepted; one that paint() doesn't know is drawn as the filled pin.
void MapGlyph::setKind(const QString& kind) {
    if (kind == _kind)
        return;
    _kind = kind;
    update();
    Q_EMIT lookChanged();
}

void MapGlyph::setColor(const QColor& color) {
    if (color == _color)
        return;
    _color = color;
    update();
    Q_EMIT lookChanged();
}

void MapGlyph::setShadowBlur(qreal blur) {
    if (blur == _shadowBlur)
        return;
    _shadowBlur = blur;
    update();
    Q_EMIT lookChanged();
}

void MapGlyph::paint(QPainter* painter) {
    const qreal w = width();
    const qreal h = height();
    if (w <= 0 || h <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    if (_kind == QLatin1String("search")) {
        QPen pen(_color, std::max<qreal>(1.5, w / 10));
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const qreal r = w * 0.3;
        painter->drawEllipse(QPointF(w * 0.42, h * 0.42), r, r);
        // 0.72 of the radius on both axes is about 1.02 radii along the diagonal, so the handle
        // starts on the ring.
        painter->drawLine(QPointF(w * 0.42 + r * 0.72, h * 0.42 + r * 0.72), QPointF(w * 0.88, h * 0.88));
        return;
    }
    const QPainterPath marker = markerPath(w, h);
    if (_kind == QLatin1String("place")) {
        QPen pen(_color, std::max<qreal>(1.2, w / 12));
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(marker);
        return;
    }
    // The shadow goes down first so that the fill covers it.
    if (_shadowBlur > 0)
        drawShadow(painter, marker, size(), _shadowBlur);
    painter->fillPath(marker, _color);
}

} // namespace harlune::ui

#include "moc_map_glyph.cpp"
