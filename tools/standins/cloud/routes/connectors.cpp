// The business's AI connector switches ("/api/t/{tenant}/connectors") and the person's connections
// ("/api/me/connectors/{id}").

#include "tools/standins/cloud/routes/connectors.h"

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/json_values.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include "platform/http/request.h"
#include "platform/http/response.h"

#include <QStringList>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// The order runs from least to most access, and changeScopes compares positions in this list, so
// "off" is 0, "see" is 1 and "change" is 2. A new level has to stand at the place that matches its
// strength.
const QStringList kLevels{QStringLiteral("off"), QStringLiteral("see"), QStringLiteral("change")};
// Used twice: ceilingFor builds one entry per name, and changeScopes accepts no other area for a
// business connection. A name added here gives members and viewers "see" unless ceilingFor treats
// it as daily work or as a managers' area.
const QStringList kBusinessAreas{QStringLiteral("orders"),  QStringLiteral("bookings"),
                                 QStringLiteral("menu"),    QStringLiteral("business"),
                                 QStringLiteral("reviews"), QStringLiteral("team"),
                                 QStringLiteral("sales"),   QStringLiteral("deliveries")};
// These areas have no role ceiling. "orders" and "bookings" stand in both lists, so it is the
// connection's audience, not the area name, that decides which rules apply.
const QStringList kFoodAreas{QStringLiteral("orders"), QStringLiteral("bookings"), QStringLiteral("profile"),
                             QStringLiteral("preferences"), QStringLiteral("rewards")};

// Turns a role into a number so that roles can be compared. The match is exact, and an
// unrecognised role ranks 0, the same as having no business at all.
int rankOf(const QString& role) {
    if (role == u"owner" || role == u"admin")
        return 3;
    if (role == u"member")
        return 2;
    return role == u"viewer" ? 1 : 0;
}

// Owners and admins may let an assistant change everything; members the daily work and a look at the
// rest; viewers only look; without a business nothing. Team and sales stay with owners and admins.
Json ceilingFor(int rank) {
    Json ceiling = Json::object();
    for (const QString& area : kBusinessAreas) {
        const bool daily = area == u"orders" || area == u"bookings" || area == u"deliveries";
        const bool managers = area == u"team" || area == u"sales";
        // "off" is what remains when no branch below applies: rank 0 everywhere, and ranks 1 and 2
        // for team and sales. Rank 2 therefore gets "change" on orders, "see" on menu and "off" on
        // team.
        QString level = QStringLiteral("off");
        if (rank >= 3)
            level = QStringLiteral("change");
        else if (rank == 2 && !managers)
            level = daily ? QStringLiteral("change") : QStringLiteral("see");
        else if (rank == 1 && !managers)
            level = QStringLiteral("see");
        ceiling[area.toStdString()] = level.toStdString();
    }
    return ceiling;
}

// Takes the highest rank over all of the account's memberships, not the rank in one particular
// business. A viewer in one business who is an admin in another gets max(1, 3) = 3, so "change" in
// each area. No memberships leaves rank 0 and a ceiling of "off" throughout.
Json ceilingOf(CloudState& state, const QString& account) {
    int rank = 0;
    for (const MembershipRecord& membership : state.memberships(account))
        rank = std::max(rank, rankOf(membership.role));
    return ceilingFor(rank);
}

// The caller's own connection; another person's is as unknown as a made-up id.
QVariantList ownConnection(CloudState& state, const QString& account, const QString& id) {
    // The account is part of the condition, so a row comes back only to the person it belongs to.
    // The one selected column, audience, is at index 0 of the result.
    const std::optional<QVariantList> row = state.file().row(
        "SELECT audience FROM connector_connections WHERE id = ? AND account = ?", {id, account});
    if (!row)
        throw notFound();
    return *row;
}

// The lookup before the DELETE is there for its exception: an id that is not the caller's ends in
// notFound instead of an "ok" for nothing removed. Deleting the same connection twice therefore
// answers notFound the second time.
Response removeConnection(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const QString id = request.param(QStringLiteral("id"));
    (void)ownConnection(state, caller.account.id, id);
    state.file().run("DELETE FROM connector_connections WHERE id = ? AND account = ?",
                     {id, caller.account.id});
    return Response::json(Json{{"ok", true}});
}

