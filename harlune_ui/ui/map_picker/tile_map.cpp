/*
 * Draws a map of raster tiles around a camera of latitude, longitude, zoom and bearing, and moves
 * that camera by mouse, wheel and two fingers. Camera setters and gestures end in changed, which
 * schedules a repaint and a polish: updatePolish asks TileCache for the tiles in view, and paint
 * draws those that are there. Conversions between screen and world pixels start from the middle of
 * the view, where the camera point lies. A base layer supplied through the hook can take the place
 * of the raster tiles, and then neither step uses the cache.
 */
#include "harlune_ui/ui/map_picker/tile_map.h"

#include "harlune_ui/ui/map_picker/map_layers.h"
#include "harlune_ui/ui/map_picker/map_services.h"
#include "harlune_ui/ui/map_picker/tile_cache.h"
#include "harlune_ui/ui/map_picker/tile_math.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(mapLog, "harlune.ui.map.view")

constexpr int longPressMs = 550;

// Turns a vector clockwise (on screen, where y grows downwards) by `degrees`.
QPointF turned(QPointF v, double degrees) {
    // With y growing downwards the usual rotation formula turns clockwise: (1, 0) by 90 degrees
    // becomes (0, 1), from right to down.
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    return {v.x() * c - v.y() * s, v.x() * s + v.y() * c};
}

// Tiles exist for whole levels, so the nearest one is drawn scaled: zoom 12.4 uses level 12 at
// 2^0.4 = 1.32 times its size, zoom 12.5 uses level 13 at 0.71.
int drawnZoom(double zoom) {
    return static_cast<int>(std::lround(std::clamp(zoom, TileMap::minZoom, TileMap::maxZoom)));
}

} // namespace

TileMap::TileMap(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    // This grey shows wherever no tile has been drawn yet.
    setFillColor(QColor(0xE0, 0xE0, 0xE0));
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    setFlag(ItemClipsChildrenToShape, true);
    _longPress.setSingleShot(true);
    _longPress.setInterval(longPressMs);
    connect(&_longPress, &QTimer::timeout, this, [this] {
        if (!_pressed || _dragging)
            return;
        _dragging = true; // the release that follows is no tap
        const QPointF point = pointAt(_pressAt);
        Q_EMIT longPressed(point.x(), point.y());
    });
    connect(&TileCache::instance(), &TileCache::tilesChanged, this, [this] {
        update();
        // A tile that failed a while ago may be asked for again.
        polish();
        Q_EMIT tilesChanged();
    });
}

TileMap::~TileMap() = default;

void TileMap::setLat(double lat) {
    // The projection grows without bound towards the poles, so the latitude stops at its limit.
    // Comparing after the clamp means that setting a value beyond the limit twice signals one
    // change.
    lat = std::clamp(lat, -maxMercatorLat, maxMercatorLat);
    if (lat == _lat)
        return;
    _lat = lat;
    changed(false);
}

void TileMap::setLng(double lng) {
    lng = wrapLng(lng);
    if (lng == _lng)
        return;
    _lng = lng;
    changed(false);
}

void TileMap::setZoom(double zoom) {
    zoom = std::clamp(zoom, minZoom, maxZoom);
    if (zoom == _zoom)
        return;
    _zoom = zoom;
    changed(false);
}

void TileMap::setBearing(double bearing) {
    // fmod keeps the sign, so -370 becomes -10 and the bearing may lie anywhere between -360 and
    // 360.
    bearing = std::fmod(bearing, 360.0);
    if (bearing == _bearing)
        return;
    _bearing = bearing;
    changed(false);
}

void TileMap::setInteractive(bool interactive) {
    if (interactive == _interactive)
        return;
    _interactive = interactive;
    setAcceptedMouseButtons(interactive ? Qt::LeftButton : Qt::NoButton);
    setAcceptTouchEvents(interactive);
    Q_EMIT interactiveChanged();
}

// Sets the three values together so that listeners get one cameraChanged and see no half-moved
// camera, as they would with three setters in a row.
void TileMap::moveTo(double lat, double lng, double zoom) {
    _lat = std::clamp(lat, -maxMercatorLat, maxMercatorLat);
    _lng = wrapLng(lng);
    _zoom = std::clamp(zoom, minZoom, maxZoom);
    changed(false);
}

QPointF TileMap::centreWorld() const {
    return worldPixel(_lat, _lng, _zoom);
}

// The world position is read at the current _zoom, so a caller that changes the zoom has to do so
// before it computes the position.
void TileMap::setCentreWorld(QPointF world) {
    const QPointF point = pointOfWorldPixel(world, _zoom);
    _lat = std::clamp(point.x(), -maxMercatorLat, maxMercatorLat);
    _lng = point.y();
}

