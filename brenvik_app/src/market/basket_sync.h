#pragma once

#include "brenvik_app/src/market/basket.h"
#include "brenvik_app/src/market/basket_sync_service.h"
#include "brenvik_app/src/prefs.h"
#include "platform/async/clock_timers.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Clock;
}

namespace brenvik {
class ControlApi;
}

namespace brenvik::market {

class MarketApi;

struct BasketSyncOptions {
    // Null: the system clock.
    const platform::Clock* clock = nullptr;
    // Null: timers of its own on the clock.
    platform::ClockTimers* timers = nullptr;
};

// Keeps a signed-in customer's baskets in step with the cloud service: pulls every 20 seconds, pushes each
// changed basket 350 ms after the last change, merges the baskets made before signing in once, and keeps
// the account's basket state in the preferences so the baskets survive a restart without a connection.
// The newer of the service's and the local version wins. Every answer is dropped once the account changed
// while it was awaited. All on the UI event loop.
class BasketSync : public QObject {
    Q_OBJECT
public:
    // The signed-in account id; none while no access token exists.
    using AccountSource = std::function<std::optional<QString>()>;
    // The session's baskets that have at least one line.
    using BasketsSource = std::function<std::vector<BasketPtr>()>;
    // Puts the basket under the place id, or removes the place's basket when null, and notifies.
    using RemoteSink = std::function<void(QString placeId, BasketPtr basket)>;

    using Options = BasketSyncOptions;

    static constexpr std::chrono::seconds interval{20};
    static constexpr std::chrono::milliseconds pushDelay{350};

    // "brenvik.customer.baskets." + the account id, region-scoped.
    static QString prefsKey(const QString& accountId);
    // Removes what the sync kept for the account: the session calls it at sign-out, with the account's
    // other data.
    static QCoro::Task<void> forgetAccount(Prefs prefs, QString accountId);

    BasketSync(ControlApi& api, MarketApi& market, Prefs prefs, AccountSource currentAccount,
               BasketsSource baskets, RemoteSink onRemote, Options options = {});
    // The same over another service (tests, the bench).
    BasketSync(std::unique_ptr<BasketService> service, Prefs prefs, AccountSource currentAccount,
               BasketsSource baskets, RemoteSink onRemote, Options options = {});
    ~BasketSync() override;

    // Once the signed-in person is known: restores the account's stored baskets the session lacks, marks
    // the session's baskets for merging, starts the poll and a pass.
    void attach(QString accountId);
    // After every change of the session's baskets while signed in: records the changed ones and pushes
    // them 350 ms after the last change.
    void changed();
    // The pass in progress, or a new one. A failed request ends it quietly; other failures come out here.
    QCoro::Task<void> syncNow();
    // On sign-out and account change: forgets the account (its stored state stays) and stops the timers.
    void reset();
    void dispose();

    const std::optional<QString>& accountId() const { return _accountId; }
    bool syncing() const { return _syncing; }
    // Place id to state entry, in order.
    const Json& state() const { return _state; }

private:
    class PassRun;

    std::shared_ptr<PassRun> startPass();
    static QCoro::Task<void> drivePass(QPointer<BasketSync> self, std::shared_ptr<PassRun> run);
    QCoro::Task<void> syncPass();
    QCoro::Task<void> passBody(QString account);
    QCoro::Task<void> apply(Json basket, QString account, bool force);
    // apply, but a service basket that cannot be rebuilt is skipped with one log line.
    QCoro::Task<void> applyOrSkip(Json basket, QString account, bool force);
    QCoro::Task<void> merge(std::optional<QString> token, Json entry, QString account);
    bool current(const QString& account) const;
    // The "updated_at" of the place's state entry; none when absent or unreadable.
    std::optional<qint64> localTime(const std::string& placeKey) const;
    void record(const QString& placeId, const Basket* basket, bool merge = false);
    void save();
    void remote(const QString& placeId, BasketPtr basket);
    void startPoll();
    void restartPush();
    void runFromTimer();
    void cancelTimers();
    BasketPtr sessionBasket(const QString& placeId) const;

    std::unique_ptr<BasketService> _service;
    Prefs _prefs;
    AccountSource _currentAccount;
    BasketsSource _baskets;
    RemoteSink _onRemote;
    const platform::Clock* _clock = nullptr;
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    platform::ClockTimers* _timers = nullptr;
    std::optional<platform::ClockTimers::Id> _pollTimer{};
    std::optional<platform::ClockTimers::Id> _pushTimer{};
    Json _state = Json::object();
    QMap<QString, QString> _lastSeen{};
    std::optional<QString> _accountId{};
    bool _syncing = false;
    bool _applying = false;
    bool _again = false;
    bool _disposed = false;
    std::shared_ptr<PassRun> _running{};
};

} // namespace brenvik::market
