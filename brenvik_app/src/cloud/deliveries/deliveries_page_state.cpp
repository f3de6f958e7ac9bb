/*
 * Holds the state of the deliveries page and turns it into rows, map inputs and a map of labels
 * and flags for the view. Refreshes fetch the board, then the drivers on duty, then the live
 * board, storing each part as it arrives; changes go through run(), which ends in such a refresh.
 * Setters and answers alter the fields and then call rebuild(), the one place where what is shown
 * is derived from them. Answers can arrive after the page has gone or after a newer refresh, so
 * the coroutines test for that after waiting.
 */
#include "brenvik_app/src/cloud/deliveries/deliveries_page_state.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/deliveries/board_rows.h"
#include "brenvik_app/src/cloud/deliveries/board_view.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_api_handle.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_page_links.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_page_words.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/driver_control.h"
#include "brenvik_app/src/cloud/deliveries/drivers_api.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"
#include "brenvik_app/src/cloud/deliveries/poll_while_visible.h"
#include "brenvik_app/src/cloud/purchase/shown_failure.h"
#include "brenvik_app/src/cloud/session.h"
#include "harlune_ui/state/app_model.h"
#include "platform/async/clock.h"
#include "platform/async/run_showing_error.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(pageLog, "brenvik.deliveries.page")

namespace page_words = deliveries_page_words;

} // namespace

DeliveriesPageState::DeliveriesPageState(QObject* parent)
    : platform::Notifier(parent)
    , _tabs(new BoardRows(this))
    , _notes(new BoardRows(this))
    , _cards(new BoardRows(this))
    , _finished(new BoardRows(this)) {
    // The map's callbacks hold a guarded pointer, so an event arriving once the page is gone does
    // nothing.
    const QPointer<DeliveriesPageState> self(this);
    _map = makePageMap(this, PageMapEvents{
                                 .picked =
                                     [self](QString id) {
                                         if (self)
                                             self->pick(id);
                                     },
                                 .longPressed =
                                     [self](QString id) {
                                         if (self)
                                             self->longPress(id);
                                     },
                                 .placed =
                                     [self](QString id, double lat, double lng) {
                                         if (self)
                                             self->place(id, lat, lng);
                                     },
                                 .cancelled =
                                     [self] {
                                         if (self)
                                             self->cancelPlace();
                                     },
                             });
    // Gives the view its labels and empty rows before any board has been loaded.
    rebuild();
}

DeliveriesPageState::~DeliveriesPageState() {
    dispose();
}

QObject* DeliveriesPageState::sessionObject() const {
    return _session.data();
}

// Takes any object; one that is no CloudSession counts as no session. The old session's connection
// is cut first so it can't rebuild this page any more, and the driver control is dropped because
// it was made from that session's api.
void DeliveriesPageState::setSessionObject(QObject* session) {
    auto* given = qobject_cast<CloudSession*>(session);
    if (given == _session)
        return;
    disconnect(_sessionChanges);
    _session = given;
    _control.reset();
    // The workspace (and with it what the person may do) can change under the page.
    if (given)
        _sessionChanges = connect(given, &platform::Notifier::changed, this, [this] { rebuild(); });
    rebuild();
}

CloudSession* DeliveriesPageState::session() const {
    return _session.data();
}

QObject* DeliveriesPageState::engineModel() const {
    return _model.data();
}

void DeliveriesPageState::setEngineModel(QObject* model) {
    if (model == _model)
        return;
    _model = model;
    // The api belongs to the engine it was made for; the next use makes one for the new engine.
    _api.reset();
    rebuild();
}

void DeliveriesPageState::setWording(const QString& wording) {
    if (wording == _wording || wording.isEmpty())
        return;
    _wording = wording;
    rebuild();
}

void DeliveriesPageState::setTopRoute(bool top) {
    if (_poll.setTopRoute(top))
        emit changed();
}

void DeliveriesPageState::setContext(QQuickItem* context) {
    if (context == _context)
        return;
    _context = context;
    emit changed();
}

QString DeliveriesPageState::fixingId() const {
    return _fixing ? deliveryIdText(*_fixing) : QString();
}

void DeliveriesPageState::useTimers(platform::ClockTimers* timers, const platform::Clock* clock) {
    _poll.useTimers(timers);
    _clock = clock;
}