QPointF TileMap::pointAt(QPointF position) const {
    const QPointF middle(width() / 2, height() / 2);
    // The offset on screen is turned back by the bearing before it is added, the reverse of what
    // positionOf does.
    return pointOfWorldPixel(centreWorld() + turned(position - middle, -_bearing), _zoom);
}

QPointF TileMap::positionOf(double lat, double lng) const {
    const QPointF middle(width() / 2, height() / 2);
    QPointF offset = worldPixel(lat, lng, _zoom) - centreWorld();
    // The nearer copy of the world when the point lies across the date line.
    const double world = tileSize * std::exp2(_zoom);
    // With the centre at longitude 179, a point at -179 is first 358 degrees to the left; adding
    // one world width puts it 2 degrees to the right.
    if (offset.x() > world / 2)
        offset.rx() -= world;
    else if (offset.x() < -world / 2)
        offset.rx() += world;
    return middle + turned(offset, _bearing);
}

void TileMap::ownerPan(QPointF delta) {
    // The content follows the pointer, so the centre moves against the drag.
    setCentreWorld(centreWorld() - turned(delta, -_bearing));
    changed(true);
}

void TileMap::ownerZoom(double by, QPointF anchor) {
    // The point under the anchor is read with the old zoom, and the centre is then placed so that
    // this point stays there. Zooming in by 1 with the anchor 100 pixels right of the middle moves
    // the centre 50 old pixels towards it.
    const QPointF held = pointAt(anchor);
    _zoom = std::clamp(_zoom + by, minZoom, maxZoom);
    const QPointF middle(width() / 2, height() / 2);
    setCentreWorld(worldPixel(held.x(), held.y(), _zoom) - turned(anchor - middle, -_bearing));
    changed(true);
}

void TileMap::ownerTurn(double degrees, QPointF anchor) {
    // Has to be read before the bearing changes, for the same reason as in ownerZoom.
    const QPointF held = pointAt(anchor);
    _bearing = std::fmod(_bearing + degrees, 360.0);
    const QPointF middle(width() / 2, height() / 2);
    setCentreWorld(worldPixel(held.x(), held.y(), _zoom) - turned(anchor - middle, -_bearing));
    changed(true);
}

void TileMap::changed(bool byOwner) {
    // update redraws from the tiles in memory; polish is what leads to requests for tiles the new
    // view lacks.
    update();
    polish();
    Q_EMIT cameraChanged();
    if (byOwner)
        Q_EMIT ownerMoved();
}

// Works in pixels of the drawn level, not of the fractional zoom. An 800 by 600 view has a half
// diagonal of 500; at zoom 12.4 that is 500 / 1.32, a reach of about 379.
std::vector<TileMap::Tile> TileMap::coveringTiles() const {
    const int z = drawnZoom(_zoom);
    const double scale = std::exp2(_zoom - z);
    const QPointF centre = worldPixel(_lat, _lng, z);
    // The view's half diagonal covers it at any bearing.
    const double reach = std::hypot(width(), height()) / 2 / scale;
    const int count = 1 << z;
    // Columns are left unbounded, because the world repeats to the east and west and addressOf
    // wraps them. Rows are cut to the existing ones, as there is nothing beyond the top and bottom
    // edges.
    const int x0 = static_cast<int>(std::floor((centre.x() - reach) / tileSize));
    const int x1 = static_cast<int>(std::floor((centre.x() + reach) / tileSize));
    const int y0 = std::max(0, static_cast<int>(std::floor((centre.y() - reach) / tileSize)));
    const int y1 = std::min(count - 1, static_cast<int>(std::floor((centre.y() + reach) / tileSize)));
    std::vector<Tile> tiles;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Half the diagonal of a tile is 0.7071 of its side, so the margin of 0.71 keeps a
            // tile that reaches into the circle with just a corner.
            const QPointF middle((x + 0.5) * tileSize, (y + 0.5) * tileSize);
            // Corners of a tile can be in view while its middle is just beyond the reach.
            if (std::hypot(middle.x() - centre.x(), middle.y() - centre.y()) > reach + tileSize * 0.71)
                continue;
            tiles.push_back({z, x, y});
        }
    }
    // Nearest to the centre first, so updatePolish requests the tiles the user looks at before
    // those at the edge.
    std::sort(tiles.begin(), tiles.end(), [&](const Tile& a, const Tile& b) {
        const auto distance = [&](const Tile& t) {
            return std::hypot((t.x + 0.5) * tileSize - centre.x(), (t.y + 0.5) * tileSize - centre.y());
        };
        return distance(a) < distance(b);
    });
    return tiles;
}

