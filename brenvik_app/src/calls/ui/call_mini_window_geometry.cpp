/*
 * Computes the mini window's rectangle on demand from the area, the video's shape, a size step and
 * either a drag offset, an edge or the session corner. A gesture runs gestureStart, gestureMove
 * and gestureEnd; the end turns the free offset into an edge or corner, and position() then works
 * from that. The corner is shared by all geometries of the process, while everything else belongs
 * to one object.
 */
#include "brenvik_app/src/calls/ui/call_mini_window_geometry.h"

#include <algorithm>

namespace brenvik {

namespace {

PipCorner pipSessionCorner = PipCorner::topRight;

} // namespace

QString pipCornerText(PipCorner corner) {
    switch (corner) {
    case PipCorner::topLeft:
        return QStringLiteral("PipCorner.topLeft");
    case PipCorner::topRight:
        return QStringLiteral("PipCorner.topRight");
    case PipCorner::bottomLeft:
        return QStringLiteral("PipCorner.bottomLeft");
    case PipCorner::bottomRight:
        return QStringLiteral("PipCorner.bottomRight");
    }
    return {};
}

QString pipEdgeText(PipEdge edge) {
    switch (edge) {
    case PipEdge::none:
        return QStringLiteral("PipEdge.none");
    case PipEdge::left:
        return QStringLiteral("PipEdge.left");
    case PipEdge::right:
        return QStringLiteral("PipEdge.right");
    }
    return {};
}

PipCorner PipSessionPosition::corner() {
    return pipSessionCorner;
}

void PipSessionPosition::setCorner(PipCorner corner) {
    pipSessionCorner = corner;
}

QSizeF CallMiniWindowGeometry::area() const {
    return {std::max<qreal>(0, _area.width()), std::max<qreal>(0, _area.height() - bottomReserve)};
}

qreal CallMiniWindowGeometry::aspect() const {
    if (!_dimensions || _dimensions->height() <= 0)
        return defaultAspect;
    const qreal ratio = qreal(_dimensions->width()) / qreal(_dimensions->height());
    return std::clamp(ratio, minAspect, maxAspect);
}

QSizeF CallMiniWindowGeometry::windowSize() const {
    const QSizeF room = area();
    const qreal ratio = aspect();
    const qreal base = baseSize();
    const qreal height = std::clamp(ratio >= 1 ? base / ratio : base, qreal(0), room.height());
    const qreal width = std::clamp(height * ratio, qreal(0), room.width());
    return {width, height};
}

QPointF CallMiniWindowGeometry::cornerPosition(PipCorner corner, QSizeF window) const {
    const QSizeF room = area();
    const bool left = corner == PipCorner::topLeft || corner == PipCorner::bottomLeft;
    const bool top = corner == PipCorner::topLeft || corner == PipCorner::topRight;
    return {left ? cornerInset : room.width() - window.width() - cornerInset,
            top ? cornerInset : room.height() - window.height() - cornerInset};
}

// A window larger than the area is pinned at 0; without the inner max the upper bound would fall
// below the lower one, which std::clamp does not allow.
QPointF CallMiniWindowGeometry::clamped(QPointF position, QSizeF window) const {
    const QSizeF room = area();
    return {std::clamp(position.x(), qreal(0), std::max<qreal>(room.width() - window.width(), 0)),
            std::clamp(position.y(), qreal(0), std::max<qreal>(room.height() - window.height(), 0))};
}

QPointF CallMiniWindowGeometry::position() const {
    const QSizeF window = windowSize();
    // Only y is clamped, since a tucked window is meant to hang outside: one 90 wide at the left
    // edge sits at x = 26 - 90 = -64.
    if (_edge != PipEdge::none) {
        const qreal y = clamped({0, _edgeTop}, window).y();
        const qreal x =
            _edge == PipEdge::left ? tuckedVisible - window.width() : area().width() - tuckedVisible;
        return {x, y};
    }
    return clamped(_dragOffset ? *_dragOffset : cornerPosition(PipSessionPosition::corner(), window), window);
}

bool CallMiniWindowGeometry::tap() {
    if (_edge == PipEdge::none)
        return true;
    _edge = PipEdge::none;
    return false;
}

void CallMiniWindowGeometry::longPress() {
    _sizeIndex = (_sizeIndex + 1) % int(sizes.size());
}

void CallMiniWindowGeometry::gestureStart() {
    _pinchStartSize = baseSize();
    _gestureOrigin = position();
    _dragOffset = _gestureOrigin;
}

void CallMiniWindowGeometry::gestureMove(QPointF translation, qreal scale) {
    if (!_dragOffset)
        gestureStart();
    // Moving frees a tucked window; position() would otherwise go on answering the edge and ignore
    // the drag.
    _edge = PipEdge::none;
    _dragOffset = _gestureOrigin + translation;
    // Scaled from the size at the gesture's start, so steps do not compound. The limits lie midway
    // between sizes: 160 at scale 1.3 wants 208 and picks 220.
    const qreal wanted = _pinchStartSize * scale;
    _sizeIndex = wanted < 190 ? 0 : wanted < 250 ? 1 : 2;
}

void CallMiniWindowGeometry::gestureEnd() {
    const QPointF final = _dragOffset ? *_dragOffset : position();
    const QSizeF window = windowSize();
    const QSizeF room = area();
    // The drop is judged by the window's centre before any clamping. In an area 400 wide, a centre
    // at 48 or less tucks left and one at 352 or more tucks right.
    const QPointF centre = final + QPointF(window.width() / 2, window.height() / 2);
    if (centre.x() <= room.width() * 0.12)
        _edge = PipEdge::left;
    else if (centre.x() >= room.width() * 0.88)
        _edge = PipEdge::right;
    else
        _edge = PipEdge::none;
    _edgeTop = final.y();
    const bool right = centre.x() >= room.width() / 2;
    const bool bottom = centre.y() >= room.height() / 2;
    // Set even when the window tucks, so untucking it later lands in the corner nearest the drop.
    PipSessionPosition::setCorner(bottom ? (right ? PipCorner::bottomRight : PipCorner::bottomLeft)
                                         : (right ? PipCorner::topRight : PipCorner::topLeft));
    _dragOffset.reset();
}

} // namespace brenvik