// Uses the clock given to useTimers(), or the system clock when that was null.
const platform::Clock& DeliveriesPageState::clock() const {
    return _clock ? *_clock : platform::systemClock();
}

// Makes the api on first use and keeps it until the engine changes. Throws when there is no
// engine, and whatever the factory throws passes through too, so callers need to be ready for a
// failure here.
std::shared_ptr<DeliveriesApi> DeliveriesPageState::deliveriesApi() {
    if (!_model)
        throw platform::UserError(page_words::text(QStringLiteral("notConnected"), QStringLiteral("en")));
    // The factory decides what an engine it cannot use means (the default refuses anything but the remote
    // one).
    if (!_api)
        _api = DeliveriesApi::make(qobject_cast<harlune::ui::AppModel*>(_model.data()));
    return _api;
}

DeliveriesApi& DeliveriesPageState::api() {
    return *deliveriesApi();
}

// Gives pages opened from this one the same api. The handle is kept while the api is the same and
// replaced after an engine change, the old one being deleted later. Failures are logged and become
// null, since this is not a place where QML could handle an exception.
DeliveriesApiHandle* DeliveriesPageState::apiHandle() {
    if (!_model)
        return nullptr;
    try {
        std::shared_ptr<DeliveriesApi> api = deliveriesApi();
        if (!_apiHandle || _apiHandle->api() != api) {
            if (_apiHandle)
                _apiHandle->deleteLater();
            _apiHandle = new DeliveriesApiHandle(api, this);
        }
        return _apiHandle;
    } catch (const std::exception& failure) {
        qCWarning(pageLog) << "no deliveries api:" << failure.what();
        return nullptr;
    }
}

DriverControl* DeliveriesPageState::control() {
    if (!_session || !_session->workspace())
        return nullptr;
    const QString tenant = _session->workspace()->id;
    // The workspace can change within one session, so the cached control is tied to the tenant id
    // it was made with and made anew when that differs.
    if (!_control || _controlTenant != tenant) {
        _control = DriverControl::make(_session->api(), tenant);
        _controlTenant = tenant;
    }
    return _control.get();
}

void DeliveriesPageState::start() {
    _poll.start();
}

void DeliveriesPageState::dispose() {
    if (disposed())
        return;
    _poll.stop();
    _fixing.reset();
}

void DeliveriesPageState::refresh() {
    if (disposed())
        return;
    platform::startGuarded(this, refreshNow(),
                           [](QString message) { qCWarning(pageLog) << "refresh failed:" << message; });
}

