/*
 * Runs the requests page: it loads the workspace's requests, sorts them into live, missed and
 * earlier lists, and sends the person's answers. start() sets up a reload timer and a change
 * listener that both end in load(), which passes its result through showLoaded() and regroup(). In
 * between, a tick sorts the same requests again by the clock, so cards change lists without a new
 * request. decide() runs decision(), which marks the request busy, sends the answer and reloads.
 * The coroutines test a QPointer before touching the model after a wait, as the page may have
 * closed.
 */
#include "brenvik_app/src/cloud/ui/market_requests_page_model.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/orders/cancellation_dialogs.h"
#include "brenvik_app/src/cloud/business/orders/decline_reason.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/market_request_texts.h"
#include "brenvik_app/src/cloud/ui/market_requests_page.h"
#include "brenvik_environment/api_exception.h"

#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QQuickItem>

#include <algorithm>

namespace brenvik {
namespace {

constexpr int kReloadMs = 20'000;
constexpr int kTickMs = 1'000;

// A request lands in at most one of the lists, and each list keeps the order of the loaded
// requests.
struct Groups {
    std::vector<MarketRequest> live;
    std::vector<MarketRequest> missed;
    std::vector<MarketRequest> earlier;
};

// Requests of earlier days that can no longer be answered are not shown at all.
Groups groupsAt(const std::vector<MarketRequest>& requests, const QDateTime& now) {
    // The order of the tests matters: a live request is kept whatever its day, and the day is
    // checked before the missed test, so only today's requests can count as missed.
    Groups groups;
    for (const MarketRequest& request : requests) {
        if (request.isLive(now))
            groups.live.push_back(request);
        else if (!request.isToday(now))
            continue;
        else if (request.isMissed(now))
            groups.missed.push_back(request);
        else
            groups.earlier.push_back(request);
    }
    return groups;
}

CancellationDialogs cancellationDialogsOver(QPointer<QQuickItem> context, QString wording, QString currency,
                                            QPointer<QObject> page) {
    // The callbacks may run long after this call, so they hold copies of the texts and QPointers
    // to the objects. A closed view then yields null instead of a dangling pointer, and viewShown
    // reports whether the page still exists.
    CancellationDialogs dialogs;
    dialogs.chooseRefund = [context](bool accepted, QString code) {
        return cancellationDecisionDialog(context.data(), accepted, std::move(code));
    };
    dialogs.confirm = [context, wording, currency](bool accepted, qint64 refundPence) {
        return confirmCancellationDialog(context.data(), accepted,
                                         refundMoneyText(wording, refundPence, currency));
    };
    dialogs.viewShown = [page] { return !page.isNull(); };
    return dialogs;
}

} // namespace

MarketRequestsPageModel::MarketRequestsPageModel(QObject* parent)
    : QObject(parent) {
    // Only the intervals are set here; start() starts the reload timer and updateTicking() the
    // tick.
    _reload.setInterval(kReloadMs);
    _tick.setInterval(kTickMs);
    connect(&_reload, &QTimer::timeout, this, [this] { platform::startGuarded(this, load()); });
    connect(&_tick, &QTimer::timeout, this, &MarketRequestsPageModel::tick);
}

MarketRequestsPageModel::~MarketRequestsPageModel() {
    // The listener captures this and would be called on a destroyed model if it stayed registered.
    // The id is unset when start() never ran.
    if (_changes)
        marketRequestsChanged().notifier().removeListener(_changes);
}

QObject* MarketRequestsPageModel::sessionObject() const {
    return _session.data();
}

void MarketRequestsPageModel::setSessionObject(QObject* session) {
    // The cast gives null for an object of another type, which then counts as having no session.
    auto* cloud = qobject_cast<CloudSession*>(session);
    if (cloud == _session)
        return;
    _session = cloud;
    emit sessionChanged();
}

void MarketRequestsPageModel::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // The lists get the wording directly, while the titles with counts are built here on reading;
    // stateChanged() makes the view read those again.
    _live.setWording(wording);
    _missed.setWording(wording);
    _earlier.setWording(wording);
    emit wordingChanged();
    emit stateChanged();
}

void MarketRequestsPageModel::setFocusRequestId(const QString& id) {
    if (id == _focusRequestId)
        return;
    _focusRequestId = id;
    // Only the highlight changes at once; the focused request moves to the front when showLoaded()
    // next runs.
    _live.setHighlightedId(id);
    emit focusChanged();
}

QVariantMap MarketRequestsPageModel::texts() const {
    QVariantMap map;
    // Each name is both the key the view reads and the key in the text table, so a name missing
    // there would show up as its own text.
    for (const char* name : {"title", "retry", "loading", "nothingWaiting", "nothingWaitingText", "decline",
                             "startPreparing", "detailsMissing", "total"}) {
        const QString key = QString::fromLatin1(name);
        map.insert(key, market_texts::text(key, _wording));
    }
    return map;
}

bool MarketRequestsPageModel::nothingWaiting() const {
    // Looks at the live list alone, so this can be true while missed or earlier requests are
    // listed. After a failed load it is false, so an error is not presented as an empty list.
    return loaded() && !_error && _live.rowCount() == 0;
}

