/*
 * Writes points as polyline text, each coordinate in millionths of a degree as the difference from
 * the point before, latitude first.
 */
#include "tools/standins/geo/polyline6_encoder.h"

#include <cmath>
#include <cstdint>

namespace geo_standin {

namespace {

void appendPolylineNumber(QString& text, qint64 value) {
    // Zig-zag: the sign goes to the lowest bit, then five bits a character, lowest first.
    std::uint64_t rest = value < 0 ? ~(std::uint64_t(value) << 1) : std::uint64_t(value) << 1;
    // For 20, rest is 40: the low five bits with the continuation bit give "g", then 1 gives "@".
    while (rest >= 0x20) {
        text += QChar(char16_t((0x20 | (rest & 0x1f)) + 63));
        rest >>= 5;
    }
    text += QChar(char16_t(rest + 63));
}

} // namespace

QString encodePolyline6(const std::vector<Point>& points) {
    QString text;
    qint64 lastLat = 0;
    qint64 lastLon = 0;
    for (const Point& point : points) {
        // Rounding before subtracting keeps errors from adding up.
        const qint64 lat = std::llround(point.lat * 1e6);
        const qint64 lon = std::llround(point.lon * 1e6);
        appendPolylineNumber(text, lat - lastLat);
        appendPolylineNumber(text, lon - lastLon);
        lastLat = lat;
        lastLon = lon;
    }
    return text;
}

} // namespace geo_standin
