#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include "platform/async/clock_timers.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace platform {
class Clock;
}

namespace brenvik {

class CloudSession;

// The consumer market's requests in brief: the business hub's overview tile with the waiting, refund and
// missed counts (`overview`), or the section's banner shown while requests wait. Checks every 20 seconds,
// on every change of market requests and after its first frame; a failed check changes nothing.
class MarketRequestsCardModel : public SessionView, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool overview READ overview WRITE setOverview NOTIFY changed)
    // The current workspace lets the person see the market's orders.
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    // Whether the look shows at all: the tile whenever allowed, the banner only while requests wait.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(int waiting READ waiting NOTIFY changed)
    // 0 until read.
    Q_PROPERTY(int refundsAsked READ refundsAsked NOTIFY changed)
    Q_PROPERTY(int missedToday READ missedToday NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY changed)
    Q_PROPERTY(QString openLabel READ openLabel NOTIFY changed)

public:
    using Opener = std::function<QCoro::Task<void>(QQuickItem* context)>;

    explicit MarketRequestsCardModel(QObject* parent = nullptr);
    ~MarketRequestsCardModel() override;

    bool overview() const { return _overview; }
    void setOverview(bool overview);

    bool allowed() const;
    bool shown() const;
    int waiting() const { return int(_waiting); }
    int refundsAsked() const { return int(_refundsAsked.value_or(0)); }
    int missedToday() const { return int(_missedToday.value_or(0)); }
    bool loaded() const { return _loaded; }
    QString title() const;
    QString subtitle() const;
    QString bannerTitle() const;
    QString bannerText() const;
    QString badgeText() const;
    QString openLabel() const;

    // Opens the requests page over `from`'s window and checks again once it is closed.
    Q_INVOKABLE void open(QQuickItem* from);

    // Opens the requests page; done when it is closed.
    Opener opener;
    // Moves the periodic check onto these timers and reads the time from `clock` (tests); the system clock's
    // own timers otherwise.
    void useTimers(platform::ClockTimers& timers, const platform::Clock& clock);

    void classBegin() override {}
    void componentComplete() override;

signals:
    // A check ended, whether it changed the counts or not.
    void checked();

private:
    void startCheck();
    QCoro::Task<void> check();
    QCoro::Task<void> openAndCheck(QPointer<QQuickItem> from);
    void armTimer();
    void sessionMoved() override;
    QString currentWording() const;

    bool _overview = false;
    qint64 _waiting = 0;
    std::optional<qint64> _refundsAsked{};
    std::optional<qint64> _missedToday{};
    bool _loaded = false;
    // The workspace the counts belong to.
    QString _countsFor{};
    // Only the latest check may set the counts.
    int _checkGeneration = 0;
    bool _complete = false;
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    platform::ClockTimers* _timers = nullptr;
    const platform::Clock* _clock = nullptr;
    std::optional<platform::ClockTimers::Id> _timer{};
    QMetaObject::Connection _requestChanges{};
};

} // namespace brenvik
