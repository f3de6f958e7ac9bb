// The pure parts of the finder: candidates from place properties, Overpass houses and streets, queries.
#include "harlune_ui/ui/address_picker/address_finder.h"

#include "harlune_ui/ui/address_picker/geo_json.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace harlune::ui {
namespace {

using namespace geo_json;

// Empty parts are dropped before joining, so a missing piece leaves no stray separator: "" and
// "Marlow Street" give "Marlow Street", and nothing but empty parts gives an empty text.
QString joined(const QStringList& parts, const QString& separator) {
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(separator);
}

// The whole number a title starts with; titles without one sort after every numbered title.
qint64 numOf(const QString& title) {
    // Parsed values are held to one less than this, so even "99999999999 Long Road" sorts before a
    // title with no number.
    constexpr qint64 unnumbered = 1073741824;
    qint64 value = 0;
    qsizetype digits = 0;
    for (const QChar c : title) {
        if (c < u'0' || c > u'9')
            break;
        // Capping at each digit, not at the end, keeps the product small enough that a very long
        // run of digits cannot overflow.
        value = std::min<qint64>(value * 10 + (c.unicode() - u'0'), unnumbered - 1);
        ++digits;
    }
    // The digit count decides, not the value, so "0 Mill Road" is numbered 0. "4A Marlow Street"
    // gives 4, and "Unit 3 Orchard Row" counts as unnumbered because it starts with a letter.
    return digits == 0 ? unnumbered : value;
}

} // namespace

// Builds one candidate by trying three shapes in order: a street, a place with a name of its own,
// then a plain address. None is returned when no title can be made. housesFrom() feeds Overpass
// tags through here too, under these property names.
std::optional<AddressHit> AddressFinder::hitOf(const Json& properties, double lat, double lng,
                                               const QString& postcode) {
    const std::optional<QString> name = valueOf(properties, "name");
    const std::optional<QString> number = valueOf(properties, "housenumber");
    const std::optional<QString> street = valueOf(properties, "street");
    const QString line =
        joined({number.value_or(QString()), street.value_or(QString())}, QStringLiteral(" "));
    std::optional<QString> town = valueOf(properties, "city");
    if (!town)
        town = valueOf(properties, "town");
    if (!town)
        town = valueOf(properties, "village");
    // The place's own postcode wins; the caller's fills in only when the place has none.
    std::optional<QString> code = valueOf(properties, "postcode");
    if (!code && !postcode.trimmed().isEmpty())
        code = postcode.trimmed();
    const std::optional<QString> district = valueOf(properties, "district");

    // Joins district, town and postcode, leaving out repeats and whatever the caller already
    // shows. District "York", town "York" and code "YO1 7HH" give "York, YO1 7HH". Texts are
    // compared exactly, case included.
    const auto area = [&](const QStringList& skip) {
        QStringList parts;
        for (const std::optional<QString>& part : {district, town, code}) {
            if (part && !parts.contains(*part) && !skip.contains(*part))
                parts << *part;
        }
        return parts.join(QStringLiteral(", "));
    };

    const QString type = textAt(properties, "type");
    const QString osmKey = textAt(properties, "osm_key");
    const PickedPlace at{QString(), lat, lng};
    const QString comma = QStringLiteral(", ");

    // An address can carry the highway key as well; type "house" keeps it out of this branch so
    // that its number is not lost.
    if (type == u"street" || (osmKey == u"highway" && type != u"house")) {
        const std::optional<QString> title = name ? name : street;
        if (!title)
            return std::nullopt;
        AddressHit hit{QStringLiteral("street"), at, area({*title}), *title};
        hit.place.address = joined({hit.title, hit.subtitle}, comma);
        return hit;
    }
    // A name that only repeats number and street, such as "8 Marlow Street", adds nothing, so such
    // a place goes on to the plain address below.
    if (name && *name != line) {
        // The name is skipped as well as the line, so a place named like its town does not show
        // the town twice.
        const QString rest = area({*name, line});
        AddressHit hit{QString(), at, joined({line, rest}, comma), *name};
        // A named house keeps its name in the address, as in "Abbey House, 1 Marlow Street, York".
        // A business gives number and street instead, and its name stands in only when both are
        // missing.
        if ((osmKey == u"building" || osmKey == u"place") && type == u"house") {
            hit.kind = QStringLiteral("house");
            hit.place.address = joined({*name, line, rest}, comma);
        } else {
            hit.kind = QStringLiteral("business");
            hit.place.address = joined({line.isEmpty() ? *name : line, rest}, comma);
        }
        return hit;
    }
    const QString title = !line.isEmpty() ? line : name.value_or(QString());
    if (title.isEmpty())
        return std::nullopt;
    // The house number decides the kind: "8 Marlow Street" is a house, while a street text without
    // a number is a place.
    AddressHit hit{number ? QStringLiteral("house") : QStringLiteral("place"), at, area({title}), title};
    hit.place.address = joined({hit.title, hit.subtitle}, comma);
    return hit;
}

