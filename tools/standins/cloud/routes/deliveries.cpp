// A business's drivers on duty and where they are ("/api/t/{tenant}/drivers"), the live driver board of
// the deliveries page ("/deliveries/live") and the hand-over photos of deliveries ("/delivery-evidence").
// Until a test lays drivers on duty (`/_standin/drivers`), the drivers are the team's driver section, with
// nothing known of their duty.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/json_values.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/delivery_drivers.h"
#include "tools/standins/cloud/routes/delivery_evidence.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace cloud_standin {

namespace {
namespace deliveries_routes {

using platform::http::Request;
using platform::http::Response;
namespace fields = platform::fields;

// These limits bound what the control routes accept. They are checked while a request is read,
// before anything is kept.
constexpr std::size_t kMostDrivers = 50;
// Also the limit for a driver's "orders" and live "legs".
constexpr std::size_t kMostStops = 100;
constexpr std::size_t kMostPoints = 2000;
constexpr qsizetype kLongestText = 200;
// Counted in decoded bytes, so the base64 text of a photo may be about a third longer.
constexpr qsizetype kLargestPhoto = 5 * 1024 * 1024;

// Degrees, latitude first. Points are given and encoded in this order too.
struct Point {
    double lat = 0;
    double lng = 0;
};

// Streets of the geo stand-in's York fixture, west to east or south to north, for legs named by street.
const std::map<QString, std::vector<Point>>& yorkStreets() {
    // The order of the points matters: controlMove walks a leg from its first point to its last,
    // so "along" 0 on Marlow Street is the west end and 1 the east end.
    static const std::map<QString, std::vector<Point>> streets{
        {QStringLiteral("Marlow Street"), {{53.9594, -1.083}, {53.9594, -1.081}, {53.9594, -1.079}}},
        {QStringLiteral("Kestrel Lane"), {{53.958, -1.0816}, {53.959, -1.0816}, {53.96, -1.0816}}},
        {QStringLiteral("Orchard Row"), {{53.9585, -1.0835}, {53.9585, -1.0822}}},
        {QStringLiteral("Mill Road"), {{53.9602, -1.084}, {53.9602, -1.081}, {53.9602, -1.078}}},
    };
    return streets;
}

// One leg: its points, or a polyline text laid as it is (to test clients against broken ones).
struct Leg {
    std::vector<Point> points{};
    // When this is set, polylineOf sends it and does not look at the points. legOf fills one of
    // the two, so a leg laid as a polyline has no points and a driver can't be moved along it.
    std::optional<QString> polyline{};
};

// The two driver lists show different parts of a stop: onDutyJson its "seq" and place, liveJson
// its "eta". The order is kept as the JSON that was sent, number or text.
struct Stop {
    Json order{};
    qint64 seq = 0;
    std::optional<Point> at{};
    std::optional<QString> eta{};
};

// One record serves both the drivers list and the live board. An empty optional is answered as
// null, so a client can tell "not known" from a value.
struct LaidDriver {
    QString id{};
    QString name{};
    std::optional<QString> phone{};
    std::optional<QString> onDutySince{};
    std::optional<QString> until{};
    bool onDuty = true;
    std::optional<Point> position{};
    // Has a meaning just when the position is set; it is the time of that position.
    QString positionAt{};
    bool stale = false;
    std::vector<Stop> stops{};
    qint64 unread = 0;
    // Kept apart from the leg, because progress without a leg is still progress: false gives a
    // null "progress", true an object whose polyline may be empty.
    bool hasProgress = false;
    std::vector<qint64> orders{};
    std::optional<qint64> current{};
    Leg leg{};
    std::optional<qint64> seconds{};
    std::optional<qint64> metres{};
    // The legs drawn on the live board. When none are sent, driverOf puts the progress leg here.
    std::vector<Leg> liveLegs{};
};

struct BusinessDrivers {
    // Tells "nobody is on duty" from "nothing was laid". With true, an empty list means no
    // drivers; with false, the drivers route falls back on the team's driver section.
    bool laid = false;
    bool byRoad = true;
    std::vector<LaidDriver> drivers{};
};

// The one store behind the routes, the control routes and changeDutyDriver. Reading with
// operator[] leaves an empty entry with laid false, which does no harm. A reference into a QHash
// may break when another business is inserted, so don't hold one across such a step.
QHash<QString, BusinessDrivers>& allDrivers() {
    static QHash<QString, BusinessDrivers> drivers;
    return drivers;
}

// One delivery: the order number alone is not enough, since two apps or two businesses may use the
// same one. The order is text because ids may hold letters.
struct EvidenceKey {
    QString business;
    qint64 app = 0;
    QString order;
    bool operator<(const EvidenceKey& other) const {
        // The comparison must cover all three fields, or the maps would take two deliveries for
        // one and overwrite the first. The business comes first, so its entries lie together.
        return std::tie(business, app, order) < std::tie(other.business, other.app, other.order);
    }
};

std::map<EvidenceKey, QByteArray>& allPhotos() {
    static std::map<EvidenceKey, QByteArray> photos;
    return photos;
}

void encodeValue(qint64 value, std::string& out) {
    // The sign moves to the lowest bit, so small numbers of either sign stay short: 1 becomes 2
    // and -1 becomes 1. The shift is done unsigned, which keeps it well defined for negative
    // values.
    quint64 bits = value < 0 ? ~(quint64(value) << 1) : quint64(value) << 1;
    // Five bits go out at a time, lowest first, with 0x20 set while more follow and 63 added to
    // make a printable character. The value 20 is 40 after the shift: 40 gives 8 with the flag,
    // "g", then the remaining 1 gives "@".
    while (bits >= 0x20) {
        out.push_back(char((0x20 | (bits & 0x1f)) + 63));
        bits >>= 5;
    }
    out.push_back(char(bits + 63));
}

} // namespace deliveries_routes
} // namespace

