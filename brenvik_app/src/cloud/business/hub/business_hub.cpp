/*
 * Holds the state behind the hub screen: it asks several sources for facts, copies them into one
 * scope value and derives sections, pills and texts from that. Changes that the scope carries go
 * through rebuild(), which replaces the scope at once and queues a single change signal. Requests
 * are coroutines that can outlive the hub, so after a wait they check a guarded pointer and
 * whether the hub is still shown before they write. Opening a section runs its step-up and its
 * page as one awaited sequence and then loads everything again. Clock, loaders and trail must be
 * set before start(), which fills in the clock and timers left unset.
 */
#include "brenvik_app/src/cloud/business/hub/business_hub.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/pages/sections/order_services.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_app/src/workspace.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_web_place/page_trail.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QTimer>

#include <exception>

namespace brenvik {

namespace {

// Needs a session; without one the exception reaches whoever awaits the task, and _loadRewards()
// takes it as no answer.
QCoro::Task<bool> stampCardsEnabled(CloudSession* session, QString tenant) {
    if (!session)
        throw BusinessNotConnected();
    QCoro::Task<Json> asking = session->api().send(QByteArrayLiteral("GET"),
                                                   tenantPath(tenant, QStringLiteral("/growth/stamp-cards")));
    const Json answer = co_await std::move(asking);
    // Compares with JSON true, so an answer holding another value, such as the text "true", counts
    // as off.
    co_return platform::fields::member(answer, "enabled") == Json(true);
}

QCoro::Task<QStringList> onDutyDrivers(CloudSession* session, QString tenant) {
    if (!session)
        throw BusinessNotConnected();
    QCoro::Task<QStringList> asking = onDutyIds(session->api(), std::move(tenant));
    co_return co_await std::move(asking);
}

// The shared pointer stays in the coroutine's frame, which keeps the deliveries object alive until
// the board has arrived.
QCoro::Task<DeliveryBoard> boardOf(RpcBusinessApi api) {
    const std::shared_ptr<DeliveriesApi> deliveries = connectedDeliveries(api.model());
    QCoro::Task<DeliveryBoard> asking = deliveries->board();
    co_return co_await std::move(asking);
}

// The board lists a driver or a delivery still under way.
bool boardIsActive(const DeliveryBoard& board) {
    // One listed driver is enough, even with no orders. With no drivers the orders decide: two
    // closed ones give false, one closed and one under way give true.
    if (!board.drivers.empty())
        return true;
    for (const Delivery& delivery : board.orders) {
        if (!deliveryIsClosed(delivery))
            return true;
    }
    return false;
}

QVariantMap pill(const char* key, const QString& label, const char* tone) {
    return {{QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("label"), label},
            {QStringLiteral("tone"), QString::fromLatin1(tone)}};
}

// No text becomes an invalid QVariant, which QML reads as undefined, so a page can tell a missing
// text from an empty one.
QVariant optionalText(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant();
}

} // namespace

BusinessHubState::Loaders BusinessHubState::realLoaders() {
    Loaders real;
    real.overview = fetchOverview;
    real.drivers = onDutyDrivers;
    real.board = boardOf;
    real.phone = PhoneAvailability::check;
    real.rewards = stampCardsEnabled;
    return real;
}

BusinessHubState::BusinessHubState(QObject* parent)
    : QObject(parent)
    , _loaders(realLoaders()) {
    // Forwards signal to signal, so the view listens to the hub and need not know the navigator.
    connect(&_navigator, &HubNavigator::pageWanted, this, &BusinessHubState::pageWanted);
}

// The timer's callback holds a bare this, and timers given through setClock() may live longer than
// the hub, so the pending one has to be cancelled here.
BusinessHubState::~BusinessHubState() {
    stop();
}

// QML calls this once the object's initial property values are set, so the first load already sees
// the session and engine given in the markup.
void BusinessHubState::componentComplete() {
    if (_autoStart)
        start();
}

void BusinessHubState::setAutoStart(bool on) {
    if (on == _autoStart)
        return;
    _autoStart = on;
    emit changed();
}

void BusinessHubState::setHasPrintStation(bool on) {
    if (on == _hasPrintStation)
        return;
    _hasPrintStation = on;
    rebuild();
}

// Fills each empty request with the real one, so the loading methods can call them without a
// check. Giving just a board request, for example, leaves the other four real.
void BusinessHubState::setLoaders(Loaders loaders) {
    Loaders real = realLoaders();
    if (!loaders.overview)
        loaders.overview = std::move(real.overview);
    if (!loaders.drivers)
        loaders.drivers = std::move(real.drivers);
    if (!loaders.board)
        loaders.board = std::move(real.board);
    if (!loaders.phone)
        loaders.phone = std::move(real.phone);
    if (!loaders.rewards)
        loaders.rewards = std::move(real.rewards);
    _loaders = std::move(loaders);
}

// While set, this workspace wins over the session's; null hands the choice back to the session.
// The shared pointer keeps it alive for the scopes that carry it too.
void BusinessHubState::setSeenWorkspace(std::shared_ptr<const Workspace> workspace) {
    _seenWorkspace = std::move(workspace);
    rebuild();
}

CloudSession* BusinessHubState::session() const {
    return _session.data();
}

QObject* BusinessHubState::sessionObject() const {
    return _session.data();
}

// An object that is not a CloudSession casts to null and so clears the session. The old connection
// is cut first, otherwise the former session's changes would go on rebuilding this hub.
void BusinessHubState::setSession(QObject* session) {
    auto* cloud = qobject_cast<CloudSession*>(session);
    if (cloud == _session)
        return;
    disconnect(_sessionWatch);
    _session = cloud;
    if (cloud)
        _sessionWatch = connect(cloud, &platform::Notifier::changed, this, &BusinessHubState::rebuild);
    // A session that comes after the start gets its own first load.
    if (_started && cloud)
        load();
    rebuild();
}

QObject* BusinessHubState::engineObject() const {
    return _engine.data();
}

// Falls back to the session's model when no engine was given, when it has been destroyed or when
// it is not an AppModel. The result can be null.
harlune::ui::AppModel* BusinessHubState::engine() const {
    if (auto* model = qobject_cast<harlune::ui::AppModel*>(_engine.data()))
        return model;
    return _session ? _session->model() : nullptr;
}

QObject* BusinessHubState::engineModelObject() const {
    return engine();
}

// Refreshes the scope but starts no request; loads look up engine() when they ask, so the next one
// uses the new engine.
void BusinessHubState::setEngine(QObject* engine) {
    if (engine == _engine)
        return;
    _engine = engine;
    rebuild();
}

// The scope does not carry the wording and the texts are worked out when read, so a plain signal
// is enough here.
void BusinessHubState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

harlune::ui::UiExtras* BusinessHubState::extras() const {
    return _extras.data();
}

void BusinessHubState::setExtras(harlune::ui::UiExtras* extras) {
    if (extras == _extras)
        return;
    _extras = extras;
    rebuild();
}

void BusinessHubState::setOpenable(const QStringList& ids) {
    if (ids == _openable)
        return;
    _openable = ids;
    rebuild();
}

// Keeps bare pointers to both, so the caller must keep the clock and the timers alive for as long
// as the hub uses them.
void BusinessHubState::setClock(const platform::Clock& clock, platform::ClockTimers* timers) {
    _clock = &clock;
    _timers = timers;
}

// _started is not reset by stop(), so a stopped hub is not started again by a second call.
void BusinessHubState::start() {
    if (_started)
        return;
    _started = true;
    _shown = true;
    if (!_clock)
        _clock = &platform::systemClock();
    if (!_timers) {
        _ownTimers = std::make_unique<platform::ClockTimers>(*_clock);
        _timers = _ownTimers.get();
    }
    // Set before load() and rebuild(), because either can reach _maybeReopen(), which compares the
    // clock with this deadline. A start at 1,000 ms gives 11,000 ms.
    _reopenUntil = _clock->nowMs() + reopenFor.count();
    load();
    armTimer();
    rebuild();
}

// _shown goes false first, so whatever resumes when the pending pages are dropped already finds
// the hub hidden. Calling it twice is fine: the exchange leaves the timer id at 0, which stands
// for no timer.
void BusinessHubState::stop() {
    _shown = false;
    if (_timers && _timer)
        _timers->cancel(std::exchange(_timer, 0));
    _navigator.dropAll();
}

void BusinessHubState::armTimer() {
    if (!_timers || !_shown)
        return;
    _timer = _timers->start(refreshEvery, [this] { tick(); });
}

// The next wait is armed before the request begins, so a slow or failing answer does not break the
// cycle. If the former round is still running, _loadDeliveries() returns at once and this tick
// asks nothing.
void BusinessHubState::tick() {
    armTimer();
    platform::startGuarded(this, _loadDeliveries());
}

// The pointer is borrowed from the seen workspace or the session and may be null. Copy what is
// needed before a co_await, since either owner can change during the wait.
const Workspace* BusinessHubState::workspace() const {
    if (_seenWorkspace)
        return _seenWorkspace.get();
    return _session && _session->workspace() ? &*_session->workspace() : nullptr;
}

// False without a workspace, so a true answer also proves that workspace() is not null at that
// moment.
bool BusinessHubState::can(const char* permission) const {
    const Workspace* current = workspace();
    return current && current->can(QString::fromLatin1(permission));
}

// The shared trail is fetched at first use, which leaves room for setTrail() to put another in
// place before that.
std::shared_ptr<PageTrail> BusinessHubState::trail() {
    if (!_trail)
        _trail = PageTrail::instance();
    return _trail;
}

// Copies the current fields into a fresh value. A fact that sections depend on has to be copied
// here, and its setter has to call rebuild(), or the sections go on using the former one.
HubScope BusinessHubState::makeScope() const {
    HubScope scope;
    scope.session = _session;
    scope.businessApi = RpcBusinessApi(engine());
    scope.overview = _overview;
    scope.hasDeliveries = _hasDeliveries;
    scope.phoneReady = _phoneReady;
    scope.phoneKnown = _phoneKnown;
    scope.phoneFailed = _phoneFailed;
    scope.phoneNumber = _phoneNumber;
    scope.board = _board;
    scope.drivers = _drivers;
    scope.rewardsOn = _rewardsOn;
    scope.hasPrintStation = _hasPrintStation;
    scope.extras = _extras;
    scope.seenWorkspace = _seenWorkspace;
    return scope;
}

// Gives pointers into the section table, not copies. The test runs against the stored scope, so a
// field changed without a rebuild() has no effect here yet.
std::vector<const HubSection*> BusinessHubState::visibleSections() const {
    const HubScope& current = scope();
    std::vector<const HubSection*> visible;
    for (const HubSection& section : hubSections()) {
        if (!_openable.isEmpty() && !_openable.contains(section.id))
            continue;
        if (sectionOffered(section, current))
            visible.push_back(&section);
    }
    return visible;
}

bool BusinessHubState::offered(const QString& id) const {
    for (const HubSection* section : visibleSections()) {
        if (section->id == id)
            return true;
    }
    return false;
}

// Looks in the whole table, so it also describes a section that is not offered now; offered()
// answers that question. An unknown id gives an empty map, and a section without a step-up has an
// empty "stepUp".
QVariantMap BusinessHubState::sectionInfo(const QString& id) const {
    const HubSection* section = hubSectionById(id);
    if (!section)
        return {};
    const HubScope& current = scope();
    return {{QStringLiteral("id"), section->id},
            {QStringLiteral("title"), section->title(_wording)},
            {QStringLiteral("subtitle"), section->subtitle(_wording, current)},
            {QStringLiteral("icon"), section->icon},
            {QStringLiteral("stepUp"), section->stepUpArea.value_or(QString())}};
}

// Both flags off means the rest: sections on neither the grid nor today's list. A section marked
// for both appears in both lists and not among the rest.
QVariantList BusinessHubState::rowsOf(bool grid, bool today) const {
    QVariantList rows;
    for (const HubSection* section : visibleSections()) {
        const bool more = !section->onGrid && !section->onToday;
        if ((grid && section->onGrid) || (today && section->onToday) || (!grid && !today && more))
            rows << sectionInfo(section->id);
    }
    return rows;
}

QVariantList BusinessHubState::gridSections() const {
    return rowsOf(true, false);
}

QVariantList BusinessHubState::moreSections() const {
    return rowsOf(false, false);
}

QVariantList BusinessHubState::todaySections() const {
    return rowsOf(false, true);
}

QString BusinessHubState::title() const {
    const QString name = scope().name();
    if (!name.isEmpty())
        return name;
    return inWording(_wording, QStringLiteral("کسب‌وکار من"), QStringLiteral("My business"));
}

QString BusinessHubState::tagline() const {
    return inWording(_wording, QStringLiteral("کارها را به دستیار هوشمند بسپارید."),
                     QStringLiteral("Let AI do it for you."));
}

QString BusinessHubState::retryLabel() const {
    return inWording(_wording, QStringLiteral("تلاش دوباره"), QStringLiteral("Try again"));
}

// Gives two pills, or three when paused, in a fixed order. The listed and website pills keep their
// key while label and tone change. A listed, paused business without a website gets green "On
// Brenvik", red "Paused" and blue "Free page on".
QVariantList BusinessHubState::pills() const {
    QVariantList pills;
    if (!_overview)
        return pills;
    if (_overview->listed)
        pills << pill("hub-pill-listed",
                      inWording(_wording, QStringLiteral("در برنویک"), QStringLiteral("On Brenvik")),
                      "green");
    else
        pills << pill("hub-pill-listed",
                      inWording(_wording, QStringLiteral("هنوز در برنویک ثبت نشده"),
                                QStringLiteral("Not on Brenvik yet")),
                      "amber");
    if (_overview->open == u"paused")
        pills << pill("hub-pill-paused",
                      inWording(_wording, QStringLiteral("متوقف"), QStringLiteral("Paused")), "red");
    if (_overview->website)
        pills << pill("hub-pill-website",
                      inWording(_wording, QStringLiteral("سایت فعال"), QStringLiteral("Website on")),
                      "green");
    else
        pills << pill("hub-pill-website",
                      inWording(_wording, QStringLiteral("صفحه رایگان فعال"), QStringLiteral("Free page on")),
                      "blue");
    return pills;
}

// Stays false until an overview has arrived, because it needs to know that the business takes
// orders.
bool BusinessHubState::showWaiting() const {
    const HubScope& current = scope();
    return planIncludesManagement(current) && current.allows(QStringLiteral("page.management")) &&
           _overview && _overview->orders;
}

bool BusinessHubState::showSetup() const {
    return _overview && !_overview->setupDone() && can("website_manage");
}

// Unlike showWaiting(), an overview that has not arrived counts as yes, so the shortcut shows from
// the start and goes away if the business turns out to take no orders.
bool BusinessHubState::showMenuShortcut() const {
    return planIncludesManagement(scope()) && (!_overview || _overview->orders);
}

QStringList BusinessHubState::steps() const {
    return _overview ? _overview->steps : QStringList();
}

QStringList BusinessHubState::setup() const {
    return _overview ? _overview->setup : QStringList();
}

QVariantMap BusinessHubState::overviewMap() const {
    if (!_overview)
        return {};
    const BusinessOverview& o = *_overview;
    return {{QStringLiteral("app"), o.app ? QVariant(o.app.value()) : QVariant()},
            {QStringLiteral("name"), o.name},
            {QStringLiteral("website"), o.website},
            {QStringLiteral("websiteUrl"), optionalText(o.websiteUrl)},
            {QStringLiteral("address"), optionalText(o.address)},
            {QStringLiteral("open"), o.open},
            {QStringLiteral("listed"), o.listed},
            {QStringLiteral("missing"), o.missing},
            {QStringLiteral("menuItems"), o.menuItems},
            {QStringLiteral("dishGaps"), QVariantMap{{QStringLiteral("allergy"), o.dishGaps.allergy},
                                                     {QStringLiteral("diets"), o.dishGaps.diets},
                                                     {QStringLiteral("photo"), o.dishGaps.photo},
                                                     {QStringLiteral("any"), o.dishGaps.any}}},
            {QStringLiteral("orders"), o.orders},
            {QStringLiteral("delivery"), o.delivery},
            {QStringLiteral("bookings"), o.bookings},
            {QStringLiteral("steps"), o.steps},
            {QStringLiteral("setup"), o.setup}};
}

// The scope is replaced at once, so C++ callers read the new one straight after, while the signal
// waits for the event loop. Three calls in one turn build three scopes and emit one signal.
void BusinessHubState::rebuild() {
    if (!_shown)
        return;
    _scope = makeScope();
    if (!_notifyPending) {
        _notifyPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the signal goes out, so a handler that changes the state again
                // can queue another one.
                _notifyPending = false;
                if (_shown)
                    emit changed();
            },
            Qt::QueuedConnection);
    }
    _maybeReopen();
}

