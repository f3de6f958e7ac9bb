/*
 * Checks painted map tiles by decoding the PNG and comparing pixels with expected colours. pixelOf
 * works out which tile and pixel a coordinate falls on, separately from the painter's own
 * projection, so an error in either shows up as a wrong colour. The tests cover drawn streets and
 * buildings, blank tiles away from the area, and the limits of the tile grid.
 */
#include "platform/testing/checkout_paths.h"
#include "tools/standins/geo/tile_painter.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace geo_standin {
namespace {

struct TilePixel {
    int x, y, px, py;
};

// Web Mercator position in world pixels, split into tile and offset. Latitude 0, longitude 0 at
// zoom 1 gives 256 of 512 on both axes, so tile 1/1, pixel 0/0. The casts round down because
// positions on the map are not negative.
TilePixel pixelOf(Point p, int z) {
    const double world = 256 * std::ldexp(1.0, z);
    const double lat = p.lat * std::numbers::pi / 180;
    const double wx = (p.lon + 180) / 360 * world;
    const double wy = (1 - std::asinh(std::tan(lat)) / std::numbers::pi) / 2 * world;
    return {int(wx / 256), int(wy / 256), int(wx) % 256, int(wy) % 256};
}

class TilePainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        std::optional<Fixture> loaded =
            Fixture::load(platform::testing::sourcePath(QStringLiteral(GEO_FIXTURE)), &error);
        ASSERT_TRUE(loaded) << error.toStdString();
        fixture = std::make_unique<Fixture>(std::move(*loaded));
    }

    QImage tileAt(Point p, int z) {
        const TilePixel at = pixelOf(p, z);
        const std::optional<QByteArray> png = paintTile(*fixture, z, at.x, at.y);
        EXPECT_TRUE(png);
        return png ? QImage::fromData(*png, "PNG") : QImage();
    }

    // Each point picks its own tile, so the points of one test may lie on different tiles.
    QColor colourAt(Point p, int z) {
        const TilePixel at = pixelOf(p, z);
        return tileAt(p, z).pixelColor(at.px, at.py);
    }

    std::unique_ptr<Fixture> fixture;
};

TEST_F(TilePainterTest, DrawsStreetsWhereTheFixtureHasThem) {
    const QImage tile = tileAt({53.959, -1.081}, 17);
    ASSERT_EQ(tile.size(), QSize(256, 256));
    // Colours are compared exactly, so each point must stay clear of antialiased edges, casings
    // and business dots.
    const struct {
        const char* name;
        Point point;
        QColor colour;
    } cases[] = {
        {"on Marlow Street", {53.9594, -1.0820}, Qt::white},
        {"on Kestrel Lane", {53.9586, -1.0816}, Qt::white},
        {"beside both, on open ground", {53.9589, -1.0824}, kTileBackground},
        {"on the Bell Passage footway", {53.9595, -1.0798}, QColor(0xFA, 0x80, 0x72)},
        {"on the building of number 2", {53.9593, -1.0813}, QColor(0xD9, 0xD0, 0xC9)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colourAt(c.point, 17), c.colour) << c.name;
}

TEST_F(TilePainterTest, OutsideTheAreaTilesAreBlank) {
    for (const Point far : {Point{51.5, -0.12}, Point{53.97, -1.2}}) {
        const QImage tile = tileAt(far, 17);
        ASSERT_FALSE(tile.isNull());
        bool blank = true;
        for (int y = 0; y < tile.height() && blank; ++y)
            for (int x = 0; x < tile.width() && blank; ++x)
                blank = tile.pixelColor(x, y) == kTileBackground;
        EXPECT_TRUE(blank);
    }
    // A wide view still shows the area, however small.
    EXPECT_NE(tileAt({53.959, -1.081}, 14), tileAt({53.97, -1.2}, 14));
}

TEST_F(TilePainterTest, OnlyTilesOfTheGrid) {
    // Zoom z has 2^z tiles a side: zoom 1 allows only 0 and 1. Tile 22/0/0 is far from the area
    // but still painted.
    const struct {
        int z, x, y;
        bool painted;
    } cases[] = {{0, 0, 0, true},   {1, 1, 1, true},  {1, 2, 0, false},  {1, 0, 2, false},
                 {-1, 0, 0, false}, {22, 0, 0, true}, {23, 0, 0, false}, {5, -1, 3, false}};
    for (const auto& c : cases)
        EXPECT_EQ(paintTile(*fixture, c.z, c.x, c.y).has_value(), c.painted)
            << c.z << "/" << c.x << "/" << c.y;
}

} // namespace
} // namespace geo_standin