// The new levels replace the old ones: known areas of the connection's side only, known levels only, and
// a business connection never above what the caller's role allows.
Response changeScopes(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    const QString id = request.param(QStringLiteral("id"));
    const QString audience = ownConnection(state, caller.account.id, id).at(0).toString();
    const Json body = bodyObject(request);
    const auto scopes = body.find("scopes");
    // An empty object passes this check and the loop below, and is stored as it is, which leaves
    // the connection without any listed area.
    if (scopes == body.end() || !scopes->is_object())
        throw badRequest(QStringLiteral("\"scopes\" must be an object of area to level."), "scopes");
    // Any audience other than "food" is handled as a business connection, with the business areas
    // and the role ceiling.
    const bool food = audience == u"food";
    const QStringList& areas = food ? kFoodAreas : kBusinessAreas;
    const Json ceiling = ceilingOf(state, caller.account.id);
    // Every entry is checked before the single UPDATE after the loop, so one bad area or level
    // leaves the stored scopes as they were.
    for (const auto& [area, level] : scopes->items()) {
        if (!areas.contains(QString::fromStdString(area)))
            throw badRequest(
                QStringLiteral("\"%1\" is not an area of this connection.").arg(QString::fromStdString(area)),
                "scopes");
        // The type test has to come first, because get<std::string>() throws a JSON type error on
        // a number or null, where the caller should get a badRequest.
        if (!level.is_string() || !kLevels.contains(QString::fromStdString(level.get<std::string>())))
            throw badRequest(QStringLiteral("A level must be \"off\", \"see\" or \"change\"."), "scopes");
        if (food)
            continue;
        // Levels are compared by position. A member asking for "change" on menu has wanted 2
        // against allowed 1 and is refused; asking for "see" gives 1 against 1 and passes.
        const qsizetype wanted = kLevels.indexOf(QString::fromStdString(level.get<std::string>()));
        const qsizetype allowed = kLevels.indexOf(QString::fromStdString(ceiling.value(area, "off")));
        if (wanted > allowed)
            throw CloudError(403, QStringLiteral("forbidden"),
                             QStringLiteral("Your role does not allow this access."));
    }
    // The object is written whole, not merged, so an area left out of the request is no longer in
    // the stored scopes.
    state.file().run("UPDATE connector_connections SET scopes = ? WHERE id = ? AND account = ?",
                     {platform::dumpJsonQ(*scopes), id, caller.account.id});
    return Response::json(Json{{"ok", true}});
}

// Assistants may find the business unless it said no; the staff may use them only once it said yes.
Response tenantSwitches(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Json details = state.businessDetails(member.business().id);
    // Reads one switch from the business details. A missing key and a value that is not a boolean
    // both give the `absent` default, so empty details answer business_allowed false and
    // food_allowed true.
    const auto flag = [&details](const char* key, bool absent) {
        const auto found = details.find(key);
        return found != details.end() && found->is_boolean() ? found->get<bool>() : absent;
    };
    return Response::json(Json{{"business_allowed", flag("mcpBusinessAllowed", false)},
                               {"food_allowed", flag("mcpFoodAllowed", true)}});
}

Response changeTenantSwitches(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    // Judges the role in this one business, unlike ceilingOf, which takes the best role across all
    // of them. Being an admin elsewhere does not help here.
    if (rankOf(member.membership.role) < 3)
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("Only the business's owner or an admin can change this."));
    const Json body = bodyObject(request);
    const std::optional<bool> food = optionalBool(body, "food_allowed");
    const std::optional<bool> business = optionalBool(body, "business_allowed");
    // This tests whether a value was sent, not what it is: {"food_allowed": false} passes, and
    // only a body with neither switch is refused.
    if (!food && !business)
        throw badRequest(QStringLiteral("Send \"food_allowed\" or \"business_allowed\"."), "food_allowed");
    // Each switch is written on its own, so the one left out of the request keeps its stored value
    // or its default.
    if (food)
        state.setBusinessDetail(member.business().id, "mcpFoodAllowed", *food);
    if (business)
        state.setBusinessDetail(member.business().id, "mcpBusinessAllowed", *business);
    return Response::json(Json{{"ok", true}});
}

} // namespace

Json connectorConnectionsAnswer(CloudState& state, const QString& account) {
    Json connections = Json::array();
    // Newest first, with the id settling ties so that connections created in the same millisecond
    // keep a steady order. The row indexes below follow the order of the SELECT columns and must
    // change with it.
    for (const QVariantList& row : state.file().rows(
             "SELECT id, client_name, audience, created_ms, last_used_ms, scopes FROM connector_connections "
             "WHERE account = ? ORDER BY created_ms DESC, id",
             {account})) {
        Json connection = Json::object();
        connection["id"] = row[0].toString().toStdString();
        connection["client_name"] = row[1].toString().toStdString();
        connection["audience"] = row[2].toString().toStdString();
        connection["created_at"] = isoTime(row[3].toLongLong());
        // A connection that was never used has NULL here and answers JSON null; converting it to a
        // number first would show it as a time at the epoch.
        connection["last_used_at"] = row[4].isNull() ? Json() : Json(isoTime(row[4].toLongLong()));
        // Scopes that cannot be parsed are shown as an empty object, so one damaged row does not
        // spoil the whole list.
        connection["scopes"] = platform::parseJson(row[5].toString()).value_or(Json::object());
        connections.push_back(std::move(connection));
    }
    return Json{{"connections", std::move(connections)}, {"business_ceiling", ceilingOf(state, account)}};
}

// The names in braces must match what the handlers pass to request.param: changeScopes and
// removeConnection both read "id".
void addConnectorRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/connectors", tenantSwitches);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/connectors", changeTenantSwitches);
    addStateRoute(routes, state, "PUT", "/api/me/connectors/{id}", changeScopes);
    addStateRoute(routes, state, "DELETE", "/api/me/connectors/{id}", removeConnection);
}

} // namespace cloud_standin