QString AddressFinder::whereOf(const PostcodeCentre& pc) {
    return pc.area.isEmpty() ? pc.postcode : pc.area + QStringLiteral(", ") + pc.postcode;
}

// The address is area and postcode, as whereOf() writes them, while the title is the postcode
// alone. The pin is the postcode's centre and not a particular door.
AddressHit AddressFinder::centreHit(const PostcodeCentre& pc) {
    return AddressHit{QStringLiteral("postcode"),
                      {whereOf(pc), pc.lat, pc.lng},
                      pc.area.isEmpty() ? QStringLiteral("The middle of the postcode")
                                        : pc.area + QStringLiteral(" · the middle of the postcode"),
                      pc.postcode};
}

bool AddressFinder::overpassSafe(const QString& postcode) {
    // Anything else could carry query syntax into the Overpass request.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9 -]+$"));
    // The + refuses an empty postcode too. "YO1 7HH" passes, while a quote, bracket, backslash or
    // semicolon does not.
    return plain.match(postcode).hasMatch();
}

// Unites three sets: elements with this postcode and a house number, elements with this postcode
// and a name, and named businesses within 80 metres of the centre. The third finds those that have
// no postcode tag, and housesFrom() later drops the ones tagged with another postcode.
QString AddressFinder::housesQuery(const PostcodeCentre& pc) {
    // A double quote would end the quoted value inside the query.
    QString p = pc.postcode;
    p.remove(u'"');
    // Fixed notation keeps small values out of exponent form, so 0.00001 is written 0.000010.
    const QString point = QString::number(pc.lat, 'f', 6) + u',' + QString::number(pc.lng, 'f', 6);
    return QStringLiteral("(nwr[\"addr:postcode\"=\"") + p +
           QStringLiteral("\"][\"addr:housenumber\"];nwr[\"addr:postcode\"=\"") + p +
           QStringLiteral("\"][name];nwr(around:80,") + point +
           QStringLiteral(")[name][~\"^(shop|amenity|office|craft|tourism|leisure|healthcare)$\"~\".\"];);"
                          "out tags center 80;");
}

// Asks for named roads within 150 metres and for their shape, which streetsFrom() needs to find
// the nearest point of each.
QString AddressFinder::streetsQuery(double lat, double lng) {
    const auto six = [](double value) { return QString::number(value, 'f', 6); };
    // The box is south, west, north, east and cuts long roads to the part near the centre. At
    // latitude 53.959 it reaches about 445 metres north and south and 525 metres east and west.
    return QStringLiteral("way(around:150,") + six(lat) + u',' + six(lng) +
           QStringLiteral(")[highway~\"^(trunk|primary|secondary|tertiary|unclassified|residential|"
                          "living_street|pedestrian|service|road)$\"][name];out geom(") +
           six(lat - 0.004) + u',' + six(lng - 0.008) + u',' + six(lat + 0.004) + u',' + six(lng + 0.008) +
           QStringLiteral(");");
}

