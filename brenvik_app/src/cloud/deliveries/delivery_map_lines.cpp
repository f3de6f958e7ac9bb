/*
 * Strokes each drawn line of the state as a path in item coordinates. Both setters swap their
 * source the same way: drop the old connection, keep the new pointer, connect its change signal to
 * update(), then ask for a repaint. Nothing is cached between paints, so paint() asks the map for
 * every position again, and a camera move needs no more than another update().
 */
#include "brenvik_app/src/cloud/deliveries/delivery_map_lines.h"

#include "brenvik_app/src/cloud/deliveries/delivery_map_state.h"
#include "harlune_ui/ui/map_picker/tile_map.h"

#include <QPainter>
#include <QPainterPath>

namespace brenvik {

DeliveryMapLines::DeliveryMapLines(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

QQuickItem* DeliveryMapLines::map() const {
    return _map;
}

void DeliveryMapLines::setMap(QQuickItem* item) {
    // The cast gives null for an item that is not a TileMap, so such an item clears the map just
    // as null does.
    auto* map = qobject_cast<harlune::ui::TileMap*>(item);
    if (map == _map)
        return;
    disconnect(_mapMoves);
    _map = map;
    if (map)
        _mapMoves = connect(map, &harlune::ui::TileMap::cameraChanged, this, [this] { update(); });
    update();
    Q_EMIT mapChanged();
}

void DeliveryMapLines::setMapState(DeliveryMapState* state) {
    if (state == _state)
        return;
    disconnect(_stateChanges);
    _state = state;
    if (state)
        _stateChanges = connect(state, &DeliveryMapState::inputsChanged, this, [this] { update(); });
    update();
    Q_EMIT mapStateChanged();
}

void DeliveryMapLines::paint(QPainter* painter) {
    if (!_map || !_state)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    for (const DrawnMapLine& line : _state->lines()) {
        QPainterPath path;
        bool first = true;
        for (const LatLng& point : line.points) {
            const QPointF at = _map->positionOf(point.lat, point.lng);
            if (first)
                path.moveTo(at);
            else
                path.lineTo(at);
            first = false;
        }
        // Needed on each pass, since the line before left the opacity at 0.85. The white stroke is
        // 5 + 2 * 1.5 = 8 wide, so 1.5 shows on either side of the colour.
        painter->setOpacity(1.0);
        painter->strokePath(
            path, QPen(Qt::white, lineWidth + 2 * edgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setOpacity(0.85);
        painter->strokePath(
            path, QPen(QColor::fromRgba(line.color), lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    painter->setOpacity(1.0);
}

} // namespace brenvik

#include "moc_delivery_map_lines.cpp"
