#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace harlune::ui {

/**
 * @brief Where the maps fetch their tiles and search their addresses, and the website named in the requests
 * to the OpenStreetMap-based services. One record for the process: the application may point it elsewhere,
 * tests at a local server.
 */
struct MapServices {
    QUrl nominatim{QStringLiteral("https://nominatim.openstreetmap.org")};
    /** @brief The raster tile server; "{z}", "{x}" and "{y}" are filled in. */
    QString tiles{QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png")};
    /** @brief The tile client's user agent: the application's package identifier. */
    QByteArray tileUserAgent{"app.brenvik.business"};
    /** @brief The product's website, without a trailing slash. */
    QString website{QStringLiteral("https://brenvik.app")};
    /** @brief Opened by the maps' own attribution label. */
    QString licence{QStringLiteral("https://www.openstreetmap.org/copyright")};

    /** @brief "Brenvik (<website>)". */
    QByteArray userAgent() const;
    /** @brief "<website>/". */
    QByteArray referer() const;
    /** @brief The address of one tile. */
    QUrl tileUrl(int z, int x, int y) const;
};

const MapServices& mapServices();
void setMapServices(MapServices services);

} // namespace harlune::ui
