#pragma once

#include "brenvik_app/src/cloud/business/orders/ringer/ring_tone.h"
#include "brenvik_app/src/cloud/business/orders/ringer/ringing_page.h"
#include "brenvik_app/src/cloud/business/orders/ringer/ringing_requests.h"

#include "platform/async/clock_timers.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace brenvik {

class CloudSession;

// Rings this business device while market requests wait for the business's answer: it checks every
// `interval`, on every change of market requests and once after its first frame, never two checks at once.
// When the device may ring and requests wait, it plays the looping tone and opens the full-screen ringing
// page until nothing waits or the person leaves it. Shows nothing itself.
class OrderRinger : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSession NOTIFY sessionChanged)
    // Milliseconds between two checks.
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    // "en", "fa" or "faDigits"; empty: the nearest wording above the ringer.
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY wordingChanged)
    // The ringing page is open.
    Q_PROPERTY(bool ringing READ ringing NOTIFY ringingChanged)
    Q_PROPERTY(brenvik::RingingRequests* waiting READ waiting CONSTANT)

public:
    // How long a device test's answer holds for the same workspace.
    static constexpr std::chrono::seconds deviceTestHolds{60};

    explicit OrderRinger(QQuickItem* parent = nullptr);
    ~OrderRinger() override;

    QObject* sessionObject() const;
    void setSession(QObject* session);
    int interval() const { return _interval; }
    void setInterval(int milliseconds);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool ringing() const { return _pageShowing; }
    // A check of the waiting requests is on its way.
    bool checking() const { return _busy; }
    RingingRequests* waiting() { return &_waiting; }
    // The open ringing page; null while none is.
    RingingPageState* page() const { return _page; }

    // Moves the checks and the page's countdown onto these timers, read on `clock` (tests).
    void useTimers(platform::ClockTimers& timers, const platform::Clock& clock);
    // Makes the tone's players (tests record them); set before the first ring.
    platform::SoundPlayerFactory soundFactory{};
    // What the ringing page asks of the views around it.
    RingingPageHooks pageHooks{};
    RingTone& tone();

signals:
    void sessionChanged();
    void intervalChanged();
    void wordingChanged();
    void ringingChanged();
    // A check ended (or, finding requests, opened the page).
    void checked();

protected:
    void componentComplete() override;

private:
    void startCheck();
    QCoro::Task<void> check();
    // Opens the ringing page over the waiting requests; its close ends the ringing.
    void showPage();
    void armTimer();
    void endCheck();
    QString pageWording() const;

    QPointer<CloudSession> _session{};
    int _interval = 10'000;
    QString _wording{};
    bool _complete = false;
    // The last device test: its answer, its workspace and when it was taken.
    bool _allowed = true;
    std::optional<QString> _lastTenant{};
    std::chrono::steady_clock::time_point _lastCheckAt{};
    bool _busy = false;
    bool _pageShowing = false;
    RingingRequests _waiting;
    std::unique_ptr<AssetRingTone> _tone{};
    QPointer<RingingPageState> _page{};
    QPointer<QObject> _pageView{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    platform::ClockTimers* _timers = nullptr;
    const platform::Clock* _clock = nullptr;
    std::optional<platform::ClockTimers::Id> _timer{};
    QMetaObject::Connection _requestChanges{};
    // Turned off first thing in the destructor: a page closed by the teardown resumes the check inside it,
    // while a QPointer to the ringer still holds.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace brenvik
