#pragma once

#include "brenvik_app/src/maps/map_style.h"

#include <exception>
#include <memory>

class QQuickItem;

namespace brenvik {

// What the renderer throws when it cancels a tile job it no longer needs; such cancellations are expected.
class TileJobCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "Tile job cancelled"; }
};

// True when `error` is a cancelled tile job of the renderer.
bool isTileJobCancellation(const std::exception_ptr& error);

// A vector-tile map renderer. None ships with this build: without one the base map draws nothing and the
// maps show their background under the attribution.
class VectorTileRenderer {
public:
    virtual ~VectorTileRenderer() = default;

    virtual std::shared_ptr<const MapTheme> readTheme(const Json& document) const = 0;
    virtual std::shared_ptr<const SpriteIndex> readSpriteIndex(const Json& index) const = 0;
    // The vector tile layer drawing `style`, a child of `parent` that fills it; the renderer's defaults
    // for everything else.
    virtual QQuickItem* createLayer(const MapStyle& style, QQuickItem* parent) const = 0;
};

// The process's renderer; none unless one is installed.
const std::shared_ptr<const VectorTileRenderer>& vectorTileRenderer();
void setVectorTileRenderer(std::shared_ptr<const VectorTileRenderer> renderer);

// The renderer's readings, or the documents themselves without a renderer.
std::shared_ptr<const MapTheme> readMapTheme(const Json& document);
std::shared_ptr<const SpriteIndex> readSpriteIndex(const Json& index);

} // namespace brenvik
