#include "harlune_apps/deliveries/map_links.h"

#include <QUrl>

namespace harlune {

namespace {

QString uriComponent(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A point's key as a URI component: its digits, signs and dots stand as they are, the comma is encoded.
QString keyComponent(const GeoPoint& point) {
    return point.key().replace(u',', QStringLiteral("%2C"));
}

} // namespace

QString googleDirections(const std::optional<GeoPoint>& origin, const GeoPoint& destination,
                         const QList<GeoPoint>& waypoints) {
    QStringList parts{QStringLiteral("api=1")};
    if (origin)
        parts << QStringLiteral("origin=") + keyComponent(*origin);
    parts << QStringLiteral("destination=") + keyComponent(destination);
    if (!waypoints.isEmpty()) {
        QStringList keys;
        for (const GeoPoint& point : waypoints)
            keys << point.key();
        parts << QStringLiteral("waypoints=") + uriComponent(keys.join(u'|'));
    }
    parts << QStringLiteral("travelmode=driving");
    return QStringLiteral("https://www.google.com/maps/dir/?") + parts.join(u'&');
}

QString googleLink(const GeoPoint& point) {
    return googleDirections(std::nullopt, point, {});
}

QString appleMapsLink(const GeoPoint& point) {
    return QStringLiteral("maps://?daddr=") + keyComponent(point) + QStringLiteral("&dirflg=d");
}

} // namespace harlune