void BusinessHubState::computeReopening() {
    // Once, after the start: the trail and the clock are set by then.
    if (!_started || _reopeningKnown || !_session || !_session->me() || !_session->workspace())
        return;
    _reopeningKnown = true;
    // Pages left open are kept per account, workspace and session section, so another person or
    // workspace on this device does not get them back.
    const QString who =
        _session->me()->account.id + u'/' + _session->workspace()->id + u'/' + _session->sectionText();
    const std::vector<PageTrail::Page> left = trail()->reopen(who);
    // Walks from the end and takes the last hub page, skipping other kinds. From hub A, hub B and
    // a page of another kind, B is chosen.
    for (auto it = left.rbegin(); it != left.rend(); ++it) {
        if (it->kind == u"hub") {
            _reopening = it->id;
            break;
        }
    }
}

// Runs at each rebuild while the hub is shown, since the section may become offered only after
// later answers arrive.
void BusinessHubState::_maybeReopen() {
    computeReopening();
    if (_reopenDone || !_reopening || !_overview)
        return;
    bool found = false;
    for (const HubSection* section : visibleSections())
        found = found || section->id == *_reopening;
    // Not offered yet but still in time: wait for a later rebuild. With a deadline of 11,000 ms, a
    // rebuild at 9,000 waits, and one at 11,000 gives up for good.
    if (!found && _clock && _clock->nowMs() < _reopenUntil)
        return;
    _reopenDone = true;
    if (!found)
        return;
    // After the frame that shows the hub.
    QTimer::singleShot(0, this, [this, id = *_reopening] {
        if (_shown)
            open(id);
    });
}

