#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace harlune::ui {

/**
 * @brief Where the address look-ups go besides Nominatim. One record for the process: the application may
 * point it elsewhere, tests at a local server. Nominatim's address and the website named in the requests
 * are the maps' (mapServices()), so both pickers ask the same service the same way.
 */
struct GeoServices {
    QUrl photon{QStringLiteral("https://photon.komoot.io")};
    QUrl overpass{QStringLiteral("https://overpass-api.de")};
    QUrl postcodes{QStringLiteral("https://api.postcodes.io")};
};

const GeoServices& geoServices();
void setGeoServices(GeoServices services);

/**
 * @brief `base` with `encodedPath` appended to its own path and the query `encodedQuery` (both already
 * percent-encoded).
 */
QUrl geoEndpoint(const QUrl& base, const QByteArray& encodedPath, const QByteArray& encodedQuery = {});

} // namespace harlune::ui