// Points as an encoded polyline of precision 6 (the routing engine's form).
std::string encodePolyline6(const std::vector<std::pair<double, double>>& points) {
    std::string out;
    // The first point is written as its difference from zero, that is in full; later points as the
    // difference from the one before. No points give an empty text.
    qint64 lastLat = 0;
    qint64 lastLng = 0;
    for (const auto& [lat, lng] : points) {
        // Rounding comes before the difference, so rounding errors do not add up along the line.
        // On Marlow Street the longitudes -1.083 and -1.081 become -1083000 and -1081000, and 2000
        // is written for the second point.
        const qint64 latE6 = std::llround(lat * 1e6);
        const qint64 lngE6 = std::llround(lng * 1e6);
        deliveries_routes::encodeValue(latE6 - lastLat, out);
        deliveries_routes::encodeValue(lngE6 - lastLng, out);
        lastLat = latE6;
        lastLng = lngE6;
    }
    return out;
}

void recordEvidencePhoto(const QString& business, qint64 app, const QString& order, QByteArray jpeg) {
    // A second photo for the same delivery replaces the first.
    deliveries_routes::allPhotos()[{business, app, order}] = std::move(jpeg);
}

// An empty result means that no photo was recorded. evidence uses that to decide on a link, and
// evidencePhotoBytes to answer notFound.
std::optional<QByteArray> evidencePhoto(const QString& business, qint64 app, const QString& order) {
    const auto& photos = deliveries_routes::allPhotos();
    const auto found = photos.find({business, app, order});
    if (found == photos.end())
        return std::nullopt;
    return found->second;
}

// Asks without a business, so a photo of any business with this app and order counts. The map is
// sorted by business first, hence the walk through the entries in place of a lookup.
bool hasEvidencePhoto(qint64 app, const QString& order) {
    for (const auto& [key, bytes] : deliveries_routes::allPhotos())
        if (key.app == app && key.order == order)
            return true;
    return false;
}

// Puts a driver on duty, takes one off or just moves one, depending on which parts of the change
// are set. Answers the number of stops the driver has, or 0 for a driver taken off duty or not
// found.
qint64 changeDutyDriver(const QString& business, const QString& driver, const DutyDriverChange& change) {
    deliveries_routes::BusinessDrivers& laid = deliveries_routes::allDrivers()[business];
    auto found = std::find_if(laid.drivers.begin(), laid.drivers.end(),
                              [&](const deliveries_routes::LaidDriver& each) { return each.id == driver; });
    // Going off duty removes the whole record with its stops and legs, and the rest of the change
    // is ignored. Coming back later starts with an empty record.
    if (change.onDuty && !*change.onDuty) {
        if (found != laid.drivers.end())
            laid.drivers.erase(found);
        return 0;
    }
    if (change.onDuty) {
        // The first driver to go on duty turns the business from the team's section to a laid
        // list, so from then on the drivers route names just the drivers laid here.
        if (!laid.laid) {
            laid.laid = true;
            laid.drivers.clear();
            // Clearing the list makes the iterator found above invalid, so it is set anew before
            // it is compared.
            found = laid.drivers.end();
        }
        if (found == laid.drivers.end()) {
            deliveries_routes::LaidDriver added;
            added.id = driver;
            added.name = change.name;
            added.onDutySince = change.since;
            laid.drivers.push_back(std::move(added));
            // push_back may move the vector's storage. The iterator is taken again so that the
            // lines below write to the new record.
            found = laid.drivers.end() - 1;
        }
        // A driver already in the list keeps the name and the start of duty recorded before;
        // "until" is taken from the change each time.
        found->onDuty = true;
        found->until = change.until;
    }
    // A change without a duty state does not add a driver: an unknown one is left alone.
    if (found == laid.drivers.end())
        return 0;
    // Both coordinates are needed; half a position leaves the old one in place. A new position is
    // fresh, so the stale mark goes.
    if (change.lat && change.lng) {
        found->position = deliveries_routes::Point{*change.lat, *change.lng};
        found->positionAt = change.positionAt;
        found->stale = false;
    }
    return qint64(found->stops.size());
}

