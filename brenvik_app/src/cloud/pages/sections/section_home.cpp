/*
 * Runs a section page: it fetches a description once, asks each listed app for its orders, and
 * turns the answers into a view map and a row model. One timer keeps asking again, and user
 * actions run as coroutines that mark a card busy, call the engine and then refresh. Nearly all
 * shared state is replaced in start(), which raises a run number; a coroutine that resumes
 * compares its saved number and the object's QPointer before it touches members. Whatever changes
 * state ends in rebuild(), which derives everything shown from the members. Dialogs are maps that
 * open when filled, and the driver choice comes back to the waiting coroutine through a signal.
 */
#include "brenvik_app/src/cloud/pages/sections/section_home.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/pages/sections/order_rules.h"
#include "brenvik_app/src/cloud/pages/sections/section_view.h"
#include "brenvik_app/src/cloud/pages/sections/section_words.h"
#include "brenvik_app/src/cloud/pay_in_person/finish_order_payment.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/run_showing_error.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QCoreApplication>
#include <QCoroSignal>

#include <chrono>
#include <tuple>
#include <utility>

namespace brenvik {

namespace {

namespace fields = platform::fields;
namespace words = section_words;

// The shared timers are created on first use and parented to the application object, so every page
// without its own timers polls through this one instance.
platform::ClockTimers& systemTimers() {
    static auto* timers = new platform::ClockTimers(platform::systemClock(), QCoreApplication::instance());
    return *timers;
}

// Accepts the forms an id arrives in: an integer as it is, a float cut toward zero (7.0 gives 7),
// and text after trimming (" 42 " gives 42). Null, booleans, lists and maps give no id.
std::optional<qint64> wholeId(const Json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float())
        return static_cast<qint64>(value.get<double>());
    if (value.is_string())
        return fields::parseInteger(fields::trimmed(fields::textForm(value)));
    return std::nullopt;
}

// Throws instead of returning a default. The callers build their engine request from this value,
// so a record without a readable id ends the action before anything is sent.
qint64 idOf(const Json& record) {
    const std::optional<qint64> id = wholeId(fields::member(record, "id"));
    if (!id)
        throw SectionAnswerError();
    return *id;
}

// Any name not listed here, an empty one included, falls through to the delivery icon, so a new
// section needs its own branch.
QString iconOf(const QString& section) {
    if (section == QLatin1String("manager"))
        return QStringLiteral("receipt_long");
    if (section == QLatin1String("kitchen"))
        return QStringLiteral("restaurant");
    if (section == QLatin1String("counter"))
        return QStringLiteral("storefront");
    if (section == QLatin1String("waiter"))
        return QStringLiteral("takeout_dining");
    return QStringLiteral("local_shipping");
}

// The evidence answer as lines a person reads: each key and its value, lists by their count.
QVariantList evidenceLines(const Json& answer) {
    QVariantList lines;
    // An answer that is not a map yields an empty list, so the dialog still opens, just without
    // lines.
    if (!answer.is_object())
        return lines;
    for (const auto& [key, value] : answer.items()) {
        QString shown;
        if (value.is_array())
            shown = QString::number(value.size());
        else if (value.is_object())
            shown = QString::number(value.size());
        else
            shown = fields::textForm(value);
        lines << QString::fromStdString(key) + QStringLiteral(": ") + shown;
    }
    return lines;
}

} // namespace

SectionHomeState::SectionHomeState(QObject* parent)
    : SessionView(parent)
    , _rows(new SectionRows(this)) {
    connect(this, &SessionView::changed, this, [this] { rebuild(); });
    // Builds the view once before any session or data exists, so that bindings find the complete
    // set of keys from the start.
    rebuild();
}

// Only the timer needs cancelling here. Coroutines still waiting hold a QPointer and return by
// themselves once it reads null.
SectionHomeState::~SectionHomeState() {
    stop();
}

