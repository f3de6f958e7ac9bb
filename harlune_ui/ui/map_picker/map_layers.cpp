/*
 * Holds two process-wide layer factories and answers the map views from them. An empty hook means
 * no layer, and a newly set hook is seen at the next read.
 */
#include "harlune_ui/ui/map_picker/map_layers.h"

#include "harlune_ui/ui/map_picker/map_services.h"

namespace harlune::ui {

namespace {

MapLayerHook& tilesHook() {
    static MapLayerHook hook;
    return hook;
}

MapLayerHook& attributionHook() {
    static MapLayerHook hook;
    return hook;
}

} // namespace

const MapLayerHook& mapTilesHook() {
    return tilesHook();
}

void setMapTilesHook(MapLayerHook hook) {
    tilesHook() = std::move(hook);
}

const MapLayerHook& mapAttributionHook() {
    return attributionHook();
}

void setMapAttributionHook(MapLayerHook hook) {
    attributionHook() = std::move(hook);
}

QQmlComponent* mapTilesLayer(QQmlEngine& engine) {
    // Runs the factory anew on each call; the test matters because calling an empty std::function
    // throws.
    return tilesHook() ? tilesHook()(engine) : nullptr;
}

bool MapLayers::ownAttribution() const {
    return !mapTilesHook();
}

QString MapLayers::pointKey(double lat, double lng) const {
    // 51.5 and -0.12 give "51.500000,-0.120000".
    return QString::number(lat, 'f', 6) + QLatin1Char(',') + QString::number(lng, 'f', 6);
}

QString MapLayers::licenceUrl() const {
    return mapServices().licence;
}

} // namespace harlune::ui

#include "moc_map_layers.cpp"