void clearEvidencePhotos(const QString& business) {
    // Just the photos go. Hand-over records and saved drop-offs of the business stay.
    std::erase_if(deliveries_routes::allPhotos(),
                  [&](const auto& entry) { return entry.first.business == business; });
}

namespace {
namespace deliveries_routes {

// Kept apart from the photos, since a delivery may have a record, a photo, both or neither.
// evidence puts the two together.
std::map<EvidenceKey, HandoverEvidence>& allHandovers() {
    static std::map<EvidenceKey, HandoverEvidence> handovers;
    return handovers;
}

// The businesses whose claims are seeded have two drop-offs saved, the ids their claims name.
std::vector<Json> seededDropoffs(const QString& business) {
    if (business != u"biz_bakery" && business != u"biz_cafe")
        return {};
    // Dropping the four characters "biz_" leaves "bakery" or "cafe", which makes ids such as
    // "drop_bakery_1".
    const std::string prefix = business.mid(4).toStdString();
    return {Json{{"id", "drop_" + prefix + "_1"},
                 {"created_at", "2027-01-01T18:40:00Z"},
                 {"accuracy", 6},
                 {"note", "Green gate, ring twice"},
                 {"lat", 53.9594},
                 {"lng", -1.081},
                 {"src", "gps"}},
            Json{{"id", "drop_" + prefix + "_2"},
                 {"created_at", "2026-12-28T12:05:00Z"},
                 {"accuracy", 25},
                 {"note", ""},
                 {"lat", 53.9585},
                 {"lng", -1.0822},
                 {"src", "gps"}}};
}

std::map<QString, std::vector<Json>>& allDropoffs() {
    static std::map<QString, std::vector<Json>> dropoffs;
    return dropoffs;
}

// Seeds a business the first time it is asked for. After that the entry exists even when its list
// is empty, so drop-offs that were forgotten do not come back. Saving and forgetting go through
// here too, and therefore act on the seeded list.
std::vector<Json>& dropoffsOf(const QString& business) {
    auto& all = allDropoffs();
    auto found = all.find(business);
    if (found == all.end())
        found = all.emplace(business, seededDropoffs(business)).first;
    return found->second;
}

} // namespace deliveries_routes
} // namespace

void recordHandoverEvidence(const QString& business, qint64 app, const QString& order,
                            HandoverEvidence evidence) {
    // The whole record is replaced, so fields of an earlier record for the same delivery are not
    // kept.
    deliveries_routes::allHandovers()[{business, app, order}] = std::move(evidence);
}

std::optional<HandoverEvidence> handoverEvidence(const QString& business, qint64 app, const QString& order) {
    const auto& handovers = deliveries_routes::allHandovers();
    const auto found = handovers.find({business, app, order});
    if (found == handovers.end())
        return std::nullopt;
    return found->second;
}

// Returns a copy: changes go through saveDropoff and forgetSavedDropoff.
std::vector<Json> savedDropoffs(const QString& business) {
    return deliveries_routes::dropoffsOf(business);
}

void saveDropoff(const QString& business, Json dropoff) {
    // The new drop-off goes to the end, after the seeded ones. Its id is not compared with those
    // already there.
    deliveries_routes::dropoffsOf(business).push_back(std::move(dropoff));
}

bool forgetSavedDropoff(const QString& business, const QString& id) {
    const std::string wanted = id.toStdString();
    // True when at least one drop-off had the id, so a caller can tell a removal from an unknown
    // id.
    return std::erase_if(deliveries_routes::dropoffsOf(business), [&](const Json& dropoff) {
               return dropoff.value("id", std::string()) == wanted;
           }) > 0;
}