// Renames each element's tags to the properties hitOf() reads, so titles and subtitles come out
// the same whichever service answered. The result has no repeats and is sorted with businesses
// first.
std::vector<AddressHit> AddressFinder::housesFrom(const Json& elements, const PostcodeCentre& pc) {
    std::vector<AddressHit> hits;
    if (!elements.is_array())
        return hits;
    const QString where = whereOf(pc);
    const QString ours = squeezedUpper(pc.postcode);
    QSet<QString> seen;
    for (const Json& element : elements) {
        if (!element.is_object())
            continue;
        const auto tagsAt = element.find("tags");
        // Houses and streets can come in one answer; elements with a highway tag are left to
        // streetsFrom().
        if (tagsAt == element.end() || !tagsAt->is_object() || tagsAt->contains("highway"))
            continue;
        const Json& tags = *tagsAt;
        const auto centreAt = element.find("center");
        // Ways and relations have their point in "center", while a node has lat and lon on itself.
        const Json& point = centreAt != element.end() && centreAt->is_object() ? *centreAt : element;
        const std::optional<double> lat = numberAt(point, "lat");
        const std::optional<double> lng = numberAt(point, "lon");
        if (!lat || !lng || !usablePoint(*lat, *lng))
            continue;
        const auto codeAt = tags.find("addr:postcode");
        // An element without a postcode tag stays, since the search around the centre may have
        // found it. "yo17hh" and "YO1 7HH" count as the same postcode.
        if (codeAt != tags.end() && codeAt->is_string() &&
            squeezedUpper(platform::toQString(codeAt->get<std::string>())) != ours)
            continue;

        const bool named = valueOf(tags, "name").has_value();
        Json properties = Json::object();
        // Values are copied unchecked because hitOf() reads them through valueOf(), which treats
        // anything but text as missing.
        const auto copy = [&](const char* from, const char* to) {
            const auto found = tags.find(from);
            if (found != tags.end())
                properties[to] = *found;
        };
        copy("name", "name");
        copy("addr:housenumber", "housenumber");
        copy("addr:street", "street");
        copy("addr:city", "city");
        if (!properties.contains("city") && !pc.area.isEmpty())
            properties["city"] = platform::toStdString(pc.area);
        // This key steers hitOf(): with "shop" a named element becomes a business, even if it is a
        // house with a name. Unnamed ones end up as plain addresses.
        properties["osm_key"] = named ? "shop" : "building";

        std::optional<AddressHit> hit = hitOf(properties, *lat, *lng, pc.postcode);
        if (!hit)
            continue;
        // A node and a building outline for the same address give the same key, and the first one
        // is kept. The key uses hitOf()'s subtitle, before the change below.
        const QString key = hit->title + u'|' + hit->subtitle;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // Without a street, hitOf() has at most a bare number for the line, so the business is
        // placed by its name and the postcode's area instead.
        if (!tags.contains("addr:street") && hit->kind == u"business") {
            hit->place.address = hit->title + QStringLiteral(", ") + where;
            hit->subtitle = where;
        }
        hits.push_back(std::move(*hit));
    }
    // Businesses go by title, the rest by leading number and then title: 4, 4A, 5, 10, with
    // unnumbered titles last. Comparing whole titles would put 10 before 4.
    std::stable_sort(hits.begin(), hits.end(), [](const AddressHit& a, const AddressHit& b) {
        const bool aBusiness = a.kind == u"business";
        const bool bBusiness = b.kind == u"business";
        if (aBusiness != bBusiness)
            return aBusiness;
        if (aBusiness)
            return a.title < b.title;
        const qint64 aNumber = numOf(a.title);
        const qint64 bNumber = numOf(b.title);
        if (aNumber != bNumber)
            return aNumber < bNumber;
        return a.title < b.title;
    });
    return hits;
}