QString MarketRequestsPageModel::missedTitle() const {
    return market_texts::missedTitle(_wording, _missed.rowCount());
}

QString MarketRequestsPageModel::earlierTitle() const {
    return market_texts::earlierTitle(_wording, _earlier.rowCount());
}

// The pointer is borrowed and must outlive its use here; null goes back to the clocks that now()
// picks by itself.
void MarketRequestsPageModel::setClock(const platform::Clock* clock) {
    _clock = clock;
}

QDateTime MarketRequestsPageModel::now() const {
    // A clock that was set comes first, then the session's, then the system's, so the page still
    // has a time without a session.
    const platform::Clock& clock =
        _clock ? *_clock : (_session ? _session->api().clock() : platform::systemClock());
    return QDateTime::fromMSecsSinceEpoch(clock.nowMs(), Qt::UTC);
}

void MarketRequestsPageModel::start() {
    // A second call would register a second listener, and the destructor removes only the one id
    // it knows.
    if (_started)
        return;
    _started = true;
    _reload.start();
    _changes =
        marketRequestsChanged().notifier().addListener([this] { platform::startGuarded(this, load()); });
    // The reload timer first fires after a full interval, so the first list is fetched here.
    platform::startGuarded(this, load());
}

void MarketRequestsPageModel::refresh() {
    _refreshing = true;
    emit stateChanged();
    // The model is passed as a parameter and not captured: parameters are copied into the
    // coroutine's frame, while captures live in the lambda object, which is gone once this
    // statement ends.
    platform::startGuarded(this, [](QPointer<MarketRequestsPageModel> self) -> QCoro::Task<void> {
        auto loading = self->load();
        co_await std::move(loading);
        if (self) {
            self->_refreshing = false;
            emit self->stateChanged();
        }
    }(this));
}

