// A business's loyalty programmes, one per place, and its monthly growth budget: members read them, those
// who may change growth write them. Kept in the state file, in a table of this area made on first use.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include "platform/http/request.h"
#include "platform/http/response.h"

#include <QUrl>

#include <optional>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// What this month has already cost and holds for orders, the same for every business.
constexpr qint64 kSpentThisMonth = 1250;
// Together with the spent amount this takes 1550 pence off any cap in budgetAnswer.
constexpr qint64 kReservedThisMonth = 300;
// Counted after percent-decoding, in UTF-16 units, not bytes.
constexpr qsizetype kLongestPlaceId = 200;

// Holds two kinds of row: "loyalty" with a real place, and "budget" with an empty place. The key
// therefore allows one programme per place and one budget per business.
void ensureRewardsTable(CloudState& state) {
    state.file().run("CREATE TABLE IF NOT EXISTS growth_rewards (business TEXT NOT NULL, kind TEXT NOT NULL, "
                     "place TEXT NOT NULL, body TEXT NOT NULL, PRIMARY KEY (business, kind, place))");
}

// As the client reads "growth.change": the owner, an admin, or staff holding "payments".
Member rewardsChanger(CloudState& state, const Request& request) {
    // Returned to the caller once allowed, so the save routes take the business from it without
    // asking for the member again.
    const Member member = requireMember(state, request);
    const MembershipRecord& membership = member.membership;
    const bool allowed = membership.role == u"owner" || membership.role == u"admin" ||
                         (membership.permissions && membership.permissions->contains(u"payments"));
    if (!allowed)
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("You can't change loyalty rewards or the growth budget."));
    return member;
}

// A whole number in [least, most] under `key`, else a 400 naming the field.
qint64 wholeIn(const Json& body, const char* key, qint64 least, qint64 most) {
    // Indexing a const object with a missing key is undefined in the JSON library, hence the test
    // first. A missing key becomes null and is refused like any other value that isn't a whole
    // number.
    const Json& value = body.contains(key) ? body[key] : Json();
    if (!value.is_number_integer() || value.get<qint64>() < least || value.get<qint64>() > most)
        throw badRequest(QStringLiteral("\"%1\" must be a whole number from %2 to %3.")
                             .arg(QString::fromLatin1(key))
                             .arg(least)
                             .arg(most),
                         key);
    return value.get<qint64>();
}

// The pence are padded to two digits: 1205 gives "£12.05". Meant for amounts from 0 up, which the
// ranges in saveProgramme ensure.
std::string poundsText(qint64 pence) {
    return platform::toStdString(
        QStringLiteral("£%1.%2").arg(pence / 100).arg(pence % 100, 2, 10, QChar('0')));
}

// The service's one-line summary of a programme.
std::string programmeText(qint64 every, qint64 reward, qint64 least) {
    // With 10 orders, a reward of 500 and a least order of 1500 this reads "Every 10 orders: a
    // £5.00 voucher (orders from £15.00)"; a least order of 0 drops the brackets.
    std::string text = "Every " + std::to_string(every) + " orders: a " + poundsText(reward) + " voucher";
    if (least > 0)
        text += " (orders from " + poundsText(least) + ")";
    return text;
}

Response loyalty(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    ensureRewardsTable(state);
    Json programmes = Json::array();
    // Row ids follow the first save of each place, so programmes are listed in the order they were
    // created.
    for (const QVariantList& row : state.file().rows(
             "SELECT body FROM growth_rewards WHERE business = ? AND kind = 'loyalty' ORDER BY rowid",
             {member.business().id}))
        programmes.push_back(platform::parseJson(row[0].toString()).value_or(Json::object()));
    return Response::json(Json{{"programmes", std::move(programmes)}});
}

