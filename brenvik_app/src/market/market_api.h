#pragma once

#include "brenvik_app/src/market/dish_gate.h"
#include "brenvik_app/src/market/market_api_answers.h"
#include "brenvik_app/src/market/market_order.h"
#include "brenvik_app/src/market/market_place.h"
#include "brenvik_app/src/prefs.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace brenvik {
class AppMonitoring;
class ControlApi;
} // namespace brenvik

namespace brenvik::market {

class DeviceTokenRun;

// The customer side's client of the market endpoints under "/api/market/". Every request goes through
// ControlApi::send (common headers, the customer's access token, time-out, renewal on 401, ApiException);
// browsing adds an anonymous device token of its own, shared by all callers and renewed after 25 minutes,
// and answers a browse challenge once. Ids are sent as single percent-encoded path segments. It and its
// ControlApi must outlive the calls it started; the calls made after it went fail instead of touching it.
class MarketApi {
public:
    struct Options {
        // What the device token's lifetime is counted on; null: the system clock.
        const platform::Clock* clock = nullptr;
        // Where the challenge's wait runs; null: timers of its own on the clock.
        platform::ClockTimers* timers = nullptr;
        // The application's error monitoring; null when the process runs none.
        AppMonitoring* monitoring = nullptr;
    };

    static constexpr std::chrono::seconds deviceTokenLifetime{1500};
    static constexpr std::chrono::seconds challengeWait{2};

    MarketApi(ControlApi& api, Prefs prefs, Options options);
    MarketApi(ControlApi& api, Prefs prefs);
    ~MarketApi();
    MarketApi(const MarketApi&) = delete;
    MarketApi& operator=(const MarketApi&) = delete;

    ControlApi& api() const { return _api; }
    // The dish gate of the customer's market, empty at start; the diet filter and the allergies update it.
    DishGate& gate() { return *_gate; }

    // Browsing, with the device token.
    QCoro::Task<PlacePtr> place(QString id);
    // GET of a browse path with the device token; one retry after a browse challenge.
    QCoro::Task<Json> browse(QString path);
    // The live device token, asking for one when there is none or it is 25 minutes old.
    QCoro::Task<QString> ensureDeviceToken();

    // The signed-in customer's orders and bookings.
    QCoro::Task<MarketOrder> order(QString id);
    // Without sign-in: the guest's token proves the order.
    QCoro::Task<MarketOrder> guestOrder(QString id, QString token);
    QCoro::Task<std::vector<MarketOrder>> orders();
    // Every entry is of kind "booking" unless it names a kind of its own.
    QCoro::Task<std::vector<MarketOrder>> bookings();
    // The ids of the orders claimed for the account.
    QCoro::Task<QStringList> claimGuestOrders(QStringList tokens);

    // The customer's own data, as answered ("places" and "dishes"; "diets" and "allergies"; "name").
    QCoro::Task<Json> favourites();
    QCoro::Task<Json> addFavourite(QString placeId);
    QCoro::Task<Json> removeFavourite(QString placeId);
    QCoro::Task<DefaultPlaceChoice> defaultPlace();
    QCoro::Task<Json> prefs();
    QCoro::Task<Json> me();
    // When the customer was asked: applies their answer to error monitoring and gives it; else none.
    QCoro::Task<std::optional<bool>> analyticsConsent();
    // Error monitoring runs only when allowed and the region allows it; the answer is kept in the
    // preferences, and monitoring that ends up off is closed.
    QCoro::Task<void> allowErrorMonitoring(bool allowed);

    // Growth: arrivals, codes, events and installs. The "referral" object and the code's answer as given.
    QCoro::Task<Attribution> attribute(std::optional<QString> arrivalToken, QString s, QString site,
                                       QString via);
    QCoro::Task<Json> claimReferral(QString code);
    QCoro::Task<Json> claimRestaurantCode(QString code, QString platformName);
    QCoro::Task<Json> sendGrowthEvent(QString kind, QString device, QString platformName,
                                      std::optional<QString> touch = std::nullopt,
                                      QString via = QStringLiteral("none"));
    QCoro::Task<InstallClaim> installClaim(QString referrer);

private:
    QCoro::Task<QString> requestDeviceToken(std::shared_ptr<DeviceTokenRun> run, std::optional<QString> old);
    QCoro::Task<void> waitOnClock(std::chrono::milliseconds time);

    ControlApi& _api;
    Prefs _prefs;
    const platform::Clock* _clock = nullptr;
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    platform::ClockTimers* _timers = nullptr;
    AppMonitoring* _monitoring = nullptr;
    std::unique_ptr<DishGate> _gate{};
    std::optional<QString> _deviceToken{};
    // Local time in ms; the start of the epoch at start, so the first browse asks for a token.
    qint64 _deviceTokenExpiry = 0;
    std::shared_ptr<DeviceTokenRun> _deviceTokenRequest{};
    // Expires with the client, for calls still running afterwards.
    std::shared_ptr<const int> _lifetime = std::make_shared<const int>(0);
};

} // namespace brenvik::market
