/*
 * Queries the geocoding service and turns its JSON into the picker's types. search() and reverse()
 * each await request(), which adds the shared parameters and headers and throws MapSearchError for
 * any status but 200. Their answers pass through placeOf(), which requires usable coordinates and
 * takes its text from addressOf(). Parsed JSON of an unexpected shape yields an empty list or no
 * place instead of an exception.
 */
#include "harlune_ui/ui/map_picker/nominatim.h"

#include "harlune_ui/ui/map_picker/map_services.h"
#include "platform/http/http_client.h"

#include <QUrl>

#include <cmath>
#include <initializer_list>

namespace harlune::ui {

namespace {

// The first of `keys` whose value is text that is not blank.
QString firstOf(const Json& address, std::initializer_list<const char*> keys) {
    // The order of the keys is their priority; a blank or non-text value passes the turn to the
    // next key.
    for (const char* key : keys) {
        const auto found = address.find(key);
        if (found == address.end() || !found->is_string())
            continue;
        const QString value = platform::toQString(found->get<std::string>());
        if (!value.trimmed().isEmpty())
            return value;
    }
    return {};
}

// Accepts a number or its text form, so 51.5 and "51.5" are equal. With limit 90, 95.2 gives no
// value.
std::optional<double> coordinateOf(const Json& result, const char* key, double limit) {
    const auto found = result.find(key);
    if (found == result.end())
        return std::nullopt;
    double value = 0;
    if (found->is_string()) {
        bool ok = false;
        value = platform::toQString(found->get<std::string>()).trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else if (found->is_number()) {
        value = found->get<double>();
    } else {
        return std::nullopt;
    }
    // The finite test is needed on its own, because a NaN compares false with the limit and would
    // pass.
    if (!std::isfinite(value) || std::abs(value) > limit)
        return std::nullopt;
    return value;
}

QByteArray encodedQuery(const std::vector<std::pair<QString, QString>>& query) {
    QByteArray encoded;
    for (const auto& [key, value] : query) {
        if (!encoded.isEmpty())
            encoded += '&';
        // Escaping keeps typed text inside its parameter: "a & b" becomes "a%20%26%20b", so its
        // ampersand can't start another one.
        encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return encoded;
}

} // namespace

MapSearchError::MapSearchError(int status)
    : platform::UserError(QStringLiteral("The map search answered %1.").arg(status))
    , _status(status) {}

QCoro::Task<Json> Nominatim::request(QString path, std::vector<std::pair<QString, QString>> query) {
    const MapServices& services = mapServices();
    query.insert(query.begin(), {{QStringLiteral("format"), QStringLiteral("jsonv2")},
                                 {QStringLiteral("addressdetails"), QStringLiteral("1")}});
    QUrl url = services.nominatim;
    QString base = url.path();
    // Avoids a double slash: a base path of "/geo/" or "/geo" gives "/geo/search", and an empty
    // one "/search".
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + QLatin1Char('/') + path);
    // The text is already percent-encoded; decoded mode would escape its percent signs a second
    // time.
    url.setQuery(QString::fromLatin1(encodedQuery(query)), QUrl::StrictMode);

    platform::http::ClientRequest request;
    request.url = url;
    request.timeout = timeout;
    request.maxBodyBytes = maxAnswerBytes;
    request.setHeader("User-Agent", services.userAgent());
    request.setHeader("Referer", services.referer());
    auto sending = _client.send(std::move(request));
    const platform::http::ClientResponse response = co_await std::move(sending);
    if (response.status != 200)
        throw MapSearchError(response.status);
    co_return response.json();
}

QCoro::Task<QList<MapHit>> Nominatim::search(QString text) {
    auto asking = request(QStringLiteral("search"), {{QStringLiteral("q"), text.trimmed()},
                                                     {QStringLiteral("limit"), QStringLiteral("5")}});
    const Json answer = co_await std::move(asking);
    QList<MapHit> hits;
    if (!answer.is_array())
        co_return hits;
    for (const Json& entry : answer) {
        // Holds the limit even if the server sends more. Skipped entries don't count towards it.
        if (hits.size() == 5)
            break;
        if (!entry.is_object())
            continue;
        std::optional<PickedPlace> place = placeOf(entry);
        if (!place)
            continue;
        const auto name = entry.find("display_name");
        // Without a full name the short address serves as the label; it is read here before the
        // place is moved from below.
        QString label = name != entry.end() && name->is_string()
                            ? platform::toQString(name->get<std::string>())
                            : place->address;
        hits.append({std::move(label), std::move(*place)});
    }
    co_return hits;
}

QCoro::Task<std::optional<PickedPlace>> Nominatim::reverse(double lat, double lng) {
    auto asking = request(QStringLiteral("reverse"), {{QStringLiteral("lat"), QString::number(lat, 'f', 6)},
                                                      {QStringLiteral("lon"), QString::number(lng, 'f', 6)},
                                                      {QStringLiteral("zoom"), QStringLiteral("18")}});
    const Json answer = co_await std::move(asking);
    // An "error" member means that the service has no place for this point.
    if (!answer.is_object() || answer.contains("error"))
        co_return std::nullopt;
    const std::optional<PickedPlace> found = placeOf(answer);
    if (!found)
        co_return std::nullopt;
    // Returns the point that was asked for, not the coordinates of the feature found, so the
    // result stays on the pin.
    co_return PickedPlace{found->address, lat, lng};
}

QString Nominatim::addressOf(const Json& result) {
    static const Json none = Json::object();
    const Json* address = &none;
    if (result.is_object()) {
        const auto found = result.find("address");
        if (found != result.end() && found->is_object())
            address = &*found;
    }
    QStringList parts;
    const auto add = [&parts](const QString& part) {
        // Drops empty and repeated parts: a suburb and a town of the same name appear once.
        if (!part.isEmpty() && !parts.contains(part))
            parts.append(part);
    };
    const QString road = firstOf(*address, {"road", "pedestrian", "footway", "square", "place"});
    // A house number counts only with a road: "12" and "Mill Road" give "12 Mill Road", while "12"
    // alone is left out.
    if (!road.isEmpty()) {
        const QString number = firstOf(*address, {"house_number"});
        add(number.isEmpty() ? road : number + QLatin1Char(' ') + road);
    }
    add(firstOf(*address, {"suburb", "neighbourhood", "quarter", "city_district"}));
    add(firstOf(*address, {"city", "town", "village", "hamlet", "municipality"}));
    add(firstOf(*address, {"postcode"}));
    // A single part, such as a bare postcode, says too little, so the full display name is
    // preferred; failing that, the one part or an empty string is returned.
    if (parts.size() >= 2)
        return parts.join(QStringLiteral(", "));
    if (result.is_object()) {
        const auto name = result.find("display_name");
        if (name != result.end() && name->is_string())
            return platform::toQString(name->get<std::string>());
    }
    return parts.join(QStringLiteral(", "));
}

std::optional<PickedPlace> Nominatim::placeOf(const Json& result) {
    if (!result.is_object())
        return std::nullopt;
    const std::optional<double> lat = coordinateOf(result, "lat", 90.0);
    const std::optional<double> lng = coordinateOf(result, "lon", 180.0);
    // Tests whether values are present, not whether they are zero, so points on the equator or the
    // prime meridian are kept.
    if (!lat || !lng)
        return std::nullopt;
    return PickedPlace{addressOf(result), *lat, *lng};
}

} // namespace harlune::ui