Response saveProgramme(CloudState& state, const Request& request) {
    const Member member = rewardsChanger(state, request);
    // The client encodes the place as one path segment.
    const QString place = QUrl::fromPercentEncoding(request.param(QStringLiteral("place")).toUtf8());
    // Refusing a blank place also keeps the empty place free for the budget row. Trimming is for
    // the check only; the place is stored as decoded.
    if (place.trimmed().isEmpty() || place.size() > kLongestPlaceId)
        throw badRequest(QStringLiteral("The place is not one of this business."));
    const Json body = bodyObject(request);
    const qint64 every = wholeIn(body, "every_orders", 2, 50);
    const qint64 reward = wholeIn(body, "reward_pence", 1, 10000);
    const qint64 least = wholeIn(body, "min_order_pence", 0, 100'000'000);
    const qint64 days = wholeIn(body, "reward_expiry_days", 7, 730);
    if (!body.contains("active") || !body["active"].is_boolean())
        throw badRequest(QStringLiteral("\"active\" must be true or false."), "active");
    // Terms may be left out and are then stored as empty text, but null is refused.
    if (body.contains("terms") && !body["terms"].is_string())
        throw badRequest(QStringLiteral("\"terms\" must be text."), "terms");
    // Built from named fields, so other keys in the body are ignored and never stored. The text is
    // made here and can't be set by the client.
    const Json programme{{"place_id", platform::toStdString(place)},
                         {"text", programmeText(every, reward, least)},
                         {"terms", body.value("terms", Json(""))},
                         {"every_orders", every},
                         {"reward_pence", reward},
                         {"min_order_pence", least},
                         {"reward_expiry_days", days},
                         {"active", body["active"]}};
    ensureRewardsTable(state);
    // An update keeps the programme's place in the list.
    state.file().run("INSERT INTO growth_rewards (business, kind, place, body) VALUES (?, 'loyalty', ?, ?) "
                     "ON CONFLICT (business, kind, place) DO UPDATE SET body = excluded.body",
                     {member.business().id, place, platform::dumpJsonQ(programme)});
    return Response::json(Json{{"programme", programme}});
}

// No cap has two forms, no row yet and a stored null, and both come back empty.
std::optional<qint64> storedCap(CloudState& state, const QString& business) {
    ensureRewardsTable(state);
    const std::optional<QVariantList> row = state.file().row(
        "SELECT body FROM growth_rewards WHERE business = ? AND kind = 'budget' AND place = ''", {business});
    if (!row)
        return std::nullopt;
    const Json cap = platform::parseJson(row->at(0).toString()).value_or(Json());
    return cap.is_number_integer() ? std::optional<qint64>(cap.get<qint64>()) : std::nullopt;
}

// A cap of 5000 leaves 5000 - 1250 - 300 = 3450, while a cap of 1000 leaves 0 and not a negative
// figure. Without a cap the monthly figure is null, and limit and remaining are left out.
Json budgetAnswer(const std::optional<qint64>& cap) {
    Json month{{"spent_pence", kSpentThisMonth}, {"reserved_pence", kReservedThisMonth}};
    if (cap) {
        month["limit_pence"] = *cap;
        month["remaining_pence"] = std::max<qint64>(0, *cap - kSpentThisMonth - kReservedThisMonth);
    }
    return Json{{"monthly_cap_pence", cap ? Json(*cap) : Json()}, {"this_month", month}};
}

Response budget(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(budgetAnswer(storedCap(state, member.business().id)));
}

Response saveBudget(CloudState& state, const Request& request) {
    const Member member = rewardsChanger(state, request);
    const Json body = bodyObject(request);
    // Missing and null differ: null lifts the cap, while a missing key is refused so that a wrong
    // body can't lift it by accident.
    if (!body.contains("monthly_cap_pence"))
        throw badRequest(QStringLiteral("\"monthly_cap_pence\" is missing."), "monthly_cap_pence");
    std::optional<qint64> cap;
    if (!body["monthly_cap_pence"].is_null())
        cap = wholeIn(body, "monthly_cap_pence", 0, 100'000'000);
    ensureRewardsTable(state);
    // The place is always empty, so a second save hits the same key and replaces the row. Lifting
    // the cap stores null and keeps the row.
    state.file().run(
        "INSERT OR REPLACE INTO growth_rewards (business, kind, place, body) VALUES (?, 'budget', '', ?)",
        {member.business().id, platform::dumpJsonQ(cap ? Json(*cap) : Json())});
    // Answers in the same shape as the GET route, from the cap just written.
    return Response::json(budgetAnswer(cap));
}

} // namespace

void addGrowthRewardRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/growth/loyalty", loyalty);
    // The place is part of the path, and PUT both creates and updates its programme.
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/growth/loyalty/{place}", saveProgramme);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/growth/budget", budget);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/growth/budget", saveBudget);
}

} // namespace cloud_standin
