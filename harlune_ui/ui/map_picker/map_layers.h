#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlComponent;
class QQmlEngine;

namespace harlune::ui {

/**
 * @brief Makes a map layer: a component of `engine` whose item is laid over the whole map and given the map
 * as its "map" property when it has one. The caller owns the component.
 */
using MapLayerHook = std::function<QQmlComponent*(QQmlEngine& engine)>;

/** @brief When set, its layer is the base map of every map instead of the raster tiles. */
const MapLayerHook& mapTilesHook();
void setMapTilesHook(MapLayerHook hook);
/** @brief When set, its layer is drawn on top of every map. */
const MapLayerHook& mapAttributionHook();
void setMapAttributionHook(MapLayerHook hook);

/**
 * @brief The base layer of every map: the component of mapTilesHook() when it is set, else none, which
 * means the maps draw the raster tiles themselves.
 */
QQmlComponent* mapTilesLayer(QQmlEngine& engine);

/** @brief What the map views ask of the hooks and of the point they show. */
class MapLayers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /** @brief Read on every use: without a base-map hook the maps draw their own attribution label. */
    Q_INVOKABLE bool ownAttribution() const;
    /** @brief A point as "<lat>,<lng>" with six decimals each, the key of a small map. */
    Q_INVOKABLE QString pointKey(double lat, double lng) const;
    /** @brief The page the attribution label opens. */
    Q_INVOKABLE QString licenceUrl() const;
};

} // namespace harlune::ui
