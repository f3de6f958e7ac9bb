/*
 * Checks the map projection against known tile numbers, then that converting to tiles or world
 * pixels and back returns the same point, and last how longitudes wrap.
 */
#include "harlune_ui/ui/map_picker/tile_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace harlune::ui {
namespace {

TEST(TileMath, knownTileNumbers) {
    struct Case {
        const char* name;
        double lat;
        double lng;
        int zoom;
        int x;
        int y;
    };
    // Tile numbers as the public tile servers number them.
    const Case cases[] = {
        {"whole world", 51.5074, -0.1278, 0, 0, 0},
        {"London z10", 51.5074, -0.1278, 10, 511, 340},
        {"York z17", 53.959, -1.081, 17, 65142, 42110},
        {"Sydney z12", -33.8688, 151.2093, 12, 3768, 2457},
        {"New York z15", 40.7128, -74.0060, 15, 9647, 12320},
        {"north of the limit", 89.9, 0.0, 3, 4, 0},
        {"date line east", 0.0, 179.9999, 4, 15, 8},
    };
    for (const Case& c : cases) {
        // The functions give fractional tile positions, and the floor is the tile number. London
        // at zoom 10: (-0.1278 + 180) / 360 * 1024 = 511.64, so tile 511.
        EXPECT_EQ(int(std::floor(tileX(c.lng, c.zoom))), c.x) << c.name;
        EXPECT_EQ(int(std::floor(tileY(c.lat, c.zoom))), c.y) << c.name;
    }
}

TEST(TileMath, tileCornersGoBackToTheirPoint) {
    struct Case {
        double lat;
        double lng;
        double zoom;
    };
    // Zoom 5.5 shows that the conversions also hold between whole levels.
    const Case cases[] = {{53.959, -1.081, 17}, {-33.8688, 151.2093, 5.5}, {0, 0, 0}, {85, -179.5, 20}};
    for (const Case& c : cases) {
        EXPECT_NEAR(latOfTileY(tileY(c.lat, c.zoom), c.zoom), c.lat, 1e-9);
        EXPECT_NEAR(lngOfTileX(tileX(c.lng, c.zoom), c.zoom), c.lng, 1e-9);
        // The point carries the latitude in x and the longitude in y.
        const QPointF back = pointOfWorldPixel(worldPixel(c.lat, c.lng, c.zoom), c.zoom);
        EXPECT_NEAR(back.x(), c.lat, 1e-9);
        EXPECT_NEAR(back.y(), c.lng, 1e-9);
    }
    // The top left corner of tile 0/0 is the projection's north-west corner.
    EXPECT_NEAR(latOfTileY(0, 0), maxMercatorLat, 1e-9);
    EXPECT_NEAR(lngOfTileX(0, 0), -180, 1e-12);
}

TEST(TileMath, longitudesWrapAcrossTheDateLine) {
    struct Case {
        double in;
        double out;
    };
    // The result lies from -180 up to but not including 180: 540 - 360 is 180, which comes back as
    // -180.
    const Case cases[] = {{190, -170}, {-190, 170}, {540, -180}, {-180, -180}, {12.5, 12.5}, {725, 5}};
    for (const Case& c : cases)
        EXPECT_NEAR(wrapLng(c.in), c.out, 1e-9) << c.in;
}

} // namespace
} // namespace harlune::ui
