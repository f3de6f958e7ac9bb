#pragma once

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {
class TileMap;
}

namespace brenvik {

class DeliveryMapState;

// The route lines of the delivery map, drawn over the map's tiles where its camera puts them: 5 wide in each
// line's colour at 85 % opacity on a white edge, with rounded ends and joins.
class DeliveryMapLines : public QQuickPaintedItem {
    Q_OBJECT
    Q_MOC_INCLUDE("brenvik_app/src/cloud/deliveries/delivery_map_state.h")
    Q_MOC_INCLUDE("harlune_ui/ui/map_picker/tile_map.h")
    QML_ELEMENT
    // The TileMap the lines lie on (any other item draws nothing).
    Q_PROPERTY(QQuickItem* map READ map WRITE setMap NOTIFY mapChanged)
    Q_PROPERTY(brenvik::DeliveryMapState* mapState READ mapState WRITE setMapState NOTIFY mapStateChanged)

public:
    static constexpr qreal lineWidth = 5;
    static constexpr qreal edgeWidth = 1.5;

    explicit DeliveryMapLines(QQuickItem* parent = nullptr);

    QQuickItem* map() const;
    void setMap(QQuickItem* map);
    DeliveryMapState* mapState() const { return _state; }
    void setMapState(DeliveryMapState* state);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void mapChanged();
    void mapStateChanged();

private:
    QPointer<harlune::ui::TileMap> _map;
    QPointer<DeliveryMapState> _state;
    QMetaObject::Connection _mapMoves;
    QMetaObject::Connection _stateChanges;
};

} // namespace brenvik
