/*
 * Supplies the credit texts and opens the address that has the same index, through the stored
 * opener or else the system browser. texts() and addresses() must therefore keep the same order
 * and length.
 */
#include "brenvik_app/src/maps/map_attribution_links.h"

#include "brenvik_app/src/maps/maps_log.h"

namespace brenvik {

namespace {

// One opener for the whole process, empty until setOpener() fills it.
platform::UrlOpener& openerOverride() {
    static platform::UrlOpener opener;
    return opener;
}

} // namespace

QStringList MapAttributionLinks::texts() {
    return {QStringLiteral("OpenFreeMap "), QStringLiteral("© OpenMapTiles "),
            QStringLiteral("© OpenStreetMap contributors")};
}

QList<QUrl> MapAttributionLinks::addresses() {
    return {QUrl(QStringLiteral(BRENVIK_MAP_PROVIDER_URL)),
            QUrl(QStringLiteral(BRENVIK_MAP_TILES_PROJECT_URL)),
            QUrl(QStringLiteral(BRENVIK_MAP_DATA_COPYRIGHT_URL))};
}

void MapAttributionLinks::open(int index) const {
    const QList<QUrl> links = addresses();
    if (index < 0 || index >= links.size())
        return;
    // Works on a copy, so falling back to the system opener leaves the stored one empty.
    platform::UrlOpener opener = openerOverride();
    if (!opener)
        opener = platform::systemUrlOpener();
    if (!opener(links[index]))
        qCWarning(lcMaps) << "No browser opened" << links[index].toString();
}

void MapAttributionLinks::setOpener(platform::UrlOpener opener) {
    openerOverride() = std::move(opener);
}

} // namespace brenvik

#include "moc_map_attribution_links.cpp"