namespace {

QUrl addressOf(int z, int x, int y) {
    const int count = 1 << z;
    // The remainder of a negative number is negative in C++, hence the second step: x = -1 at
    // level 3 gives -1 + 8 = 7, the last column.
    return mapServices().tileUrl(z, ((x % count) + count) % count, y);
}

} // namespace

std::vector<QUrl> TileMap::visibleTiles() const {
    std::vector<QUrl> urls;
    if (width() <= 0 || height() <= 0)
        return urls;
    for (const Tile& tile : coveringTiles())
        urls.push_back(addressOf(tile.z, tile.x, tile.y));
    return urls;
}

int TileMap::missingTiles() const {
    if (!_rasterTiles)
        return 0;
    int missing = 0;
    TileCache& cache = TileCache::instance();
    // Asks contains and not find, so counting does not mark tiles as recently used.
    for (const QUrl& url : visibleTiles())
        missing += cache.contains(url.toString()) ? 0 : 1;
    return missing;
}

void TileMap::paint(QPainter* painter) {
    if (!_rasterTiles || width() <= 0 || height() <= 0)
        return;
    const int z = drawnZoom(_zoom);
    const double scale = std::exp2(_zoom - z);
    const QPointF centre = worldPixel(_lat, _lng, z);
    // At a whole zoom without a turn the tiles need no resampling, and smoothing is left off.
    const bool exact = std::abs(scale - 1.0) < 1e-9 && std::abs(_bearing) < 1e-9;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, !exact);
    // The steps act on a point in reverse order: relative to the centre, scaled, turned, then
    // moved to the middle of the view. This has to agree with positionOf, or items placed by it
    // would drift off the tiles.
    painter->translate(width() / 2, height() / 2);
    painter->rotate(_bearing);
    painter->scale(scale, scale);
    painter->translate(-centre);
    TileCache& cache = TileCache::instance();
    for (const Tile& tile : coveringTiles()) {
        const QUrl url = addressOf(tile.z, tile.x, tile.y);
        const QRectF target(tile.x * tileSize, tile.y * tileSize, tileSize, tileSize);
        const QImage image = cache.find(url.toString());
        if (!image.isNull()) {
            painter->drawImage(target, image);
            continue;
        }
        // Meanwhile the quarter of the tile one level up, when it is here.
        if (tile.z > 0) {
            const QImage parent = cache.find(addressOf(tile.z - 1, tile.x >> 1, tile.y >> 1).toString());
            if (!parent.isNull()) {
                // Tile 5/2 has the parent 2/1: 5 is odd and 2 is even, so the right half and the
                // top half are taken. Shift and mask also hold for columns left of the date line,
                // where -1 has the parent -1 and its right half.
                const double half = parent.width() / 2.0;
                const QRectF source((tile.x & 1) * half, (tile.y & 1) * half, half, half);
                painter->drawImage(target, parent, source);
            }
        }
    }
    painter->restore();
}

void TileMap::componentComplete() {
    QQuickPaintedItem::componentComplete();
    makeLayers();
    polish();
}

// Runs before a frame, after any number of polish calls. Asking for the whole view again costs
// little, as the cache skips tiles it has, awaits or saw fail recently.
void TileMap::updatePolish() {
    if (!_rasterTiles)
        return;
    TileCache& cache = TileCache::instance();
    for (const QUrl& url : visibleTiles())
        cache.request(url);
}

QQuickItem* TileMap::makeLayer(QQmlComponent* component, qreal z) {
    if (!component)
        return nullptr;
    QQmlContext* context = qmlContext(this);
    // Creation is split in two so that the map property and the parent are set before
    // completeCreate, and the layer's completion handlers already find them.
    QObject* made = component->beginCreate(context ? context : qmlEngine(this)->rootContext());
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        qCWarning(mapLog) << "a map layer is not an item:" << component->errorString();
        delete made;
        return nullptr;
    }
    // The property is optional; setting an undeclared name would add a dynamic property that the
    // layer's QML does not see.
    if (item->metaObject()->indexOfProperty("map") >= 0)
        item->setProperty("map", QVariant::fromValue<QObject*>(this));
    item->setParentItem(this);
    item->setZ(z);
    component->completeCreate();
    // Keeps the QML garbage collector from deleting the item; as a child object it is deleted with
    // the map.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(this);
    _layers.append(item);
    return item;
}

