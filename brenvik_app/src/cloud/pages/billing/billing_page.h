#pragma once

#include "brenvik_app/src/cloud/billing.h"
#include "brenvik_app/src/cloud/pages/billing/payment_banners.h"
#include "brenvik_app/src/cloud/pages/billing/usage.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace brenvik {

class CloudSession;

// What one load of the billing page shows.
struct BillingPageData {
    Billing billing{};
    Usage usage{};
    // Only for a plan of the current catalogue; empty otherwise.
    std::vector<Plan> plans{};
    std::vector<MinutePack> packs{};
};

// Follows the application's lifecycle: whether it is in the foreground (active), and a hook for each return
// to the foreground.
class AppLife : public QObject {
    Q_OBJECT
public:
    explicit AppLife(std::function<void()> onResume, QObject* parent = nullptr);
    bool foreground() const { return _foreground; }

private:
    std::function<void()> _onResume;
    bool _foreground = true;
};

// The "Plan & billing" page: loads the business's billing and the month's usage (and, for a plan of the
// current catalogue, the plans and minute packs) when first given a session, again every 15 seconds while
// it is shown in the foreground and idle, on every return to the foreground and after each action. It
// cancels the package, the website subscription or a number, buys a minute pack (then waits for the minutes
// to arrive) and opens a plan's purchase in the browser, one action at a time (`busyKey`). Everything the
// view shows is in `view`, which is told again only when something shown changed.
class BillingPageState : public SessionView, public BillingHolder {
    Q_OBJECT
    QML_NAMED_ELEMENT(BillingPageState)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)
    Q_PROPERTY(QString busyKey READ busyKey NOTIFY viewChanged)
    Q_PROPERTY(int reloadCount READ reloadCount NOTIFY reloadCountChanged)
    Q_PROPERTY(bool pollingMinutes READ pollingMinutes NOTIFY viewChanged)
    // The asset whose top-up the wallet offers first; handed on as it is.
    Q_PROPERTY(QString focusAsset READ focusAsset WRITE setFocusAsset NOTIFY changed)
    // Whether the page is the one on top of its route stack; a host without routes leaves it true.
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY changed)

public:
    // The catalogue whose plans and minute packs the page offers.
    static constexpr qint64 kCurrentCatalogue = 20261019;
    static constexpr std::chrono::seconds kRefreshEvery{15};
    static constexpr std::chrono::seconds kMinutesCheckEvery{3};
    static constexpr int kMinutesChecks = 20;

    // Opens the purchase history (connected by the application); unset: the button does nothing.
    static std::function<void(QQuickItem* context, CloudSession* session, QString wording)>
        openPurchaseHistory;

    explicit BillingPageState(QObject* parent = nullptr);
    ~BillingPageState() override;

    // The clock and timers of the refresh and the minutes wait; the system's when null.
    void useClock(const platform::Clock* clock, platform::ClockTimers* timers);

    QVariantMap words() const;
    QVariantMap view() const { return _view; }
    QString busyKey() const { return _busyKey.value_or(QString()); }
    int reloadCount() const { return _reloadCount; }
    bool pollingMinutes() const { return _pollingMinutes; }
    QString focusAsset() const { return _focusAsset; }
    void setFocusAsset(const QString& asset);
    bool current() const { return _current; }
    void setCurrent(bool current);

    const std::optional<BillingPageData>& data() const { return _data; }
    const std::vector<Plan>& websitePlans() const { return _websitePlans; }
    const std::optional<Terms>& terms() const { return _terms; }
    // A load is on its way.
    bool loading() const { return _loadsInFlight > 0; }
    const QString& loadError() const { return _loadError; }
    bool refreshArmed() const { return _refreshTimer != 0; }
    const Billing* heldBilling() const override { return _data ? &_data->billing : nullptr; }

    Q_INVOKABLE void reload() { _reload(); }
    Q_INVOKABLE void cancel(const QString& kind, const QString& numberId, QQuickItem* context);
    Q_INVOKABLE void buyPack(const QString& code, QQuickItem* context);
    Q_INVOKABLE void choosePlan(const QString& code, QQuickItem* context);
    Q_INVOKABLE void purchaseHistory(QQuickItem* context);

    // Shows a load's outcome at once, as a finished load does (benchmarks).
    void showLoaded(BillingPageData data);
    // A new load (the page shows the newest) and one more reload.
    void _reload();
    QCoro::Task<void> _load();
    QCoro::Task<void> _cancel(QString kind, std::optional<QString> numberId, QPointer<QQuickItem> context);
    QCoro::Task<void> _buyMinutes(QString code, QPointer<QQuickItem> context);
    QCoro::Task<void> _waitForMinutes(double baseline, QPointer<QQuickItem> context);
    QCoro::Task<void> _buyPlan(QString code, QPointer<QQuickItem> context);

signals:
    void viewChanged();
    void reloadCountChanged();

protected:
    void sessionSet() override;
    void sessionMoved() override;

private:
    platform::ClockTimers& timers();
    void armRefresh();
    void tick();
    void setBusy(std::optional<QString> key);
    // Builds `view` anew and tells it only when it differs.
    void rebuild();
    QVariantMap buildView() const;
    QVariantMap packageView(const BillingPageData& data) const;
    QVariantMap usageView(const Usage& usage) const;
    QVariantMap websiteView(const Billing& billing) const;
    QVariantList numberRows(const Billing& billing) const;
    QVariantList planCards(const BillingPageData& data) const;
    QVariantList packCards(const BillingPageData& data) const;
    bool isOwner() const;
    bool isAdmin() const;
    QString tenant() const;
    // A delay on the page's clock.
    QCoro::Task<void> delay(std::chrono::milliseconds after);

    const platform::Clock* _clock = nullptr;
    QPointer<platform::ClockTimers> _timers{};
    std::optional<BillingPageData> _data{};
    std::vector<Plan> _websitePlans{};
    std::optional<Terms> _terms{};
    std::optional<QString> _busyKey{};
    int _reloadCount = 0;
    quint64 _refreshTimer = 0;
    AppLife* _life = nullptr;
    bool _pollingMinutes = false;
    QString _focusAsset{};
    bool _current = true;
    QString _loadError{};
    // The workspace the shown data belongs to.
    QString _dataTenant{};
    int _loadRun = 0;
    int _loadsInFlight = 0;
    bool _started = false;
    QVariantMap _view{};
    mutable std::optional<QVariantMap> _words{};
};

// The cancel dialog over the window of `context`: true only through "Yes, cancel".
QCoro::Task<bool> askCancelBilling(QQuickItem* context, QString title, QStringList lines);

} // namespace brenvik
