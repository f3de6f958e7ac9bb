#pragma once

#include "brenvik_app/src/cloud/account.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_app/src/market/basket.h"
#include "brenvik_app/src/market/market_order.h"
#include "brenvik_app/src/market/place_arrival.h"
#include "brenvik_app/src/prefs.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
class ClockTimers;
class OnceResult;
} // namespace platform

namespace brenvik {
class Auth;
class ControlApi;
class TokenVault;
} // namespace brenvik

namespace brenvik::market {

class BasketSync;
class DietFilter;
class GrowthCodes;
class GuestOrderClaims;
class GuestOrders;
class MarketApi;
class MyData;
class MyRestaurants;
class PlaceTouches;
class TableClaims;
struct CustomerSessionProbe;
struct PendingGuestOrder;
struct WelcomePlace;

// The state of the app's customer side: the market client and the customer's data parts, one basket per
// place, the customer's orders and bookings and the account the data belongs to. A signed-out customer's
// baskets are kept in the preferences for a day; a signed-in one's go through the basket sync. Every load
// notes `generation` first and drops its answer when an account change raised it meanwhile. All on the UI
// event loop; ControlApi and Auth must outlive it. The vault keeps the guest orders' tokens.
class CustomerSession : public platform::Notifier {
    Q_OBJECT
public:
    static constexpr const char* guestBasketKey = "brenvik.customer.guest_basket";
    static constexpr std::chrono::seconds guestBasketLifetime{86'400};
    // "brenvik.customer.pay." + the account id.
    static QString payOrdersKey(const QString& accountId);

    struct Options {
        // Null: the system clock.
        const platform::Clock* clock = nullptr;
        // Null: timers of the parts' own.
        platform::ClockTimers* timers = nullptr;
    };

    CustomerSession(ControlApi& api, Prefs prefs, Auth& auth, std::shared_ptr<TokenVault> vault,
                    Options options);
    CustomerSession(ControlApi& api, Prefs prefs, Auth& auth, std::shared_ptr<TokenVault> vault);
    ~CustomerSession() override;

    MarketApi& market();
    MyData& mine();
    MyRestaurants& myRestaurants();
    BasketSync& basketSync();
    DietFilter& dietFilter() { return *_dietFilter; }
    GrowthCodes& growth();
    GuestOrders& guestOrders();
    GuestOrderClaims& guestOrderClaims();
    TableClaims& tableClaims();
    PlaceTouches& touches();

    bool isSignedIn() const;
    bool loading() const { return _loading; }
    bool disposed() const { return _disposed; }
    const std::optional<QString>& problem() const { return _problem; }
    const std::optional<QString>& problemCode() const { return _problemCode; }
    const std::optional<QString>& accountId() const { return _accountId; }
    const std::optional<Account>& account() const { return _account; }
    int generation() const { return _generation; }
    const std::vector<MarketOrder>& orders() const { return _orders; }
    const std::vector<MarketOrder>& bookings() const { return _bookings; }
    const QMap<QString, QString>& payOrders() const { return _payOrders; }
    const QHash<QString, PlaceArrival>& arrivals() const { return _arrivals; }
    std::optional<PendingGuestOrder> pendingGuestOrder();
    std::optional<WelcomePlace> welcomePlace();
    int claimedReceipts();

    // The baskets in the order their places were first put in.
    const std::vector<BasketPtr>& baskets() const { return _baskets; }
    std::vector<BasketPtr> nonEmptyBaskets() const;
    BasketPtr basket(const QString& placeId) const;
    // Puts the basket under its place's id, keeping the place's position when it had one. No notification.
    void putBasket(BasketPtr basket);
    void removeBasket(const QString& placeId);

    // Start-up: the saved sign-in's restore, then the signed-in customer's data; ends with finishLoading.
    QCoro::Task<void> refresh();
    QCoro::Task<void> signInWithLink(QString token);
    QCoro::Task<void> finishSignIn(SignedIn signedIn, bool finish = true);
    QCoro::Task<void> finishLoad();
    void finishLoading();
    QCoro::Task<void> loadMe();
    // My data, then the restaurants saved while signed out; concurrent callers share one run.
    QCoro::Task<void> loadMine();
    QCoro::Task<void> loadOrders();
    QCoro::Task<void> loadBookings();
    // Both at once; never fails, the previous lists stay on a failure.
    QCoro::Task<void> loadOrdersAndBookings();
    void upsertOrder(MarketOrder order);

    // Saves or removes the guest baskets, or tells the basket sync, then notifies unless disposed.
    void changed();
    void setAccountId(QString id);
    void resetData();
    void clearAccount();
    // The server refused the saved sign-in: back to guest, the tokens forgotten.
    QCoro::Task<void> endSignIn();
    QCoro::Task<void> signOut();
    void dispose();

    // Guest orders, receipts and arrivals, after start and sign-in.
    QCoro::Task<void> rememberGuestOrder(QString orderId, bool cancelled);
    QCoro::Task<void> claimPendingGuestOrder();
    QCoro::Task<void> claimGuestOrders();
    QCoro::Task<void> claimReceipts();
    QCoro::Task<void> claimTable(QString token);
    QCoro::Task<void> applyTouches();

private:
    // Tests set baskets aside as a payment would; the app has no such step yet.
    friend struct CustomerSessionProbe;

    void restoreGuestBasket();
    void saveGuestBasket();
    void savePayOrders();
    void trackPayment(const MarketOrder& order);
    void authChanged();
    void allergiesChanged();
    void notifyUnlessDisposed();
    // Removes what this device kept for the account (its synced baskets); not awaited.
    void forgetAccountData(const QString& accountId);
    QCoro::Task<void> runMineLoad(std::shared_ptr<platform::OnceResult> run, int generation);
    QCoro::Task<void> refreshSignedIn();
    // The runs that follow a restored or new sign-in, not awaited.
    void startFollowUps(bool newSignIn);
    void adoptGuestOrder(MarketOrder order, bool putBackHeldBasket);
    void codeUsed();

    ControlApi& _api;
    Prefs _prefs;
    Auth& _auth;
    const platform::Clock* _clock = nullptr;
    platform::ClockTimers* _timers = nullptr;
    std::unique_ptr<MarketApi> _market{};
    std::unique_ptr<MyData> _mine{};
    std::unique_ptr<MyRestaurants> _myRestaurants{};
    std::unique_ptr<DietFilter> _dietFilter{};
    std::unique_ptr<BasketSync> _basketSync{};
    std::shared_ptr<TokenVault> _vault;
    std::unique_ptr<GrowthCodes> _growth{};
    std::unique_ptr<GuestOrders> _guestOrders{};
    std::unique_ptr<GuestOrderClaims> _guestOrderClaims{};
    std::unique_ptr<TableClaims> _tableClaims{};
    std::unique_ptr<PlaceTouches> _touches{};
    ListenerId _growthListener = 0;
    std::shared_ptr<platform::OnceResult> _mineLoad{};
    std::optional<Account> _account{};
    bool _loading = true;
    std::optional<QString> _problem{};
    std::optional<QString> _problemCode{};
    bool _disposed = false;
    bool _wasSignedIn = false;
    std::optional<QString> _accountId{};
    int _generation = 0;
    QHash<QString, PlaceArrival> _arrivals{};
    std::vector<BasketPtr> _baskets{};
    std::vector<MarketOrder> _orders{};
    std::vector<MarketOrder> _bookings{};
    QMap<QString, QString> _payOrders{};
    QMap<QString, BasketPtr> _heldBaskets{};
    ListenerId _authListener = 0;
    ListenerId _mineListener = 0;
};

} // namespace brenvik::market