void TileMap::makeLayers() {
    QQmlEngine* engine = qmlEngine(this);
    // A map created without a QML engine has nothing to build layers with and keeps its raster
    // tiles.
    if (!engine)
        return;
    try {
        if (mapTilesHook()) {
            std::unique_ptr<QQmlComponent> base(mapTilesLayer(*engine));
            // Raster tiles are switched off once the base layer really exists, so a component that
            // gives no item leaves them on.
            if (makeLayer(base.get(), -1)) {
                _rasterTiles = false;
                Q_EMIT layersChanged();
            }
        }
        if (mapAttributionHook()) {
            std::unique_ptr<QQmlComponent> top(mapAttributionHook()(*engine));
            makeLayer(top.get(), 1000);
        }
    } catch (const std::exception& error) {
        qCWarning(mapLog) << "a map layer failed:" << error.what();
    }
    fitLayers();
}

void TileMap::fitLayers() {
    for (const QPointer<QQuickItem>& layer : std::as_const(_layers)) {
        // The pointer is null once a layer has been deleted elsewhere.
        if (layer)
            layer->setSize(size());
    }
}

void TileMap::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    fitLayers();
    // Tiles are asked for when the map is polished for a frame, so a map that is never shown fetches nothing.
    if (newGeometry.size() != oldGeometry.size()) {
        polish();
        Q_EMIT tilesChanged();
    }
}

void TileMap::mousePressEvent(QMouseEvent* event) {
    _pressed = true;
    _dragging = false;
    _pressAt = event->position();
    _lastAt = _pressAt;
    _longPress.start();
    event->accept();
}

void TileMap::mouseMoveEvent(QMouseEvent* event) {
    if (!_pressed)
        return;
    const QPointF at = event->position();
    if (!_dragging && QLineF(_pressAt, at).length() > tapSlop) {
        _dragging = true;
        _longPress.stop();
        // The first pan counts from the press, so the map also covers the distance spent within
        // the tap limit.
        _lastAt = _pressAt;
    }
    // During a pinch touchEvent moves the map, and mouse moves made from a finger would move it a
    // second time.
    if (_dragging && _interactive && !_pinching) {
        const QPointF delta = at - _lastAt;
        _lastAt = at;
        ownerPan(delta);
    }
    event->accept();
}

void TileMap::mouseReleaseEvent(QMouseEvent* event) {
    // Read before the flags are cleared. A long press and a pinch set _dragging as well, so
    // neither ends in a tap.
    const bool tap = _pressed && !_dragging;
    _pressed = false;
    _dragging = false;
    _longPress.stop();
    event->accept();
    if (tap) {
        const QPointF point = pointAt(event->position());
        Q_EMIT tapped(point.x(), point.y());
    }
}

// Another item took over the pointer and no release will follow; without this the long press could
// still fire.
void TileMap::mouseUngrabEvent() {
    _pressed = false;
    _dragging = false;
    _longPress.stop();
}

void TileMap::wheelEvent(QWheelEvent* event) {
    if (!_interactive) {
        event->ignore();
        return;
    }
    // A usual wheel notch reports 120, which makes one step or half a zoom level; finer devices
    // give fractions of a step.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        ownerZoom(steps * 0.5, event->position());
    event->accept();
}

void TileMap::touchEvent(QTouchEvent* event) {
    const auto points = event->points();
    if (!_interactive || points.size() != 2) {
        _pinching = false;
        event->ignore(); // one finger arrives as a mouse
        return;
    }
    const QPointF a = points[0].position();
    const QPointF b = points[1].position();
    // The floor of 1 keeps the division and the logarithm in the zoom step defined when both
    // fingers report the same spot.
    const double distance = std::max(1.0, QLineF(a, b).length());
    const double angle = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180.0 / std::numbers::pi;
    const QPointF middle = (a + b) / 2;
    // The first event with two fingers just records their position, as there is no earlier one to
    // compare with.
    if (!_pinching || event->type() == QEvent::TouchBegin) {
        _pinching = true;
        _longPress.stop();
        _dragging = true;
    } else {
        // The pan comes first: it brings what lay between the fingers to their new middle, which
        // zoom and turn then hold in place. Doubling the distance from 100 to 200 zooms by log2(2)
        // = 1. An angle that jumps from 179 to -179 turns by -358 degrees, which looks the same as
        // the real 2.
        ownerPan(middle - _pinchMiddle);
        ownerZoom(std::log2(distance / _pinchDistance), middle);
        ownerTurn(angle - _pinchAngle, middle);
    }
    _pinchDistance = distance;
    _pinchAngle = angle;
    _pinchMiddle = middle;
    if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel)
        _pinching = false;
    event->accept();
}

} // namespace harlune::ui

#include "moc_tile_map.cpp"
