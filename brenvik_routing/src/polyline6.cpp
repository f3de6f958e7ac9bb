#include "brenvik_routing/src/polyline6.h"

#include <cstdint>

namespace brenvik {

PolylineFormatError::PolylineFormatError()
    : platform::UserError(QStringLiteral("A polyline ends half way.")) {}

namespace {

// One zig-zag number of five-bit groups; bits shifted past 63 are lost, as the format's readers do.
qint64 readNumber(const QString& text, qsizetype& at) {
    std::uint64_t result = 0;
    unsigned shift = 0;
    while (true) {
        if (at >= text.size())
            throw PolylineFormatError();
        const int c = text.at(at).unicode();
        ++at;
        if (shift < 64)
            result |= (static_cast<std::uint64_t>(c - 63) & 31u) << shift;
        shift += 5;
        if (c < 95)
            break;
    }
    const std::uint64_t magnitude = result >> 1;
    return static_cast<qint64>((result & 1u) ? ~magnitude : magnitude);
}

} // namespace

std::vector<LatLng> decodePolyline6(const QString& encoded) {
    std::vector<LatLng> points;
    // Every point takes at least two characters: one allocation instead of a growing series.
    points.reserve(std::size_t(encoded.size() / 2));
    qsizetype at = 0;
    qint64 lat = 0;
    qint64 lng = 0;
    while (at < encoded.size()) {
        lat += readNumber(encoded, at);
        lng += readNumber(encoded, at);
        points.push_back(LatLng{static_cast<double>(lat) / 1e6, static_cast<double>(lng) / 1e6});
    }
    return points;
}

std::vector<LatLng> decodePolyline6OrEmpty(const QString& encoded) {
    try {
        return decodePolyline6(encoded);
    } catch (const PolylineFormatError&) {
        return {};
    }
}

} // namespace brenvik
