/*
 * Sends the market requests through one shared sender and reads the JSON answers into typed
 * results or hands them on as they came. Browsing first obtains a device token, kept in the client
 * and fetched by one shared request when missing or expired, and then repeats the GET once if a
 * challenge comes back. Since the client may be destroyed while a call is suspended, a resumed
 * call works on its own locals, or checks a weak pointer to the client's lifetime marker before it
 * touches a member again.
 */
#include "brenvik_app/src/market/market_api.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_app/src/market/market_api_install_referrer.h"
#include "brenvik_app/src/market/market_json_reading.h"
#include "brenvik_observability/app_monitoring.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/once_result.h"
#include "platform/async/timeout_error.h"
#include "platform/async/wakeup.h"

#include <exception>
#include <utility>

namespace brenvik::market {

// The device-token request in flight, whose answer every browse call that came meanwhile shares.
class DeviceTokenRun {
public:
    // The token is stored before the outcome is finished, because a waiter reads it as soon as its
    // wait ends. Called once per run, on success and on failure alike.
    void settle(QString token, std::exception_ptr failure) {
        _token = std::move(token);
        _outcome.finish(std::move(failure));
    }

    // Static and given the run by value: the coroutine holds its own share, so the run outlives
    // the client's pointer, which is reset before the waiters are let go.
    static QCoro::Task<QString> tokenOf(std::shared_ptr<DeviceTokenRun> run) {
        QCoro::Task<void> waiting = run->_outcome.wait();
        co_await std::move(waiting);
        // Every waiter gets its own copy of the one token.
        QString token = run->_token;
        co_return token;
    }

private:
    QString _token{};
    platform::OnceResult _outcome{};
};

namespace {

// Names the query parameter in two places: the token request, where it carries the previous token,
// and the browse request, where it carries the live one.
const char* const kMarketApiDeviceTokenKey = "device_token";

QString marketApiPath(const char* rest) {
    return QStringLiteral("/api/market/") + QLatin1String(rest);
}

// The fixed part has to end in a slash, since the id is appended directly: "places/" with id "p1"
// gives "/api/market/places/p1".
QString marketApiPath(const char* rest, const QString& id) {
    return marketApiPath(rest) + pathSegment(id);
}

RequestOptions marketApiSignedOut() {
    RequestOptions options;
    options.signedIn = false;
    return options;
}

RequestOptions marketApiBody(Json body) {
    RequestOptions options;
    options.body = std::move(body);
    return options;
}

// The challenge text of a browse refusal that asks for one; none for every other failure.
std::optional<QString> marketApiChallengeOf(const ApiException& error) {
    if (error.code() != QLatin1String("browse_challenge"))
        return std::nullopt;
    // The code alone is not enough: without a challenge text there is nothing to send back, so
    // such a refusal counts as an ordinary failure and browse passes it on.
    const Json& challenge = member(error.details(), "challenge");
    if (!challenge.is_string())
        return std::nullopt;
    return platform::stringOf(challenge);
}

// "order" when it is an object, else the whole answer.
const Json& marketApiWrapped(const Json& answer, const char* key) {
    // Accepts both shapes: {"place": {"id": "p1"}} gives the inner object, {"id": "p1"} is
    // returned as it is. The result refers into the answer, so the caller has to keep the answer
    // alive while reading it.
    const Json& wrapped = member(answer, key);
    return wrapped.is_object() ? wrapped : answer;
}

// Lays each entry's fields over a copy of the base, so the base only supplies defaults. With the
// base {"kind": "booking"}, an entry {"id": "7"} is read as a booking, while {"id": "7", "kind":
// "table"} keeps "table". An entry that is no object is read from the base alone.
std::vector<MarketOrder> marketApiOrdersOf(const Json& list, const Json& base) {
    std::vector<MarketOrder> read;
    for (const Json& entry : listOrEmpty(list)) {
        Json laid = base;
        for (const auto& [key, value] : objectOrEmpty(entry).items())
            laid[key] = value;
        read.push_back(MarketOrder::fromJson(laid));
    }
    return read;
}

// Thrown by calls that resume after the client was destroyed and would still need its members.
platform::CancelledError marketApiGone() {
    return platform::CancelledError(QStringLiteral("The market is closed."));
}

} // namespace

// A clock, timers or monitoring passed in are borrowed as plain pointers and have to outlive the
// client.
MarketApi::MarketApi(ControlApi& api, Prefs prefs, Options options)
    : _api(api)
    , _prefs(std::move(prefs))
    , _clock(options.clock ? options.clock : &platform::systemClock())
    , _timers(options.timers)
    , _monitoring(options.monitoring)
    , _gate(std::make_unique<DishGate>()) {
    if (!_timers) {
        // Built on the clock chosen above, so that the challenge's wait and the token's expiry
        // follow the same time. The raw pointer is what the other methods use, whoever owns the
        // timers.
        _ownTimers = std::make_unique<platform::ClockTimers>(*_clock);
        _timers = _ownTimers.get();
    }
}

MarketApi::MarketApi(ControlApi& api, Prefs prefs)
    : MarketApi(api, std::move(prefs), Options()) {}

// Defined here because the header only declares the timers' class, and the owning pointer needs
// the complete type to delete it.
MarketApi::~MarketApi() = default;

QCoro::Task<QString> MarketApi::ensureDeviceToken() {
    // The expiry moment itself no longer counts as live: a token received at 1,000,000 ms lasts
    // 1,500,000 ms, so it is used up to 2,499,999 and replaced from 2,500,000 on.
    if (_deviceToken && _clock->nowMs() < _deviceTokenExpiry)
        co_return *_deviceToken;
    // Nothing suspends between this check and the storing of a new run, so a second caller on the
    // same thread finds the first one's request and joins it.
    if (_deviceTokenRequest) {
        QCoro::Task<QString> sharing = DeviceTokenRun::tokenOf(_deviceTokenRequest);
        const QString shared = co_await std::move(sharing);
        co_return shared;
    }
    // Held before the request is sent, so that every caller from now on waits for this one.
    auto run = std::make_shared<DeviceTokenRun>();
    _deviceTokenRequest = run;
    QCoro::Task<QString> requesting = requestDeviceToken(run, _deviceToken);
    const QString token = co_await std::move(requesting);
    co_return token;
}

// Runs the request for the caller that started it and settles the run for those who joined. The
// previous token, even an expired one, is sent along when there is one.
QCoro::Task<QString> MarketApi::requestDeviceToken(std::shared_ptr<DeviceTokenRun> run,
                                                   std::optional<QString> old) {
    // Taken before the first suspension, while the client surely exists; afterwards this is the
    // only way to tell whether the members may be touched.
    const std::weak_ptr<const int> alive = _lifetime;
    RequestOptions options = marketApiSignedOut();
    if (old)
        options.query = QMap<QString, QString>{{QLatin1String(kMarketApiDeviceTokenKey), *old}};
    QString token;
    std::exception_ptr failure;
    try {
        QCoro::Task<Json> sending =
            _api.send(QByteArrayLiteral("POST"), marketApiPath("device-token"), options);
        const Json answer = co_await std::move(sending);
        const Json& value = member(answer, "token");
        if (!value.is_string())
            throw SignedIn::invalidAnswer();
        token = platform::stringOf(value);
    } catch (...) {
        // Kept rather than thrown at once, because the run has to be settled on failure too;
        // otherwise the callers sharing it would wait forever.
        failure = std::current_exception();
    }
    // With the client gone its fields are skipped, but the run below is still settled, since it
    // belongs to this coroutine as well.
    if (!alive.expired()) {
        // After a failure the old token and its expiry stay as they were, so the next attempt
        // sends the same old token again. The lifetime is counted from the answer's arrival, not
        // from the sending.
        if (!failure) {
            _deviceToken = token;
            _deviceTokenExpiry =
                _clock->nowMs() +
                std::chrono::duration_cast<std::chrono::milliseconds>(deviceTokenLifetime).count();
        }
        // A failed request is forgotten too, so that the next browse asks again.
        if (_deviceTokenRequest == run)
            _deviceTokenRequest.reset();
    }
    // Comes after the fields are updated, so a waiter that resumes here and browses again finds
    // the new token, or after a failure no request left to join.
    run->settle(token, failure);
    if (failure)
        std::rethrow_exception(failure);
    co_return token;
}

QCoro::Task<void> MarketApi::waitOnClock(std::chrono::milliseconds time) {
    auto wake = std::make_shared<platform::Wakeup>();
    // The timer holds the wakeup only weakly: the waiting coroutine owns it, and if that coroutine
    // is gone when the time is up, the callback does nothing.
    _timers->start(time, [weak = std::weak_ptr<platform::Wakeup>(wake)] {
        if (auto waiting = weak.lock())
            waiting->wake();
    });
    co_await wake->wait();
}

// Gets the token, sends the GET and, only for a refusal carrying a challenge text, waits two
// seconds and sends it again.
QCoro::Task<Json> MarketApi::browse(QString path) {
    const std::weak_ptr<const int> alive = _lifetime;
    QCoro::Task<QString> ensuring = ensureDeviceToken();
    const QString token = co_await std::move(ensuring);
    // The sender is reached through a member, so the client's existence is checked before it is
    // used again.
    if (alive.expired())
        throw marketApiGone();
    RequestOptions options;
    options.query = QMap<QString, QString>{{QLatin1String(kMarketApiDeviceTokenKey), token}};
    std::optional<QString> challenge;
    try {
        QCoro::Task<Json> getting = _api.send(QByteArrayLiteral("GET"), path, options);
        Json answer = co_await std::move(getting);
        co_return answer;
    } catch (const ApiException& error) {
        // Only the text is taken out here; the wait and the second request follow after the
        // handler, because C++ does not allow co_await inside a catch block.
        challenge = marketApiChallengeOf(error);
        if (!challenge)
            throw;
    }
    // Answered once: a second challenge reaches the caller.
    QCoro::Task<void> waiting = waitOnClock(challengeWait);
    co_await std::move(waiting);
    // The client may have been destroyed during the two seconds, so the earlier check no longer
    // holds.
    if (alive.expired())
        throw marketApiGone();
    // The second request carries the same device token, with the challenge text added beside it.
    RequestOptions again = options;
    again.query->insert(QStringLiteral("browse_challenge"), *challenge);
    QCoro::Task<Json> repeating = _api.send(QByteArrayLiteral("GET"), std::move(path), std::move(again));
    Json answer = co_await std::move(repeating);
    co_return answer;
}

QCoro::Task<PlacePtr> MarketApi::place(QString id) {
    // Read before the suspension, so that building the place afterwards needs nothing from the
    // client.
    const platform::Clock* clock = _clock;
    QCoro::Task<Json> browsing = browse(marketApiPath("places/", id));
    const Json answer = co_await std::move(browsing);
    co_return std::make_shared<const Place>(Place::fromJson(marketApiWrapped(answer, "place"), *clock));
}

QCoro::Task<MarketOrder> MarketApi::order(QString id) {
    QCoro::Task<Json> getting = _api.send(QByteArrayLiteral("GET"), marketApiPath("orders/", id));
    const Json answer = co_await std::move(getting);
    co_return MarketOrder::fromJson(marketApiWrapped(answer, "order"));
}

QCoro::Task<MarketOrder> MarketApi::guestOrder(QString id, QString token) {
    RequestOptions options = marketApiSignedOut();
    options.query = QMap<QString, QString>{{QStringLiteral("t"), token}};
    QCoro::Task<Json> getting =
        _api.send(QByteArrayLiteral("GET"), marketApiPath("guest/orders/", id), options);
    const Json answer = co_await std::move(getting);
    // Unlike order(), this does not fall back to the whole answer: without an "order" object the
    // order is read from an empty one.
    co_return MarketOrder::fromJson(objectOrEmpty(member(answer, "order")));
}

QCoro::Task<std::vector<MarketOrder>> MarketApi::orders() {
    QCoro::Task<Json> getting = _api.send(QByteArrayLiteral("GET"), marketApiPath("orders"));
    const Json answer = co_await std::move(getting);
    co_return marketApiOrdersOf(member(answer, "orders"), Json::object());
}

QCoro::Task<std::vector<MarketOrder>> MarketApi::bookings() {
    QCoro::Task<Json> getting = _api.send(QByteArrayLiteral("GET"), marketApiPath("bookings"));
    const Json answer = co_await std::move(getting);
    co_return marketApiOrdersOf(member(answer, "bookings"), Json{{"kind", "booking"}});
}

// The tokens travel in the request body, and the ids returned are those the server reports, which
// may be fewer than the tokens sent.
QCoro::Task<QStringList> MarketApi::claimGuestOrders(QStringList tokens) {
    Json list = Json::array();
    for (const QString& token : tokens)
        list.push_back(platform::toStdString(token));
    QCoro::Task<Json> sending = _api.send(QByteArrayLiteral("POST"), marketApiPath("guest/claim"),
                                          marketApiBody(Json{{"tokens", list}}));
    const Json answer = co_await std::move(sending);
    const Json& claimed = member(answer, "claimed");
    // A null "claimed" means nothing was claimed and gives an empty list; a text or a number there
    // makes the whole answer invalid.
    if (!claimed.is_null() && !claimed.is_array())
        throw SignedIn::invalidAnswer();
    QStringList ids;
    for (const Json& entry : listOrEmpty(claimed))
        ids.append(textOf(entry));
    co_return ids;
}

QCoro::Task<Json> MarketApi::favourites() {
    QCoro::Task<Json> getting = _api.send(QByteArrayLiteral("GET"), marketApiPath("favourites"));
    Json answer = co_await std::move(getting);
    co_return answer;
}

QCoro::Task<Json> MarketApi::addFavourite(QString placeId) {
    QCoro::Task<Json> sending = _api.send(QByteArrayLiteral("POST"), marketApiPath("favourites"),
                                          marketApiBody(Json{{"place", platform::toStdString(placeId)}}));
    Json answer = co_await std::move(sending);
    co_return answer;
}

QCoro::Task<Json> MarketApi::removeFavourite(QString placeId) {
    RequestOptions options;
    // The place goes into the query here, whereas addFavourite sends it in the body.
    options.query = QMap<QString, QString>{{QStringLiteral("place"), placeId}};
    QCoro::Task<Json> sending = _api.send(QByteArrayLiteral("DELETE"), marketApiPath("favourites"), options);
    Json answer = co_await std::move(sending);
    co_return answer;
}

QCoro::Task<DefaultPlaceChoice> MarketApi::defaultPlace() {
    QCoro::Task<Json> getting = _api.send(QByteArrayLiteral("GET"), marketApiPath("me/default-place"));
    const Json answer = co_await std::move(getting);
    DefaultPlaceChoice choice;
    const Json& chosen = member(answer, "default");
    if (chosen.is_object() && member(chosen, "place_id").is_string())
        choice.place = chosen;
    choice.undoUntil = answer_fields::date(answer, "undo_until");
    // The nested date counts only once the place was accepted: with {"default": {"place_id": "p1",
    // "undo_until": T}} the result is T, but with a numeric "place_id" both the place and that
    // date are left out.
    if (!choice.undoUntil && choice.place)
        choice.undoUntil = answer_fields::date(*choice.place, "undo_until");
    co_return choice;
}

QCoro::Task<Json> MarketApi::prefs() {
    QCoro::Task<Json> getting = _api.send(QByteArrayLiteral("GET"), marketApiPath("me/prefs"));
    Json answer = co_await std::move(getting);
    co_return answer;
}

QCoro::Task<Json> MarketApi::me() {
    QCoro::Task<Json> getting = _api.send(QByteArrayLiteral("GET"), marketApiPath("me"));
    Json answer = co_await std::move(getting);
    co_return answer;
}

QCoro::Task<std::optional<bool>> MarketApi::analyticsConsent() {
    const std::weak_ptr<const int> alive = _lifetime;
    QCoro::Task<Json> getting = _api.send(QByteArrayLiteral("GET"), marketApiPath("me/analytics-consent"));
    const Json answer = co_await std::move(getting);
    // Without a recorded answer the monitoring setting is left untouched, so "not asked" is not
    // mistaken for a refusal.
    if (!strictFlag(member(answer, "asked")))
        co_return std::nullopt;
    const bool analytics = strictFlag(member(answer, "analytics"));
    // Applying the answer uses the client's monitoring and preferences, so it must still exist at
    // this point.
    if (alive.expired())
        throw marketApiGone();
    QCoro::Task<void> allowing = allowErrorMonitoring(analytics);
    co_await std::move(allowing);
    co_return analytics;
}

QCoro::Task<void> MarketApi::allowErrorMonitoring(bool allowed) {
    // The monitoring keeps its consent in these preferences and closes itself when it ends up off.
    if (_monitoring) {
        QCoro::Task<void> deciding = _monitoring->setUserAllowed(allowed);
        co_await std::move(deciding);
        co_return;
    }
    // The save runs on the coroutine's own copy, which stays valid while it is suspended even if
    // the client goes away.
    Prefs prefs = _prefs;
    QCoro::Task<void> saving = prefs.setErrorMonitoringAllowed(allowed);
    co_await std::move(saving);
}

QCoro::Task<Attribution> MarketApi::attribute(std::optional<QString> arrivalToken, QString s, QString site,
                                              QString via) {
    Json body{{"site", platform::toStdString(site)},
              {"via", platform::toStdString(via)},
              {"s", platform::toStdString(s)}};
    // The key is left out altogether when there is no arrival token, rather than sent as an empty
    // text.
    if (arrivalToken)
        body["arrival_token"] = platform::toStdString(*arrivalToken);
    QCoro::Task<Json> sending =
        _api.send(QByteArrayLiteral("POST"), marketApiPath("attribution"), marketApiBody(body));
    const Json answer = co_await std::move(sending);
    // An answer without a place object reads as an empty one, leaving the id and name unset while
    // the source and welcome are still taken.
    const Json& place = objectOrEmpty(member(answer, "place"));
    Attribution attribution;
    attribution.placeId = answer_fields::optionalString(place, "id");
    attribution.placeName = answer_fields::optionalString(place, "name");
    attribution.source = answer_fields::optionalString(answer, "source");
    attribution.welcome = strictFlag(member(answer, "welcome"));
    co_return attribution;
}

QCoro::Task<Json> MarketApi::claimReferral(QString code) {
    QCoro::Task<Json> sending = _api.send(QByteArrayLiteral("POST"), marketApiPath("me/referral/claim"),
                                          marketApiBody(Json{{"code", platform::toStdString(code)}}));
    const Json answer = co_await std::move(sending);
    // The caller gets an object in either case: a missing "referral", or one of another type,
    // becomes an empty object.
    co_return objectOrEmpty(member(answer, "referral"));
}

QCoro::Task<Json> MarketApi::claimRestaurantCode(QString code, QString platformName) {
    QCoro::Task<Json> sending =
        _api.send(QByteArrayLiteral("POST"), marketApiPath("me/restaurant-code"),
                  marketApiBody(Json{{"code", platform::toStdString(code)},
                                     {"platform", platform::toStdString(platformName)}}));
    Json answer = co_await std::move(sending);
    co_return answer;
}

QCoro::Task<Json> MarketApi::sendGrowthEvent(QString kind, QString device, QString platformName,
                                             std::optional<QString> touch, QString via) {
    Json body{{"kind", platform::toStdString(kind)},
              {"platform", platform::toStdString(platformName)},
              {"via", platform::toStdString(via)},
              {"device", platform::toStdString(device)}};
    // Only the touch is optional in the body; the other four fields are sent even when their texts
    // are empty.
    if (touch)
        body["touch"] = platform::toStdString(*touch);
    QCoro::Task<Json> sending =
        _api.send(QByteArrayLiteral("POST"), marketApiPath("growth/events"), marketApiBody(body));
    Json answer = co_await std::move(sending);
    co_return answer;
}

QCoro::Task<InstallClaim> MarketApi::installClaim(QString referrer) {
    QCoro::Task<Json> sending = _api.send(QByteArrayLiteral("POST"), marketApiPath("growth/install"),
                                          marketApiBody(Json{{"referrer", platform::toStdString(referrer)}}));
    const Json answer = co_await std::move(sending);
    InstallClaim claim;
    claim.code = answer_fields::optionalString(answer, "code");
    // Read apart from the code, so a claim can hold a code and still be unverified.
    claim.verified = strictFlag(member(answer, "verified"));
    co_return claim;
}

QCoro::Task<std::optional<QString>> PlayInstallReferrer::referrer() {
    co_return std::nullopt;
}

} // namespace brenvik::market