// Gives each street name once, at its point nearest to the centre, with the nearest street first.
std::vector<StreetPoint> AddressFinder::streetsFrom(const Json& elements, double lat0, double lng0) {
    std::vector<StreetPoint> streets;
    if (!elements.is_array())
        return streets;
    // A flat frame around the centre: good enough within the few hundred metres asked for.
    const double cosine = std::max(std::cos(lat0 * degree), 1e-9);
    // Coordinates are degrees of latitude from the centre, and the distance is squared, which is
    // enough for comparing. `order` is when the name first appeared; it settles ties, since the
    // map itself runs in name order.
    struct Nearest {
        double x{0};
        double y{0};
        double distance{0};
        qsizetype order{0};
    };
    std::map<QString, Nearest> nearest;
    std::vector<std::pair<double, double>> points;
    for (const Json& element : elements) {
        if (!element.is_object())
            continue;
        const auto tagsAt = element.find("tags");
        const auto geometryAt = element.find("geometry");
        if (tagsAt == element.end() || !tagsAt->is_object() || !tagsAt->contains("highway") ||
            geometryAt == element.end() || !geometryAt->is_array())
            continue;
        const QString name = textAt(*tagsAt, "name").trimmed();
        if (name.isEmpty())
            continue;
        points.clear();
        for (const Json& entry : *geometryAt) {
            const std::optional<double> lat = numberAt(entry, "lat");
            const std::optional<double> lng = numberAt(entry, "lon");
            // Longitude degrees are shorter than latitude degrees away from the equator, so they
            // are scaled to match: at latitude 53.959, 0.001 becomes about 0.00059.
            if (lat && lng && usablePoint(*lat, *lng))
                points.emplace_back((*lng - lng0) * cosine, *lat - lat0);
        }
        // The way's nearest point first (the earliest of equals), then against the same name's other ways.
        std::optional<Nearest> best;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto [ax, ay] = points[i];
            // The last point is paired with itself, so a way with a single usable point still
            // yields a candidate.
            const auto [bx, by] = points[std::min(i + 1, points.size() - 1)];
            const double dx = bx - ax;
            const double dy = by - ay;
            const double length = dx * dx + dy * dy;
            // Projects the centre, which is (0, 0) here, onto the segment and clamps to its ends.
            // From (-1, 1) to (1, 1), t is 2 / 4 = 0.5 and the nearest point is (0, 1). A
            // zero-length segment takes its start, avoiding a division by zero.
            const double t = length == 0 ? 0 : std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0);
            const double x = ax + t * dx;
            const double y = ay + t * dy;
            const double distance = x * x + y * y;
            if (!best || distance < best->distance)
                best = Nearest{x, y, distance, 0};
        }
        if (!best)
            continue;
        const auto kept = nearest.find(name);
        // The size is read before the insertion, so names are numbered 0, 1, 2 as they appear. A
        // nearer way of the same name replaces the point but keeps that number.
        if (kept == nearest.end())
            nearest.emplace(name, Nearest{best->x, best->y, best->distance, qsizetype(nearest.size())});
        else if (best->distance < kept->second.distance)
            kept->second = Nearest{best->x, best->y, best->distance, kept->second.order};
    }
    std::vector<std::pair<QString, Nearest>> found(nearest.begin(), nearest.end());
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.second.distance != b.second.distance)
            return a.second.distance < b.second.distance;
        return a.second.order < b.second.order;
    });
    streets.reserve(found.size());
    // Undoes the scaling to get real coordinates; the cosine's lower bound keeps this division
    // finite at the poles.
    for (const auto& [name, point] : found)
        streets.push_back(StreetPoint{lat0 + point.y, lng0 + point.x / cosine, name});
    return streets;
}

} // namespace harlune::ui
