// The customer side of the market: the anonymous browse token "/api/market/device-token", places and menus
// to browse ("/api/market/places/{id}", "/api/market/open/menu/{site}", both asking for a live browse token
// and, when a test lays one, answering a "browse_challenge" first), the customer's orders and bookings,
// guest orders (read only with their "t" token) and their claim, and receipt claims. The places, codes,
// guest orders and receipts come from the built-in fixture customer_market.json; everything is kept in the
// process's memory. The customer's own data routes are in customer_me.cpp.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/customer_book.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/secrets.h"
#include "tools/standins/cloud/sessions.h"

#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace cloud_standin {

using platform::http::Request;
using platform::http::Response;

namespace {
// Named apart: the stand-in's files share translation units.
namespace customer_routes {

// Longer than the 25 minutes the client keeps a token, so a client that renews in time is never refused.
constexpr qint64 kDeviceTokenMs = 30 * 60 * 1000;
// The limit claimGuestOrders gives when it reads the list of tokens from a request.
constexpr int kLargestClaim = 50;

// Reads the fixture from the Qt resources. Both failures throw std::runtime_error rather than
// CloudError, as they concern the program's own data and not the request.
Json fixtureJson() {
    QFile file(QStringLiteral(":/cloud_standin/fixtures/customer_market.json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the customer market fixture is not built in");
    const std::optional<Json> parsed = platform::parseJson(file.readAll());
    if (!parsed || !parsed->is_object())
        throw std::runtime_error("the customer market fixture is not a JSON object");
    return *parsed;
}

// Parts the fixture leaves out get the same defaults as the struct. Favourites, baskets,
// welcomedAt and referredBy are not read from it and start empty. `laid` has to be a JSON object,
// since value() throws on anything else.
CustomerAccountBook accountFrom(const Json& laid) {
    CustomerAccountBook account;
    account.orders = laid.value("orders", Json::array());
    account.bookings = laid.value("bookings", Json::array());
    account.prefs = laid.value("prefs", Json::object());
    account.defaultPlace = laid.value("default", Json{{"default", nullptr}});
    account.consent = laid.value("consent", Json{{"asked", false}, {"analytics", false}});
    account.addresses = laid.value("addresses", Json::array());
    return account;
}

// Fills the book it is handed and must not call customerBook() itself: it runs while that
// function's static is still being initialised.
void fill(CustomerBook& book) {
    const Json fixture = fixtureJson();
    // Each part bound first: items() of a temporary would not outlive the loop's start.
    book.places = fixture.value("places", Json::array());
    const Json codes = fixture.value("restaurantCodes", Json::object());
    for (const auto& [code, place] : codes.items())
        book.restaurantCodes.insert(QString::fromStdString(code), platform::stringOf(place));
    const Json accounts = fixture.value("accounts", Json::object());
    for (const auto& [id, laid] : accounts.items())
        book.accounts.insert(QString::fromStdString(id), accountFrom(laid));
    const Json guests = fixture.value("guestOrders", Json::array());
    // The empty last field is claimedBy, so each guest order from the fixture starts out
    // unclaimed.
    for (const Json& guest : guests)
        book.guestOrders.append(CustomerGuestOrder{
            guest.value("order", Json::object()), platform::stringOf(guest.value("token", Json())), {}});
    const Json receipts = fixture.value("receipts", Json::object());
    for (const auto& [token, receipt] : receipts.items())
        book.receipts.insert(QString::fromStdString(token), receipt);
}

QString nowText(const CloudState& state) {
    return QDateTime::fromMSecsSinceEpoch(state.nowMs(), Qt::UTC).toString(Qt::ISODateWithMs);
}

// Builds the refusal and counts it; the caller throws it. Each call uses up one of the laid times,
// so callers first check that times is above 0.
CloudError challengeError(CustomerChallenge& challenge) {
    --challenge.times;
    Json extra = Json::object();
    // Without a text, lastSent keeps the text of an earlier challenge, and a later answer is still
    // compared with that one.
    if (challenge.text) {
        challenge.lastSent = *challenge.text;
        extra["challenge"] = platform::toStdString(*challenge.text);
    }
    return CloudError(403, QStringLiteral("browse_challenge"),
                      QStringLiteral("Please wait a moment and try again."), extra);
}

Response deviceToken(CloudState& state, const Request& request) {
    CustomerBook& book = customerBook();
    // This comes before the old token is removed, so a renewal refused with a challenge leaves the
    // client's present token working.
    if (book.challenge.onDeviceToken && book.challenge.times > 0)
        throw challengeError(book.challenge);
    // A renewal retires the token it replaces.
    const QString old = request.queryValue(QStringLiteral("device_token"));
    if (!old.isEmpty())
        book.deviceTokens.remove(old);
    const QString token = QStringLiteral("dt_") + randomToken();
    book.deviceTokens.insert(token, state.nowMs());
    // The client is told seconds while the constant is in milliseconds: 1800000 / 1000 = 1800.
    return Response::json(
        Json{{"token", platform::toStdString(token)}, {"expires_in", kDeviceTokenMs / 1000}});
}

// A browse request needs a live browse token and, while a test lays a challenge, answers it first.
void checkBrowse(CloudState& state, const Request& request) {
    CustomerBook& book = customerBook();
    const QString token = request.queryValue(QStringLiteral("device_token"));
    const auto issued = book.deviceTokens.constFind(token);
    // The lookup result must be tested before *issued is read below, because an end iterator
    // points at nothing.
    if (token.isEmpty() || issued == book.deviceTokens.constEnd())
        throw CloudError(403, QStringLiteral("device_token_invalid"),
                         QStringLiteral("Please reopen the app and try again."));
    // The limit itself is already too old: an age of 1799999 ms passes and 1800000 ms is refused.
    // The expired entry stays in the book, so repeating the request gives "device_token_expired"
    // again and not "device_token_invalid".
    if (state.nowMs() - *issued >= kDeviceTokenMs)
        throw CloudError(403, QStringLiteral("device_token_expired"),
                         QStringLiteral("Please reopen the app and try again."));
    CustomerChallenge& challenge = book.challenge;
    // The token is checked first, so a request with a bad token does not use up a laid challenge.
    // With times at 1, the first good request is refused and brings it to 0, and the next one
    // reaches the answer check below.
    if (!challenge.onDeviceToken && challenge.times > 0)
        throw challengeError(challenge);
    const QUrlQuery query = request.query();
    // The answer is compared only when the request carries one. Full decoding matters because the
    // text travels percent-encoded in the query while lastSent holds it plain.
    if (query.hasQueryItem(QStringLiteral("browse_challenge")) &&
        query.queryItemValue(QStringLiteral("browse_challenge"), QUrl::FullyDecoded) != challenge.lastSent)
        throw badRequest(QStringLiteral("That answer does not match the challenge."), "browse_challenge");
}

// Shared by place and menu, so both answer in the same form and drop "sig" in the bare form too.
// The place must have an "id", even when it was found by its site, because the const lookup needs
// the key to exist.
Response placeAnswer(const Json& place) {
    const Json shown = customerPlaceView(place);
    if (customerBook().bareAnswers.contains(platform::stringOf(place["id"])))
        return Response::json(shown);
    return Response::json(Json{{"place", shown}});
}

// The browse check runs before the lookup, so a request without a live token gets the token error
// whether or not the place exists.
Response place(CloudState& state, const Request& request) {
    checkBrowse(state, request);
    const Json* found = customerPlace(request.param(QStringLiteral("id")));
    if (!found)
        throw notFound();
    return placeAnswer(*found);
}

Response menu(CloudState& state, const Request& request) {
    checkBrowse(state, request);
    // The `true` makes customerPlace compare the "site" value instead of the "id".
    const Json* found = customerPlace(request.param(QStringLiteral("site")), true);
    if (!found)
        throw notFound();
    return placeAnswer(*found);
}

Response orders(CloudState& state, const Request& request) {
    return Response::json(Json{{"orders", customerAccount(state, request).orders}});
}

// Searches only the caller's own orders, so another customer's order id answers notFound like one
// that does not exist.
Response order(CloudState& state, const Request& request) {
    const QString id = request.param(QStringLiteral("id"));
    for (const Json& entry : customerAccount(state, request).orders) {
        if (platform::stringOf(entry.value("id", Json())) == id)
            return Response::json(Json{{"order", entry}});
    }
    throw notFound();
}

Response bookings(CloudState& state, const Request& request) {
    return Response::json(Json{{"bookings", customerAccount(state, request).bookings}});
}

// Nobody signs in for a guest order: its "t" token is what proves the guest.
Response guestOrder(CloudState&, const Request& request) {
    const QString id = request.param(QStringLiteral("id"));
    const QString token = request.queryValue(QStringLiteral("t"));
    // Claimed orders are not skipped, so the guest's token still reads the order after an account
    // has taken it over.
    for (const CustomerGuestOrder& guest : customerBook().guestOrders) {
        if (platform::stringOf(guest.order.value("id", Json())) != id)
            continue;
        // The empty test matters for an order whose stored token is itself empty: without it, a
        // request with no "t" would match. A wrong token answers forbidden, while an unknown id
        // answers notFound.
        if (token.isEmpty() || token != guest.token)
            throw forbidden();
        return Response::json(Json{{"order", guest.order}});
    }
    throw notFound();
}

// Stores a new unpaid guest order and hands back the token that later reads or claims it. The
// place name comes from the book, not from the request, while the items are kept as sent.
Response placeGuestOrder(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const QString placeId = requiredText(body, "place_id");
    const Json* found = customerPlace(placeId);
    if (!found)
        throw notFound();
    // A missing "items" becomes null here, which is not an array, so it gets the same refusal as
    // an empty list.
    const Json items = body.value("items", Json());
    if (!items.is_array() || items.empty())
        throw badRequest(QStringLiteral("Add a dish first."), "items");
    CustomerBook& book = customerBook();
    const QString id = QStringLiteral("ord_g") + randomId().left(10);
    Json placed{
        {"id", platform::toStdString(id)},
        {"status", "awaiting_payment"},
        {"payment_status", "unpaid"},
        {"place_id", platform::toStdString(placeId)},
        {"place_name", found->value("name", Json(""))},
        {"type", platform::toStdString(optionalText(body, "type").value_or(QStringLiteral("Collection")))},
        {"items", items},
        {"created_at", platform::toStdString(nowText(state))}};
    // The token is kept beside the order and not inside it. The guest order route returns only the
    // order, so this answer is where the guest receives the token.
    const QString token = QStringLiteral("gt_") + randomToken();
    book.guestOrders.append(CustomerGuestOrder{placed, token, {}});
    return Response::json(Json{{"order", placed}, {"token", platform::toStdString(token)}});
}

Response claimGuestOrders(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    // Creates the account's entry if there is none yet. The reference stays usable because nothing
    // below adds to `accounts`, which could move the entries.
    CustomerAccountBook& account = customerBook().accounts[caller.account.id];
    const Json body = bodyObject(request);
    // Tells a missing list from an empty one: no "tokens" is an error, while an empty list is
    // accepted and claims nothing. Testing contains() first also keeps the const lookup from
    // meeting an absent key.
    if (!body.contains("tokens") || !body["tokens"].is_array())
        throw badRequest(QStringLiteral("\"tokens\" is a list."), "tokens");
    const QStringList tokens = optionalTextList(body, "tokens", kLargestClaim);
    Json claimed = Json::array();
    // Walks the orders rather than the tokens, so a token sent twice claims its order once.
    // Unknown tokens and orders already claimed are passed over without an error: three tokens, of
    // which one is unknown and one already used, give a "claimed" list of one id.
    for (CustomerGuestOrder& guest : customerBook().guestOrders) {
        if (!guest.claimedBy.isEmpty() || !tokens.contains(guest.token))
            continue;
        guest.claimedBy = caller.account.id;
        // The account gets a copy, which makes the order appear in the signed-in order routes. A
        // later change to one copy does not reach the other.
        account.orders.push_back(guest.order);
        claimed.push_back(guest.order.value("id", Json()));
    }
    return Response::json(Json{{"claimed", claimed}});
}

Response claimReceipt(CloudState& state, const Request& request) {
    // Called for its sign-in check; the account it returns is not needed, because the claim is not
    // recorded per customer.
    customerAccount(state, request);
    // Asks for "tq_" and then 20 to 64 letters, digits, underscores or hyphens. Being static, the
    // pattern is built once and reused. A token of the wrong form is a badRequest, while a
    // well-formed unknown one is notFound.
    static const QRegularExpression claimToken(QStringLiteral("^tq_[A-Za-z0-9_-]{20,64}$"));
    const QString token = requiredText(bodyObject(request), "token");
    if (!claimToken.match(token).hasMatch())
        throw badRequest(QStringLiteral("That receipt link is not valid."), "token");
    CustomerBook& book = customerBook();
    const auto found = book.receipts.constFind(token);
    if (found == book.receipts.constEnd())
        throw notFound();
    // The set is shared by all accounts, so a receipt can be claimed once in total, and the same
    // customer asking again also gets 409.
    if (book.claimedReceipts.contains(token))
        throw CloudError(409, QStringLiteral("already_claimed"),
                         QStringLiteral("This receipt has already been claimed."));
    // Only the set changes, not `receipts`, so `found` is still valid for the answer below.
    book.claimedReceipts.insert(token);
    return Response::json(Json{{"receipt", *found}});
}

// The control routes answer synchronously in the stand-in's own error form.
template <typename Lay>
QCoro::Task<Response> controlAnswer(Request request, Lay lay) {
    Response answer = [&] {
        try {
            return lay(request);
        } catch (const CloudError& error) {
            return standinError(error.status(), error.code(), error.message());
        }
    }();
    co_return answer;
}

Response layChallenge(const Request& request) {
    const Json body = bodyObject(request);
    CustomerChallenge& challenge = customerBook().challenge;
    // Leaving out "times" lays one challenge, and 0 switches challenges off.
    const Json times = body.value("times", Json(1));
    if (!times.is_number_integer() || times.get<int>() < 0)
        throw badRequest(QStringLiteral("\"times\" is a whole number of 0 or more."), "times");
    const std::optional<QString> on = optionalText(body, "on");
    if (on && *on != u"browse" && *on != u"device-token")
        throw badRequest(QStringLiteral("\"on\" is \"browse\" or \"device-token\"."), "on");
    challenge.times = times.get<int>();
    challenge.text = optionalText(body, "challenge");
    // When "on" is missing, the comparison with an empty optional is false, so the challenge
    // applies to browse requests. lastSent is left alone here, as it changes only when a challenge
    // with a text is really sent.
    challenge.onDeviceToken = on == QStringLiteral("device-token");
    return Response::json(Json{{"times", challenge.times}});
}

Response layPlace(const Request& request) {
    const Json body = bodyObject(request);
    if (!body.contains("place") || !body["place"].is_object())
        throw badRequest(QStringLiteral("\"place\" is a JSON object."), "place");
    const Json& laid = body["place"];
    const QString id = platform::stringOf(laid.value("id", Json()));
    if (id.isEmpty())
        throw badRequest(QStringLiteral("The place needs an \"id\"."), "place");
    CustomerBook& book = customerBook();
    // Rebuilds the list without any place of the same id and puts the new one at the end. The
    // order counts, because customerPlace returns the first match: if another place has the same
    // "site", the earlier one wins.
    Json kept = Json::array();
    for (const Json& place : book.places) {
        if (platform::stringOf(place.value("id", Json())) != id)
            kept.push_back(place);
    }
    kept.push_back(laid);
    book.places = kept;
    // Laying a place again without "bare" clears an earlier mark, so the wrapped form returns.
    if (optionalBool(body, "bare").value_or(false))
        book.bareAnswers.insert(id);
    else
        book.bareAnswers.remove(id);
    return Response::json(Json{{"id", platform::toStdString(id)}});
}

// Replaces one part of an account when the body has it. A missing or null key keeps the present
// value, and a given value replaces the whole part instead of being merged into it. `list` chooses
// whether an array or an object is required.
void layJson(const Json& body, const char* key, Json& into, bool list) {
    if (!body.contains(key) || body[key].is_null())
        return;
    if (list ? !body[key].is_array() : !body[key].is_object())
        throw badRequest(
            QStringLiteral("\"%1\" is a %2.")
                .arg(QString::fromLatin1(key), list ? QStringLiteral("list") : QStringLiteral("JSON object")),
            key);
    into = body[key];
}

Response layAccount(const Request& request) {
    const Json body = bodyObject(request);
    const QString id = requiredText(body, "account");
    // An id that is not in the fixture gets a new account with the struct's defaults, so a test
    // can lay data for any customer.
    CustomerAccountBook& account = customerBook().accounts[id];
    layJson(body, "orders", account.orders, true);
    layJson(body, "bookings", account.bookings, true);
    layJson(body, "prefs", account.prefs, false);
    layJson(body, "default", account.defaultPlace, false);
    layJson(body, "consent", account.consent, false);
    return Response::json(Json{{"account", platform::toStdString(id)}});
}

} // namespace customer_routes
} // namespace

CustomerBook& customerBook() {
    // The lambda runs once, on the first call, and changes made through the returned reference
    // last as long as the process. If filling throws, the static stays uninitialised and the next
    // call tries again.
    static CustomerBook book = [] {
        CustomerBook filled;
        customer_routes::fill(filled);
        return filled;
    }();
    return book;
}

// The pointer leads into the book's own array. layPlace replaces that array, so use the pointer
// within the request and do not store it.
const Json* customerPlace(const QString& key, bool bySite) {
    for (const Json& place : customerBook().places) {
        if (platform::stringOf(place.value(bySite ? "site" : "id", Json())) == key)
            return &place;
    }
    return nullptr;
}

CustomerAccountBook& customerAccount(CloudState& state, const Request& request) {
    const Caller caller = requireBearer(state, request);
    // A customer seen for the first time gets an empty account here, so the order and booking
    // lists answer empty instead of failing. Do not hold the reference across code that may add
    // another account, as the hash may then move its entries.
    return customerBook().accounts[caller.account.id];
}

Json customerPlaceView(const Json& place) {
    // Works on a copy, so the place in the book keeps its "sig". Erasing a key that is not there
    // does nothing.
    Json shown = place;
    shown.erase("sig");
    return shown;
}

// The names in braces must match the handlers' request.param calls: menu reads "site", the others
// "id". The data routes are added here too, so one call sets up the customer side.
void addCustomerRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "POST", "/api/market/device-token", customer_routes::deviceToken);
    addStateRoute(routes, state, "GET", "/api/market/places/{id}", customer_routes::place);
    addStateRoute(routes, state, "GET", "/api/market/open/menu/{site}", customer_routes::menu);
    addStateRoute(routes, state, "GET", "/api/market/orders", customer_routes::orders);
    addStateRoute(routes, state, "GET", "/api/market/orders/{id}", customer_routes::order);
    addStateRoute(routes, state, "GET", "/api/market/bookings", customer_routes::bookings);
    addStateRoute(routes, state, "POST", "/api/market/guest/orders", customer_routes::placeGuestOrder);
    addStateRoute(routes, state, "GET", "/api/market/guest/orders/{id}", customer_routes::guestOrder);
    addStateRoute(routes, state, "POST", "/api/market/guest/claim", customer_routes::claimGuestOrders);
    addStateRoute(routes, state, "POST", "/api/market/receipts/claim", customer_routes::claimReceipt);
    addCustomerDataRoutes(routes, state);
}

