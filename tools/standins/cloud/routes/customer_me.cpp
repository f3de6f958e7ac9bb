// The signed-in customer's own data on the market: details "/api/market/me", diet preferences "/me/prefs",
// the default place "/me/default-place", the analytics consent "/me/analytics-consent", favourite places
// "/api/market/favourites", restaurant codes "/me/restaurant-code", a friend's referral "/me/referral/claim",
// attribution of an arrival "/api/market/attribution" (+ "/arrival", without sign-in), install referrers
// "/api/market/growth/install" and the baskets "/api/market/baskets" (+ "/merge"). Kept in the process's
// memory beside the places of customer.cpp.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/customer_book.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"

#include <QUrlQuery>

namespace cloud_standin {

using platform::http::Request;
using platform::http::Response;

namespace {
// Named apart: the stand-in's files share translation units.
namespace customer_data_routes {

// In pence, so 500 is 5.00 pounds. claimReferral just names the sum in its answer and adds no
// money to an account.
constexpr int kReferralRewardPence = 500;

Response details(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    // operator[] makes an empty book for a customer seen for the first time, so a new account gets
    // its default "addresses" and not an error.
    const CustomerAccountBook& account = customerBook().accounts[caller.account.id];
    return Response::json(
        Json{{"name", platform::toStdString(caller.account.name)},
             {"phone", caller.account.phone ? Json(platform::toStdString(*caller.account.phone)) : Json()},
             {"addresses", account.addresses}});
}

Response prefs(CloudState& state, const Request& request) {
    // The answer starts from these defaults and what the customer saved is laid over them key by
    // key. With {"diets": ["vegan"]} saved, "diets" changes and the four other keys keep the
    // values given here, so a client finds all five even for a new account.
    Json answer{{"diets", Json::array()},
                {"allergies", Json::array()},
                {"health_consent", false},
                {"driver_contact", false},
                {"hide_phone_number", false}};
    for (const auto& [key, value] : customerAccount(state, request).prefs.items())
        answer[key] = value;
    return Response::json(answer);
}

Response defaultPlace(CloudState& state, const Request& request) {
    return Response::json(customerAccount(state, request).defaultPlace);
}

Response analyticsConsent(CloudState& state, const Request& request) {
    return Response::json(customerAccount(state, request).consent);
}

Response favourites(CloudState& state, const Request& request) {
    Json places = Json::array();
    // Places come in the order in which they were added. An id that no longer leads to a place is
    // passed over in the answer but stays in the account's list, so it shows again if the place
    // comes back.
    for (const QString& id : customerAccount(state, request).favourites) {
        const Json* place = customerPlace(id);
        if (!place)
            continue;
        // The saved favourite is just an id. Name, rating and opening state are read from the
        // place at each request, and a key the place lacks gets the default beside it.
        places.push_back(Json{{"id", (*place)["id"]},
                              {"name", place->value("name", Json(""))},
                              {"cuisine", place->value("cuisine", Json(""))},
                              {"photo", place->value("photo", Json())},
                              {"open_now", place->value("open_now", Json())},
                              {"can_order", place->value("can_order", Json(false))},
                              {"rating", place->value("rating", Json())},
                              {"rating_count", place->value("rating_count", Json(0))},
                              {"address", place->value("address", Json(""))}});
    }
    return Response::json(Json{{"places", places}, {"dishes", Json::array()}});
}

Response addFavourite(CloudState& state, const Request& request) {
    CustomerAccountBook& account = customerAccount(state, request);
    const QString id = requiredText(bodyObject(request), "place");
    // The place is looked up before anything is saved, so an unknown id is answered with notFound
    // and does not enter the list.
    if (!customerPlace(id))
        throw notFound();
    // Adding the same place twice leaves one entry and still answers ok, so a client may repeat
    // the request.
    if (!account.favourites.contains(id))
        account.favourites.append(id);
    return Response::json(Json{{"ok", true}});
}

Response removeFavourite(CloudState& state, const Request& request) {
    CustomerAccountBook& account = customerAccount(state, request);
    // The place comes from the query here, while addFavourite reads it from the body.
    const QString id = request.queryValue(QStringLiteral("place"));
    if (id.isEmpty())
        throw badRequest(QStringLiteral("Say which place to remove."), "place");
    // Removing a place that is not in the list changes nothing and is answered with ok as well.
    account.favourites.removeAll(id);
    return Response::json(Json{{"ok", true}});
}

// {"place": {"id", "name"}, "welcome"}: welcome only the first time the place meets this customer.
Json placeMet(CustomerAccountBook& account, const Json& place) {
    const QString id = platform::stringOf(place["id"]);
    // This must be read before the insert below, or no place would give a welcome. The first call
    // for a place answers true and later ones false, whichever route they come by: a customer who
    // entered the restaurant's code gets no second welcome from attribute.
    const bool welcome = !account.welcomedAt.contains(id);
    account.welcomedAt.insert(id);
    return Json{{"place", Json{{"id", place["id"]}, {"name", place.value("name", Json(""))}}},
                {"welcome", welcome}};
}

// One answer serves for a restaurant code nobody has, a code whose place can't be found and a
// referral code that names no account, so a client handles them alike.
CloudError noCode() {
    return CloudError(404, QStringLiteral("no_code"), QStringLiteral("No restaurant has this code."));
}

Response restaurantCode(CloudState& state, const Request& request) {
    CustomerAccountBook& account = customerAccount(state, request);
    const Json body = bodyObject(request);
    // Codes are compared in capitals without outer spaces: " ab12 " is looked up as "AB12". The
    // keys of restaurantCodes must therefore be in capitals.
    const QString code = requiredText(body, "code").trimmed().toUpper();
    // The result is dropped: the platform has no effect on the answer.
    requiredText(body, "platform");
    const QString placeId = customerBook().restaurantCodes.value(code);
    // value() gives an empty id for an unknown code. The test keeps that empty id from being
    // looked up as a place, and both failures end in the same noCode answer.
    const Json* place = placeId.isEmpty() ? nullptr : customerPlace(placeId);
    if (!place)
        throw noCode();
    return Response::json(placeMet(account, *place));
}

// A referral code is "R" and the friend's account name in capitals, as the referral routes hand it out.
Response claimReferral(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    CustomerAccountBook& account = customerBook().accounts[caller.account.id];
    const QString code = requiredText(bodyObject(request), "code").trimmed().toUpper();
    // The code is turned back into an account id: "rSam" becomes "RSAM", loses its first letter
    // and gives "acct_sam". mid(1) of an empty or one-letter code is just empty, so the id can be
    // built before the checks below.
    const QString friendId = QStringLiteral("acct_") + code.mid(1).toLower();
    if (!code.startsWith(u'R') || code.size() < 2 || !state.account(friendId))
        throw noCode();
    // This comes before the check for an earlier referral, so a customer's own code is answered
    // with own_code even when a friend's code was used already.
    if (friendId == caller.account.id)
        throw CloudError(400, QStringLiteral("own_code"), QStringLiteral("You can't use your own code."));
    // An account takes one referral. A second claim is refused even with the same friend's code,
    // and the first friend stays recorded.
    if (account.referredBy)
        throw CloudError(409, QStringLiteral("already_referred"),
                         QStringLiteral("You have already used a friend's code."));
    account.referredBy = friendId;
    return Response::json(
        Json{{"referral", Json{{"status", "pending"},
                               {"reward_pence", kReferralRewardPence},
                               {"conditions", "Your credit is added after your first paid order."}}}});
}

// An arrival by a restaurant's code, before anyone signs in: a one-time token for the later attribution.
Response arrival(CloudState&, const Request& request) {
    const Json body = bodyObject(request);
    // The code is brought to the same form as in restaurantCode, so both routes find the same
    // place for the same typing.
    const QString code = requiredText(body, "code").trimmed().toUpper();
    requiredText(body, "via");
    CustomerBook& book = customerBook();
    const QString placeId = book.restaurantCodes.value(code);
    const Json* place = placeId.isEmpty() ? nullptr : customerPlace(placeId);
    if (!place)
        throw noCode();
    const QString token = QStringLiteral("at_") + randomToken();
    // The token stands for the place, not for a customer, since nobody is signed in yet. attribute
    // looks it up later and removes it. The "site" and "s" answered below are the values that
    // attribute asks for again.
    book.arrivals.insert(token, placeId);
    return Response::json(Json{{"arrival_token", platform::toStdString(token)},
                               {"site", place->value("site", Json(""))},
                               {"s", place->value("sig", Json(""))}});
}

Response attribute(CloudState& state, const Request& request) {
    CustomerAccountBook& account = customerAccount(state, request);
    const Json body = bodyObject(request);
    const QString site = requiredText(body, "site");
    const QString via = requiredText(body, "via");
    const QString signature = requiredText(body, "s");
    const std::optional<QString> arrivalToken = optionalText(body, "arrival_token");
    const Json* place = customerPlace(site, true);
    if (!place)
        throw notFound();
    // The signature must equal the place's own "sig". It is checked before the token, so a wrong
    // signature does not use up an arrival.
    if (signature != platform::stringOf(place->value("sig", Json())))
        throw CloudError(403, QStringLiteral("bad_signature"), QStringLiteral("This link is not valid."));
    CustomerBook& book = customerBook();
    if (arrivalToken) {
        // The token must belong to this very place. An unknown or used token gives an empty id
        // from value(), which differs from the place's id, so a second use ends in
        // arrival_invalid.
        if (book.arrivals.value(*arrivalToken) != platform::stringOf((*place)["id"]))
            throw CloudError(403, QStringLiteral("arrival_invalid"),
                             QStringLiteral("This arrival has already been used."));
        book.arrivals.remove(*arrivalToken);
    }
    // This stands after the checks because placeMet records the meeting. Called earlier, a refused
    // request would use up the customer's welcome.
    Json answer = placeMet(account, *place);
    // An arrival token shows that the customer came by a code, so it outweighs the "via" of the
    // request. Without one, "via" is passed on as it was sent.
    answer["source"] = platform::toStdString(arrivalToken ? QStringLiteral("code") : via);
    return Response::json(answer);
}

// A store's install referrer is a query: a Brenvik one names a restaurant's code in "utm_content".
Response installClaim(CloudState& state, const Request& request) {
    // The account itself goes unused: an install claim stores nothing and uses up no welcome.
    customerAccount(state, request);
    const QUrlQuery referrer(requiredText(bodyObject(request), "referrer"));
    // Percent signs are decoded before trimming, so "%20ab12" is read as "AB12".
    const QString code =
        referrer.queryItemValue(QStringLiteral("utm_content"), QUrl::FullyDecoded).trimmed().toUpper();
    // Both must hold: the expected source and a code in the book. A referrer that fails is not an
    // error: it gets a null "code" and "verified" false.
    const bool known = referrer.queryItemValue(QStringLiteral("utm_source")) == u"brenvik" &&
                       customerBook().restaurantCodes.contains(code);
    return Response::json(
        Json{{"code", known ? Json(platform::toStdString(code)) : Json()}, {"verified", known}});
}

Response baskets(CloudState& state, const Request& request) {
    Json list = Json::array();
    // Emptied baskets are listed too, with an empty "lines".
    for (const Json& basket : customerAccount(state, request).baskets)
        list.push_back(basket);
    return Response::json(Json{{"baskets", list}});
}

Json listOf(const Json& body, const char* key) {
    // A missing key counts as an empty list, but a key that is present with null or another type
    // is refused with an error naming it.
    const Json value = body.value(key, Json::array());
    if (!value.is_array())
        throw badRequest(QStringLiteral("\"%1\" is a list.").arg(QString::fromLatin1(key)), key);
    return value;
}

Response putBasket(CloudState& state, const Request& request) {
    // The basket sent takes the place of the stored one for that restaurant, lines and options
    // included. Joining the two is the work of mergeBasket.
    CustomerAccountBook& account = customerAccount(state, request);
    const Json body = bodyObject(request);
    const QString placeId = requiredText(body, "place_id");
    const Json items = listOf(body, "items");
    Json address = Json::object();
    // Just these four keys are copied, and null ones are left out, so "address" is an empty object
    // when none was sent.
    for (const char* key : {"address_id", "address", "postcode", "note"}) {
        if (body.contains(key) && !body[key].is_null())
            address[key] = body[key];
    }
    // The client's own version time is kept, so that the newer edit of two devices wins; else the stand-in's.
    const std::optional<QString> sentAt = optionalText(body, "updated_at");
    const bool readable = sentAt && QDateTime::fromString(*sentAt, Qt::ISODateWithMs).isValid();
    Json stored{
        {"place_id", platform::toStdString(placeId)},
        {"updated_at",
         platform::toStdString(
             readable ? *sentAt
                      : QDateTime::fromMSecsSinceEpoch(state.nowMs(), Qt::UTC).toString(Qt::ISODateWithMs))},
        {"lines", items},
        {"type", platform::toStdString(optionalText(body, "type").value_or(QStringLiteral("Collection")))},
        {"options", body.value("options", Json::object())},
        {"address", address}};
    // An emptied basket stays listed, so that the customer's other devices learn it is gone.
    account.baskets.insert(placeId, stored);
    return Response::json(Json{{"basket", stored}});
}

QString lineKey(const Json& line) {
    // Two lines are the same when id, size, options and note agree; id "p1", size "L", options [1]
    // and note "hot" give "p1|L|[1]|hot". The quantity is not part of the key, since it is what
    // gets added up. Options are compared as written text, so the same list in another order makes
    // another line.
    return platform::stringOf(line.value("id", Json())) + u'|' +
           platform::stringOf(line.value("size", Json())) + u'|' +
           QString::fromStdString(line.value("options", Json::array()).dump()) + u'|' +
           platform::stringOf(line.value("note", Json()));
}

// A basket made before signing in joins the account's basket of that place: the same line adds up.
Response mergeBasket(CloudState& state, const Request& request) {
    CustomerAccountBook& account = customerAccount(state, request);
    const Json body = bodyObject(request);
    const QString placeId = requiredText(body, "place_id");
    // This is a copy, or a new basket if the account has none for the place. The account's own
    // basket changes at the insert below, so an "items" that is not a list leaves it as it was.
    Json stored = account.baskets.value(placeId, Json{{"place_id", platform::toStdString(placeId)},
                                                      {"lines", Json::array()},
                                                      {"type", "Collection"},
                                                      {"options", Json::object()},
                                                      {"address", Json::object()}});
    for (const Json& item : listOf(body, "items")) {
        bool joined = false;
        for (Json& line : stored["lines"]) {
            if (item.is_object() && lineKey(line) == lineKey(item)) {
                // A missing quantity counts as one: a stored line of 2 joined by an item without
                // "qty" becomes 3. The line's other fields stay as stored.
                line["qty"] = line.value("qty", 1) + item.value("qty", 1);
                joined = true;
            }
        }
        // The new line goes straight into the list, so a later item of the same request can join
        // it. Entries that are not objects are passed over.
        if (!joined && item.is_object())
            stored["lines"].push_back(item);
    }
    // Without a "type" in the body the basket keeps the one it had. Its options and address stay
    // untouched too.
    if (const std::optional<QString> type = optionalText(body, "type"))
        stored["type"] = platform::toStdString(*type);
    stored["updated_at"] = platform::toStdString(
        QDateTime::fromMSecsSinceEpoch(state.nowMs(), Qt::UTC).toString(Qt::ISODateWithMs));
    account.baskets.insert(placeId, stored);
    return Response::json(Json{{"basket", stored}});
}

} // namespace customer_data_routes
} // namespace

// Some paths serve several methods, such as GET, POST and DELETE on the favourites, so the method
// and the path together pick the handler.
void addCustomerDataRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/market/me", customer_data_routes::details);
    addStateRoute(routes, state, "GET", "/api/market/me/prefs", customer_data_routes::prefs);
    addStateRoute(routes, state, "GET", "/api/market/me/default-place", customer_data_routes::defaultPlace);
    addStateRoute(routes, state, "GET", "/api/market/me/analytics-consent",
                  customer_data_routes::analyticsConsent);
    addStateRoute(routes, state, "POST", "/api/market/me/restaurant-code",
                  customer_data_routes::restaurantCode);
    addStateRoute(routes, state, "POST", "/api/market/me/referral/claim",
                  customer_data_routes::claimReferral);
    addStateRoute(routes, state, "GET", "/api/market/favourites", customer_data_routes::favourites);
    addStateRoute(routes, state, "POST", "/api/market/favourites", customer_data_routes::addFavourite);
    addStateRoute(routes, state, "DELETE", "/api/market/favourites", customer_data_routes::removeFavourite);
    addStateRoute(routes, state, "POST", "/api/market/attribution", customer_data_routes::attribute);
    addStateRoute(routes, state, "POST", "/api/market/attribution/arrival", customer_data_routes::arrival);
    addStateRoute(routes, state, "POST", "/api/market/growth/install", customer_data_routes::installClaim);
    addStateRoute(routes, state, "GET", "/api/market/baskets", customer_data_routes::baskets);
    addStateRoute(routes, state, "PUT", "/api/market/baskets", customer_data_routes::putBasket);
    addStateRoute(routes, state, "POST", "/api/market/baskets/merge", customer_data_routes::mergeBasket);
}

} // namespace cloud_standin
