/*
 * Holds the single record of service addresses, which can be read or replaced as a whole, and
 * builds request URLs.
 */
#include "harlune_ui/ui/address_picker/geo_services.h"

namespace harlune::ui {
namespace {

GeoServices& current() {
    static GeoServices services;
    return services;
}

} // namespace

const GeoServices& geoServices() {
    return current();
}

void setGeoServices(GeoServices services) {
    current() = std::move(services);
}

QUrl geoEndpoint(const QUrl& base, const QByteArray& encodedPath, const QByteArray& encodedQuery) {
    QByteArray text = base.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    // A base path "/photon/" with "/api/" appended gives "/photon/api/", without a doubled slash.
    while (text.endsWith('/'))
        text.chop(1);
    text += encodedPath;
    if (!encodedQuery.isEmpty())
        text += '?' + encodedQuery;
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

} // namespace harlune::ui