namespace {
namespace deliveries_routes {

std::string polylineOf(const Leg& leg) {
    // A laid text goes out unchanged, even if it is no valid polyline.
    if (leg.polyline)
        return leg.polyline->toStdString();
    std::vector<std::pair<double, double>> points;
    points.reserve(leg.points.size());
    for (const Point& point : leg.points)
        points.emplace_back(point.lat, point.lng);
    return encodePolyline6(points);
}

Json onDutyJson(const LaidDriver& driver) {
    // A default Json is null, which is the answer for a driver whose place is not known. The same
    // holds for "progress" below.
    Json position;
    if (driver.position)
        position = Json{{"lat", driver.position->lat},
                        {"lng", driver.position->lng},
                        {"at", driver.positionAt.toStdString()}};
    Json stops = Json::array();
    for (const Stop& stop : driver.stops) {
        Json entry{{"order", stop.order}, {"seq", stop.seq}};
        // A stop without a place has no "lat" and "lng" keys at all, where the driver's own
        // position would be null.
        if (stop.at) {
            entry["lat"] = stop.at->lat;
            entry["lng"] = stop.at->lng;
        }
        stops.push_back(std::move(entry));
    }
    Json progress;
    // Distance and time go inside "leg" here, although driverOf reads them beside it in
    // "progress".
    if (driver.hasProgress)
        progress = Json{{"orders", Json(driver.orders)},
                        {"current", driver.current ? Json(*driver.current) : Json()},
                        {"leg", Json{{"polyline", polylineOf(driver.leg)},
                                     {"seconds", driver.seconds ? Json(*driver.seconds) : Json()},
                                     {"metres", driver.metres ? Json(*driver.metres) : Json()}}}};
    return Json{{"id", driver.id.toStdString()},     {"name", driver.name.toStdString()},
                {"phone", textOrNull(driver.phone)}, {"on_duty_since", textOrNull(driver.onDutySince)},
                {"until", textOrNull(driver.until)}, {"position", std::move(position)},
                {"stops", std::move(stops)},         {"unread", driver.unread},
                {"progress", std::move(progress)}};
}

// The live board's view of the same record. Unlike onDutyJson it tells whether the position is
// stale and gives each stop's "eta", and it leaves out phone, duty times and progress.
Json liveJson(const LaidDriver& driver) {
    Json position;
    if (driver.position)
        position = Json{{"lat", driver.position->lat},
                        {"lng", driver.position->lng},
                        {"at", driver.positionAt.toStdString()},
                        {"stale", driver.stale}};
    Json stops = Json::array();
    for (const Stop& stop : driver.stops)
        stops.push_back(Json{{"order", stop.order}, {"eta", textOrNull(stop.eta)}});
    // An empty list, not null, when the driver has no legs to draw.
    Json legs = Json::array();
    for (const Leg& leg : driver.liveLegs)
        legs.push_back(Json{{"polyline", polylineOf(leg)}});
    return Json{{"id", driver.id.toStdString()}, {"name", driver.name.toStdString()},
                {"on_duty", driver.onDuty},      {"position", std::move(position)},
                {"stops", std::move(stops)},     {"legs", std::move(legs)}};
}

// The team's driver section, for a business no test laid drivers for.
std::vector<LaidDriver> teamDrivers(CloudState& state, const QString& business) {
    std::vector<LaidDriver> drivers;
    // The id and the name are all that is read. The order by rowid keeps the list the same from
    // one request to the next.
    for (const QVariantList& row :
         state.file().rows("SELECT m.account, a.name FROM memberships m JOIN accounts a ON a.id = m.account "
                           "WHERE m.business = ? AND m.section = 'driver' ORDER BY m.rowid",
                           {business})) {
        LaidDriver driver;
        driver.id = row[0].toString();
        driver.name = row[1].toString();
        drivers.push_back(std::move(driver));
    }
    return drivers;
}

Response drivers(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    // The business comes from the signed-in member, so a request sees the drivers of that member's
    // business.
    const BusinessDrivers& laid = allDrivers()[member.business().id];
    const std::vector<LaidDriver> listed =
        laid.laid ? laid.drivers : teamDrivers(state, member.business().id);
    Json list = Json::array();
    for (const LaidDriver& driver : listed)
        list.push_back(laid.laid
                           ? onDutyJson(driver)
                           : Json{{"id", driver.id.toStdString()}, {"name", driver.name.toStdString()}});
    return Response::json(Json{{"drivers", std::move(list)}});
}

// "app" of a query or body: a business app number.
qint64 appNumberOf(const QString& text) {
    const std::optional<qint64> app = fields::parseInteger(text);
    // App numbers start at 1, so "0" is refused like a text that is no number.
    if (!app || *app < 1)
        throw badRequest(QStringLiteral("\"app\" must be an app number."), "app");
    return *app;
}

// An order id as the page sends it: digits, letters, "-" and "_", at most 40.
QString orderIdOf(const QString& text) {
    // Static, so the pattern is compiled once. An empty id does not match, as at least one
    // character is needed.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{1,40}$"));
    if (!shape.match(text).hasMatch())
        throw badRequest(QStringLiteral("\"order\" must be an order id."), "order");
    return text;
}

Response live(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    // The number must be valid, but it does not narrow the answer: the board shows the business's
    // laid drivers whatever the app.
    appNumberOf(request.queryValue(QStringLiteral("app")));
    const BusinessDrivers& laid = allDrivers()[member.business().id];
    Json list = Json::array();
    // Without laid drivers the board is empty. It does not fall back on the team's section as the
    // drivers route does, since nothing is known of where those drivers are.
    if (laid.laid)
        for (const LaidDriver& driver : laid.drivers)
            list.push_back(liveJson(driver));
    return Response::json(Json{{"by_road", laid.byRoad}, {"drivers", std::move(list)}});
}

QString photoPath(const QString& tenant, qint64 app, const QString& order) {
    // Tenant and order are percent-encoded so that a special character can't end the path or start
    // another parameter. Tenant "demo", app 12 and order "A-7" give
    // "/api/t/demo/delivery-evidence/photo?app=12&order=A-7", which evidencePhotoBytes answers.
    return QStringLiteral("/api/t/") + QString::fromLatin1(QUrl::toPercentEncoding(tenant)) +
           QStringLiteral("/delivery-evidence/photo?app=") + QString::number(app) +
           QStringLiteral("&order=") + QString::fromLatin1(QUrl::toPercentEncoding(order));
}

Response evidence(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json body = bodyObject(request);
    const Json& appValue = fields::member(body, "app");
    // The app may come as 12 or "12". Both are turned into text first, so one check serves the
    // body here and the query of the photo route. The order below is read the same way.
    const qint64 app = appNumberOf(appValue.is_number_integer() ? QString::number(appValue.get<qint64>())
                                                                : fields::textForm(appValue));
    const Json& orderValue = fields::member(body, "order");
    const QString order = orderIdOf(orderValue.is_number_integer() ? QString::number(orderValue.get<qint64>())
                                                                   : fields::textForm(orderValue));
    const QString business = member.business().id;
    const std::optional<HandoverEvidence> handover = handoverEvidence(business, app, order);
    const bool photographed = evidencePhoto(business, app, order).has_value();
    // With neither a record nor a photo the answer is a null "photo_url" alone, without the saved
    // drop-offs.
    if (!handover && !photographed)
        return Response::json(Json{{"photo_url", nullptr}});
    // "photo_url" is the door photo the deliveries page shows; "photo_urls" the further ones, of which the
    // stand-in keeps none.
    Json answer = Json::object();
    // Empty fields are left out, so a client must take a missing key as not known. A photo without
    // a record gives none of these four keys.
    if (handover) {
        if (!handover->at.isEmpty())
            answer["at"] = handover->at.toStdString();
        if (!handover->driver.isEmpty())
            answer["driver"] = handover->driver.toStdString();
        if (!handover->method.isEmpty())
            answer["method"] = handover->method.toStdString();
        if (handover->payment.is_object())
            answer["payment"] = handover->payment;
    }
    // The link uses the tenant as it stood in this request's path, not the business id, so it
    // leads back by the same address.
    answer["photo_url"] =
        photographed ? Json(photoPath(request.param(QStringLiteral("tenant")), app, order).toStdString())
                     : Json(nullptr);
    answer["photo_urls"] = Json::array();
    Json dropoffs = Json::array();
    // These are the business's saved places, the same for each of its deliveries, and not places
    // of this order alone.
    for (const Json& dropoff : savedDropoffs(business))
        dropoffs.push_back(dropoff);
    answer["dropoffs"] = std::move(dropoffs);
    return Response::json(answer);
}

Response evidencePhotoBytes(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const qint64 app = appNumberOf(request.queryValue(QStringLiteral("app")));
    const QString order = orderIdOf(request.queryValue(QStringLiteral("order")));
    // The business is part of the key, so a member who asks for another business's app and order
    // gets notFound.
    const std::optional<QByteArray> photo = evidencePhoto(member.business().id, app, order);
    if (!photo)
        throw notFound();
    Response response(200, *photo, QByteArrayLiteral("image/jpeg"));
    // The link stays the same when a photo is replaced, so a stored copy would go on showing the
    // old one.
    response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("private, no-store"));
    return response;
}

// Control readers: a value of the wrong shape is refused with 400 naming it.
double coordinate(const Json& value, const char* key, double limit) {
    // The order of the tests matters: get<double> throws on a value that is no number, and NaN
    // would pass the comparison with the limit. The limits themselves, 90 and 180, are allowed.
    if (!value.is_number() || !std::isfinite(value.get<double>()) || std::fabs(value.get<double>()) > limit)
        throw badRequest(QStringLiteral("\"%1\" must be a place on the map.").arg(QLatin1String(key)), key);
    return value.get<double>();
}

std::optional<QString> shortText(const Json& body, const char* key) {
    std::optional<QString> text = optionalText(body, key);
    // A text of exactly 200 characters still passes. It is refused when longer, not cut.
    if (text && text->size() > kLongestText)
        throw badRequest(QStringLiteral("\"%1\" is too long.").arg(QLatin1String(key)), key);
    return text;
}

std::optional<qint64> optionalWhole(const Json& body, const char* key) {
    const Json& value = fields::member(body, key);
    if (value.is_null())
        return std::nullopt;
    // A number written with a decimal point is refused even if it is whole: 2 passes, 2.0 does
    // not.
    if (!value.is_number_integer())
        throw badRequest(QStringLiteral("\"%1\" must be a whole number.").arg(QLatin1String(key)), key);
    return value.get<qint64>();
}

Point pointOf(const Json& value) {
    // A list must have exactly two numbers, latitude first. For an object just "lat" and "lng" are
    // read, so a stop or a whole request body can be handed in as it is.
    if (value.is_array() && value.size() == 2)
        return Point{coordinate(value[0], "lat", 90), coordinate(value[1], "lng", 180)};
    if (value.is_object())
        return Point{coordinate(fields::member(value, "lat"), "lat", 90),
                     coordinate(fields::member(value, "lng"), "lng", 180)};
    throw badRequest(QStringLiteral("A point is [lat, lng] or {\"lat\", \"lng\"}."), "points");
}

// {"street"} (a York street of the geo fixture), {"points": [[lat, lng], ...]} or {"polyline"} as it is.
Leg legOf(const Json& value) {
    Leg leg;
    // A bare text is a street name, never a polyline. If an object has several of the forms, the
    // street wins, then the polyline, then the points.
    if (value.is_string() || fields::has(value, "street")) {
        const QString street =
            value.is_string() ? fields::textForm(value) : fields::textForm(value["street"]);
        // The name must match the fixture exactly, capitals included.
        const auto found = yorkStreets().find(street);
        if (found == yorkStreets().end())
            throw badRequest(QStringLiteral("\"street\" must be a street of the York fixture."), "street");
        leg.points = found->second;
        return leg;
    }
    if (!value.is_object())
        throw badRequest(QStringLiteral("A leg is a street, points or a polyline."), "leg");
    if (const std::optional<QString> polyline = optionalText(value, "polyline")) {
        // Twelve characters for each of 2000 points, so at most 24000. This length is the one
        // thing checked here, as broken polylines are let through on purpose.
        if (polyline->size() > qsizetype(kMostPoints) * 12)
            throw badRequest(QStringLiteral("\"polyline\" is too long."), "polyline");
        leg.polyline = *polyline;
        return leg;
    }
    const Json& points = fields::member(value, "points");
    // A missing list is refused, but an empty one passes and gives a leg without points, along
    // which no driver can be moved.
    if (!points.is_array() || points.size() > kMostPoints)
        throw badRequest(QStringLiteral("\"points\" must be a list of at most 2000 points."), "points");
    for (const Json& point : points)
        leg.points.push_back(pointOf(point));
    return leg;
}

LaidDriver driverOf(const Json& value, qint64 nowMs) {
    if (!value.is_object())
        throw badRequest(QStringLiteral("Each driver must be an object."), "drivers");
    LaidDriver driver;
    driver.id = requiredText(value, "id");
    // The id is what controlMove and changeDutyDriver look for, so it may not be empty.
    if (driver.id.isEmpty() || driver.id.size() > 80)
        throw badRequest(QStringLiteral("\"id\" must name the driver."), "id");
    driver.name = shortText(value, "name").value_or(QString());
    driver.phone = shortText(value, "phone");
    driver.onDutySince = shortText(value, "on_duty_since");
    driver.until = shortText(value, "until");
    driver.onDuty = optionalBool(value, "on_duty").value_or(true);
    driver.unread = optionalWhole(value, "unread").value_or(0);
    if (const Json& position = fields::member(value, "position"); !position.is_null()) {
        driver.position = pointOf(position);
        driver.positionAt = shortText(position, "at").value_or(isoTimeText(nowMs));
        driver.stale = optionalBool(position, "stale").value_or(false);
    }
    const Json& stops = fields::member(value, "stops");
    if (!stops.is_null() && (!stops.is_array() || stops.size() > kMostStops))
        throw badRequest(QStringLiteral("\"stops\" must be a list of at most 100 stops."), "stops");
    if (stops.is_array())
        for (const Json& each : stops) {
            if (!each.is_object())
                throw badRequest(QStringLiteral("Each stop must be an object."), "stops");
            Stop stop;
            stop.order = fields::member(each, "order");
            // Stops without "seq" are numbered by their place in the list. The size is read before
            // this stop is added, so the first gets 1 and the third 3.
            stop.seq = optionalWhole(each, "seq").value_or(qint64(driver.stops.size()) + 1);
            // One of the two keys is enough to ask for a place, and then both must be valid: a
            // stop with just "lat" is refused, not laid without a place.
            if (fields::has(each, "lat") || fields::has(each, "lng"))
                stop.at = pointOf(each);
            stop.eta = shortText(each, "eta");
            driver.stops.push_back(std::move(stop));
        }
    if (const Json& progress = fields::member(value, "progress"); !progress.is_null()) {
        if (!progress.is_object())
            throw badRequest(QStringLiteral("\"progress\" must be an object."), "progress");
        driver.hasProgress = true;
        const Json& orders = fields::member(progress, "orders");
        // This list is read leniently: one of the wrong shape or over 100 entries is left out, and
        // so are entries that are not whole numbers, where the other fields would answer 400.
        if (orders.is_array() && orders.size() <= kMostStops)
            for (const Json& order : orders)
                if (order.is_number_integer())
                    driver.orders.push_back(order.get<qint64>());
        driver.current = optionalWhole(progress, "current");
        driver.seconds = optionalWhole(progress, "seconds");
        driver.metres = optionalWhole(progress, "metres");
        if (const Json& leg = fields::member(progress, "leg"); !leg.is_null())
            driver.leg = legOf(leg);
    }
    const Json& legs = fields::member(value, "legs");
    // A list that was sent is taken as it is, even an empty one, which leaves the board without
    // legs for this driver. The progress leg is used just when "legs" is missing or null.
    if (legs.is_array() && legs.size() <= kMostStops) {
        for (const Json& leg : legs)
            driver.liveLegs.push_back(legOf(leg));
    } else if (!legs.is_null()) {
        throw badRequest(QStringLiteral("\"legs\" must be a list of at most 100 legs."), "legs");
    } else if (driver.hasProgress && (!driver.leg.points.empty() || driver.leg.polyline)) {
        // The live board draws the leg the driver is on.
        driver.liveLegs.push_back(driver.leg);
    }
    return driver;
}

// POST "/_standin/drivers" {"business", "drivers": [...], "by_road"?}: the business's drivers on duty from
// now on (an empty list: none on duty); answers {"drivers"} as GET ".../drivers" does.
Response controlDrivers(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    const Json& given = fields::member(body, "drivers");
    if (!given.is_array() || given.size() > kMostDrivers)
        throw badRequest(QStringLiteral("\"drivers\" must be a list of at most 50 drivers."), "drivers");
    // The new state is built here and stored at the end, so one bad driver in the list refuses the
    // request and the drivers laid before stay.
    BusinessDrivers laid;
    laid.laid = true;
    laid.byRoad = optionalBool(body, "by_road").value_or(true);
    for (const Json& each : given)
        laid.drivers.push_back(driverOf(each, state.nowMs()));
    // The answer must be made before the move below, which empties the local list.
    Json list = Json::array();
    for (const LaidDriver& driver : laid.drivers)
        list.push_back(onDutyJson(driver));
    // Replaces the earlier list as a whole. Drivers not named this time are gone.
    allDrivers()[business.id] = std::move(laid);
    return Response::json(Json{{"drivers", std::move(list)}});
}

// POST "/_standin/drivers/move" {"business", "driver", "lat", "lng"} or {"business", "driver", "along"
// (0 to 1 of the way along its leg)}: the driver's position now, no longer stale.
Response controlMove(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    const QString id = requiredText(body, "driver");
    // Just laid drivers can be moved. For a business without them the loop has nothing to walk and
    // the answer is notFound, even if the id is in the team's driver section. The reference makes
    // the changes below act on the stored record.
    for (LaidDriver& driver : allDrivers()[business.id].drivers) {
        if (driver.id != id)
            continue;
        if (const Json& along = fields::member(body, "along"); !along.is_null()) {
            // Written as a negated range so that a NaN, which fails both comparisons, is refused
            // too.
            if (!along.is_number() || !(along.get<double>() >= 0 && along.get<double>() <= 1))
                throw badRequest(QStringLiteral("\"along\" must be from 0 to 1."), "along");
            const std::vector<Point>& points = driver.leg.points;
            // Also the case of a leg laid as a polyline, as that text is not decoded into points.
            if (points.empty())
                throw CloudError(409, QStringLiteral("no_leg"), QStringLiteral("That driver has no leg."));
            // Each piece between two points counts the same, whatever its length. On Marlow Street
            // with its three points, 0.75 gives 1.5: from point 1 to point 2, half of the way, at
            // longitude -1.08.
            const double place = along.get<double>() * double(points.size() - 1);
            const std::size_t from = std::min(std::size_t(place), points.size() - 1);
            // Keeps the index inside the list at the end of the leg: with "along" 1 and three
            // points, from and to are both 2 and the part is 0, so the driver stands on the last
            // point. A leg of one point works the same way.
            const std::size_t to = std::min(from + 1, points.size() - 1);
            const double part = place - double(from);
            driver.position = Point{points[from].lat + (points[to].lat - points[from].lat) * part,
                                    points[from].lng + (points[to].lng - points[from].lng) * part};
        } else {
            // Without "along" the body itself is read as the point, so it must have both "lat" and
            // "lng".
            driver.position = pointOf(body);
        }
        driver.positionAt = isoTimeText(state.nowMs());
        driver.stale = false;
        return Response::json(onDutyJson(driver));
    }
    throw notFound();
}

// POST "/_standin/drivers/photo" {"business", "app", "order", "photo": base64 JPEG}: the hand-over photo the
// cloud keeps for that delivery.
Response controlPhoto(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    // Here the app must be a JSON number; a text such as "12", which evidence accepts, is refused.
    const std::optional<qint64> app = optionalWhole(body, "app");
    if (!app || *app < 1)
        throw badRequest(QStringLiteral("\"app\" must be an app number."), "app");
    const Json& orderValue = fields::member(body, "order");
    const QString order = orderIdOf(orderValue.is_number_integer() ? QString::number(orderValue.get<qint64>())
                                                                   : fields::textForm(orderValue));
    const QByteArray jpeg = QByteArray::fromBase64(requiredText(body, "photo").toLatin1());
    // The decoded bytes are tested, not the text. They must begin with the three bytes that open a
    // JPEG, and 5 MB exactly is still allowed. What follows the opening bytes is not looked at.
    if (jpeg.size() < 3 || jpeg.size() > kLargestPhoto || !jpeg.startsWith("\xFF\xD8\xFF"))
        throw badRequest(QStringLiteral("\"photo\" must be a JPEG of up to 5 MB in base64."), "photo");
    recordEvidencePhoto(business.id, *app, order, jpeg);
    return Response::json(Json{{"ok", true}, {"bytes", qint64(jpeg.size())}});
}

// DELETE "/_standin/drivers" {"business"}: the team's driver section again, and no hand-over photos.
Response controlForget(CloudState& state, const Request& request) {
    const BusinessRecord business = controlBusiness(state, bodyObject(request));
    // With the entry gone, the next reading makes a new one with laid false, and the drivers route
    // goes back to the team's section. Hand-over records and saved drop-offs are not touched.
    allDrivers().remove(business.id);
    clearEvidencePhotos(business.id);
    return Response::json(Json{{"ok", true}});
}

// The request is taken by value so that it lives in the coroutine's frame for as long as the work
// needs it; a reference could outlive the caller's object.
QCoro::Task<Response> deliveriesControl(CloudState* state, StateAnswer answer, Request request) {
    const auto work = [&] { return answer(*state, request); };
    // The handler runs inside controlAnswer, which turns the work into the response, so the
    // control handlers above can throw their errors in place of building answers for them.
    co_return controlAnswer(work);
}

void addControl(platform::http::Router& router, CloudState& state, const QByteArray& method, const char* path,
                StateAnswer answer) {
    // The stored handler keeps this pointer, so the state must live as long as the router. The
    // lambda is a plain function that passes its captures on as arguments; were it a coroutine
    // itself, it would reach for them through the lambda, which may be gone by then.
    CloudState* s = &state;
    auto handler = [s, answer](Request request) { return deliveriesControl(s, answer, std::move(request)); };
    router.add(method, QString::fromLatin1(path), std::move(handler));
}

} // namespace deliveries_routes
} // namespace

// The part "{tenant}" of the path is read back by evidence to build the photo link, so its name
// must stay the same in both places.
void addDeliveriesRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/drivers", deliveries_routes::drivers);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/deliveries/live", deliveries_routes::live);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/delivery-evidence", deliveries_routes::evidence);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/delivery-evidence/photo",
                  deliveries_routes::evidencePhotoBytes);
}

// These go on the router directly and through deliveriesControl, not through addStateRoute like
// the routes above. They change the same stores, so what a test lays here shows at the next
// request to those routes.
void addDeliveriesControlRoutes(platform::http::Router& router, CloudState& state) {
    deliveries_routes::addControl(router, state, "POST", "/_standin/drivers",
                                  deliveries_routes::controlDrivers);
    deliveries_routes::addControl(router, state, "DELETE", "/_standin/drivers",
                                  deliveries_routes::controlForget);
    deliveries_routes::addControl(router, state, "POST", "/_standin/drivers/move",
                                  deliveries_routes::controlMove);
    deliveries_routes::addControl(router, state, "POST", "/_standin/drivers/photo",
                                  deliveries_routes::controlPhoto);
}

} // namespace cloud_standin
