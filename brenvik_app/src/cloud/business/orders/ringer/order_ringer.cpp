/*
 * Polls for market requests that await an answer and, when some are found, starts a looping tone
 * and a full-screen page. Timer ticks, change signals, a new session and component completion lead
 * to startCheck; check() then tests the device, fetches the requests and refills _waiting, and
 * showPage opens the page over that same list. _busy lets one check run at a time, and
 * _pageShowing keeps a second page from opening. Because check() is a coroutine, the session, the
 * workspace or the ringer itself may go while it is suspended, so it tests for that after each
 * wait.
 */
#include "brenvik_app/src/cloud/business/orders/ringer/order_ringer.h"

#include "brenvik_app/src/cloud/business/orders/decline_reason.h"
#include "brenvik_app/src/cloud/business/orders/ringer/ring_allowed.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/dialogs.h"

#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <QUrl>
#include <QVariantMap>

#include <exception>
#include <utility>
#include <vector>

namespace brenvik {
namespace {

Q_LOGGING_CATEGORY(lcRinger, "brenvik.cloud")

bool rings(const MarketRequest& request) {
    return request.status == u"waiting" &&
           (request.kind == u"order" || request.kind == u"booking" || request.kind == u"order_change");
}

QCoro::Task<std::optional<QString>> askBookingReason(QQuickItem* context, QString text, QString title) {
    return askDeclineReason(context, std::move(text), true, std::move(title));
}

QCoro::Task<void> openRequestsList(QQuickItem* context, CloudSession* session) {
    QVariantMap properties{{QStringLiteral("session"), QVariant::fromValue<QObject*>(session)},
                           {QStringLiteral("wording"), wordingAt(context)}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Cloud/MarketRequestsPage.qml")), std::move(properties));
    co_await std::move(showing);
}

} // namespace

OrderRinger::OrderRinger(QQuickItem* parent)
    : QQuickItem(parent) {
    _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    _timers = _ownTimers.get();
    _clock = &platform::systemClock();
    pageHooks.askReason = askBookingReason;
    pageHooks.openAll = openRequestsList;
    _requestChanges = connect(&marketRequestsChanged().notifier(), &platform::Notifier::changed, this,
                              [this] { startCheck(); });
}

OrderRinger::~OrderRinger() {
    *_alive = false;
    // The change counter outlives every ringer: its listener goes with the ringer.
    disconnect(_requestChanges);
    // The timer's callback captures this ringer, so it must not stay pending.
    if (_timer)
        _timers->cancel(*_timer);
    // The page's own handlers no longer run while the ringer goes: its view is closed from here.
    if (_pageView) {
        QMetaObject::invokeMethod(_pageView, "close");
        _pageView->deleteLater();
    }
    // The page was handed _waiting and the tone by reference; left to QObject's child cleanup, it
    // would be deleted only after those members.
    delete _page.data();
    if (_tone)
        _tone->stop();
}

QObject* OrderRinger::sessionObject() const {
    return _session;
}

void OrderRinger::setSession(QObject* session) {
    auto* cloud = qobject_cast<CloudSession*>(session);
    // An object of another type casts to null and so clears the session.
    if (cloud == _session)
        return;
    _session = cloud;
    emit sessionChanged();
    if (_complete && cloud)
        QMetaObject::invokeMethod(this, &OrderRinger::startCheck, Qt::QueuedConnection);
}

void OrderRinger::setInterval(int milliseconds) {
    if (milliseconds == _interval || milliseconds <= 0)
        return;
    _interval = milliseconds;
    emit intervalChanged();
    if (_complete) {
        // armTimer overwrites the stored id, so an uncancelled timer would live on as a second
        // chain of ticks.
        if (_timer)
            _timers->cancel(*_timer);
        armTimer();
    }
}

void OrderRinger::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit wordingChanged();
}

QString OrderRinger::pageWording() const {
    return _wording.isEmpty() ? wordingAt(this) : _wording;
}

void OrderRinger::useTimers(platform::ClockTimers& timers, const platform::Clock& clock) {
    // The id belongs to the old timers, so it is cancelled before _timers moves on and before
    // _ownTimers is freed. The new timers and clock are not owned and must outlive the ringer.
    if (_timer)
        _timers->cancel(*_timer);
    _timer.reset();
    _timers = &timers;
    _clock = &clock;
    _ownTimers.reset();
    if (_complete)
        armTimer();
}

RingTone& OrderRinger::tone() {
    if (!_tone)
        _tone = std::make_unique<AssetRingTone>(soundFactory);
    return *_tone;
}

void OrderRinger::componentComplete() {
    QQuickItem::componentComplete();
    _complete = true;
    armTimer();
    // After the first frame: the hub is laid out before the first request goes.
    QMetaObject::invokeMethod(this, &OrderRinger::startCheck, Qt::QueuedConnection);
}

void OrderRinger::armTimer() {
    // Each tick arms its successor before checking, so a slow check does not shift the beat: with
    // 10,000 ms and a check that takes 12 s, the tick at 10 s finds _busy set and does nothing,
    // and the one at 20 s checks again.
    _timer = _timers->start(std::chrono::milliseconds(_interval), [this] {
        _timer.reset();
        armTimer();
        startCheck();
    });
}

void OrderRinger::startCheck() {
    platform::startGuarded(this, check());
}

void OrderRinger::endCheck() {
    _busy = false;
    emit checked();
}

QCoro::Task<void> OrderRinger::check() {
    const QPointer<OrderRinger> self(this);
    const std::shared_ptr<bool> alive = _alive;
    const auto gone = [&self, &alive] { return !self || !*alive; };
    const QPointer<CloudSession> cloud = _session;
    if (_busy || !cloud)
        co_return;
    const std::optional<Workspace>& workspace = cloud->workspace();
    if (!canSeeWebsiteOrders(workspace ? &*workspace : nullptr))
        co_return;
    // Copied, because the session's workspace can change during the waits below.
    const QString tenant = workspace->id;
    _busy = true;
    // Cleared once this check has handed the running mark back (the open page outlives it).
    bool running = true;
    try {
        const auto now = _clock->steadyNow();
        // With the answer taken at 0 s, a check at 60 s still reuses it and one at 61 s asks
        // again; another workspace asks at once.
        const bool fresh = _lastTenant == tenant && now - _lastCheckAt <= deviceTestHolds;
        if (!fresh) {
            auto testing = ringAllowed(cloud->api(), tenant, cloud->prefs().pushDevice());
            const bool allowed = co_await std::move(testing);
            if (gone())
                co_return;
            // An answer for a workspace the person has left is no one's.
            if (!cloud || cloud->workspaceId() != tenant) {
                endCheck();
                co_return;
            }
            _allowed = allowed;
            _lastTenant = tenant;
            // Read again after the wait, so the answer's age counts from its arrival.
            _lastCheckAt = _clock->steadyNow();
        }
        if (!_allowed) {
            _waiting.setRequests({});
            tone().stop();
            endCheck();
            co_return;
        }
        auto fetching = fetchMarketRequests(cloud->api(), tenant);
        const WaitingMarketRequests found = co_await std::move(fetching);
        if (gone())
            co_return;
        // The running mark must be handed back here too, or _busy would stay set and block later
        // checks.
        if (!cloud || cloud->workspaceId() != tenant) {
            endCheck();
            co_return;
        }
        std::vector<MarketRequest> ringing;
        for (const MarketRequest& request : found.requests) {
            if (rings(request))
                ringing.push_back(request);
        }
        const bool opens = !ringing.empty() && !_pageShowing;
        _waiting.setRequests(std::move(ringing));
        if (!self)
            co_return;
        if (opens) {
            // Set before the signal and before _busy is released, so a check started from either
            // finds the page marked as showing.
            _pageShowing = true;
            emit ringingChanged();
            tone().play();
            // Later checks keep the page's list current while it is open.
            running = false;
            endCheck();
            showPage();
            co_return;
        }
    } catch (...) {
        // A failed check changes nothing: the next tick tries again.
        qCDebug(lcRinger) << "order ringer check failed:"
                          << platform::failureMessage(std::current_exception());
    }
    // Skipped after the opening branch, which has already ended the check; a second endCheck could
    // clear the _busy of a newer one.
    if (!gone() && running)
        endCheck();
}

void OrderRinger::showPage() {
    auto* page =
        new RingingPageState(_waiting, tone(), _session, *_timers, *_clock, pageWording(), pageHooks, this);
    _page = page;
    // Held by the ringer, not by the view: nothing waits on it, so a view that goes with its window leaves
    // nothing behind, and the page's close is told once, after the view's own handlers have run.
    auto* reply = new harlune::ui::DialogReply(this);
    QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue<QObject*>(page)},
                           {QStringLiteral("reply"), QVariant::fromValue<QObject*>(reply)}};
    const QPointer<QObject> view = harlune::ui::makeOverlayDialog(
        this, QUrl(QStringLiteral("qrc:/Brenvik/Business/RingingPage.qml")), std::move(properties));
    const QPointer<RingingPageState> shown(page);
    const auto closed = [this, shown, view, reply] {
        reply->deleteLater();
        if (view)
            view->deleteLater();
        if (shown && _page == shown) {
            _page = nullptr;
            shown->deleteLater();
        }
        _pageShowing = false;
        tone().stop();
        emit ringingChanged();
    };
    if (!view) {
        // Without a view no reply will come, so the close runs by hand; with _pageShowing false
        // again, the next check that finds requests tries to open the page once more.
        closed();
        return;
    }
    _pageView = view;
    // The ringer is the connection's context, so a queued close is dropped if the ringer goes
    // first.
    connect(reply, &harlune::ui::DialogReply::given, this, closed, Qt::QueuedConnection);
    QMetaObject::invokeMethod(view, "open");
}

} // namespace brenvik

#include "moc_order_ringer.cpp"
