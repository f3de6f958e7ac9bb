/*
 * Holds one renderer for the whole process and reads themes and sprite indexes through it, or
 * builds the plain objects when none is installed.
 */
#include "brenvik_app/src/maps/vector_tile_renderer.h"

namespace brenvik {

namespace {

std::shared_ptr<const VectorTileRenderer>& installedRenderer() {
    // Starts out null and is created on first use, so callers during static initialisation find it
    // ready.
    static std::shared_ptr<const VectorTileRenderer> renderer;
    return renderer;
}

} // namespace

bool isTileJobCancellation(const std::exception_ptr& error) {
    if (!error)
        return false;
    try {
        // An exception_ptr does not reveal its type, so the error is thrown again and sorted by
        // the handlers.
        std::rethrow_exception(error);
    } catch (const TileJobCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

const std::shared_ptr<const VectorTileRenderer>& vectorTileRenderer() {
    return installedRenderer();
}

void setVectorTileRenderer(std::shared_ptr<const VectorTileRenderer> renderer) {
    installedRenderer() = std::move(renderer);
}

std::shared_ptr<const MapTheme> readMapTheme(const Json& document) {
    if (const auto& renderer = installedRenderer())
        return renderer->readTheme(document);
    return std::make_shared<const MapTheme>(document);
}

std::shared_ptr<const SpriteIndex> readSpriteIndex(const Json& index) {
    if (const auto& renderer = installedRenderer())
        return renderer->readSpriteIndex(index);
    return std::make_shared<const SpriteIndex>(index);
}

} // namespace brenvik
