#pragma once

#include "brenvik_app/src/cloud/ui/market_request_lists.h"

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace platform {
class Clock;
}

namespace brenvik {

class CloudSession;

// The state of "Requests from Brenvik": the business's requests as last loaded, grouped at every tick into
// the live ones (cards with countdowns), today's missed orders and today's other answered requests. Loads
// every 20 s and whenever the requests change elsewhere; the countdowns move every second while it holds
// requests. Decisions go out one at a time per request.
class MarketRequestsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY sessionChanged)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY wordingChanged)
    Q_PROPERTY(QString focusRequestId READ focusRequestId WRITE setFocusRequestId NOTIFY focusChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY wordingChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool nothingWaiting READ nothingWaiting NOTIFY stateChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged)
    Q_PROPERTY(bool ticking READ ticking NOTIFY stateChanged)
    Q_PROPERTY(QString missedTitle READ missedTitle NOTIFY stateChanged)
    Q_PROPERTY(QString earlierTitle READ earlierTitle NOTIFY stateChanged)
    Q_PROPERTY(int missedCount READ missedCount NOTIFY stateChanged)
    Q_PROPERTY(int earlierCount READ earlierCount NOTIFY stateChanged)
    Q_PROPERTY(QObject* live READ liveObject CONSTANT)
    Q_PROPERTY(QObject* missed READ missedObject CONSTANT)
    Q_PROPERTY(QObject* earlier READ earlierObject CONSTANT)

public:
    explicit MarketRequestsPageModel(QObject* parent = nullptr);
    ~MarketRequestsPageModel() override;

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const QString& focusRequestId() const { return _focusRequestId; }
    void setFocusRequestId(const QString& id);
    QVariantMap texts() const;

    bool loaded() const { return _requests.has_value(); }
    QString error() const { return _error.value_or(QString()); }
    bool nothingWaiting() const;
    bool refreshing() const { return _refreshing; }
    bool ticking() const { return _tick.isActive(); }
    QString missedTitle() const;
    QString earlierTitle() const;
    int missedCount() const { return _missed.rowCount(); }
    int earlierCount() const { return _earlier.rowCount(); }

    MarketRequestCards& live() { return _live; }
    MarketRequestRows& missed() { return _missed; }
    MarketRequestRows& earlier() { return _earlier; }
    const QSet<QString>& busy() const { return _busy; }

    // The time source of the countdowns; the session's client clock when unset.
    void setClock(const platform::Clock* clock);

    // Starts the timers and the first load; the view calls it after its first frame.
    Q_INVOKABLE void start();
    // "Retry" and pull-to-refresh.
    Q_INVOKABLE void refresh();
    // Regroups at the time of now and moves the countdowns.
    Q_INVOKABLE void tick();
    // Accept or Decline on the card of `requestId`; dialogs and snack bars open over `context`.
    Q_INVOKABLE void decide(const QString& requestId, bool accepted, QQuickItem* context);
    Q_INVOKABLE void startPreparing(const QString& requestId, QQuickItem* context);
    // The order-alerts tile: "New-order alerts" over the window of `context`.
    Q_INVOKABLE void openAlerts(QQuickItem* context);

    // One load of the list; failures end in `error`.
    QCoro::Task<void> load();
    // What a load that succeeded shows: the list, the focused request first, and no error.
    void showLoaded(std::vector<MarketRequest> list);
    QCoro::Task<void> decision(QString requestId, bool accepted, QQuickItem* context);

signals:
    void sessionChanged();
    void wordingChanged();
    void focusChanged();
    void stateChanged();
    // A snack bar to show in place of the current one.
    void message(const QString& text);

private:
    QObject* liveObject() { return &_live; }
    QObject* missedObject() { return &_missed; }
    QObject* earlierObject() { return &_earlier; }
    QDateTime now() const;
    std::optional<MarketRequest> requestNamed(const QString& id) const;
    void regroup();
    void setBusy(const QString& id, bool busy);
    void updateTicking();

    QPointer<CloudSession> _session{};
    QString _wording = QStringLiteral("en");
    QString _focusRequestId{};
    const platform::Clock* _clock = nullptr;
    std::optional<std::vector<MarketRequest>> _requests{};
    std::optional<QString> _error{};
    QSet<QString> _busy{};
    bool _refreshing = false;
    bool _started = false;
    QTimer _reload{};
    QTimer _tick{};
    platform::Notifier::ListenerId _changes = 0;
    MarketRequestCards _live{};
    MarketRequestRows _missed{false};
    MarketRequestRows _earlier{true};
};

} // namespace brenvik