QCoro::Task<void> MarketRequestsPageModel::load() {
    QPointer<MarketRequestsPageModel> self(this);
    if (!_session || !_session->workspace())
        co_return;
    const QString tenant = _session->workspace()->id;
    QPointer<CloudSession> session = _session;
    std::vector<MarketRequest> list;
    // The failure is kept instead of handled in the catch block, so that good and bad answers both
    // pass the test for a closed page or another business.
    std::exception_ptr failure;
    try {
        auto loading = loadMarketRequests(session->api(), tenant);
        list = co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    // A page that closed, or moved to another business meanwhile, keeps nothing of this answer.
    if (!self || !_session || !_session->workspace() || _session->workspace()->id != tenant)
        co_return;
    // _requests and the lists stay untouched, so cards loaded earlier remain next to the error.
    if (failure) {
        _error = apiErrorText(failure);
        emit stateChanged();
        co_return;
    }
    showLoaded(std::move(list));
}

void MarketRequestsPageModel::showLoaded(std::vector<MarketRequest> list) {
    if (!_focusRequestId.isEmpty()) {
        const QString focus = _focusRequestId;
        // Puts the focused request first and keeps the order of the rest: a, b, c with focus c
        // becomes c, a, b. An id that is not in the list changes nothing.
        std::stable_partition(list.begin(), list.end(),
                              [&focus](const MarketRequest& each) { return each.id == focus; });
    }
    // Has to come before regroup() and updateTicking(), which both read _requests.
    _requests = std::move(list);
    _error.reset();
    regroup();
    updateTicking();
    emit stateChanged();
}

void MarketRequestsPageModel::regroup() {
    // One moment is used for sorting and for the countdowns, so a card cannot be listed as live
    // and counted down from a different time.
    const QDateTime at = now();
    Groups groups = groupsAt(_requests.value_or(std::vector<MarketRequest>{}), at);
    _live.setNow(at);
    _live.setRequests(std::move(groups.live));
    _missed.setRequests(std::move(groups.missed));
    _earlier.setRequests(std::move(groups.earlier));
}

void MarketRequestsPageModel::tick() {
    if (!_requests)
        return;
    const QDateTime at = now();
    Groups groups = groupsAt(*_requests, at);
    // Compares ids only. In most seconds no request changes group, and then just the time moves on
    // and the lists are not replaced; when a request stops being live, the ids differ and all
    // three are set again.
    const bool moved = !sameRequestIds(groups.live, _live.requests()) ||
                       !sameRequestIds(groups.missed, _missed.requests()) ||
                       !sameRequestIds(groups.earlier, _earlier.requests());
    _live.setNow(at);
    if (!moved)
        return;
    _live.setRequests(std::move(groups.live));
    _missed.setRequests(std::move(groups.missed));
    _earlier.setRequests(std::move(groups.earlier));
    emit stateChanged();
}

void MarketRequestsPageModel::updateTicking() {
    const bool wanted = _started && _requests && !_requests->empty();
    // Ticks run only after start() and with at least one loaded request. The comparison below
    // matters because QTimer::start() on a running timer would begin its interval anew with every
    // load.
    if (wanted == _tick.isActive())
        return;
    if (wanted)
        _tick.start();
    else
        _tick.stop();
}

// Searches only the live list, so a request that has just left it can no longer be answered. It
// returns a copy, as the list may be replaced while an answer is under way.
std::optional<MarketRequest> MarketRequestsPageModel::requestNamed(const QString& id) const {
    for (const MarketRequest& request : _live.requests()) {
        if (request.id == id)
            return request;
    }
    return std::nullopt;
}

// Busy ids form a set, so several requests can be answered at the same time, each blocked only for
// itself.
void MarketRequestsPageModel::setBusy(const QString& id, bool busy) {
    if (busy)
        _busy.insert(id);
    else
        _busy.remove(id);
    _live.setBusy(_busy);
}

void MarketRequestsPageModel::decide(const QString& requestId, bool accepted, QQuickItem* context) {
    platform::startGuarded(this, decision(requestId, accepted, context),
                           [this](QString text) { emit message(text); });
}

// The id is taken by value because the coroutine outlives the caller's argument, and the context
// item goes into a QPointer before the first wait.
QCoro::Task<void> MarketRequestsPageModel::decision(QString requestId, bool accepted,
                                                    QQuickItem* contextItem) {
    QPointer<MarketRequestsPageModel> self(this);
    QPointer<QQuickItem> context(contextItem);
    if (_busy.contains(requestId) || !_session || !_session->workspace())
        co_return;
    const std::optional<MarketRequest> found = requestNamed(requestId);
    if (!found)
        co_return;
    // Request, workspace, wording and session are fixed here, so the answer goes to the business
    // it was given for even if the page changes while a dialog is open.
    const MarketRequest request = *found;
    const QString tenant = _session->workspace()->id;
    const QString wording = _wording;
    QPointer<CloudSession> session = _session;

    if (request.kind == QLatin1String("order_cancellation")) {
        if (!request.orderId)
            co_return;
        // Marked busy before the dialogs open, unlike the other kinds, which are marked once the
        // reason has been given.
        setBusy(requestId, true);
        std::exception_ptr failure;
        try {
            auto answering = answerCancellation(
                session->api(), tenant, *request.orderId, requestId, accepted, request.currency,
                cancellationDialogsOver(context, wording, request.currency, this));
            co_await std::move(answering);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure) {
            emit message(apiErrorText(failure));
        } else {
            // Stays busy until the reload is through, so the old card cannot be answered again
            // meanwhile. A failure shows a message and skips the reload.
            auto reloading = load();
            co_await std::move(reloading);
        }
        if (self)
            setBusy(requestId, false);
        co_return;
    }

    std::optional<QString> reason;
    // Accepting asks nothing. When declining, a missing reason means the person backed out, and
    // nothing is sent.
    if (!accepted) {
        const market_texts::DeclineQuestion question = market_texts::declineQuestion(wording, request.kind);
        auto asking = askDeclineReason(context.data(), question.text,
                                       request.kind == QLatin1String("booking"), question.title);
        reason = co_await std::move(asking);
        if (!reason)
            co_return;
    }
    // The page may have closed, or a second answer begun, while the dialog was open.
    if (!self || _busy.contains(requestId))
        co_return;
    setBusy(requestId, true);
    // Kept for use after the catch block, because co_await is not allowed inside a handler and the
    // reload below follows a failure too.
    std::exception_ptr failure;
    try {
        auto answering = answerMarketRequest(session->api(), tenant, requestId, accepted, reason);
        co_await std::move(answering);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    emit message(failure ? apiErrorText(failure)
                         : market_texts::decisionSentText(wording, request.kind, accepted));
    // Cleared before the reload, so the request is free again even if loading takes long or fails.
    setBusy(requestId, false);
    auto reloading = load();
    co_await std::move(reloading);
}

void MarketRequestsPageModel::startPreparing(const QString& requestId, QQuickItem* context) {
    Q_UNUSED(context);
    if (!_session || !_session->workspace())
        return;
    const QString tenant = _session->workspace()->id;
    // As in refresh(), the lambda captures nothing and takes its values as parameters, which stay
    // alive in the coroutine's frame.
    platform::startGuarded(this,
                           [](QPointer<MarketRequestsPageModel> self, QPointer<CloudSession> session,
                              QString tenantId, QString id) -> QCoro::Task<void> {
                               try {
                                   // The namespace is needed: inside this class the plain name
                                   // would find the member function and not the free one.
                                   auto preparing = brenvik::startPreparing(session->api(), tenantId, id);
                                   co_await std::move(preparing);
                               } catch (const ApiException& refused) {
                                   // Only a refusal by the API becomes a message here; other
                                   // exceptions leave the coroutine and reach startGuarded().
                                   if (self)
                                       emit self->message(refused.message());
                               }
                           }(this, _session, tenant, requestId));
}

void MarketRequestsPageModel::openAlerts(QQuickItem* context) {
    platform::startGuarded(this, openOrderAlerts(context, _session.data(), _wording));
}

} // namespace brenvik

#include "moc_market_requests_page_model.cpp"
