/*
 * Writes the JSON body of a route request and turns the JSON reply into NavRoutes. parse() checks
 * the outer shape, then each trip goes down through readTrip, readLeg and readManeuver, which
 * share the small field readers at the top. Those readers throw RoutingUnavailable for most values
 * of the wrong type, while a missing field gets a default and a list entry of the wrong kind is
 * skipped. Lengths become metres on the way, by a factor that readTrip picks once per trip and
 * passes down.
 */
#include "brenvik_routing/src/valhalla_answer.h"

#include "brenvik_routing/src/polyline6.h"
#include "brenvik_routing/src/routing_engine.h"
#include "platform/json/json.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <optional>

namespace brenvik {

namespace {

constexpr double kMetresPerMile = 1609.344;
constexpr double kMetresPerKilometre = 1000.0;

[[noreturn]] void badValhallaAnswer() {
    throw RoutingUnavailable(QStringLiteral("Valhalla: bad answer"));
}

// A key that is absent or null reads as missing; any other value must have the expected type.
const Json* valhallaField(const Json& object, const char* key) {
    // The result points into `object`, so it is valid only as long as that value lives unchanged.
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// A missing number reads as 0, so a leg without a time adds nothing to totalSeconds().
double valhallaNumber(const Json& object, const char* key) {
    const Json* value = valhallaField(object, key);
    if (!value)
        return 0;
    if (!value->is_number())
        badValhallaAnswer();
    return value->get<double>();
}

// `strict` decides what a present but unusable value does: throw, or read as missing.
std::optional<qint64> valhallaWhole(const Json& object, const char* key, bool strict) {
    const Json* value = valhallaField(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_number_integer())
        return value->get<qint64>();
    // A value that is not a number becomes NaN, which fails the comparison below just as a huge
    // number does, so both end at the strict check. 3.7 passes and gives 3; the limit lies just
    // under the qint64 maximum, beyond which the conversion is undefined.
    const double number = value->is_number() ? value->get<double>() : NAN;
    // Truncated, as long as the number fits a whole number at all.
    if (std::abs(number) < 9.0e18)
        return qint64(std::trunc(number));
    if (strict)
        badValhallaAnswer();
    return std::nullopt;
}

QString valhallaText(const Json& object, const char* key) {
    const Json* value = valhallaField(object, key);
    if (!value)
        return {};
    if (!value->is_string())
        badValhallaAnswer();
    return platform::toQString(value->get<std::string>());
}

// "Turn left. Then Turn right." reads "Then turn right." when spoken.
std::optional<QString> spokenInstruction(const Json& maneuver, const char* key) {
    // More lenient than valhallaText: a spoken text of the wrong type, or an empty one, is left
    // out instead of failing the answer.
    const auto it = maneuver.find(key);
    if (it == maneuver.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        return std::nullopt;
    static const QRegularExpression thenCapital(QStringLiteral("\\bThen ([A-Z])"));
    const QString text = platform::toQString(it->get<std::string>());
    QString fixed;
    // `done` marks how far `text` has been copied. In "Turn left. Then Turn right." the match
    // starts at 11 and ends at 17, so the first round copies "Turn left. ", adds "Then t" and
    // continues from 17.
    qsizetype done = 0;
    QRegularExpressionMatchIterator matches = thenCapital.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        fixed += QStringView(text).mid(done, match.capturedStart() - done);
        fixed += QStringLiteral("Then ") + match.captured(1).toLower();
        done = match.capturedEnd();
    }
    // Copies what follows the last match, or the whole text when nothing matched.
    fixed += QStringView(text).mid(done);
    return fixed;
}

NavManeuver readManeuver(const Json& maneuver, double unit) {
    NavManeuver step;
    const auto type = maneuver.find("type");
    // A missing or non-integer type is passed as 0, which has no case of its own and reads as
    // "straight".
    step.kind =
        valhallaManeuverKind(type != maneuver.end() && type->is_number_integer() ? type->get<qint64>() : 0);
    step.instruction = valhallaText(maneuver, "instruction");
    step.preTransition = spokenInstruction(maneuver, "verbal_pre_transition_instruction");
    step.transitionAlert = spokenInstruction(maneuver, "verbal_transition_alert_instruction");
    if (const Json* names = valhallaField(maneuver, "street_names")) {
        if (!names->is_array())
            badValhallaAnswer();
        QStringList street;
        // Names are joined, so ["A1", "High Street"] gives "A1 / High Street". With no usable name
        // `street` stays unset rather than empty.
        for (const Json& name : *names) {
            if (name.is_string())
                street.append(platform::toQString(name.get<std::string>()));
        }
        if (!street.isEmpty())
            step.street = street.join(QStringLiteral(" / "));
    }
    step.metres = valhallaNumber(maneuver, "length") * unit;
    step.seconds = valhallaNumber(maneuver, "time");
    // The shape indices are strict, because they point into the leg's decoded points and a wrong
    // one would place the step elsewhere on the road.
    step.beginShapeIndex = valhallaWhole(maneuver, "begin_shape_index", true);
    step.endShapeIndex = valhallaWhole(maneuver, "end_shape_index", true);
    // An unusable exit count costs only this detail, not the whole answer.
    step.roundaboutExits = valhallaWhole(maneuver, "roundabout_exit_count", false);
    return step;
}

NavLeg readLeg(const Json& leg, double unit) {
    NavLeg road;
    // A shape that breaks off half way gives no points instead of an error, so the leg still keeps
    // its length, time and maneuvers.
    road.points = decodePolyline6OrEmpty(valhallaText(leg, "shape"));
    if (const Json* summary = valhallaField(leg, "summary")) {
        if (!summary->is_object())
            badValhallaAnswer();
        road.metres = valhallaNumber(*summary, "length") * unit;
        road.seconds = valhallaNumber(*summary, "time");
    }
    if (const Json* maneuvers = valhallaField(leg, "maneuvers")) {
        if (!maneuvers->is_array())
            badValhallaAnswer();
        for (const Json& maneuver : *maneuvers) {
            if (maneuver.is_object())
                road.maneuvers.push_back(readManeuver(maneuver, unit));
        }
    }
    return road;
}

NavRoute readTrip(const Json& trip) {
    // The order of the checks matters: operator[] on a const object requires the key to exist, so
    // contains() must come first.
    if (!trip.is_object() || !trip.contains("legs") || !trip["legs"].is_array())
        throw RoutingUnavailable(QStringLiteral("Valhalla: no trip"));
    const Json units = trip.value("units", Json());
    // Anything but "miles", a missing unit included, counts as kilometres. A length of 2 becomes
    // 3218.688 m or 2000 m.
    const double unit = units == "miles" ? kMetresPerMile : kMetresPerKilometre;
    NavRoute route;
    for (const Json& leg : trip["legs"]) {
        if (leg.is_object())
            route.legs.push_back(readLeg(leg, unit));
    }
    return route;
}

} // namespace

// The start goes in as the first location, so n stops give n + 1 locations and the answer n legs.
QString valhallaRequestBody(const RouteStart& start, const std::vector<LatLng>& stops) {
    Json locations = Json::array();
    auto add = [&](const LatLng& point) {
        Json location = Json::object();
        location["lat"] = point.lat;
        location["lon"] = point.lng;
        // A "break" location ends one leg and begins the next, which is what gives NavRoute a leg
        // for each stop.
        location["type"] = "break";
        locations.push_back(std::move(location));
    };
    add(start.position);
    for (const LatLng& stop : stops)
        add(stop);
    Json body = Json::object();
    body["locations"] = std::move(locations);
    body["costing"] = "auto";
    body["units"] = "miles";
    body["language"] = "en-GB";
    return platform::dumpJsonQ(body);
}

// Several types share a word where the difference does not matter to NavManeuver::kind, and an
// unlisted type is no error, so a type the table does not know cannot fail an answer.
QString valhallaManeuverKind(qint64 type) {
    switch (type) {
    case 1:
    case 2:
    case 3:
        return QStringLiteral("depart");
    case 4:
    case 5:
    case 6:
        return QStringLiteral("arrive");
    case 9:
        return QStringLiteral("slight_right");
    case 10:
        return QStringLiteral("right");
    case 11:
        return QStringLiteral("sharp_right");
    case 12:
    case 13:
        return QStringLiteral("uturn");
    case 14:
        return QStringLiteral("sharp_left");
    case 15:
        return QStringLiteral("left");
    case 16:
        return QStringLiteral("slight_left");
    case 18:
        return QStringLiteral("ramp_right");
    case 19:
        return QStringLiteral("ramp_left");
    case 20:
        return QStringLiteral("exit_right");
    case 21:
        return QStringLiteral("exit_left");
    case 23:
        return QStringLiteral("keep_right");
    case 24:
        return QStringLiteral("keep_left");
    case 25:
    case 37:
    case 38:
        return QStringLiteral("merge");
    case 26:
    case 27:
        return QStringLiteral("roundabout");
    case 28:
    case 29:
        return QStringLiteral("ferry");
    default:
        return QStringLiteral("straight");
    }
}

std::vector<NavRoute> ValhallaAnswer::parse(const QString& text) {
    const std::optional<Json> parsed = platform::parseJson(text);
    if (!parsed)
        throw RoutingUnavailable(QStringLiteral("Valhalla: not JSON"));
    const Json& answer = *parsed;
    if (!answer.is_object() || !answer.contains("trip") || !answer["trip"].is_object()) {
        // An answer that is not an object, such as a list, cannot carry an error text and is
        // reported as having no trip.
        const Json error = answer.is_object() ? answer.value("error", Json()) : Json();
        if (error.is_null())
            throw RoutingUnavailable(QStringLiteral("Valhalla: no trip"));
        // An error given as a string is quoted plainly; any other value is shown as its JSON text.
        throw RoutingUnavailable(
            QStringLiteral("Valhalla: ") +
            (error.is_string() ? platform::toQString(error.get<std::string>()) : platform::dumpJsonQ(error)));
    }
    std::vector<NavRoute> routes;
    // The main trip must be readable, or readTrip throws. The returned list therefore holds at
    // least one route, which RouteAnswer::best() depends on.
    routes.push_back(readTrip(answer["trip"]));
    const Json alternates = answer.value("alternates", Json());
    if (alternates.is_array()) {
        for (const Json& alternate : alternates) {
            // Entries that are not objects are skipped, but an alternate object without a trip
            // hands null to readTrip, which rejects the whole answer.
            if (alternate.is_object())
                routes.push_back(readTrip(alternate.value("trip", Json())));
        }
    }
    return routes;
}

} // namespace brenvik
