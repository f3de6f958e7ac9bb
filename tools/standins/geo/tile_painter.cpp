/*
 * Paints one 256-pixel map tile from the fixture and returns it as PNG bytes. paintTile rejects
 * tiles outside the grid, sets up a Projection for the tile and draws in layers: background,
 * buildings, street casings, street fills, business dots. Later layers cover earlier ones, so
 * their order decides what stays visible. Nothing is filtered by position; shapes beyond the tile
 * are simply clipped by the painter.
 */
#include "tools/standins/geo/tile_painter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geo_standin {

namespace {

constexpr int kTileSize = 256;
constexpr int kMaxZoom = 22;

// Width of a street class on the ground, in metres.
double streetMetres(const QString& highway) {
    // Any class not named here, footway included, falls through to the narrowest width.
    if (highway == u"primary" || highway == u"secondary" || highway == u"trunk")
        return 14;
    if (highway == u"tertiary")
        return 11;
    if (highway == u"residential" || highway == u"unclassified" || highway == u"road")
        return 8;
    if (highway == u"living_street" || highway == u"pedestrian")
        return 6;
    if (highway == u"service")
        return 4;
    return 2;
}

QColor streetFill(const QString& highway) {
    if (highway == u"tertiary")
        return QColor(0xFE, 0xFE, 0xB3);
    if (highway == u"footway")
        return QColor(0xFA, 0x80, 0x72);
    return Qt::white;
}

class Projection {
public:
    Projection(int z, int x, int y)
        : _world(kTileSize * std::ldexp(1.0, z))
        , _x(x)
        , _y(y) {}

    // Gives pixels relative to the tile's top left corner, possibly negative or above 256.
    // Latitude 0, longitude 0 at zoom 1 is (0, 0) on tile 1/1 and (256, 256) on tile 0/0. The
    // clamp keeps latitudes near the poles from running off towards infinity.
    QPointF operator()(Point p) const {
        const double lat = std::clamp(p.lat, -85.05112878, 85.05112878) * std::numbers::pi / 180;
        const double wx = (p.lon + 180) / 360 * _world;
        const double wy = (1 - std::asinh(std::tan(lat)) / std::numbers::pi) / 2 * _world;
        return {wx - _x * kTileSize, wy - _y * kTileSize};
    }

    // Mercator stretches the ground by 1 / cos(lat). At zoom 17 and latitude 53.96 a metre is
    // about 1.42 pixels, so an 8 m street is about 11 wide.
    double pixelsPerMetre(double lat) const {
        return _world / (40'075'016.686 * std::cos(lat * std::numbers::pi / 180));
    }

private:
    double _world;
    int _x, _y;
};

} // namespace

std::optional<QByteArray> paintTile(const Fixture& fixture, int z, int x, int y) {
    if (z < 0 || z > kMaxZoom)
        return std::nullopt;
    // Computed only after the zoom check, which keeps the shift in range.
    const qint64 count = qint64(1) << z;
    if (x < 0 || y < 0 || x >= count || y >= count)
        return std::nullopt;
    const Projection project(z, x, y);
    QImage image(kTileSize, kTileSize, QImage::Format_RGB32);
    image.fill(kTileBackground);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (z >= 15) {
            painter.setPen(QPen(QColor(0xC4, 0xB6, 0xAB), 1));
            painter.setBrush(QColor(0xD9, 0xD0, 0xC9));
            for (const OsmWay& way : fixture.ways) {
                if (tagOf(way.tags, "building").isEmpty() || !way.closed())
                    continue;
                QPolygonF outline;
                for (const Point& p : way.points)
                    outline << project(p);
                painter.drawPolygon(outline);
            }
        }
        // Casing first for every street, then the fills, so crossings join cleanly.
        for (int pass = 0; pass < 2; ++pass) {
            for (const OsmWay& way : fixture.ways) {
                const QString highway = tagOf(way.tags, "highway");
                if (highway.isEmpty())
                    continue;
                // front() requires every highway way to have at least one point.
                QPainterPath path(project(way.points.front()));
                for (size_t i = 1; i < way.points.size(); ++i)
                    path.lineTo(project(way.points[i]));
                // One width serves the whole way, taken at its first point. At zoom 14 a 2 m path
                // would be about 0.36 pixels there, so it is raised to 1.
                const double width =
                    std::max(1.0, streetMetres(highway) * project.pixelsPerMetre(way.points.front().lat));
                const QColor colour = pass == 0 ? QColor(0xB0, 0xA8, 0xA0) : streetFill(highway);
                // The casing is 2 pixels wider than the fill, leaving a 1-pixel rim on each side.
                painter.setPen(
                    QPen(colour, pass == 0 ? width + 2 : width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(path);
            }
        }
        if (z >= 16) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xAC, 0x6A, 0x2E));
            for (const Feature& feature : fixture.features) {
                // The dots keep a radius of 3.5 pixels at every zoom and are drawn last, on top of
                // the streets.
                if (feature.kind == Feature::Kind::business)
                    painter.drawEllipse(project(feature.point), 3.5, 3.5);
            }
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace geo_standin
