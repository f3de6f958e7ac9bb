/*
 * Keeps the request counts behind the overview tile and the banner up to date and turns them into
 * texts. Timer ticks, change notices, a new workspace, a switched look and the closing of the
 * opened page all lead to startCheck(), which runs the check() coroutine. That stores the counts
 * and emits changed(), from which the view reads everything again. Checks can overlap, so
 * _checkGeneration decides which one may still write.
 */
#include "brenvik_app/src/cloud/ui/market_requests_card.h"

#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/market_requests_page.h"
#include "brenvik_app/src/cloud/ui/market_summary_texts.h"

#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QQuickItem>

#include <chrono>
#include <exception>
#include <utility>
#include <vector>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcMarketCard, "brenvik.cloud")

constexpr std::chrono::seconds marketCheckEvery{20};

} // namespace

MarketRequestsCardModel::MarketRequestsCardModel(QObject* parent)
    : SessionView(parent) {
    opener = [](QQuickItem* context) { return openMarketRequests(context); };
    _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    _timers = _ownTimers.get();
    _clock = &platform::systemClock();
    // The connection is kept so that the destructor can cut it.
    _requestChanges = connect(&marketRequestsChanged().notifier(), &platform::Notifier::changed, this,
                              [this] { startCheck(); });
}

MarketRequestsCardModel::~MarketRequestsCardModel() {
    // The change counter outlives every card: its listener goes with the card.
    disconnect(_requestChanges);
    // The timer's callback captures this, so it must not fire after destruction. _ownTimers still
    // exists here, since members are destroyed after this body.
    if (_timer)
        _timers->cancel(*_timer);
}

void MarketRequestsCardModel::setOverview(bool overview) {
    if (overview == _overview)
        return;
    _overview = overview;
    emit changed();
    // Before completion the value is only stored; the check queued by componentComplete() then
    // picks it up.
    if (_complete)
        startCheck();
}

// Borrows both arguments, which must outlive the card because the destructor cancels on them. The
// running timer is cancelled first, as its id means something only to the old timers, and
// _ownTimers is released only once _timers points elsewhere.
void MarketRequestsCardModel::useTimers(platform::ClockTimers& timers, const platform::Clock& clock) {
    if (_timer)
        _timers->cancel(*_timer);
    _timer.reset();
    _timers = &timers;
    _clock = &clock;
    _ownTimers.reset();
    if (_complete)
        armTimer();
}

void MarketRequestsCardModel::componentComplete() {
    // From here on setOverview(), sessionMoved() and useTimers() act at once instead of only
    // storing their values.
    _complete = true;
    armTimer();
    // After the first frame: the view is laid out before the first request goes.
    QMetaObject::invokeMethod(this, &MarketRequestsCardModel::startCheck, Qt::QueuedConnection);
}

// Each timer fires once and is armed again before the check starts, so a slow request does not
// push back the next tick. If a check runs longer than the interval, the next one overtakes it and
// the older answer is dropped.
void MarketRequestsCardModel::armTimer() {
    _timer = _timers->start(marketCheckEvery, [this] {
        _timer.reset();
        armTimer();
        startCheck();
    });
}

// Counts of another business are not this one's: a new workspace starts from nothing and checks at once.
void MarketRequestsCardModel::sessionMoved() {
    const QString id = session() ? session()->workspaceId() : QString();
    if (id != _countsFor) {
        _countsFor = id;
        // Makes a check still running for the old workspace drop its answer. startCheck() alone
        // would not be enough, because check() returns before raising the number when the new
        // workspace is not allowed.
        ++_checkGeneration;
        _waiting = 0;
        _refundsAsked.reset();
        _missedToday.reset();
        _loaded = false;
        if (_complete)
            startCheck();
    }
    emit changed();
}

QString MarketRequestsCardModel::currentWording() const {
    return market_summary::wordingFor(wording(), this);
}

bool MarketRequestsCardModel::allowed() const {
    return session() && canSeeWebsiteOrders(session()->workspace() ? &*session()->workspace() : nullptr);
}

