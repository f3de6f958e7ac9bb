#pragma once

#include "tools/standins/geo/geo_fixture.h"

#include <QByteArray>
#include <QColor>

#include <optional>

namespace geo_standin {

inline const QColor kTileBackground{0xF2, 0xEF, 0xE9};

// A 256×256 Web Mercator tile of the fixture as PNG bytes; nullopt when z, x or y are outside the tile grid.
std::optional<QByteArray> paintTile(const Fixture& fixture, int z, int x, int y);

} // namespace geo_standin
