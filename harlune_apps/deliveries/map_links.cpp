#include "harlune_apps/deliveries/map_links.h"

#include <QStringList>

namespace harlune {

namespace {

// A point's key as a URI component: its digits, signs and dots stand as they are, the comma is encoded.
QString keyComponent(const GeoPoint& point) {
    return point.key().replace(u',', QStringLiteral("%2C"));
}

// What googleDirections writes with no origin and no waypoints, for a point's key as a URI component.
QString googleLinkTo(const QString& key) {
    return QStringLiteral("https://www.google.com/maps/dir/?api=1&destination=") + key +
           QStringLiteral("&travelmode=driving");
}

QString appleLinkTo(const QString& key) {
    return QStringLiteral("maps://?daddr=") + key + QStringLiteral("&dirflg=d");
}

} // namespace

QString googleDirections(const std::optional<GeoPoint>& origin, const GeoPoint& destination,
                         const QList<GeoPoint>& waypoints) {
    QStringList parts{QStringLiteral("api=1")};
    if (origin)
        parts << QStringLiteral("origin=") + keyComponent(*origin);
    parts << QStringLiteral("destination=") + keyComponent(destination);
    if (!waypoints.isEmpty()) {
        // A key holds only digits, signs, dots and its comma, so encoding the joined keys is encoding
        // each key and the bars between them.
        QStringList keys;
        for (const GeoPoint& point : waypoints)
            keys << keyComponent(point);
        parts << QStringLiteral("waypoints=") + keys.join(QStringLiteral("%7C"));
    }
    parts << QStringLiteral("travelmode=driving");
    return QStringLiteral("https://www.google.com/maps/dir/?") + parts.join(u'&');
}

QString googleLink(const GeoPoint& point) {
    return googleLinkTo(keyComponent(point));
}

QString appleMapsLink(const GeoPoint& point) {
    return appleLinkTo(keyComponent(point));
}

PointLinks pointLinks(const GeoPoint& point) {
    const QString key = keyComponent(point);
    return PointLinks{.google = googleLinkTo(key), .apple = appleLinkTo(key)};
}

} // namespace harlune
