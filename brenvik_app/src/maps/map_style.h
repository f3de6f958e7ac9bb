#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

// The renderer's reading of a style document. Without a renderer it is the document itself.
class MapTheme {
public:
    explicit MapTheme(Json document)
        : _document(std::move(document)) {}
    virtual ~MapTheme() = default;

    const Json& document() const { return _document; }

private:
    Json _document;
};

// The renderer's reading of a sprite index. Without a renderer it is the index document itself.
class SpriteIndex {
public:
    explicit SpriteIndex(Json index)
        : _index(std::move(index)) {}
    virtual ~SpriteIndex() = default;

    const Json& index() const { return _index; }

private:
    Json _index;
};

// One source of tiles as the renderer takes it.
struct TileSource {
    QString type; // "vector", "raster" or "raster-dem"
    QString urlTemplate;
    int minZoom = 1;
    int maxZoom = 14;
    int tileOffset = 0;

    friend bool operator==(const TileSource&, const TileSource&) = default;
};

// The sprite index and a loader of the sprite image, which the renderer calls when it first needs icons.
struct MapSprites {
    std::shared_ptr<const SpriteIndex> index;
    std::function<QCoro::Task<QByteArray>()> loadImage;
};

// A loaded base-map style: what the renderer is handed.
struct MapStyle {
    std::optional<QString> name;
    std::shared_ptr<const MapTheme> theme;
    // Keyed by the source's id in the document.
    QMap<QString, TileSource> tileSources;
    std::optional<MapSprites> sprites;
};

} // namespace brenvik