void SectionHomeState::setSection(const QString& section) {
    if (section == _section)
        return;
    _section = section;
    emit inputsChanged();
}

void SectionHomeState::setBookingsOnly(bool on) {
    if (on == _bookingsOnly)
        return;
    _bookingsOnly = on;
    emit inputsChanged();
    // ManagerOrdersApi takes the flag in its constructor, so the default source has to be dropped
    // and made again by start(). A source given through setSectionApi stays in use and no restart
    // happens.
    if (_started && !_apiGiven) {
        _api.reset();
        start();
    }
}

void SectionHomeState::setContentWidth(double width) {
    if (qFuzzyCompare(width, _contentWidth))
        return;
    _contentWidth = width;
    emit inputsChanged();
    // The width goes into the key of the cached blocks, so this rebuild lays the cards out again
    // without asking the data source.
    rebuild();
}

void SectionHomeState::setSectionApi(std::shared_ptr<SectionApi> api) {
    _api = std::move(api);
    // A null source clears the mark, and start() then creates the manager's default one. A given
    // source starts the page even without a session; a null one starts it only when a session is
    // there.
    _apiGiven = _api != nullptr;
    if (session() || _apiGiven)
        start();
}

void SectionHomeState::useTimers(platform::ClockTimers* timers, const platform::Clock* clock) {
    // The pending tick id belongs to the timers that issued it, so it must be cancelled before
    // _timers is replaced. Swapping first would send the old id to the wrong object.
    stop();
    _timers = timers;
    _clock = clock;
    if (_started)
        arm();
    rebuild();
}

platform::ClockTimers& SectionHomeState::timers() const {
    return _timers ? *_timers : systemTimers();
}

QDateTime SectionHomeState::now() const {
    return _clock ? QDateTime::fromMSecsSinceEpoch(_clock->nowMs()) : QDateTime::currentDateTime();
}

void SectionHomeState::sessionSet() {
    // Only the first session starts the page; a page already started by a given source keeps its
    // data.
    if (!_started)
        start();
}

void SectionHomeState::sessionMoved() {}

void SectionHomeState::start() {
    stop();
    // Every coroutine of the earlier start now sees a different run number when it resumes. Those
    // coroutines also skip their decrement of _inFlight, which is why the counter can be set to
    // zero below without later going negative.
    ++_run;
    // Work of the earlier start no longer counts as this page's.
    _inFlight = 0;
    _started = true;
    _data.reset();
    _byApp.clear();
    _blocks.clear();
    _answeredBy.clear();
    _error.reset();
    _busyOrder.clear();
    _showTables = false;
    // An existing source is kept across restarts. The default one is bound to the session's model
    // as it is at this moment.
    if (!_api)
        _api = std::make_shared<ManagerOrdersApi>(RpcBusinessApi(model()), _bookingsOnly);
    // With _data and _error both empty, this shows the skeleton until the load answers.
    rebuild();
    arm();
    platform::startGuarded(this, _load());
}

void SectionHomeState::stop() {
    // Zero means that no tick is pending. The exchange clears the id as it cancels, so calling
    // stop() twice is harmless.
    if (_tick != 0)
        timers().cancel(std::exchange(_tick, 0));
}

// Starts a single tick that arms the next one itself, so at most one is pending. The callback may
// fire after the page is gone, hence the QPointer.
void SectionHomeState::arm() {
    stop();
    const QPointer<SectionHomeState> self(this);
    _tick = timers().start(std::chrono::seconds(refreshSeconds), [self] {
        if (!self)
            return;
        // This tick has already fired; clearing its id keeps the stop() inside arm() from
        // cancelling a spent timer.
        self->_tick = 0;
        self->arm();
        // A tick does not wait for a refresh that is still running.
        platform::startGuarded(self.data(), self->_refresh());
    });
}

QString SectionHomeState::tenant() const {
    const CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->id : QString();
}