bool MarketRequestsCardModel::shown() const {
    if (!allowed())
        return false;
    return _overview || _waiting >= 1;
}

QString MarketRequestsCardModel::title() const {
    return market_summary::overviewTitle(currentWording());
}

// Only the overview branch of check() sets _loaded, so this text stands until a first full list
// has arrived. A later failure leaves the counts on show.
QString MarketRequestsCardModel::subtitle() const {
    if (!_loaded)
        return market_summary::statusUnavailable(currentWording());
    return market_summary::overviewSubtitle(_waiting, _refundsAsked, _missedToday, currentWording());
}

QString MarketRequestsCardModel::bannerTitle() const {
    return market_summary::bannerTitle(_waiting, currentWording());
}

QString MarketRequestsCardModel::bannerText() const {
    return market_summary::bannerText(currentWording());
}

QString MarketRequestsCardModel::badgeText() const {
    return market_summary::countText(_waiting, currentWording());
}

QString MarketRequestsCardModel::openLabel() const {
    return market_summary::openLabel(currentWording());
}

void MarketRequestsCardModel::startCheck() {
    platform::startGuarded(this, check());
}

QCoro::Task<void> MarketRequestsCardModel::check() {
    const QPointer<MarketRequestsCardModel> self(this);
    const QPointer<CloudSession> cloud = session();
    if (!cloud || !allowed())
        co_return;
    const QString tenant = cloud->workspaceId();
    // Each check takes a new number and compares it after its wait; a higher number means a newer
    // check or another workspace took over.
    const int generation = ++_checkGeneration;
    const bool overviewLook = _overview;
    try {
        if (!overviewLook) {
            auto fetching = fetchMarketRequests(cloud->api(), tenant);
            const WaitingMarketRequests found = co_await std::move(fetching);
            // The card may be gone after the wait, so self is tested before the member is read. An
            // outdated check leaves without emitting either signal.
            if (!self || generation != _checkGeneration)
                co_return;
            _waiting = found.waiting;
        } else {
            auto loading = loadMarketRequests(cloud->api(), tenant);
            const std::vector<MarketRequest> requests = co_await std::move(loading);
            if (!self || generation != _checkGeneration)
                co_return;
            // One moment serves the whole loop, so all three counts are judged against the same
            // time.
            const QDateTime now = QDateTime::fromMSecsSinceEpoch(_clock->nowMs(), Qt::UTC);
            qint64 live = 0;
            qint64 refunds = 0;
            qint64 missed = 0;
            for (const MarketRequest& request : requests) {
                // Cancellations count as refunds and never as live: one live order and one waiting
                // cancellation give live 1 and refunds 1. The missed test below looks at no kind.
                const bool cancellation = request.kind == u"order_cancellation";
                if (!cancellation && request.isLive(now))
                    ++live;
                if (cancellation && request.isWaiting())
                    ++refunds;
                if (request.isMissed(now) && request.isToday(now))
                    ++missed;
            }
            _waiting = live;
            _refundsAsked = refunds;
            _missedToday = missed;
            _loaded = true;
        }
        emit changed();
    } catch (...) {
        // The card never shows a failure: the last counts stay and the next tick tries again.
        qCDebug(lcMarketCard) << "market requests check failed:"
                              << platform::failureMessage(std::current_exception());
    }
    // A failure can arrive after the card is destroyed, so the signal goes out only while self is
    // set.
    if (self)
        emit self->checked();
}

void MarketRequestsCardModel::open(QQuickItem* from) {
    if (!opener)
        return;
    platform::startGuarded(this, openAndCheck(from));
}

QCoro::Task<void> MarketRequestsCardModel::openAndCheck(QPointer<QQuickItem> from) {
    const QPointer<MarketRequestsCardModel> self(this);
    // The copy keeps the callable and its captures alive during the wait, even if opener is
    // replaced or the card is destroyed.
    Opener open = opener;
    auto opening = open(from.data());
    co_await std::move(opening);
    if (self)
        self->startCheck();
}

} // namespace brenvik

#include "moc_market_requests_card.cpp"