void BusinessHubState::load() {
    platform::startGuarded(this, _load());
}

// Starts the side requests without awaiting them, so a slow phone check does not hold back the
// overview; each of them rebuilds when it has news. Then it awaits the overview itself.
QCoro::Task<void> BusinessHubState::_load() {
    QPointer<BusinessHubState> self(this);
    platform::startGuarded(this, _loadDeliveries());
    platform::startGuarded(this, _loadPhone());
    platform::startGuarded(this, _loadRewards());
    // The side requests begin running at once and may reach other code before they first wait, so
    // the hub is checked again here.
    if (!self || !_shown)
        co_return;
    // Numbers the loads so that answers can arrive in any order. If load 2 answers first,
    // _loadApplied is 2 and load 1 is dropped as 1 < 2; if load 1 answers first, both are applied
    // in turn.
    const int mine = ++_loadsStarted;
    std::exception_ptr failure;
    std::optional<BusinessOverview> answer;
    try {
        const RpcBusinessApi api(engine());
        QCoro::Task<BusinessOverview> asking = _loaders.overview(api);
        answer = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    // A load that started later has already answered: this older answer says less.
    if (!self || !self->_shown || mine < self->_loadApplied)
        co_return;
    self->_loadApplied = mine;
    // The error row now speaks of this load, so its "Try again" loads again.
    self->_retrySection.clear();
    if (answer) {
        self->_overview = std::move(answer);
        self->_error.reset();
    } else {
        // A failed load leaves the last overview in place, so the error shows beside the facts
        // already known.
        self->_error = failureSentence(failure);
    }
    self->rebuild();
}

// Works in two steps: the drivers are published first, then the board is asked for, so a slow
// board does not delay the drivers. The flag allows one round at a time.
QCoro::Task<void> BusinessHubState::_loadDeliveries() {
    QPointer<BusinessHubState> self(this);
    if (!_shown || !canSeeDeliveries(workspace()) || _loadingDeliveries)
        co_return;
    _loadingDeliveries = true;
    // The id is copied before the wait because the workspace may change during it; the permission
    // check above has to have passed for this pointer to be used.
    const QString tenant = workspace()->id;
    std::optional<QStringList> drivers;
    try {
        QCoro::Task<QStringList> asking = _loaders.drivers(_session.data(), tenant);
        drivers = co_await std::move(asking);
    } catch (...) {
        drivers.reset();
    }
    if (!self)
        co_return;
    // The flag has to be released on this early way out as well, or later rounds would all return
    // at the top.
    if (!_shown) {
        _loadingDeliveries = false;
        co_return;
    }
    _drivers = std::move(drivers);
    rebuild();
    std::optional<DeliveryBoard> board;
    try {
        const RpcBusinessApi api(engine());
        QCoro::Task<DeliveryBoard> asking = _loaders.board(api);
        board = co_await std::move(asking);
    } catch (...) {
        board.reset();
    }
    if (!self)
        co_return;
    _loadingDeliveries = false;
    if (!_shown)
        co_return;
    // Without a board the last known activity is kept, while the board itself is emptied below. A
    // single failed refresh therefore does not turn hasDeliveries off.
    if (board)
        _hasDeliveries = boardIsActive(*board);
    _board = std::move(board);
    rebuild();
}

QCoro::Task<void> BusinessHubState::_loadPhone() {
    QPointer<BusinessHubState> self(this);
    // Any one of these four permissions is enough; without them the phone facts keep their initial
    // values and _phoneKnown stays false.
    if (!_shown || (!can("numbers") && !can("calls_history") && !can("calls_answer") && !can("settings")))
        co_return;
    std::optional<PhoneAvailability::Answer> facts;
    try {
        QCoro::Task<PhoneAvailability::Answer> asking = _loaders.phone(_session.data(), engine());
        facts = co_await std::move(asking);
    } catch (...) {
        facts.reset();
    }
    if (!self || !_shown)
        co_return;
    // Known means the check has ended, also when it failed. A failure leaves the earlier readiness
    // and number as they were and sets just _phoneFailed.
    _phoneKnown = true;
    _phoneFailed = !facts;
    if (facts) {
        _phoneReady = facts->ready;
        _phoneNumber = facts->number;
    }
    rebuild();
}

// Writes nothing to the hub's state, and a failed check throws to the caller instead of setting
// _phoneFailed.
QCoro::Task<bool> BusinessHubState::phoneReadyNow() {
    QCoro::Task<PhoneAvailability::Answer> asking = _loaders.phone(_session.data(), engine());
    const PhoneAvailability::Answer answer = co_await std::move(asking);
    co_return answer.ready;
}

QCoro::Task<void> BusinessHubState::_loadRewards() {
    QPointer<BusinessHubState> self(this);
    if (!_shown || (!can("rewards_scan") && !can("contacts")))
        co_return;
    std::optional<bool> enabled;
    try {
        QCoro::Task<bool> asking = _loaders.rewards(_session.data(), workspace()->id);
        enabled = co_await std::move(asking);
    } catch (...) {
        enabled.reset();
    }
    // A failed request keeps the last known setting, and an unchanged one skips the rebuild.
    if (!self || !_shown || !enabled || *enabled == _rewardsOn)
        co_return;
    _rewardsOn = *enabled;
    rebuild();
}

void BusinessHubState::open(const QString& id) {
    platform::startGuarded(this, _open(id));
}

void BusinessHubState::retry() {
    if (!_retrySection.isEmpty()) {
        // The id is taken out before the call, so a further retry falls back to load() unless this
        // opening fails and stores it again.
        open(std::exchange(_retrySection, QString()));
        return;
    }
    load();
}

void BusinessHubState::pageClosed(const QString& id) {
    _navigator.closed(id);
}

// The JavaScript function is copied into the callback, so it lasts until the page is gone. A value
// that is not callable is ignored.
void BusinessHubState::openThen(const QString& id, const QJSValue& closed) {
    platform::startGuarded(this, _open(id, [closed]() mutable {
                               if (closed.isCallable())
                                   closed.call();
                           }));
}

// Awaits the whole visit: the step-up if the section has one, the page, its closing through
// pageClosed(), then a reload. _opening is the lock that keeps a second visit out in the meantime.
QCoro::Task<void> BusinessHubState::_open(QString id, std::function<void()> closed) {
    QPointer<BusinessHubState> self(this);
    const HubSection* section = hubSectionById(id);
    // Takes the callback out before calling it, so it is told at most once.
    const auto gone = [&closed] {
        if (auto told = std::exchange(closed, {}))
            told();
    };
    // One section at a time: a second tap while a page or its step-up is open does nothing.
    if (!section || !_shown || !_opening.isEmpty()) {
        gone();
        co_return;
    }
    // Any opening settles the reopening, so a section the user picks is not followed by the one
    // left open last time.
    _reopenDone = true;
    _opening = id;
    rebuild();
    const std::optional<QString> area = section->stepUpArea;
    QPointer<CloudSession> session = _session;
    std::exception_ptr failure;
    try {
        // The steps run inside track() and use the guarded pointer and copies, because the hub or
        // the session can go away while the user confirms or reads the page.
        QCoro::Task<void> tracking = trail()->track(id, [self, session, area, id]() -> QCoro::Task<void> {
            if (area) {
                // Without a session nobody can confirm: the section stays shut.
                if (!session)
                    co_return;
                QCoro::Task<bool> asking = session->needsStepUp(*area);
                const bool pass = co_await std::move(asking);
                // A refused step-up is not a failure: no page opens and no error is shown, yet the
                // code after the tracking still runs and reloads.
                if (!pass)
                    co_return;
            }
            if (!self || !self->_shown)
                co_return;
            // Finishes when the navigator learns that the page is gone, not when it appears, so
            // the lines after it run once the visit is over.
            QCoro::Task<bool> showing = HubNavigator::openAndWait(&self->_navigator, id);
            co_await std::move(showing);
        });
        co_await std::move(tracking);
    } catch (...) {
        failure = std::current_exception();
    }
    // Whoever waits is on a page of this hub: gone with it.
    if (!self)
        co_return;
    gone();
    _opening.clear();
    if (!_shown)
        co_return;
    if (failure) {
        // The step-up could not be checked or the page failed: nothing opened, the error row says why.
        _error = failureSentence(failure);
        // Remembered for retry(), which then opens this section again; the next overview load that
        // is applied clears it.
        _retrySection = id;
        rebuild();
        co_return;
    }
    rebuild();
    // The page may have changed what the hub shows, so all facts are asked for again.
    QCoro::Task<void> reloading = _load();
    co_await std::move(reloading);
}

void BusinessHubState::hideSetup() {
    platform::startGuarded(this, _hideSetup());
}

QCoro::Task<void> BusinessHubState::_hideSetup() {
    QPointer<BusinessHubState> self(this);
    if (!_overview || !_shown)
        co_return;
    std::exception_ptr failure;
    try {
        // Marks all the steps still left in one request. Its answer is not used; the reload below
        // brings the new overview, from which showSetup() is worked out.
        QCoro::Task<QStringList> marking = markSetup(RpcBusinessApi(engine()), _overview->stepsLeft());
        co_await std::move(marking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !_shown)
        co_return;
    if (failure) {
        _error = failureSentence(failure);
        rebuild();
    }
    QCoro::Task<void> reloading = _load();
    co_await std::move(reloading);
}

// Handled by the session; a hub without one does nothing.
void BusinessHubState::resumeSetup() {
    if (_session)
        _session->resumeSetup();
}

} // namespace brenvik

#include "moc_business_hub.cpp"
