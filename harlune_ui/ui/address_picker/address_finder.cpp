/*
 * Looks up addresses and postcodes on public geocoding services and turns their JSON answers into
 * hits. Free text goes to Photon; a postcode goes to a UK service or to Nominatim, and its centre
 * is the start for finding the addresses and streets around it. That step asks Photon first, then
 * Overpass if Photon failed or found nothing, then Nominatim if Overpass gave no answer. The
 * lookups are coroutines that share one client. An unexpected status is thrown as a UserError,
 * which placesNear catches and logs while the direct lookups pass it on.
 */
#include "harlune_ui/ui/address_picker/address_finder.h"

#include "harlune_ui/ui/address_picker/geo_json.h"
#include "harlune_ui/ui/address_picker/geo_services.h"
#include "harlune_ui/ui/map_picker/map_services.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"
#include "platform/http/form_encode.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <exception>

namespace harlune::ui {
namespace {

Q_LOGGING_CATEGORY(lcAddress, "harlune.ui.address")

constexpr std::size_t searchLimit = 8;
// Has to match the limit text sent in reverse(), as searchLimit has to match the one in search().
// The loops stop at these counts even if a service sends more.
constexpr std::size_t reverseLimit = 50;
// 70 m at 111,320 m per degree.
constexpr double streetStep = 0.0006288178224937119;
using namespace geo_json;

// Key and value are encoded separately, so a typed '&' or '=' cannot split a pair: q with "a&b"
// becomes q=a%26b.
QByteArray encodeQuery(const GeoQuery& query) {
    QByteArray out;
    for (const auto& [key, value] : query) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

// Shared by the Photon, Nominatim and Overpass requests. The public OpenStreetMap services expect
// callers to identify themselves, hence the two headers. The body limit keeps an oversized answer
// from filling memory.
platform::http::ClientRequest osmRequest(QUrl url, std::chrono::milliseconds timeout) {
    platform::http::ClientRequest request;
    request.url = std::move(url);
    request.timeout = timeout;
    request.maxBodyBytes = AddressFinder::maxBodyBytes;
    request.setHeader("User-Agent", mapServices().userAgent());
    request.setHeader("Referer", mapServices().referer());
    return request;
}

// A body that does not parse becomes an empty Json instead of an error, so callers have to check
// the shape of what they get.
Json decoded(const QByteArray& body) {
    std::optional<Json> json = platform::parseJson(body);
    return json ? std::move(*json) : Json();
}

// Six decimals are about 0.11 m of latitude (0.000001 * 111,320 m), finer than an address needs.
QString six(double value) {
    return QString::number(value, 'f', 6);
}

// Writes the fewest digits that read back as the same double, so 54.5 stays "54.5".
QString shortest(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// GeoJSON coordinates: longitude first.
std::optional<std::pair<double, double>> pointOf(const Json& geometry) {
    const auto coordinates = geometry.find("coordinates");
    if (coordinates == geometry.end() || !coordinates->is_array() || coordinates->size() < 2)
        return std::nullopt;
    const Json& lng = (*coordinates)[0];
    const Json& lat = (*coordinates)[1];
    if (!lat.is_number() || !lng.is_number())
        return std::nullopt;
    // The pair is turned round here: [-2.5, 54.0] in the answer comes back as (54.0, -2.5),
    // latitude first as in the rest of the code.
    const double la = lat.get<double>();
    const double ln = lng.get<double>();
    if (!usablePoint(la, ln))
        return std::nullopt;
    return std::make_pair(la, ln);
}

// A coordinate given as text or as a number; none when it does not read as a usable one.
std::optional<double> coordinateOf(const Json& value) {
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    bool ok = false;
    const double parsed = platform::toQString(value.get<std::string>()).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(parsed) : std::nullopt;
}

// The order of the keys is the order of preference. A value that is blank or not text counts as
// missing, and the next key is tried.
QString firstText(const Json& map, std::initializer_list<const char*> keys) {
    if (!map.is_object())
        return {};
    for (const char* key : keys) {
        const auto found = map.find(key);
        if (found != map.end() && found->is_string()) {
            QString text = platform::toQString(found->get<std::string>()).trimmed();
            if (!text.isEmpty())
                return text;
        }
    }
    return {};
}

// A postcode record of the postcode service: none without a usable point; the postcode as the service
// spells it, else as it was asked.
std::optional<PostcodeCentre> centreOf(const Json& record, QString area, const QString& asked) {
    // Presence and type are checked before get<double>(), which would throw on text.
    const auto lat = record.find("latitude");
    const auto lng = record.find("longitude");
    if (lat == record.end() || lng == record.end() || !lat->is_number() || !lng->is_number() ||
        !usablePoint(lat->get<double>(), lng->get<double>()))
        return std::nullopt;
    const QString spelt = textAt(record, "postcode");
    return PostcodeCentre{std::move(area), lat->get<double>(), lng->get<double>(),
                          spelt.isEmpty() ? asked : spelt};
}

} // namespace

AddressFinder::AddressFinder(platform::ClockTimers* timers)
    : _timers(timers) {
    // Timers passed in are borrowed and have to outlive the finder. Without them the finder makes
    // its own on the system clock and owns them.
    if (!_timers) {
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
        _timers = _ownTimers.get();
    }
}

AddressFinder::~AddressFinder() = default;

const QRegularExpression& AddressFinder::ukPostcode() {
    // One or two letters, a digit, an optional letter or digit, then a digit and two letters, with
    // or without space between the halves. For "ab12cd" the optional part first takes the 2, then
    // gives it back so that "2cd" can match the second half.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z]{1,2}\\d[A-Z\\d]?\\s*\\d[A-Z]{2}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QCoro::Task<void> AddressFinder::wait(std::chrono::milliseconds delay) {
    // The wake-up outlives a finder that goes away meanwhile; the waiter then simply never resumes.
    auto wakeup = std::make_shared<platform::Wakeup>();
    // The callback holds its own reference to the wake-up and none to the finder, so it touches no
    // finder state when it fires.
    _timers->start(delay, [wakeup] { wakeup->wake(); });
    co_await wakeup->wait();
}

QCoro::Task<std::vector<AddressHit>> AddressFinder::search(QString text) {
    const QString q = text.trimmed();
    std::vector<AddressHit> hits;
    // Fewer than three characters after trimming give an empty list without a request.
    if (q.size() < 3)
        co_return hits;
    // The point, zoom and scale only make Photon favour places near there; matches further away
    // can still appear.
    const GeoQuery query{{QStringLiteral("q"), q},
                         {QStringLiteral("limit"), QStringLiteral("8")},
                         {QStringLiteral("lang"), QStringLiteral("en")},
                         {QStringLiteral("lat"), QStringLiteral("54.0")},
                         {QStringLiteral("lon"), QStringLiteral("-2.5")},
                         {QStringLiteral("zoom"), QStringLiteral("6")},
                         {QStringLiteral("location_bias_scale"), QStringLiteral("0.2")}};
    auto asking = photon(QStringLiteral("/api/"), query);
    const Json answer = co_await std::move(asking);
    const auto features = answer.is_object() ? answer.find("features") : answer.end();
    // An answer of another shape counts as no matches here, whereas reverse() throws on it.
    if (!answer.is_object() || features == answer.end() || !features->is_array())
        co_return hits;
    QSet<QString> seen;
    for (const Json& feature : *features) {
        const Json* properties = mapAt(feature, "properties");
        const Json* geometry = mapAt(feature, "geometry");
        if (!properties || !geometry)
            continue;
        const std::optional<std::pair<double, double>> point = pointOf(*geometry);
        if (!point)
            continue;
        const QString type = textAt(*properties, "type");
        // Areas of this size are no use as an address. They are dropped after the service has
        // applied its limit, so the list can end up shorter than eight.
        if (type == u"country" || type == u"state" || type == u"county")
            continue;
        std::optional<AddressHit> hit = hitOf(*properties, point->first, point->second);
        if (!hit)
            continue;
        // Hits that would read the same in a list are merged; the first one wins, which keeps the
        // service's order.
        const QString key = hit->title + u'|' + hit->subtitle;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        hits.push_back(std::move(*hit));
        if (hits.size() == searchLimit)
            break;
    }
    co_return hits;
}

QCoro::Task<Json> AddressFinder::photon(QString path, GeoQuery query) {
    auto request =
        osmRequest(geoEndpoint(geoServices().photon, path.toUtf8(), encodeQuery(query)), timeouts.photon);
    auto sent = client.send(std::move(request));
    const platform::http::ClientResponse response = co_await std::move(sent);
    if (response.status != 200)
        throw platform::UserError(QStringLiteral("The address search answered %1.").arg(response.status));
    co_return decoded(response.body);
}

QCoro::Task<std::vector<AddressHit>> AddressFinder::reverse(double lat, double lng) {
    // The radius is in kilometres, so this asks for places within 150 m of the point.
    const GeoQuery query{{QStringLiteral("lat"), six(lat)},
                         {QStringLiteral("lon"), six(lng)},
                         {QStringLiteral("limit"), QStringLiteral("50")},
                         {QStringLiteral("radius"), QStringLiteral("0.15")},
                         {QStringLiteral("lang"), QStringLiteral("en")}};
    auto asking = photon(QStringLiteral("/reverse"), query);
    const Json answer = co_await std::move(asking);
    const auto features = answer.is_object() ? answer.find("features") : answer.end();
    // Throwing sets a broken answer apart from an empty one. placesNear logs it and goes on to its
    // next source.
    if (!answer.is_object() || features == answer.end() || !features->is_array())
        throw platform::UserError(QStringLiteral("The address search answered something else."));
    std::vector<AddressHit> hits;
    QSet<QString> seen;
    for (const Json& feature : *features) {
        const Json* properties = mapAt(feature, "properties");
        const Json* geometry = mapAt(feature, "geometry");
        if (!properties || !geometry)
            continue;
        // Place entries such as suburbs and villages are not addresses; only those that stand for
        // a house are kept.
        if (textAt(*properties, "osm_key") == u"place" && textAt(*properties, "type") != u"house")
            continue;
        const std::optional<std::pair<double, double>> point = pointOf(*geometry);
        if (!point)
            continue;
        std::optional<AddressHit> hit = hitOf(*properties, point->first, point->second);
        if (!hit)
            continue;
        // A street is often mapped in several pieces whose subtitles may differ, so its title
        // alone decides. Other hits need title and subtitle to be equal.
        const QString key = hit->kind == u"street" ? QStringLiteral("street|") + hit->title
                                                   : hit->title + u'|' + hit->subtitle;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        hits.push_back(std::move(*hit));
        if (hits.size() == reverseLimit)
            break;
    }
    co_return hits;
}

QCoro::Task<std::optional<PostcodeCentre>> AddressFinder::findPostcode(QString text) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString postcode = text.trimmed();
    // Runs of white space become one space, so "ab1   2cd" is looked up as "ab1 2cd".
    postcode.replace(spaces, QStringLiteral(" "));
    if (postcode.isEmpty())
        co_return std::nullopt;
    // The shape alone picks the service. A postcode of UK shape that the UK service does not know
    // gives none and is not tried on Nominatim.
    if (ukPostcode().match(postcode).hasMatch()) {
        auto uk = ukPostcodeCentre(postcode);
        std::optional<PostcodeCentre> centre = co_await std::move(uk);
        co_return centre;
    }
    auto other = nominatimPostcode(postcode);
    std::optional<PostcodeCentre> centre = co_await std::move(other);
    co_return centre;
}

QCoro::Task<std::optional<PostcodeCentre>> AddressFinder::ukPostcodeCentre(QString postcode) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // The service is asked without spaces and in upper case: "ab1 2cd" becomes "AB12CD". The
    // spaced form is kept in given for the result.
    QString compact = postcode.toUpper();
    compact.remove(spaces);
    platform::http::ClientRequest request;
    request.url = geoEndpoint(geoServices().postcodes, "/postcodes/" + QUrl::toPercentEncoding(compact));
    request.timeout = timeouts.postcodes;
    request.maxBodyBytes = maxBodyBytes;
    auto sent = client.send(std::move(request));
    const platform::http::ClientResponse response = co_await std::move(sent);
    const QString given = postcode.trimmed().toUpper();
    // Decoded before the status is looked at, because the body of a 404 can still hold a usable
    // record.
    const Json answer = decoded(response.body);
    if (response.status == 404) {
        // A terminated postcode still has its centre, but no district.
        const Json* terminated = mapAt(answer, "terminated");
        co_return terminated ? centreOf(*terminated, QString(), given) : std::nullopt;
    }
    if (response.status != 200)
        throw platform::UserError(QStringLiteral("The postcode search answered %1.").arg(response.status));
    const Json* result = mapAt(answer, "result");
    // A 200 without a result map, or with an unusable point in it, gives none rather than an
    // error.
    co_return result ? centreOf(*result, textAt(*result, "admin_district"), given) : std::nullopt;
}

QCoro::Task<std::optional<PostcodeCentre>> AddressFinder::nominatimPostcode(QString postcode) {
    auto asked = nominatim(QStringLiteral("search"), {{QStringLiteral("limit"), QStringLiteral("1")},
                                                      {QStringLiteral("postalcode"), postcode}});
    const Json answer = co_await std::move(asked);
    // Nominatim answers a search with an array, which is empty when nothing matches; that is an
    // ordinary "not found".
    if (!answer.is_array() || answer.empty() || !answer[0].is_object())
        co_return std::nullopt;
    const Json& entry = answer[0];
    const std::optional<double> lat = entry.contains("lat") ? coordinateOf(entry["lat"]) : std::nullopt;
    const std::optional<double> lng = entry.contains("lon") ? coordinateOf(entry["lon"]) : std::nullopt;
    if (!lat || !lng || !usablePoint(*lat, *lng))
        co_return std::nullopt;
    const Json* address = mapAt(entry, "address");
    // Gives parts an object to refer to when the entry has no address. The area then stays empty
    // and the postcode falls back to the one asked for.
    const Json none = Json::object();
    const Json& parts = address ? *address : none;
    // From the larger kind of settlement to the smaller, so a city is named ahead of a village in
    // the same record.
    const QString area = firstText(parts, {"city", "town", "village", "hamlet", "municipality"});
    const QString spelt = textAt(parts, "postcode");
    co_return PostcodeCentre{area, *lat, *lng, spelt.isEmpty() ? postcode : spelt};
}

QCoro::Task<Json> AddressFinder::nominatim(QString path, GeoQuery query) {
    // Every Nominatim call needs these two: jsonv2 for the answer's format and addressdetails for
    // the address map that the callers read. The caller's own pairs follow them.
    GeoQuery all{{QStringLiteral("format"), QStringLiteral("jsonv2")},
                 {QStringLiteral("addressdetails"), QStringLiteral("1")}};
    all += query;
    auto request = osmRequest(
        geoEndpoint(mapServices().nominatim, "/" + QUrl::toPercentEncoding(path), encodeQuery(all)),
        timeouts.nominatim);
    auto sent = client.send(std::move(request));
    const platform::http::ClientResponse response = co_await std::move(sent);
    if (response.status != 200)
        throw platform::UserError(QStringLiteral("The map search answered %1.").arg(response.status));
    co_return decoded(response.body);
}

QCoro::Task<Json> AddressFinder::overpassOnce(QString query) {
    auto request = osmRequest(geoEndpoint(geoServices().overpass, "/api/interpreter"), timeouts.overpass);
    request.method = "POST";
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    // The settings have to stand at the front of the query: JSON output, and eight seconds for the
    // server's own work. That limit is separate from the request's timeout.
    request.body = platform::http::formEncode(
        {{QStringLiteral("data"), QStringLiteral("[out:json][timeout:8];") + query}});
    auto sent = client.send(std::move(request));
    const platform::http::ClientResponse response = co_await std::move(sent);
    if (response.status != 200)
        throw platform::UserError(QStringLiteral("The street search answered %1.").arg(response.status));
    Json answer = decoded(response.body);
    // An empty elements array passes and means that nothing is there. Anything without such an
    // array is an error, so that overpass() tries again.
    if (!answer.is_object() || !answer.contains("elements") || !answer["elements"].is_array())
        throw platform::UserError(QStringLiteral("The street search answered something else."));
    Json elements = std::move(answer["elements"]);
    co_return elements;
}

QCoro::Task<Json> AddressFinder::overpass(QString query) {
    try {
        auto first = overpassOnce(query);
        Json elements = co_await std::move(first);
        co_return elements;
    } catch (const std::exception& error) {
        qCDebug(lcAddress) << "street search failed once:" << error.what();
    }
    // The pause stands after the handler because co_await is not allowed inside a catch block. A
    // successful first try has already returned by now.
    auto paced = wait(pace);
    co_await std::move(paced);
    // There is no third try: an error from this one reaches the caller.
    auto second = overpassOnce(query);
    Json elements = co_await std::move(second);
    co_return elements;
}

QCoro::Task<std::vector<AddressHit>> AddressFinder::placesNear(PostcodeCentre pc) {
    const AddressHit centre = centreHit(pc);
    const QString where = whereOf(pc);

    std::vector<AddressHit> near;
    // A failure here is only logged. It leaves near empty, just as an answer without addresses
    // does, and both lead on to the street search.
    try {
        auto around = reverse(pc.lat, pc.lng);
        near = co_await std::move(around);
    } catch (const std::exception& error) {
        qCDebug(lcAddress) << "reverse look-up of a postcode failed:" << error.what();
    }
    if (!near.empty()) {
        const QString ours = squeezedUpper(pc.postcode);
        // Addresses with the searched postcode come first, then other addresses, then streets. A
        // street, an address with another postcode and one with ours rank 2, 1 and 0, so their
        // order is reversed. The stable sort keeps the service's order within a rank.
        const auto rank = [&ours](const AddressHit& hit) {
            if (hit.kind == u"street")
                return 2;
            return squeezedUpper(hit.subtitle).endsWith(ours) ? 0 : 1;
        };
        std::stable_sort(near.begin(), near.end(),
                         [&rank](const AddressHit& a, const AddressHit& b) { return rank(a) < rank(b); });
        // The centre closes the list here as it does at the end, so the result has at least one
        // entry even when every source fails.
        near.push_back(centre);
        co_return near;
    }

    const auto streetHit = [&where](const StreetPoint& street) {
        return AddressHit{QStringLiteral("street"),
                          {street.name + QStringLiteral(", ") + where, street.lat, street.lng},
                          where,
                          street.name};
    };
    std::vector<AddressHit> hits;
    // Tells an empty answer from none: when Overpass answers that nothing is there, Nominatim is
    // not asked as well.
    bool answered = false;
    // A postcode that overpassSafe turns down skips Overpass and goes straight to streetsAround.
    if (overpassSafe(pc.postcode)) {
        try {
            auto asked = overpass(housesQuery(pc) + streetsQuery(pc.lat, pc.lng));
            const Json elements = co_await std::move(asked);
            hits = housesFrom(elements, pc);
            for (const StreetPoint& street : streetsFrom(elements, pc.lat, pc.lng))
                hits.push_back(streetHit(street));
            answered = true;
        } catch (const std::exception& error) {
            qCDebug(lcAddress) << "street search failed:" << error.what();
        }
    }
    if (!answered) {
        try {
            auto around = streetsAround(pc.lat, pc.lng);
            const std::vector<StreetPoint> streets = co_await std::move(around);
            for (const StreetPoint& street : streets)
                hits.push_back(streetHit(street));
        } catch (const std::exception& error) {
            qCDebug(lcAddress) << "streets around a postcode failed:" << error.what();
        }
    }
    hits.push_back(centre);
    co_return hits;
}

QCoro::Task<std::vector<StreetPoint>> AddressFinder::streetsAround(double lat, double lng) {
    // Degrees of longitude shrink with the cosine of the latitude, so the step grows to stay at 70
    // m: at 60 degrees the cosine is 0.5 and the step doubles to about 0.00126. The lower bound
    // avoids a division by zero at the poles.
    const double eastWest = streetStep / std::max(std::cos(lat * degree), 1e-9);
    // The centre comes first, then 70 m to the north, east, south and west.
    const std::pair<double, double> points[] = {{lat, lng},
                                                {lat + streetStep, lng},
                                                {lat, lng + eastWest},
                                                {lat - streetStep, lng},
                                                {lat, lng - eastWest}};
    std::vector<StreetPoint> streets;
    QSet<QString> seen;
    bool first = true;
    for (const auto& [pointLat, pointLng] : points) {
        // Requests go out one after another with a pause before each but the first, so the service
        // is not hit by a burst.
        if (!first) {
            auto paced = wait(pace);
            co_await std::move(paced);
        }
        Json answer;
        try {
            // Zoom 17 asks for detail down to the street, so the name is read from the road keys
            // and no house is expected.
            auto asked =
                nominatim(QStringLiteral("reverse"), {{QStringLiteral("lat"), shortest(pointLat)},
                                                      {QStringLiteral("lon"), shortest(pointLng)},
                                                      {QStringLiteral("zoom"), QStringLiteral("17")}});
            answer = co_await std::move(asked);
        } catch (const std::exception& error) {
            qCDebug(lcAddress) << "street look-up failed:" << error.what();
            // If the centre itself fails, the service is taken to be out of reach and the other
            // four points are not tried. A later failure skips only its own point.
            if (first)
                co_return streets;
            continue;
        }
        first = false;
        const Json* address = mapAt(answer, "address");
        const QString name = address ? firstText(*address, {"road", "pedestrian", "square"}) : QString();
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            // The street gets the coordinates of the probed point, not its own. A street met from
            // several points keeps the first, so the centre takes precedence.
            streets.push_back(StreetPoint{pointLat, pointLng, name});
        }
    }
    co_return streets;
}

} // namespace harlune::ui