// Brings the board, the drivers on duty and the live board up to date in that order. A failure to
// get the api or the board reaches the error line, and the old board stays; a failure of either
// later part costs that part alone.
QCoro::Task<void> DeliveriesPageState::refreshNow() {
    const QPointer<DeliveriesPageState> self(this);
    if (disposed())
        co_return;
    // Every refresh gives the hand-over photos waiting for the session's client a chance to go.
    if (_session && flushEvidence) {
        try {
            flushEvidence(_session->api());
        } catch (const std::exception& failure) {
            qCWarning(pageLog) << "evidence outbox:" << failure.what();
        }
    }
    // A card in the middle of a drag must not jump under the finger.
    if (_dragging)
        co_return;
    // Each refresh takes the next number. If refresh 4 is still waiting when 5 starts, _refreshes
    // is 5, so the answer to 4 fails the comparison and is dropped.
    const qint64 mine = ++_refreshes;
    // Only the latest refresh started stores anything: an older one that answers late changes nothing.
    auto stillMine = [self, mine] {
        return self && self->alive() && mine == self->_refreshes && !self->_dragging;
    };
    std::exception_ptr failure;
    try {
        std::shared_ptr<DeliveriesApi> api = deliveriesApi();
        auto loading = api->board();
        DeliveryBoard board = co_await std::move(loading);
        if (!stillMine())
            co_return;
        // Shown at once, without waiting for the two slower questions below.
        applyBoard(std::move(board));

        QPointer<CloudSession> session = _session;
        if (session && session->workspace()) {
            // Stays unset when the question fails, which means unknown; an empty set means that
            // nobody is on duty.
            std::optional<QSet<QString>> onDuty;
            try {
                std::unique_ptr<DriversApi> drivers =
                    DriversApi::make(session->api(), session->workspace()->id);
                auto asking = drivers->onDuty();
                const std::vector<OnDutyDriver> list = co_await std::move(asking);
                QSet<QString> ids;
                for (const OnDutyDriver& driver : list)
                    ids.insert(driver.id);
                onDuty = std::move(ids);
            } catch (const std::exception& error) {
                qCInfo(pageLog) << "drivers on duty unknown:" << error.what();
            }
            if (!stillMine())
                co_return;
            _onDuty = std::move(onDuty);
            rebuild();
        }

        if (DriverControl* live = control()) {
            // A failed call leaves this default value to be stored, so an earlier live board does
            // not linger. Without a control, _live is cleared altogether.
            LiveBoard liveBoard;
            try {
                auto asking = live->live(_board->app);
                liveBoard = co_await std::move(asking);
            } catch (const std::exception& error) {
                qCInfo(pageLog) << "live board unavailable:" << error.what();
            }
            if (!stillMine())
                co_return;
            _live = std::move(liveBoard);
        } else {
            _live.reset();
        }
        rebuild();
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is shown under the same test as an answer, so an outdated refresh can't put an
    // error over a newer board.
    if (failure && stillMine()) {
        _error = errorText(failure);
        rebuild();
    }
}

// Replaces the board, which invalidates every pointer got from openDelivery(), and clears the
// error line. It then makes sure the selected tab still exists.
void DeliveriesPageState::applyBoard(DeliveryBoard board) {
    const bool first = !_board;
    _board = std::move(board);
    _error.reset();
    const std::vector<Delivery> open = openDeliveries(*_board);
    // A tab stays when its driver is listed or still holds an open delivery, so a driver missing
    // from the list keeps a tab while work remains. Otherwise the selection falls back to empty,
    // the unassigned tab.
    if (!_selectedTab.isEmpty()) {
        bool known = false;
        for (const Driver& driver : _board->drivers)
            known = known || driver.id == _selectedTab;
        for (const Delivery& delivery : open)
            known = known || driverIdOf(delivery) == _selectedTab;
        if (!known)
            _selectedTab.clear();
    }
    // Only the first board picks a tab by itself. With open deliveries held by d2 and then d1, it
    // opens d2; with one unassigned among them, or none open at all, it stays on the unassigned
    // tab. Later refreshes leave the person's choice alone.
    if (first && _selectedTab.isEmpty()) {
        const bool unassigned =
            std::any_of(open.begin(), open.end(), [](const Delivery& d) { return driverIdOf(d).isEmpty(); });
        if (!unassigned) {
            for (const Delivery& delivery : open) {
                if (!driverIdOf(delivery).isEmpty()) {
                    _selectedTab = driverIdOf(delivery);
                    break;
                }
            }
        }
    }
    rebuild();
}

void DeliveriesPageState::showError(const QString& text) {
    if (disposed())
        return;
    _error = text;
    rebuild();
}

// Rebuilds because the rows and the best-order flag depend on it, not just the flag's own readers.
void DeliveriesPageState::setBusy(bool busy) {
    if (busy == _busy)
        return;
    _busy = busy;
    rebuild();
}

void DeliveriesPageState::selectTab(const QString& driverId) {
    if (driverId == _selectedTab)
        return;
    _selectedTab = driverId;
    rebuild();
}

void DeliveriesPageState::highlight(const QString& id) {
    _highlighted = id;
    rebuild();
}

// Searches the board's orders, not its finished ones, and returns null when there is no board or
// no match. The pointer leads into _board, so it must not be kept across a wait or a board change.
const Delivery* DeliveriesPageState::openDelivery(const QString& id) const {
    if (!_board)
        return nullptr;
    for (const Delivery& delivery : _board->orders) {
        if (deliveryIdText(delivery) == id)
            return &delivery;
    }
    return nullptr;
}

// Wraps every change: the change runs to its end, then a refresh fetches what the engine made of
// it, and only then does busy end, so the buttons stay off until the new state is in. If the page
// went meanwhile, nothing more is touched.
QCoro::Task<void> DeliveriesPageState::run(std::function<QCoro::Task<void>()> change) {
    const QPointer<DeliveriesPageState> self(this);
    setBusy(true);
    auto report = failureShower(_context, _session, _wording);
    // A named closure, because its coroutine reads the captured change and the closure has to live
    // until that coroutine ends.
    auto guarded = [change]() -> QCoro::Task<void> {
        auto changing = change();
        co_await std::move(changing);
    };
    auto running = platform::runReportingFailure(guarded(), std::move(report));
    co_await std::move(running);
    if (!self || !self->alive())
        co_return;
    auto again = self->refreshNow();
    co_await std::move(again);
    if (self && self->alive())
        self->setBusy(false);
}

// Starts a task nobody waits for. Failures that run() did not report itself, such as one thrown
// before it was reached, end up in the log and on the page's error line.
void DeliveriesPageState::startAction(QCoro::Task<void> task) {
    const QPointer<DeliveriesPageState> self(this);
    platform::startGuarded(this, std::move(task), [self](QString message) {
        qCWarning(pageLog) << "action failed:" << message;
        if (self)
            self->showError(message);
    });
}

// Derives everything shown from the fields. changed() comes last, so listeners find rows, map and
// view all from the same state.
void DeliveriesPageState::rebuild() {
    if (_board) {
        const BoardViewInput in{*_board, _live, _onDuty, _selectedTab, _highlighted, _busy, _wording};
        _tabs->setRows(boardTabRows(in));
        _notes->setRows(boardNoteRows(in));
        _cards->setRows(boardCardRows(in));
        _finished->setRows(boardFinishedRows(*_board, _wording));
    } else {
        for (BoardRows* rows : {_tabs, _notes, _cards, _finished})
            rows->setRows({});
    }
    feedMap();
    _view = buildView();
    emit changed();
}

// Without a board the map is emptied instead of keeping old pins. With one, boardMapInputs() also
// fills the two point lists, so it has to run before they are passed on for framing.
void DeliveriesPageState::feedMap() {
    if (!_map)
        return;
    if (!_board) {
        feedPageMap(_map, _wording, DeliveryMapInputs{}, {}, {});
        return;
    }
    std::vector<Geo> drivers;
    std::vector<Geo> open;
    DeliveryMapInputs inputs = boardMapInputs(*_board, _live, _highlighted, _fixing, clock(), drivers, open);
    feedPageMap(_map, _wording, std::move(inputs), drivers, open);
}

// Starts from the labels in the current wording and lays the computed values over them; where a
// key is in both, the computed one wins.
QVariantMap DeliveriesPageState::buildView() const {
    QVariantMap view = page_words::labels(_wording);
    // An empty tab id is the unassigned tab, so a run exists only when a driver is selected. It
    // also picks between the two texts for an empty list.
    const bool run = !_selectedTab.isEmpty();
    const qint64 inTab = _board ? static_cast<qint64>(tabDeliveries(*_board, _selectedTab).size()) : 0;
    bool mayReceipts = false;
    bool evidenceShown = false;
    if (_session && _session->workspace()) {
        mayReceipts =
            _session->workspace()->isAdmin() || _session->workspace()->can(QStringLiteral("receipts"));
        // Needs both a workspace and a board, since either may still be absent while the page
        // loads.
        evidenceShown = _board.has_value();
    }
    const qint64 done = _board ? static_cast<qint64>(_board->done.size()) : 0;
    const QVariantMap more{
        {QStringLiteral("rightToLeft"), _wording == u"fa" || _wording == u"faDigits"},
        {QStringLiteral("runShown"), run},
        {QStringLiteral("bestOrderEnabled"), run && !_busy && inTab > 0},
        {QStringLiteral("emptyText"),
         inTab > 0 ? QString()
                   : page_words::text(run ? QStringLiteral("emptyRun") : QStringLiteral("emptyUnassigned"),
                                      _wording)},
        {QStringLiteral("finishedTitle"),
         page_words::text(QStringLiteral("finished"), _wording,
                          {{"n", localDigits(_wording, QString::number(done))}})},
        {QStringLiteral("addFromReceiptShown"), mayReceipts},
        {QStringLiteral("evidenceShown"), evidenceShown},
        {QStringLiteral("app"), _board ? _board->app : 0},
        {QStringLiteral("workspaceId"),
         _session && _session->workspace() ? _session->workspace()->id : QString()},
        {QStringLiteral("mayManageWebsite"),
         _session && _session->workspace() && _session->workspace()->can(QStringLiteral("website_manage"))},
        {QStringLiteral("mapShown"), _map != nullptr},
        {QStringLiteral("settingsShown"), _board.has_value()},
    };
    view.insert(more);
    return view;
}

} // namespace brenvik

#include "moc_deliveries_page_state.cpp"
