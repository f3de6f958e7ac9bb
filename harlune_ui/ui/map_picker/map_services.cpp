/*
 * Keeps the single service record of the process and builds the request headers and tile addresses
 * from it.
 */
#include "harlune_ui/ui/map_picker/map_services.h"

namespace harlune::ui {

namespace {

MapServices& current() {
    static MapServices services;
    return services;
}

} // namespace

QByteArray MapServices::userAgent() const {
    return "Brenvik (" + website.toUtf8() + ")";
}

QByteArray MapServices::referer() const {
    return website.toUtf8() + "/";
}

QUrl MapServices::tileUrl(int z, int x, int y) const {
    // Fills in a copy, so the template stays reusable; with the default one, z 5, x 15, y 10 ends
    // in "/5/15/10.png".
    QString url = tiles;
    url.replace(QLatin1String("{z}"), QString::number(z))
        .replace(QLatin1String("{x}"), QString::number(x))
        .replace(QLatin1String("{y}"), QString::number(y));
    return QUrl(url);
}

const MapServices& mapServices() {
    return current();
}

void setMapServices(MapServices services) {
    // Overwrites the record in place, so references obtained earlier show the new values.
    current() = std::move(services);
}

} // namespace harlune::ui
