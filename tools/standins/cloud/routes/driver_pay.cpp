// The drivers' pay of a day and the business's pay rules ("/api/t/{tenant}/drivers/pay"). Tests lay each
// day's shifts and drops per driver (`/_standin/drivers/pay`); the figures are worked out from the rules
// stored at the time of the request, as the service pays today's work at the current rates.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace cloud_standin {

namespace {
namespace driver_pay_routes {

using platform::http::Request;
using platform::http::Response;
namespace fields = platform::fields;

// Limits the drivers in one laid day. The next limit applies to each list separately: a driver's
// shifts, a driver's drops, the postcode areas and the distance bands. The error texts repeat
// these numbers and must change with them.
constexpr std::size_t kPayMostDrivers = 50;
constexpr std::size_t kPayMostEntries = 200;
// The highest single amount a rule may hold, £1,000,000 in pence.
constexpr qint64 kPayMostPence = 100'000'000;
// Marks the last distance band, which covers any distance beyond the one before it. payRulesOf
// insists on exactly this value at the end of the bands, and payOfDrop takes that band even for a
// longer drop.
constexpr double kPayFurtherMiles = 1000.0;

// The times stay as the text they were laid with and are parsed when the pay is worked out.
// Without closedAt the shift is still running; seconds, when present, overrides both times.
struct PayShift {
    QString startedAt{};
    std::optional<QString> closedAt{};
    std::optional<double> seconds{};
};

// Missing miles mean an unknown distance, which differs from 0: an unknown one can leave the drop
// unpriced, while 0 miles is priced normally.
struct PayDrop {
    QString deliveredAt{};
    QString postcode{};
    std::optional<double> miles{};
};

struct PayDriver {
    QString name{};
    std::vector<PayShift> shifts{};
    std::vector<PayDrop> drops{};
};

// Rules by business id, held in a static for the life of the process and shared by all callers,
// whichever CloudState they pass. A business without an entry has never set rules, which payOfDay
// reports differently from rules that are all zero.
QHash<QString, Json>& allPayRules() {
    static QHash<QString, Json> rules;
    return rules;
}

// Business id → day ("YYYY-MM-DD") → its drivers.
QHash<QString, std::map<QString, std::vector<PayDriver>>>& allPayDays() {
    static QHash<QString, std::map<QString, std::vector<PayDriver>>> days;
    return days;
}

QString payToday(const CloudState& state) {
    return QDateTime::fromMSecsSinceEpoch(state.nowMs(), Qt::UTC).date().toString(Qt::ISODate);
}

// "YYYY-MM-DD" of a real date, or 400.
QString payDayOf(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // Both tests are needed: "2027-02-30" has the right shape but isn't a date. The text serves as
    // the key of the day map, so one fixed form keeps storing and looking up in step.
    if (!shape.match(text).hasMatch() || !QDate::fromString(text, Qt::ISODate).isValid())
        throw badRequest(QStringLiteral("\"day\" must be a date like 2027-01-02."), "day");
    return text;
}

std::optional<qint64> payMsOf(const QString& text) {
    // A text ending in "Z" or an offset is read as that zone; one without is taken as the
    // machine's local time, as Qt does for ISO dates.
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toMSecsSinceEpoch();
}

// The outward code of a postcode: "NN1 4AB" → "NN1", "NN14AB" → "NN1".
QString payOutwardOf(const QString& postcode) {
    QString code = postcode.trimmed().toUpper();
    const qsizetype space = code.indexOf(u' ');
    if (space >= 0)
        return code.left(space);
    // Without a space, the last three characters are taken as the inward part: "M11AA" gives "M1".
    // Up to four characters count as an outward code already, so "SW1A" stays whole.
    return code.size() > 4 ? code.left(code.size() - 3) : code;
}

// A missing or non-integer amount reads as 0, which lets the pay be worked out from the empty
// object payOfDay uses for a business without rules.
qint64 payWholeOf(const Json& rules, const char* key) {
    const Json& value = fields::member(rules, key);
    return value.is_number_integer() ? value.get<qint64>() : 0;
}

double payShiftSeconds(const PayShift& shift, qint64 nowMs) {
    if (shift.seconds)
        return *shift.seconds;
    const std::optional<qint64> start = payMsOf(shift.startedAt);
    const std::optional<qint64> end =
        shift.closedAt ? payMsOf(*shift.closedAt) : std::optional<qint64>(nowMs);
    if (!start || !end || *end < *start)
        return 0;
    return double(*end - *start) / 1000.0;
}

// A drop's pay under the rules; none when the business still has to price it (an area without pay, or no
// distance where the pay depends on one).
std::optional<qint64> payOfDrop(const Json& rules, const PayDrop& drop) {
    // Say the bands are 3 miles at 250 and 1000 at 400, with 50 per delivery, 10 per mile and a
    // minimum of 400. A drop of 2.5 miles makes 250 + 50 + 25 = 325, raised to 400. The minimum
    // applies to each priced drop, not to the day.
    const QString mode = fields::textForm(fields::member(rules, "mode"));
    qint64 extra = 0;
    if (mode == u"postcode") {
        const Json& areas = fields::member(rules, "postcodes");
        const std::string code = payOutwardOf(drop.postcode).toStdString();
        // The key must be known to exist before the lookup below, as operator[] on a const object
        // has no defined result for a missing key. An area listed at 0 pence is priced at 0 and
        // needs no review.
        if (!areas.is_object() || !areas.contains(code))
            return std::nullopt;
        extra = areas[code].get<qint64>();
    } else if (mode == u"distance") {
        if (!drop.miles)
            return std::nullopt;
        // The bands are stored in rising order, so the first that fits is the narrowest. A drop of
        // exactly 3 miles is in the 3-mile band; one of 1500 miles exceeds 1000 but still gets the
        // last band through the second test.
        for (const Json& band : fields::member(rules, "bands")) {
            if (*drop.miles <= band["miles"].get<double>() ||
                band["miles"].get<double>() >= kPayFurtherMiles) {
                extra = band["pence"].get<qint64>();
                break;
            }
        }
    }
    const qint64 perMile = payWholeOf(rules, "per_mile_pence");
    // A rate per mile needs the distance in any mode, so even a drop in a known postcode area
    // stays unpriced without miles.
    if (perMile > 0 && !drop.miles)
        return std::nullopt;
    const qint64 mileage = drop.miles ? qint64(std::llround(*drop.miles * double(perMile))) : 0;
    const qint64 pence = extra + payWholeOf(rules, "per_delivery_pence") + mileage;
    return std::max(pence, payWholeOf(rules, "minimum_pence"));
}

Json payTextOrNull(const std::optional<QString>& text) {
    return text ? Json(text->toStdString()) : Json();
}

Json payDriverJson(const Json& rules, const PayDriver& driver, qint64 nowMs) {
    double seconds = 0;
    Json shifts = Json::array();
    for (const PayShift& shift : driver.shifts) {
        const double each = payShiftSeconds(shift, nowMs);
        seconds += each;
        shifts.push_back(Json{{"started_at", shift.startedAt.toStdString()},
                              {"closed_at", payTextOrNull(shift.closedAt)},
                              {"seconds", each}});
    }
    // Rounds once over the summed seconds, not per shift. At 1800 pence an hour, three shifts of
    // one second make 1.5 pence, rounded to 2; rounding each 0.5 would give 3.
    qint64 hourly = qint64(std::llround(seconds * double(payWholeOf(rules, "hourly_pence")) / 3600.0));
    // The daily amount is added once however many shifts there are, and not at all for a driver
    // who has drops but no shift. It is part of "hourly_pence" in the answer.
    if (!driver.shifts.empty())
        hourly += payWholeOf(rules, "daily_pence");
    qint64 deliveries = 0;
    qint64 review = 0;
    Json drops = Json::array();
    for (const PayDrop& drop : driver.drops) {
        const std::optional<qint64> pence = payOfDrop(rules, drop);
        // An unpriced drop is listed with null pence and counted for review. It adds nothing to
        // the total, yet still counts in "deliveries", which is the number of drops.
        if (pence)
            deliveries += *pence;
        else
            ++review;
        drops.push_back(Json{{"delivered_at", drop.deliveredAt.toStdString()},
                             {"postcode", drop.postcode.toStdString()},
                             {"miles", drop.miles ? Json(*drop.miles) : Json()},
                             {"pence", pence ? Json(*pence) : Json()}});
    }
    return Json{{"name", driver.name.toStdString()},
                {"total_pence", hourly + deliveries},
                {"deliveries", qint64(driver.drops.size())},
                {"seconds", seconds},
                {"hourly_pence", hourly},
                {"delivery_pence", deliveries},
                {"needs_review", review},
                {"shifts", std::move(shifts)},
                {"drops", std::move(drops)}};
}

Member payManager(CloudState& state, const Request& request) {
    Member member = requireMember(state, request);
    requireRole(member, {"owner", "admin"});
    return member;
}

Response payOfDay(CloudState& state, const Request& request) {
    const Member member = payManager(state, request);
    // A "day" that is present but empty goes to payDayOf and is refused with 400; today is used
    // only when the parameter is absent.
    const QString day = request.query().hasQueryItem(QStringLiteral("day"))
                            ? payDayOf(request.queryValue(QStringLiteral("day")))
                            : payToday(state);
    const QString business = member.business().id;
    const auto rules = allPayRules().constFind(business);
    // Without stored rules the amounts are read from an empty object and come out as 0, so the
    // laid work still appears in the answer.
    const Json inForce = rules == allPayRules().cend() ? Json::object() : *rules;
    Json drivers = Json::array();
    // operator[] creates an empty entry for a business with no laid work. That and a day never
    // laid both answer with an empty list of drivers.
    const auto& days = allPayDays()[business];
    if (const auto found = days.find(day); found != days.end()) {
        for (const PayDriver& driver : found->second)
            drivers.push_back(payDriverJson(inForce, driver, state.nowMs()));
    }
    Json answer{{"day", day.toStdString()}};
    // A business that never set its rules gets none.
    if (rules != allPayRules().cend())
        answer["rules"] = *rules;
    answer["drivers"] = std::move(drivers);
    return Response::json(answer);
}

CloudError payRulesRefused(const QString& message) {
    return badRequest(message, "rules");
}

// Null counts as 0, so an amount may be left out. A fraction such as 2.5 is refused because pence
// are whole; 100,000,000 is still accepted. The key serves for the message alone.
qint64 payAmountOf(const Json& value, const char* key) {
    if (value.is_null())
        return 0;
    if (!value.is_number_integer() || value.get<qint64>() < 0 || value.get<qint64>() > kPayMostPence)
        throw payRulesRefused(
            QStringLiteral("\"%1\" must be whole pence, 0 or more.").arg(QLatin1String(key)));
    return value.get<qint64>();
}

// The rules checked as the form checks them, stored in the wire's key order.
Json payRulesOf(const Json& body) {
    // Accepts "M1", "NN1" and "SW1A" but not "nn1" or "NN1 4AB". Upper case matters, as payOfDrop
    // looks areas up by the upper-case code from payOutwardOf.
    static const QRegularExpression area(QStringLiteral("^[A-Z]{1,2}[0-9][A-Z0-9]?$"));
    const Json& modeValue = fields::member(body, "mode");
    const QString mode = modeValue.is_null() ? QStringLiteral("none") : fields::textForm(modeValue);
    if (!modeValue.is_null() && !modeValue.is_string())
        throw payRulesRefused(QStringLiteral("\"mode\" must be none, postcode or distance."));
    if (mode != u"none" && mode != u"postcode" && mode != u"distance")
        throw payRulesRefused(QStringLiteral("\"mode\" must be none, postcode or distance."));
    Json postcodes = Json::object();
    const Json& areas = fields::member(body, "postcodes");
    if (!areas.is_null() && (!areas.is_object() || areas.size() > kPayMostEntries))
        throw payRulesRefused(QStringLiteral("\"postcodes\" must map areas to pence."));
    if (areas.is_object()) {
        for (auto entry = areas.begin(); entry != areas.end(); ++entry) {
            if (!area.match(QString::fromStdString(entry.key())).hasMatch())
                throw payRulesRefused(QStringLiteral("Use the first part of a postcode, like NN1."));
            postcodes[entry.key()] = payAmountOf(entry.value(), "postcodes");
        }
    }
    Json bands = Json::array();
    const Json& given = fields::member(body, "bands");
    if (!given.is_null() && (!given.is_array() || given.size() > kPayMostEntries))
        throw payRulesRefused(QStringLiteral("\"bands\" must be a list of distance bands."));
    // The distance of the previous band, for the rising-order check; further is set once the last
    // band has been read, after which another one is refused. So 3, 5, 1000 passes, while 3, 3,
    // 1000 and 3, 1500 don't.
    std::optional<double> before;
    bool further = false;
    if (given.is_array()) {
        for (const Json& band : given) {
            const Json& miles = fields::member(band, "miles");
            if (!band.is_object() || !miles.is_number() || !std::isfinite(miles.get<double>()) ||
                miles.get<double>() <= 0 || (before && miles.get<double>() <= *before) || further)
                throw payRulesRefused(QStringLiteral("Distances go up band by band, in miles."));
            before = miles.get<double>();
            further = *before >= kPayFurtherMiles;
            if (further && *before != kPayFurtherMiles)
                throw payRulesRefused(QStringLiteral("The further band is at 1000 miles."));
            bands.push_back(
                Json{{"miles", *before}, {"pence", payAmountOf(fields::member(band, "pence"), "pence")}});
        }
    }
    // Areas and bands must belong to the chosen mode, and that mode must have them. payOfDrop
    // relies on this: in mode distance the closing band guarantees that a drop with known miles
    // finds one.
    if (mode != u"postcode" && !postcodes.empty())
        throw payRulesRefused(QStringLiteral("\"postcodes\" are only for mode postcode."));
    if (mode != u"distance" && !bands.empty())
        throw payRulesRefused(QStringLiteral("\"bands\" are only for mode distance."));
    if (mode == u"postcode" && postcodes.empty())
        throw payRulesRefused(QStringLiteral("Add a postcode area and its pay, or choose None."));
    if (mode == u"distance" && !further)
        throw payRulesRefused(QStringLiteral("Mode distance ends with the further band."));
    // Inserted first to hold its place in the key order; the real value is set below, once the
    // amounts are known.
    Json rules{{"enabled", false}};
    bool enabled = mode != u"none";
    for (const char* key :
         {"hourly_pence", "daily_pence", "per_delivery_pence", "per_mile_pence", "minimum_pence"}) {
        rules[key] = payAmountOf(fields::member(body, key), key);
        // Pay counts as enabled with a mode other than none or any amount of at least 1 penny.
        // Mode none with an hourly rate is enabled; mode none with all zeros isn't.
        enabled = enabled || rules[key].get<qint64>() >= 1;
    }
    rules["enabled"] = enabled;
    rules["mode"] = mode.toStdString();
    rules["postcodes"] = std::move(postcodes);
    rules["bands"] = std::move(bands);
    return rules;
}

Response setPayRules(CloudState& state, const Request& request) {
    const Member member = payManager(state, request);
    // The new rules replace the old ones whole, so an amount left out becomes 0 and doesn't keep
    // its former value. A refused body throws before the store and leaves the old rules in force.
    // Days laid earlier are priced by the new rules too.
    Json rules = payRulesOf(bodyObject(request));
    allPayRules()[member.business().id] = rules;
    return Response::json(rules);
}

// Null gives none and not 0, which keeps "unknown" apart from a real zero for miles and seconds.
std::optional<double> payOptionalNumber(const Json& body, const char* key) {
    const Json& value = fields::member(body, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
        throw badRequest(QStringLiteral("\"%1\" must be a number, 0 or more.").arg(QLatin1String(key)), key);
    return value.get<double>();
}

// Returns a reference into the body, or to the static empty list when the value is null, so the
// body must live while the result is used.
const Json& payEntries(const Json& body, const char* key) {
    static const Json none = Json::array();
    const Json& value = fields::member(body, key);
    if (value.is_null())
        return none;
    if (!value.is_array() || value.size() > kPayMostEntries)
        throw badRequest(QStringLiteral("\"%1\" must be a list of at most 200.").arg(QLatin1String(key)),
                         key);
    for (const Json& each : value) {
        if (!each.is_object())
            throw badRequest(QStringLiteral("Each of \"%1\" must be an object.").arg(QLatin1String(key)),
                             key);
    }
    return value;
}

PayDriver payDriverOf(const Json& value) {
    if (!value.is_object())
        throw badRequest(QStringLiteral("Each driver must be an object."), "drivers");
    PayDriver driver;
    driver.name = requiredText(value, "name");
    // The braces fill PayShift and PayDrop in the order of their fields, so reordering those
    // structs would mix up the values. The times are taken as any text: one that can't be parsed
    // makes a shift of 0 seconds later on.
    for (const Json& each : payEntries(value, "shifts"))
        driver.shifts.push_back(PayShift{requiredText(each, "started_at"), optionalText(each, "closed_at"),
                                         payOptionalNumber(each, "seconds")});
    for (const Json& each : payEntries(value, "drops"))
        driver.drops.push_back(PayDrop{requiredText(each, "delivered_at"),
                                       optionalText(each, "postcode").value_or(QString()),
                                       payOptionalNumber(each, "miles")});
    return driver;
}

// POST "/_standin/drivers/pay" {"business", "day"? (today), "drivers": [{"name", "shifts": [{"started_at",
// "closed_at"?, "seconds"?}], "drops": [{"delivered_at", "postcode", "miles"?}]}]}: that day's work of the
// business's drivers, in place of any laid before. Answers {"day", "drivers"} with the count laid.
Response controlPayDay(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    const std::optional<QString> asked = optionalText(body, "day");
    const QString day = asked ? payDayOf(*asked) : payToday(state);
    const Json& given = fields::member(body, "drivers");
    if (!given.is_array() || given.size() > kPayMostDrivers)
        throw badRequest(QStringLiteral("\"drivers\" must be a list of at most 50 drivers."), "drivers");
    // The drivers are gathered here before anything is stored, so one wrong entry leaves the day
    // as it was. An empty list is accepted and clears the day.
    std::vector<PayDriver> drivers;
    for (const Json& each : given)
        drivers.push_back(payDriverOf(each));
    // Counted before the move below, which takes the vector's contents.
    const qint64 count = qint64(drivers.size());
    allPayDays()[business.id][day] = std::move(drivers);
    return Response::json(Json{{"day", day.toStdString()}, {"drivers", count}});
}

// The answer function and the request are taken by value into the coroutine's frame, so the lambda
// may borrow them while controlAnswer runs it.
QCoro::Task<Response> payControl(CloudState* state, StateAnswer answer, Request request) {
    const auto work = [&] { return answer(*state, request); };
    co_return controlAnswer(work);
}

} // namespace driver_pay_routes
} // namespace

// Both methods share the path: GET works out a day's pay and PUT replaces the rules. Each checks
// for an owner or admin itself through payManager.
void addDriverPayRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/drivers/pay", driver_pay_routes::payOfDay);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/drivers/pay", driver_pay_routes::setPayRules);
}

void addDriverPayControlRoutes(platform::http::Router& router, CloudState& state) {
    // The handler copies this pointer, so the state must outlive the router. Unlike the two routes
    // above, the business here comes from the body through controlBusiness, without a signed-in
    // member.
    CloudState* s = &state;
    router.add("POST", QStringLiteral("/_standin/drivers/pay"), [s](platform::http::Request request) {
        return driver_pay_routes::payControl(s, driver_pay_routes::controlPayDay, std::move(request));
    });
}

} // namespace cloud_standin
