#pragma once

#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace harlune::ui {

/**
 * @brief A street map in the Web Mercator projection: raster tiles (or the base layer of the tiles hook)
 * around a centre point, at a fractional zoom, turned by a bearing. The owner drags, pinches, turns and
 * wheels it when it is interactive; moveTo() is the program's own move. Only the owner's moves raise
 * ownerMoved(), so a view can follow the owner's hand without reacting to its own flights.
 */
class TileMap : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double lat READ lat WRITE setLat NOTIFY cameraChanged)
    Q_PROPERTY(double lng READ lng WRITE setLng NOTIFY cameraChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY cameraChanged)
    /** @brief Degrees clockwise the map is turned from north-up. */
    Q_PROPERTY(double bearing READ bearing WRITE setBearing NOTIFY cameraChanged)
    /** @brief Whether the owner's gestures move the map (taps are still reported). */
    Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
    /** @brief Tiles in view that are not drawn yet. */
    Q_PROPERTY(int missingTiles READ missingTiles NOTIFY tilesChanged)
    /** @brief Whether the raster tiles are drawn (false while a base-map hook supplies the layer). */
    Q_PROPERTY(bool rasterTiles READ rasterTiles NOTIFY layersChanged)

public:
    static constexpr double minZoom = 0.0;
    static constexpr double maxZoom = 20.0;
    static constexpr double tapSlop = 8.0;

    explicit TileMap(QQuickItem* parent = nullptr);
    ~TileMap() override;

    double lat() const { return _lat; }
    double lng() const { return _lng; }
    double zoom() const { return _zoom; }
    double bearing() const { return _bearing; }
    bool interactive() const { return _interactive; }
    bool rasterTiles() const { return _rasterTiles; }
    void setLat(double lat);
    void setLng(double lng);
    void setZoom(double zoom);
    void setBearing(double bearing);
    void setInteractive(bool interactive);
    int missingTiles() const;

    /** @brief The program's move: not the owner's, so ownerMoved() stays quiet. */
    Q_INVOKABLE void moveTo(double lat, double lng, double zoom);
    /** @brief The point under an item position, as (latitude, longitude). */
    Q_INVOKABLE QPointF pointAt(QPointF position) const;
    /** @brief Where a point lies in the item. */
    Q_INVOKABLE QPointF positionOf(double lat, double lng) const;

    /** @brief The owner's moves, as gestures make them (also for a driver that has no pointer). */
    void ownerPan(QPointF delta);
    void ownerZoom(double by, QPointF anchor);
    void ownerTurn(double degrees, QPointF anchor);

    /** @brief The addresses of the tiles in view, nearest the centre first. */
    std::vector<QUrl> visibleTiles() const;

    /** @brief Draws the tiles in memory and fetches none: it may run on the render thread. */
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void cameraChanged();
    /** @brief The owner moved the map by hand (after cameraChanged()). */
    void ownerMoved();
    void tapped(double lat, double lng);
    void longPressed(double lat, double lng);
    void interactiveChanged();
    void tilesChanged();
    void layersChanged();

protected:
    void componentComplete() override;
    // Asks for the missing tiles in view: polishing runs on the GUI thread, before the frame is drawn.
    void updatePolish() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void wheelEvent(QWheelEvent* event) override;
    void touchEvent(QTouchEvent* event) override;

private:
    struct Tile {
        int z = 0;
        int x = 0;
        int y = 0;
    };
    // The tiles covering the view at the zoom level drawn, nearest the centre first.
    std::vector<Tile> coveringTiles() const;
    QPointF centreWorld() const;
    void setCentreWorld(QPointF world);
    void changed(bool byOwner);
    void makeLayers();
    QQuickItem* makeLayer(QQmlComponent* component, qreal z);
    void fitLayers();

    double _lat = 54.0;
    double _lng = -2.5;
    double _zoom = 5.5;
    double _bearing = 0.0;
    bool _interactive = true;
    bool _rasterTiles = true;
    QList<QPointer<QQuickItem>> _layers{};

    // A press that has not moved past the tap slop yet may still be a tap or a long press.
    QPointF _pressAt{};
    QPointF _lastAt{};
    bool _pressed = false;
    bool _dragging = false;
    QTimer _longPress;
    // Two fingers: the distance and angle between them at the last event.
    bool _pinching = false;
    double _pinchDistance = 0;
    double _pinchAngle = 0;
    QPointF _pinchMiddle{};
};

} // namespace harlune::ui