// POST "/_standin/customer/challenge" {"times"?, "challenge"?, "on"?}: the next `times` browse requests
// ("on": "device-token": token requests) answer "browse_challenge", with the text when one is given.
// POST "/_standin/customer/place" {"place", "bare"?}: adds or replaces a place; "bare" answers it without
// the {"place": ...} wrapper. POST "/_standin/customer/account" {"account", "orders"?, "bookings"?,
// "prefs"?, "default"?, "consent"?}: what that customer's routes answer from now on.
void addCustomerControlRoutes(platform::http::Router& router, CloudState&) {
    // These routes go straight onto the router instead of through addStateRoute, and controlAnswer
    // turns their CloudErrors into answers. The request is moved because the coroutine takes over
    // its own copy.
    router.post(QStringLiteral("/_standin/customer/challenge"), [](Request request) {
        return customer_routes::controlAnswer(std::move(request), customer_routes::layChallenge);
    });
    router.post(QStringLiteral("/_standin/customer/place"), [](Request request) {
        return customer_routes::controlAnswer(std::move(request), customer_routes::layPlace);
    });
    router.post(QStringLiteral("/_standin/customer/account"), [](Request request) {
        return customer_routes::controlAnswer(std::move(request), customer_routes::layAccount);
    });
}

} // namespace cloud_standin