QObject* SectionHomeState::engineObject() const {
    return model();
}

harlune::ui::AppModel* SectionHomeState::model() const {
    const CloudSession* on = session();
    return on ? on->model() : nullptr;
}

void SectionHomeState::showError(const QString& text) {
    emit snack(text);
}

void SectionHomeState::refresh() {
    platform::startGuarded(this, _refresh());
}

void SectionHomeState::chooseTables(bool tables) {
    if (tables == _showTables)
        return;
    _showTables = tables;
    rebuild();
}

// Fetches the description, then the orders. On failure _data keeps its old value; if it was still
// empty, the next tick reaches this method again through _refresh(), so a failed first load is
// retried.
QCoro::Task<void> SectionHomeState::_load() {
    const QPointer<SectionHomeState> self(this);
    const int run = _run;
    const qint64 load = ++_loads;
    // The local copy keeps the source alive during the wait, even if setSectionApi or
    // setBookingsOnly replaces _api meanwhile.
    const std::shared_ptr<SectionApi> api = _api;
    if (!api)
        co_return;
    ++_inFlight;
    std::exception_ptr failure;
    Json description;
    try {
        auto loading = api->load();
        description = readSectionDescription(co_await std::move(loading));
    } catch (...) {
        // The exception is kept rather than shown at once, because the checks below must first
        // decide whether this load still counts. A stale failure is dropped like a stale answer.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // start() has already zeroed the counter for a newer run, so only work of the current run may
    // take its own count back. A load overtaken by a later load of the same run still does.
    if (run == _run)
        --_inFlight;
    // A later start, or a later load that began meanwhile, owns what is shown.
    if (run != _run || load != _loads) {
        rebuild();
        co_return;
    }
    if (failure) {
        _error = platform::failureMessage(failure);
        rebuild();
        co_return;
    }
    _data = std::move(description);
    // Blocks are built from the description's app entries as well as from the answers, so a new
    // description makes all of them outdated.
    _blocks.clear();
    rebuild();
    auto refreshing = _refresh();
    co_await std::move(refreshing);
}

// Asks the apps one after another and shows each answer as it arrives. Several refreshes may
// overlap, from the timer, the user or a finished action.
QCoro::Task<void> SectionHomeState::_refresh() {
    // Without a description there are no app ids to ask for. _load() calls back here once it has
    // one, so nothing more is due after it.
    if (!_data) {
        auto loading = _load();
        co_await std::move(loading);
        co_return;
    }
    const QPointer<SectionHomeState> self(this);
    const int run = _run;
    const qint64 refreshNo = ++_refreshes;
    const std::shared_ptr<SectionApi> api = _api;
    // A copy, not a reference: a load that ends during one of the waits replaces _data, and the
    // loop would otherwise walk a destroyed list.
    const Json apps = fields::member(*_data, "apps");
    ++_inFlight;
    std::exception_ptr failure;
    for (const Json& app : apps) {
        const qint64 appId = appIdOf(app);
        Json answer;
        try {
            auto asking = api->appOrders(appId);
            answer = readOrdersAnswer(co_await std::move(asking));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (run != _run)
            break;
        // The first failure ends the round. Apps answered before it keep their new data, and the
        // others keep what they showed.
        if (failure)
            break;
        // Only an answer at least as new as the one shown replaces it.
        qint64& shownBy = _answeredBy[appId];
        // An app without an entry starts at 0 and refresh numbers start at 1, so a first answer is
        // always taken. If refresh 5 has answered for an app and refresh 4 comes in later, 4 >= 5
        // is false and the older orders are dropped.
        if (refreshNo >= shownBy) {
            shownBy = refreshNo;
            _byApp[appId] = std::move(answer);
            // Only this app's block is rebuilt; the other apps keep their cached ones.
            _blocks.erase(appId);
            rebuild();
        }
    }
    if (run != _run) {
        rebuild();
        co_return;
    }
    --_inFlight;
    // The message stays until a later round gets through all apps without a failure.
    if (failure)
        _error = platform::failureMessage(failure);
    else
        _error.reset();
    rebuild();
}

// Returns a copy, so an action can hold the record across its waits while refreshes replace
// _byApp. Both id and table must match, orders are searched before bookings, and the first hit
// wins.
std::optional<Json> SectionHomeState::findRecord(qint64 app, const QString& table, const QString& id) const {
    const auto found = _byApp.find(app);
    if (found == _byApp.end())
        return std::nullopt;
    for (const char* list : {"orders", "bookings"}) {
        const Json& records = fields::member(found->second, list);
        if (!records.is_array())
            continue;
        for (const Json& record : records) {
            if (recordIdText(record) == id && recordText(record, "table") == table)
                return record;
        }
    }
    return std::nullopt;
}

void SectionHomeState::setStatus(qint64 app, const QString& table, const QString& id, const QString& status) {
    // One order action runs at a time for the whole page, not per card; a call made meanwhile is
    // dropped, not queued. A record that has left the lists is ignored as well.
    if (!_busyOrder.isEmpty())
        return;
    const std::optional<Json> record = findRecord(app, table, id);
    if (record)
        platform::startGuarded(this, changeStatus(app, *record, status));
}

void SectionHomeState::answer(qint64 app, const QString& table, const QString& id, bool accepted,
                              const QString& reason) {
    if (!_busyOrder.isEmpty())
        return;
    const std::optional<Json> record = findRecord(app, table, id);
    if (record)
        platform::startGuarded(this, answerOrder(*record, accepted, reason));
}

void SectionHomeState::assignDriver(qint64 app, const QString& table, const QString& id) {
    if (!_busyOrder.isEmpty())
        return;
    const std::optional<Json> record = findRecord(app, table, id);
    if (record)
        platform::startGuarded(this, assignDriverTo(*record));
}

// Evidence only reads, so it is not held back by a busy order and does not mark one.
void SectionHomeState::loadEvidence(qint64 app, const QString& id) {
    platform::startGuarded(this, runEvidence(app, id));
}

// The action's task is made only after the card is marked busy: tasks start at once, and the status
// change may open the payment dialog before its first wait.
QCoro::Task<void> SectionHomeState::runOrderAction(Json record, std::function<QCoro::Task<bool>()> action) {
    const QPointer<SectionHomeState> self(this);
    const int run = _run;
    // From here until the end of the refresh, the other order actions are refused.
    _busyOrder = recordIdText(record);
    ++_inFlight;
    rebuild();
    auto running = platform::runShowingError(action(), [self](QString text) {
        if (self)
            self->showError(text);
    });
    co_await std::move(running);
    if (!self)
        co_return;
    // The refresh follows whatever the action did, including a failure or a cancelled dialog, so
    // the card shows the engine's state before it is released.
    auto refreshing = _refresh();
    co_await std::move(refreshing);
    if (!self)
        co_return;
    // After a restart the busy mark and the counter belong to the new run, so they are left alone.
    if (run != _run)
        co_return;
    --_inFlight;
    _busyOrder.clear();
    rebuild();
}

QCoro::Task<void> SectionHomeState::changeStatus(qint64 app, Json record, QString status) {
    // The lambda holds its own copy of the record and is called inside runOrderAction, after the
    // busy mark is set. Calling setStatusCall here directly would start it too early.
    return runOrderAction(record, [this, app, record, status] { return setStatusCall(app, record, status); });
}

// Asks for the in-person payment first and sends the status only when that was confirmed.
// Returning false means that nothing was sent.
QCoro::Task<bool> SectionHomeState::setStatusCall(qint64 app, Json record, QString status) {
    const QPointer<SectionHomeState> self(this);
    auto confirming = confirmFinishPayment(app, record, status);
    const bool go = co_await std::move(confirming);
    if (!go || !self)
        co_return false;
    Json named{{"table", recordText(record, "table").toStdString()},
               {"id", idOf(record)},
               {"status", status.toStdString()}};
    auto sending = RpcBusinessApi(model()).call(QStringLiteral("business.setOrderStatus"), std::move(named));
    co_await std::move(sending);
    co_return true;
}

void SectionHomeState::setDialogHost(QQuickItem* host) {
    if (host == _dialogHost)
        return;
    _dialogHost = host;
    emit inputsChanged();
}

QCoro::Task<bool> SectionHomeState::confirmFinishPayment(qint64 app, Json record, QString status) {
    // Most of the method is skipped for a status change that needs no payment: it counts as
    // confirmed without a dialog or a workspace.
    if (!orderNeedsFinishPayment(record, status))
        co_return true;
    CloudSession* on = session();
    // The error thrown here travels through setStatusCall to runShowingError and ends in the snack
    // bar, and the status is not sent.
    if (!on || !on->workspace())
        throw platform::UserError(QStringLiteral("Open the business first."));
    auto asking = finishOrderPayment(_dialogHost.data(), on->api(), on->workspace()->id, app, record, status);
    co_return co_await std::move(asking);
}

QCoro::Task<void> SectionHomeState::answerOrder(Json record, bool accepted, QString reason) {
    return runOrderAction(record,
                          [this, record, accepted, reason] { return answerCall(record, accepted, reason); });
}

QCoro::Task<bool> SectionHomeState::answerCall(Json record, bool accepted, QString reason) {
    Json named{
        {"table", recordText(record, "table").toStdString()}, {"id", idOf(record)}, {"accepted", accepted}};
    // The key is left out when no reason was given, rather than sent as empty text.
    if (!reason.isEmpty())
        named["reason"] = reason.toStdString();
    auto sending = RpcBusinessApi(model()).call(QStringLiteral("business.answerOrder"), std::move(named));
    co_await std::move(sending);
    co_return true;
}

QCoro::Task<void> SectionHomeState::assignDriverTo(Json record) {
    return runOrderAction(record, [this, record] { return assignCall(record); });
}

// Reads the delivery board, opens the driver sheet and stays suspended until the sheet is closed,
// then sends the choice. The card remains busy all that time.
QCoro::Task<bool> SectionHomeState::assignCall(Json record) {
    const QPointer<SectionHomeState> self(this);
    // This local pointer keeps the deliveries service alive until the assignment below, however
    // long the sheet stays open.
    const std::shared_ptr<DeliveriesApi> deliveries = connectedDeliveries(model());
    auto boarding = deliveries->board();
    const DeliveryBoard board = co_await std::move(boarding);
    if (!self)
        co_return false;
    // No value means the duty list is unknown, which differs from an empty list only in meaning:
    // in both cases no driver gets the mark.
    std::optional<QStringList> onDuty;
    CloudSession* on = session();
    if (on && on->workspace()) {
        // Without the list the sheet only leaves out the on-duty marks.
        try {
            auto asking = onDutyIds(on->api(), on->workspace()->id);
            onDuty = co_await std::move(asking);
        } catch (...) {
            onDuty.reset();
        }
    }
    if (!self)
        co_return false;
    const QString id = recordIdText(record);
    // Points into the local board, which lives as long as this coroutine does.
    const Delivery* delivery = nullptr;
    for (const Delivery& listed : board.orders) {
        if (!delivery && fields::textForm(listed.id) == id)
            delivery = &listed;
    }
    // The board is newer than the card, so the order may have left it or been closed meanwhile.
    // The user is told, and the refresh after the action updates the card.
    if (!delivery || deliveryIsClosed(*delivery)) {
        showError(words::word(wording(), QStringLiteral("gone")));
        co_return false;
    }
    const Json deliveryId = delivery->id;
    const QString current = delivery->driver ? delivery->driver->id : QString();
    const QString& w = wording();
    QVariantList drivers;
    // The first choice has an empty id and stands for no driver; it is marked as current when the
    // delivery has none.
    drivers << QVariantMap{{QStringLiteral("id"), QString()},
                           {QStringLiteral("name"), words::word(w, QStringLiteral("nobody"))},
                           {QStringLiteral("note"), QString()},
                           {QStringLiteral("current"), current.isEmpty()},
                           {QStringLiteral("key"), QStringLiteral("driver-choice-")}};
    for (const Driver& driver : board.drivers) {
        const bool duty = onDuty && onDuty->contains(driver.id);
        drivers << QVariantMap{
            {QStringLiteral("id"), driver.id},
            {QStringLiteral("name"), driver.name},
            {QStringLiteral("note"), duty ? words::word(w, QStringLiteral("onDuty")) : QString()},
            {QStringLiteral("current"), driver.id == current},
            {QStringLiteral("key"), QStringLiteral("driver-choice-") + driver.id}};
    }
    _driverSheet = QVariantMap{{QStringLiteral("open"), true},
                               {QStringLiteral("title"), words::word(w, QStringLiteral("sheetTitle"))},
                               {QStringLiteral("cancel"), words::word(w, QStringLiteral("cancel"))},
                               {QStringLiteral("drivers"), drivers}};
    emit dialogsChanged();
    auto choosing = qCoro(this, &SectionHomeState::driverSheetClosed);
    const auto [choice, given] = co_await std::move(choosing);
    // Three outcomes send nothing: the page is gone, the sheet was dismissed, or the choice equals
    // the present driver. With driver "7" assigned, choosing "7" ends here, while "" goes on and
    // is sent as no driver. If nobody is assigned, "" equals current and ends here too.
    if (!self || !given || choice == current)
        co_return false;
    auto assigning =
        deliveries->assign(deliveryId, choice.isEmpty() ? std::nullopt : std::optional<QString>(choice));
    co_await std::move(assigning);
    co_return true;
}

void SectionHomeState::chooseDriver(const QString& id) {
    // An empty map means the sheet is closed. It is emptied before driverSheetClosed goes out, so
    // a second tap finds nothing to answer and the waiting coroutine gets one choice.
    if (_driverSheet.isEmpty())
        return;
    _driverSheet.clear();
    emit dialogsChanged();
    emit driverSheetClosed(id, true);
}

void SectionHomeState::dismissDriverSheet() {
    if (_driverSheet.isEmpty())
        return;
    _driverSheet.clear();
    emit dialogsChanged();
    // The false flag tells a dismissal from choosing nobody, as both carry an empty id.
    emit driverSheetClosed(QString(), false);
}

// Counts as work on its way, but unlike an order action it sets no busy mark and triggers no
// refresh.
QCoro::Task<void> SectionHomeState::runEvidence(qint64 app, QString id) {
    const QPointer<SectionHomeState> self(this);
    const int run = _run;
    ++_inFlight;
    auto running = platform::runShowingError(evidenceCall(app, id), [self](QString text) {
        if (self)
            self->showError(text);
    });
    co_await std::move(running);
    if (self && run == _run)
        --_inFlight;
}

QCoro::Task<bool> SectionHomeState::evidenceCall(qint64 app, QString id) {
    const QPointer<SectionHomeState> self(this);
    // A numeric id is sent as a number and any other as text: "42" becomes 42, while "A-7" stays a
    // string.
    const std::optional<qint64> order = fields::parseInteger(id);
    auto asking =
        deliveryEvidence(RpcBusinessApi(model()), order ? Json(*order) : Json(id.toStdString()), app);
    const Json answer = co_await std::move(asking);
    if (!self)
        co_return false;
    // Replaces the whole map, so evidence that is already open gives way to the answer that
    // arrived last.
    _evidence = QVariantMap{{QStringLiteral("open"), true},
                            {QStringLiteral("title"), words::word(wording(), QStringLiteral("evidence"))},
                            {QStringLiteral("close"), words::word(wording(), QStringLiteral("close"))},
                            {QStringLiteral("lines"), evidenceLines(answer)}};
    emit dialogsChanged();
    co_return true;
}

void SectionHomeState::closeEvidence() {
    if (_evidence.isEmpty())
        return;
    _evidence.clear();
    emit dialogsChanged();
}

// buildView() also updates the row model, so cards can change even when the map is equal and
// viewChanged is not emitted.
void SectionHomeState::rebuild() {
    QVariantMap next = buildView();
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

// Although const, this fills the mutable block cache and updates _rows. It runs on every rebuild,
// so it reuses the block of each app whose answer and shared inputs did not change.
QVariantMap SectionHomeState::buildView() const {
    const QString& w = wording();
    const Json* data = _data ? &*_data : nullptr;
    const QString section = sectionOf(data);
    const CloudSession* on = session();
    const QString label = data ? fields::textForm(fields::member(*data, "label")) : QString();
    QVariantMap view{
        {QStringLiteral("section"), section},
        {QStringLiteral("icon"), iconOf(section)},
        {QStringLiteral("business"), on && on->workspace() ? on->workspace()->name : QString()},
        {QStringLiteral("label"), orderStatusWord(w, label)},
        {QStringLiteral("refreshLabel"), words::word(w, QStringLiteral("refresh"))},
        {QStringLiteral("error"), _error.value_or(QString())},
        {QStringLiteral("skeleton"), !data && !_error},
        {QStringLiteral("nothing"), data && fields::member(*data, "apps").empty()
                                        ? words::word(w, QStringLiteral("nothing"))
                                        : QString()},
        {QStringLiteral("busyOrder"), _busyOrder},
        {QStringLiteral("wording"), w},
    };
    SectionViewInput input;
    // The input borrows pointers to _data and _byApp, which is sound because it is used only
    // within this call.
    input.wording = w;
    input.data = data;
    input.byApp = &_byApp;
    input.showTables = _showTables;
    input.busyOrder = _busyOrder;
    input.width = std::min(_contentWidth, 960.0);
    input.now = now();
    input.workspaceOpen = on && on->workspace();
    input.managesWebsite = input.workspaceOpen && on->workspace()->can(QStringLiteral("website_manage"));
    // Cards read the wording, the tab, the busy mark, the width, the minute of the clock and what the
    // workspace allows.
    const QString cardsRead = w + u'|' + QString::number(_showTables) + u'|' + _busyOrder + u'|' +
                              QString::number(input.width) + u'|' +
                              input.now.toString(QStringLiteral("yyyyMMddHHmm")) + u'|' +
                              QString::number(input.workspaceOpen) + QString::number(input.managesWebsite);
    // The key covers what all cards share; changed answers are handled by _refresh(), which erases
    // the app's block. When the clock goes from 10:04 to 10:05 the key differs, so the next
    // rebuild makes every block anew and the ages on the cards move on.
    if (cardsRead != _blocksFor) {
        _blocks.clear();
        _blocksFor = cardsRead;
    }
    QVariantList blocks;
    if (data) {
        const Json& apps = fields::member(*data, "apps");
        for (const Json& app : apps) {
            const qint64 id = appIdOf(app);
            // Builds only the missing blocks. The last argument of appBlock is true when the
            // description lists more than one app.
            auto cached = _blocks.find(id);
            if (cached == _blocks.end())
                cached = _blocks.emplace(id, appBlock(input, app, apps.size() > 1)).first;
            blocks << cached->second;
        }
    }
    // Runs without data too: the list is then empty, which clears the rows of an earlier start.
    _rows->update(SectionRows::fromBlocks(blocks));
    return view;
}

} // namespace brenvik

#include "moc_section_home.cpp"
