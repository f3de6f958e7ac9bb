/*
 * Answers geocoding, postcode and Overpass requests from the in-memory Fixture, building for each
 * service the JSON shape its clients expect. A public function reads its query parameters, rejects
 * bad input with that service's own error body, collects matching fixture records, orders them
 * where ranking matters and converts them to JSON. Text searches for Photon and Nominatim share
 * matchScore, so both rank a given feature alike, while reverse lookups go by distance in metres.
 * The Fixture is only read and no request leaves state behind, so the same request gives the same
 * answer as long as the fixture is unchanged.
 */
#include "tools/standins/geo/geo_services.h"

#include "tools/standins/geo/overpass_ql.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace geo_standin {

namespace {

using platform::http::Response;

const char* const kLicence = "Data © OpenStreetMap contributors, ODbL 1.0. http://osm.org/copyright";

// JSON fields here take UTF-8 std::string, so QString values are converted through this before
// being stored.
std::string utf8(const QString& text) {
    return platform::toStdString(text);
}

// A missing key yields an empty string, so callers can't tell an absent parameter from an empty
// one and treat both as not given.
QString param(const QUrlQuery& query, const char* key) {
    return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

std::optional<double> numberParam(const QUrlQuery& query, const char* key) {
    bool ok = false;
    const double value = param(query, key).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Out-of-range numbers are clamped, while text that isn't an int takes the fallback. With Photon
// search's limit (fallback 15, range 1 to 50), "500" gives 50, "0" gives 1 and "abc" or nothing
// gives 15.
int intParam(const QUrlQuery& query, const char* key, int fallback, int low, int high) {
    bool ok = false;
    const int value = param(query, key).trimmed().toInt(&ok);
    return ok ? std::clamp(value, low, high) : fallback;
}

// Lower-cases the text and splits it at anything that is neither a letter nor a digit in any
// script, so "St. Mary-Hill" becomes "st", "mary", "hill".
QStringList wordsOf(const QString& text) {
    static const QRegularExpression split(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return text.toLower().split(split, Qt::SkipEmptyParts);
}

// Brings postcodes to one form for comparison: "ab1 2cd" and "AB12CD" both become "AB12CD". Both
// sides of a comparison must pass through it, since fixture postcodes may contain a space.
QString compactPostcode(const QString& text) {
    QString compact = text.toUpper();
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    return compact;
}

// True when each token is the start of some word, so "hig str" matches "high", "street". Order is
// ignored and one word may satisfy several tokens. An empty token list matches everything, which
// is why matchScore turns it away first.
bool allTokensIn(const QStringList& tokens, const QStringList& words) {
    return std::all_of(tokens.begin(), tokens.end(), [&](const QString& token) {
        return std::any_of(words.begin(), words.end(),
                           [&](const QString& word) { return word.startsWith(token); });
    });
}

// Features without a city tag of their own are taken to lie in the fixture area's city.
QString cityOf(const Feature& feature, const Fixture& fixture) {
    const QString city = feature.tag("addr:city");
    return city.isEmpty() ? fixture.area.city : city;
}

// A street is given the fixture's main postcode whatever its tags say. Other features report only
// their own tag, and an empty result is later dropped by putIf.
QString postcodeOf(const Feature& feature, const Fixture& fixture) {
    if (feature.kind == Feature::Kind::street)
        return fixture.mainPostcode();
    return feature.tag("addr:postcode");
}

// Name, or number and street: what a person would call the feature.
QString titleOf(const Feature& feature) {
    if (feature.place)
        return feature.place->name;
    const QString name = feature.tag("name").trimmed();
    if (!name.isEmpty())
        return name;
    // Trimming covers a missing half: without a number the join gives " High Street", and with
    // neither tag it gives a lone space that becomes an empty title.
    return QStringList{feature.tag("addr:housenumber"), feature.tag("addr:street")}.join(u' ').trimmed();
}

// The first business key the feature has, with its value.
std::pair<QString, QString> businessCategory(const Feature& feature) {
    for (const char* key : businessKeys()) {
        if (const QString value = feature.tag(key); !value.isEmpty())
            return {QString::fromLatin1(key), value};
    }
    return {QStringLiteral("shop"), QStringLiteral("yes")};
}

// OSM key and value of a feature as both services report them.
std::pair<QString, QString> categoryOf(const Feature& feature) {
    // Kind::place requires feature.place to be set, because it is dereferenced here unchecked.
    // Houses leave the switch and are told apart below by their OSM type.
    switch (feature.kind) {
    case Feature::Kind::business:
        return businessCategory(feature);
    case Feature::Kind::street:
        return {QStringLiteral("highway"), feature.tag("highway")};
    case Feature::Kind::place:
        return {feature.place->key, feature.place->value};
    case Feature::Kind::house:
        break;
    }
    // A house drawn as a way is described by its building tag; one held as any other type is
    // reported as place=house.
    if (feature.osmType == u'W')
        return {QStringLiteral("building"), feature.tag("building")};
    return {QStringLiteral("place"), QStringLiteral("house")};
}

// Leaves the key out altogether when the value is empty, so clients see an absent field and not an
// empty string.
void putIf(Json& object, const char* key, const QString& value) {
    if (!value.isEmpty())
        object[key] = utf8(value);
}

std::vector<Point> pointsOf(const Feature& feature) {
    return feature.way ? feature.way->points : std::vector<Point>{feature.point};
}

struct Bounds {
    double minLat, maxLat, minLon, maxLon;
};

// Needs at least one point, since front() on an empty vector is undefined; a feature without a way
// always supplies its single point.
Bounds boundsOf(const Feature& feature) {
    const std::vector<Point> points = pointsOf(feature);
    Bounds b{points.front().lat, points.front().lat, points.front().lon, points.front().lon};
    for (const Point& p : points) {
        b.minLat = std::min(b.minLat, p.lat);
        b.maxLat = std::max(b.maxLat, p.lat);
        b.minLon = std::min(b.minLon, p.lon);
        b.maxLon = std::max(b.maxLon, p.lon);
    }
    // A single point would give a box of zero size, so it is widened by 0.0001 degrees each way:
    // latitude 51.5 becomes 51.4999 to 51.5001. Ways with several points keep their exact extent.
    if (points.size() == 1)
        b = {b.minLat - 0.0001, b.maxLat + 0.0001, b.minLon - 0.0001, b.maxLon + 0.0001};
    return b;
}

// ---- Photon ----

Json photonProperties(const Feature& feature, const Fixture& fixture) {
    const Area& area = fixture.area;
    const auto [key, value] = categoryOf(feature);
    Json properties = Json::object();
    properties["osm_type"] = utf8(QString(feature.osmType));
    properties["osm_id"] = feature.id;
    properties["osm_key"] = utf8(key);
    properties["osm_value"] = utf8(value);
    // Places list only the levels above them: a city gets county, state and country, a county gets
    // state and country, a state gets country alone. The early return keeps the street and
    // postcode fields below out of place answers.
    if (feature.place) {
        const QString type = feature.place->type;
        properties["type"] = utf8(type);
        properties["name"] = utf8(feature.place->name);
        if (type == u"city")
            putIf(properties, "county", area.county);
        if (type == u"city" || type == u"county")
            putIf(properties, "state", area.state);
        if (type != u"country")
            putIf(properties, "country", area.country);
        putIf(properties, "countrycode", area.countryCode.toUpper());
        return properties;
    }
    // Businesses are typed "house" as well; what they are shows in osm_key and osm_value.
    properties["type"] = feature.kind == Feature::Kind::street ? "street" : "house";
    putIf(properties, "name", feature.tag("name"));
    putIf(properties, "housenumber", feature.tag("addr:housenumber"));
    putIf(properties, "street", feature.tag("addr:street"));
    putIf(properties, "postcode", postcodeOf(feature, fixture));
    putIf(properties, "district", area.district);
    putIf(properties, "city", cityOf(feature, fixture));
    putIf(properties, "county", area.county);
    putIf(properties, "state", area.state);
    putIf(properties, "country", area.country);
    putIf(properties, "countrycode", area.countryCode.toUpper());
    if (feature.kind == Feature::Kind::street) {
        const Bounds b = boundsOf(feature);
        // The order is west, north, east, south, as numbers. Nominatim's boundingbox is built from
        // the same Bounds but in another order and as strings, so the two must not be swapped.
        properties["extent"] = Json::array({b.minLon, b.maxLat, b.maxLon, b.minLat});
    }
    return properties;
}

// The position comes from the caller because it differs by request: search passes the feature's
// own point, reverse passes the point returned by pointNear.
Json photonFeature(const Feature& feature, const Fixture& fixture, Point at) {
    Json geometry = Json::object();
    geometry["type"] = "Point";
    // GeoJSON puts longitude before latitude.
    geometry["coordinates"] = Json::array({at.lon, at.lat});
    Json entry = Json::object();
    entry["type"] = "Feature";
    entry["geometry"] = std::move(geometry);
    entry["properties"] = photonProperties(feature, fixture);
    return entry;
}

Json featureCollection(Json features) {
    Json answer = Json::object();
    answer["type"] = "FeatureCollection";
    answer["features"] = std::move(features);
    return answer;
}

Response photonError(const char* message) {
    Json body = Json::object();
    body["message"] = message;
    return Response::json(body, 400);
}

// ---- Nominatim ----

enum class NominatimFormat { json, jsonv2 };

// An absent format gives nullopt just like an unsupported one, so both Nominatim handlers answer
// 400 unless the client names json or jsonv2.
std::optional<NominatimFormat> formatOf(const QUrlQuery& query) {
    const QString format = param(query, "format");
    if (format == u"jsonv2")
        return NominatimFormat::jsonv2;
    if (format == u"json")
        return NominatimFormat::json;
    return std::nullopt;
}

// Nests code and message under "error", unlike photonError, which puts "message" at the top level.
// Clients of each service parse their own shape.
Response nominatimError(const QString& message) {
    Json error = Json::object();
    error["code"] = 400;
    error["message"] = utf8(message);
    Json body = Json::object();
    body["error"] = std::move(error);
    return Response::json(body, 400);
}

// Nominatim sends coordinates as strings, here with a fixed seven decimals: 51.5 becomes
// "51.5000000".
QString fixed7(double value) {
    return QString::number(value, 'f', 7);
}

// Picks the address key that will hold the street's name. Highway values other than these two,
// such as "residential", use "road".
const char* roadKeyOf(const QString& highway) {
    if (highway == u"pedestrian")
        return "pedestrian";
    if (highway == u"footway")
        return "footway";
    return "road";
}

// One entry of a Nominatim answer: the common fields, then the ones the caller passes in.
struct NominatimEntry {
    qint64 placeId = 0;
    QString osmType; // empty for postcode entries, which have no OSM object
    qint64 osmId = 0;
    Point point;
    QString category, type, addressType, name;
    int placeRank = 30;
    double importance = 0.00001;
    Json address = Json::object();
    QStringList displayParts;
    Bounds bounds{};

    Json toJson(NominatimFormat format, bool details) const {
        Json entry = Json::object();
        entry["place_id"] = placeId;
        entry["licence"] = kLicence;
        if (!osmType.isEmpty()) {
            entry["osm_type"] = utf8(osmType);
            entry["osm_id"] = osmId;
        }
        entry["lat"] = utf8(fixed7(point.lat));
        entry["lon"] = utf8(fixed7(point.lon));
        // The same value goes out under a name that depends on the format: "category" for jsonv2,
        // "class" for json.
        entry[format == NominatimFormat::jsonv2 ? "category" : "class"] = utf8(category);
        entry["type"] = utf8(type);
        entry["place_rank"] = placeRank;
        entry["importance"] = importance;
        entry["addresstype"] = utf8(addressType);
        entry["name"] = utf8(name);
        // Blank parts are dropped here so the code that fills displayParts needn't test each one:
        // "", "12", "High Street" becomes "12, High Street" with no leading comma.
        QStringList parts;
        for (const QString& part : displayParts) {
            if (!part.isEmpty())
                parts << part;
        }
        entry["display_name"] = utf8(parts.join(QStringLiteral(", ")));
        // The address is built for every entry and only its output is optional, because
        // countryAllowed reads country_code from it even when the client didn't ask for details.
        if (details)
            entry["address"] = address;
        entry["boundingbox"] = Json::array({utf8(fixed7(bounds.minLat)), utf8(fixed7(bounds.maxLat)),
                                            utf8(fixed7(bounds.minLon)), utf8(fixed7(bounds.maxLon))});
        return entry;
    }
};

// OSM ids are unique only within a type, so the last digit carries the type: node 57 gives 571,
// way 57 gives 572 and any other type 573.
qint64 placeIdOf(QChar osmType, qint64 id) {
    return id * 10 + (osmType == u'N' ? 1 : osmType == u'W' ? 2 : 3);
}

// Fills one entry from a feature, with places finished early and streets, businesses and houses
// sharing the address code below. The order of the pushes into displayParts is the order of
// display_name, most specific part first.
NominatimEntry entryOf(const Feature& feature, const Fixture& fixture, Point at) {
    const Area& area = fixture.area;
    NominatimEntry entry;
    entry.placeId = placeIdOf(feature.osmType, feature.id);
    entry.osmType = feature.osmType == u'N'   ? QStringLiteral("node")
                    : feature.osmType == u'W' ? QStringLiteral("way")
                                              : QStringLiteral("relation");
    entry.osmId = feature.id;
    entry.point = at;
    std::tie(entry.category, entry.type) = categoryOf(feature);
    entry.bounds = boundsOf(feature);
    Json& address = entry.address;
    if (feature.place) {
        const QString type = feature.place->type;
        entry.name = feature.place->name;
        entry.addressType = type;
        entry.placeRank = type == u"city" ? 16 : type == u"county" ? 12 : type == u"state" ? 8 : 4;
        entry.importance = type == u"city" ? 0.7 : 0.8;
        // The place's own name is filed under its type, so a city appears as address.city. The
        // wider levels are then added around it.
        address[utf8(type).c_str()] = utf8(entry.name);
        entry.displayParts << entry.name;
        if (type == u"city" || type == u"county") {
            putIf(address, "state", area.state);
            entry.displayParts << area.state;
        }
        if (type != u"country") {
            putIf(address, "country", area.country);
            entry.displayParts << area.country;
        }
        putIf(address, "country_code", area.countryCode.toLower());
        return entry;
    }
    entry.name = feature.tag("name");
    // The road has three sources: a street uses its own name and highway kind, an element with
    // addr:street uses that tag under "road", and anything else borrows from the nearest street.
    // If none is found within the limit, road stays empty and putIf omits it.
    QString roadKey = QStringLiteral("road");
    QString road = feature.tag("addr:street");
    if (feature.kind == Feature::Kind::street) {
        entry.addressType = QStringLiteral("road");
        entry.placeRank = 26;
        entry.importance = 0.05;
        roadKey = QString::fromLatin1(roadKeyOf(feature.tag("highway")));
        road = entry.name;
    } else if (road.isEmpty()) {
        // Like the real service, an element without a street of its own takes the nearest one.
        if (const Feature* street = fixture.nearestStreet(feature.point, 100)) {
            road = street->tag("name");
            roadKey = QString::fromLatin1(roadKeyOf(street->tag("highway")));
        }
    }
    if (feature.kind == Feature::Kind::business) {
        // The category of a business is its OSM key, so a feature tagged shop=bakery has address
        // type "shop" and its name under address.shop.
        entry.addressType = entry.category;
        address[utf8(entry.category).c_str()] = utf8(entry.name);
    } else if (feature.kind == Feature::Kind::house) {
        entry.addressType = feature.osmType == u'W' ? QStringLiteral("building") : QStringLiteral("place");
        if (!entry.name.isEmpty())
            address["building"] = utf8(entry.name);
    }
    const QString number =
        feature.kind == Feature::Kind::street ? QString() : feature.tag("addr:housenumber");
    putIf(address, "house_number", number);
    putIf(address, utf8(roadKey).c_str(), road);
    putIf(address, "suburb", area.district);
    putIf(address, "city", cityOf(feature, fixture));
    putIf(address, "state", area.state);
    putIf(address, "postcode", postcodeOf(feature, fixture));
    putIf(address, "country", area.country);
    putIf(address, "country_code", area.countryCode.toLower());
    // A street's name was already copied into road, so pushing both would show it twice in
    // display_name.
    if (feature.kind != Feature::Kind::street)
        entry.displayParts << entry.name << number << road;
    else
        entry.displayParts << road;
    entry.displayParts << area.district << cityOf(feature, fixture) << area.state
                       << postcodeOf(feature, fixture) << area.country;
    return entry;
}

// Builds an entry that stands for no OSM object: osmType stays empty, which makes toJson leave out
// osm_type and osm_id. The box reaches 0.001 degrees to each side of the point.
NominatimEntry postcodeEntry(const QString& postcode, Point point, const QString& city, const QString& state,
                             const QString& country, const QString& countryCode, qint64 index) {
    NominatimEntry entry;
    entry.placeId = 900000 + index;
    entry.point = point;
    entry.category = QStringLiteral("place");
    entry.type = QStringLiteral("postcode");
    entry.addressType = QStringLiteral("postcode");
    entry.name = postcode;
    entry.placeRank = 21;
    entry.importance = 0.1;
    entry.bounds = {point.lat - 0.001, point.lat + 0.001, point.lon - 0.001, point.lon + 0.001};
    putIf(entry.address, "city", city);
    putIf(entry.address, "state", state);
    putIf(entry.address, "postcode", postcode);
    putIf(entry.address, "country", country);
    putIf(entry.address, "country_code", countryCode.toLower());
    entry.displayParts << postcode << city << state << country;
    return entry;
}

// The index runs on from the local list into the foreign one, so place ids don't repeat between
// them: two local and one foreign postcode get 900001, 900002 and 900003. The entries are fresh
// copies, which lets callers move them out.
std::vector<NominatimEntry> postcodeEntries(const Fixture& fixture) {
    std::vector<NominatimEntry> entries;
    qint64 index = 0;
    for (const Postcode& postcode : fixture.postcodes)
        entries.push_back(postcodeEntry(postcode.postcode, postcode.point, fixture.area.city,
                                        fixture.area.state, fixture.area.country, fixture.area.countryCode,
                                        ++index));
    for (const ForeignPostcode& postcode : fixture.foreign)
        entries.push_back(postcodeEntry(postcode.postcode, postcode.point, postcode.city, postcode.state,
                                        postcode.country, postcode.countryCode, ++index));
    return entries;
}

// An empty list allows every country. The comparison is case-sensitive and works because the
// entry's code is stored in lower case and nominatimSearch lower-cases the requested ones.
bool countryAllowed(const NominatimEntry& entry, const QStringList& countries) {
    return countries.isEmpty() ||
           countries.contains(platform::stringOf(entry.address.value("country_code", Json())));
}

// ---- postcodes ----

bool looksLikePostcode(const QString& compact) {
    // Expects the output of compactPostcode, as spaces and lower case don't match. "AB12CD" passes
    // as AB, 1, 2, CD with the optional character unused, while "AB1" fails. It checks the form
    // only, not whether the postcode exists.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z]{1,2}\\d[A-Z\\d]?\\d[A-Z]{2}$"));
    return pattern.match(compact).hasMatch();
}

// Builds just the body, so callers must also pass 404 as the HTTP status. Returning Json and not a
// Response lets postcodeLookup add the "terminated" block first.
Json postcodeFailure(const char* message) {
    Json body = Json::object();
    body["status"] = 404;
    body["error"] = message;
    return body;
}

Json terminatedJson(const TerminatedPostcode& postcode) {
    Json result = Json::object();
    result["postcode"] = utf8(postcode.postcode);
    result["year_terminated"] = postcode.yearTerminated;
    result["month_terminated"] = postcode.monthTerminated;
    result["longitude"] = postcode.point.lon;
    result["latitude"] = postcode.point.lat;
    return result;
}

// The pointer refers into the fixture's own list and is valid only while that list is unchanged;
// nullptr means there is no such terminated postcode.
const TerminatedPostcode* terminatedOf(const Fixture& fixture, const QString& compact) {
    for (const TerminatedPostcode& postcode : fixture.terminated) {
        if (compactPostcode(postcode.postcode) == compact)
            return &postcode;
    }
    return nullptr;
}

} // namespace

// Commas and runs of whitespace count as one separator, so "12,  High Street" gives the tokens
// "12", "high", "street" and the whole "12 high street". That lets differently punctuated input
// equal a title put through the same function.
TextQuery TextQuery::of(const QString& text) {
    static const QRegularExpression split(QStringLiteral("[\\s,]+"));
    TextQuery query;
    query.tokens = text.toLower().split(split, Qt::SkipEmptyParts);
    query.whole = query.tokens.join(u' ');
    return query;
}

// Scores 3 when the query equals the title, 2 when the feature's own words cover it, 1 when
// district, city or postcode words are needed too, and 0 for no match. For an unnamed house at 12
// High Street, "12 high street" scores 3, "high 12" scores 2, and "12 high" plus the city's name
// scores 1.
int matchScore(const Feature& feature, const Fixture& fixture, const TextQuery& query) {
    if (query.tokens.isEmpty())
        return 0;
    QStringList own, context;
    if (feature.place) {
        own = wordsOf(feature.place->name);
    } else {
        own = wordsOf(feature.tag("name")) + wordsOf(feature.tag("addr:housenumber")) +
              wordsOf(feature.tag("addr:street"));
        const QString postcode = postcodeOf(feature, fixture);
        // The postcode is added both split and compact, so "AB1 2CD" yields "ab1", "2cd" and
        // "ab12cd", and a query matches with or without the space.
        context = wordsOf(postcode) + wordsOf(compactPostcode(postcode)) + wordsOf(fixture.area.district) +
                  wordsOf(cityOf(feature, fixture));
    }
    if (!allTokensIn(query.tokens, own + context))
        return 0;
    if (TextQuery::of(titleOf(feature)).whole == query.whole)
        return 3;
    return allTokensIn(query.tokens, own) ? 2 : 1;
}

Response photonSearch(const Fixture& fixture, const QUrlQuery& query) {
    const TextQuery text = TextQuery::of(param(query, "q"));
    if (text.tokens.isEmpty())
        return photonError("missing search term 'q': /?q=berlin");
    const int limit = intParam(query, "limit", 15, 1, 50);
    std::vector<std::pair<int, const Feature*>> hits;
    for (const Feature& feature : fixture.features) {
        if (const int score = matchScore(feature, fixture, text); score > 0)
            hits.emplace_back(score, &feature);
    }
    // The stable sort keeps fixture order among equal scores, which makes answers repeatable. The
    // limit is applied after it, so the best matches are the ones kept.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    Json features = Json::array();
    for (size_t i = 0; i < hits.size() && int(i) < limit; ++i)
        features.push_back(photonFeature(*hits[i].second, fixture, hits[i].second->point));
    return Response::json(featureCollection(std::move(features)));
}

Response photonReverse(const Fixture& fixture, const QUrlQuery& query) {
    const std::optional<double> lat = numberParam(query, "lat"), lon = numberParam(query, "lon");
    if (!lat || !lon)
        return photonError("missing search term 'lat' and/or 'lon': /?lat=51.5&lon=0.12");
    const Point from{*lat, *lon};
    // The radius arrives in kilometres and metresFrom works in metres: 0.2 becomes 200, and a
    // missing radius means 1000.
    const double radius = numberParam(query, "radius").value_or(1.0) * 1000;
    const int limit = intParam(query, "limit", 1, 1, 50);
    std::vector<std::pair<double, const Feature*>> near;
    for (const Feature& feature : fixture.features) {
        if (const double distance = feature.metresFrom(from); distance <= radius)
            near.emplace_back(distance, &feature);
    }
    // Nearest first, with fixture order deciding ties. As the default limit is 1, this order
    // usually decides the whole answer.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Json features = Json::array();
    for (size_t i = 0; i < near.size() && int(i) < limit; ++i)
        features.push_back(photonFeature(*near[i].second, fixture, near[i].second->pointNear(from)));
    return Response::json(featureCollection(std::move(features)));
}

Response nominatimSearch(const Fixture& fixture, const QUrlQuery& query) {
    const std::optional<NominatimFormat> format = formatOf(query);
    if (!format)
        return nominatimError(QStringLiteral("Parameter 'format' must be json or jsonv2 here."));
    const bool details = param(query, "addressdetails") == u"1";
    const QString q = param(query, "q").trimmed();
    QStringList structured;
    for (const char* key : {"amenity", "street", "city", "county", "state", "country"}) {
        if (const QString value = param(query, key).trimmed(); !value.isEmpty())
            structured << value;
    }
    const QString postalcode = param(query, "postalcode").trimmed();
    // Free text and structured fields exclude each other, so past these checks exactly one of the
    // two forms is present.
    if (!q.isEmpty() && (!structured.isEmpty() || !postalcode.isEmpty()))
        return nominatimError(
            QStringLiteral("Structured query parameters(amenity, street, city, county, state, "
                           "postalcode, country) cannot be used together with 'q' parameter."));
    if (q.isEmpty() && structured.isEmpty() && postalcode.isEmpty())
        return nominatimError(QStringLiteral("Nothing to search for."));
    const int limit = intParam(query, "limit", 10, 1, 40);
    QStringList countries = param(query, "countrycodes").toLower().split(u',', Qt::SkipEmptyParts);
    for (QString& country : countries)
        country = country.trimmed();

    std::vector<std::pair<int, NominatimEntry>> hits;
    // A postalcode settles the search by itself: only postcode entries equal to it in compact form
    // are returned, all with score 3, and the other structured fields are not consulted.
    if (!postalcode.isEmpty()) {
        for (NominatimEntry& entry : postcodeEntries(fixture)) {
            if (compactPostcode(entry.name) == compactPostcode(postalcode))
                hits.emplace_back(3, std::move(entry));
        }
    } else {
        // Structured values are joined in the order of the key list above, street before city, and
        // then matched like free text.
        const TextQuery text = TextQuery::of(q.isEmpty() ? structured.join(u' ') : q);
        for (NominatimEntry& entry : postcodeEntries(fixture)) {
            const QStringList words = wordsOf(entry.name) + wordsOf(compactPostcode(entry.name));
            // Reading entry.name beside std::move(entry) is fine: the move is only a cast until
            // emplace_back builds the pair, after the score has been computed. Postcodes are added
            // before features, so they come first among equal scores.
            if (allTokensIn(text.tokens, words))
                hits.emplace_back(TextQuery::of(entry.name).whole == text.whole ? 3 : 2, std::move(entry));
        }
        for (const Feature& feature : fixture.features) {
            if (const int score = matchScore(feature, fixture, text); score > 0)
                hits.emplace_back(score, entryOf(feature, fixture, feature.point));
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    Json answer = Json::array();
    for (const auto& [score, entry] : hits) {
        if (int(answer.size()) >= limit)
            break;
        // Filtering inside the loop means rejected entries don't use up the limit: with limit=1
        // and a first hit in another country, the next allowed hit is still returned.
        if (countryAllowed(entry, countries))
            answer.push_back(entry.toJson(*format, details));
    }
    return Response::json(answer);
}

Response nominatimReverse(const Fixture& fixture, const QUrlQuery& query) {
    const std::optional<NominatimFormat> format = formatOf(query);
    if (!format)
        return nominatimError(QStringLiteral("Parameter 'format' must be json or jsonv2 here."));
    const std::optional<double> lat = numberParam(query, "lat"), lon = numberParam(query, "lon");
    if (!lat || !lon)
        return nominatimError(QStringLiteral("Need coordinates or OSM object to lookup."));
    const Point from{*lat, *lon};
    const int zoom = intParam(query, "zoom", 18, 0, 18);
    const bool details = param(query, "addressdetails") == u"1";
    // Finds the closest accepted feature no farther than the given metres, or nullptr. Because of
    // <=, one exactly at the limit counts, and of two at equal distance the later in the fixture
    // wins.
    auto nearest = [&](auto accept, double metres) -> const Feature* {
        const Feature* best = nullptr;
        double bestDistance = metres;
        for (const Feature& feature : fixture.features) {
            if (!accept(feature))
                continue;
            if (const double distance = feature.metresFrom(from); distance <= bestDistance) {
                bestDistance = distance;
                best = &feature;
            }
        }
        return best;
    };
    const Feature* found = nullptr;
    // The zoom sets how fine the answer may be. At 18 a house or business within 50 metres is
    // tried first, then a street; 16 and 17 start with the street; below 16 only a city within
    // 5000 metres will do. A miss at 16 or above doesn't fall back to the city.
    if (zoom >= 18)
        found = nearest(
            [](const Feature& f) {
                return f.kind == Feature::Kind::house || f.kind == Feature::Kind::business;
            },
            50);
    if (!found && zoom >= 16)
        found = fixture.nearestStreet(from, 200);
    if (!found && zoom < 16)
        found = nearest([](const Feature& f) { return f.place && f.place->type == u"city"; }, 5000);
    // Finding nothing is a normal outcome, so this error is a plain string sent without the 400
    // used for bad parameters.
    if (!found) {
        Json body = Json::object();
        body["error"] = "Unable to geocode";
        return Response::json(body);
    }
    return Response::json(entryOf(*found, fixture, found->pointNear(from)).toJson(*format, details));
}

Response postcodeLookup(const Fixture& fixture, const QString& postcode) {
    const QString compact = compactPostcode(postcode);
    if (!looksLikePostcode(compact))
        return Response::json(postcodeFailure("Invalid postcode"), 404);
    for (const Postcode& known : fixture.postcodes) {
        if (compactPostcode(known.postcode) != compact)
            continue;
        // Relies on the fixture storing the postcode with its space: "AB1 2CD" gives outcode "AB1"
        // and incode "2CD". Without one, value(1) returns an empty string and doesn't fail.
        const QStringList halves = known.postcode.split(u' ');
        Json result = Json::object();
        result["postcode"] = utf8(known.postcode);
        result["quality"] = 1;
        // Rough grid references: nothing reads them, but the real answer has them.
        result["eastings"] =
            qRound(400000 + (known.point.lon + 2) * 111320 * std::cos(known.point.lat * M_PI / 180));
        // Works from about 111320 metres to a degree: latitude 51.5 gives -100000 + 2.5 * 111320 =
        // 178300. The eastings also need the cosine, because degrees of longitude shrink away from
        // the equator.
        result["northings"] = qRound(-100000 + (known.point.lat - 49) * 111320);
        result["country"] = utf8(known.country);
        result["longitude"] = known.point.lon;
        result["latitude"] = known.point.lat;
        result["region"] = utf8(known.region);
        result["admin_district"] = utf8(known.adminDistrict);
        result["admin_county"] = nullptr;
        result["admin_ward"] = utf8(known.adminWard);
        result["parish"] = nullptr;
        result["outcode"] = utf8(halves.value(0));
        result["incode"] = utf8(halves.value(1));
        Json body = Json::object();
        body["status"] = 200;
        body["result"] = std::move(result);
        return Response::json(body);
    }
    // A terminated postcode is still a 404 here, but the body then also carries its termination
    // date and position.
    Json body = postcodeFailure("Postcode not found");
    if (const TerminatedPostcode* terminated = terminatedOf(fixture, compact))
        body["terminated"] = terminatedJson(*terminated);
    return Response::json(body, 404);
}

// Consults only the terminated list, so a postcode found solely among the current ones gets the
// not-found answer.
Response terminatedPostcodeLookup(const Fixture& fixture, const QString& postcode) {
    const QString compact = compactPostcode(postcode);
    if (!looksLikePostcode(compact))
        return Response::json(postcodeFailure("Invalid postcode"), 404);
    if (const TerminatedPostcode* terminated = terminatedOf(fixture, compact)) {
        Json body = Json::object();
        body["status"] = 200;
        body["result"] = terminatedJson(*terminated);
        return Response::json(body);
    }
    return Response::json(postcodeFailure("Terminated postcode not found"), 404);
}

Response overpassAnswer(const Fixture& fixture, const QByteArray& body, const QString& getData) {
    QString data = getData;
    // The query from the URL wins; the body is read only when that is empty, either as a form
    // field starting with "data=" or as the bare query text.
    if (data.isEmpty() && !body.isEmpty()) {
        if (body.startsWith("data=")) {
            QByteArray form = body;
            // Forms encode a space as "+", which QUrlQuery leaves alone, so it is rewritten before
            // decoding. A real plus arrives as %2B and survives: "a+b%2Bc" becomes "a b+c".
            form.replace('+', "%20");
            data =
                QUrlQuery(QString::fromUtf8(form)).queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded);
        } else {
            data = QString::fromUtf8(body);
        }
    }
    // Errors go out as an HTML page with status 400, not as JSON. The message is escaped so that
    // characters such as "<" in it show as text and don't break the markup.
    auto failure = [](const QString& message) {
        const QString page =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n<html><head>"
                           "<title>OSM3S Response</title></head><body>\n<p><strong style=\"color:#FF0000\">"
                           "Error</strong>: line 1: parse error: %1 </p>\n</body></html>\n")
                .arg(message.toHtmlEscaped());
        return Response(400, page.toUtf8(), "text/html; charset=utf-8");
    };
    if (data.trimmed().isEmpty())
        return failure(QStringLiteral("No query given (send the form field \"data\")."));
    QString error;
    std::optional<QlQuery> parsed = parseQl(data, &error);
    if (!parsed)
        return failure(error);
    // The answer below is built only as JSON, so a query that parses but doesn't ask for that
    // output is refused.
    if (!parsed->outJson)
        return failure(QStringLiteral("only [out:json] is answered here"));
    Json osm3s = Json::object();
    // A constant timestamp keeps repeated answers identical.
    osm3s["timestamp_osm_base"] = "2026-01-01T00:00:00Z";
    osm3s["copyright"] = "The data included in this document is from www.openstreetmap.org. The data is made "
                         "available under ODbL.";
    Json answer = Json::object();
    answer["version"] = 0.6;
    answer["generator"] = "Overpass API (geo stand-in)";
    answer["osm3s"] = std::move(osm3s);
    answer["elements"] = runQl(*parsed, fixture);
    return Response::json(answer);
}

} // namespace geo_standin
