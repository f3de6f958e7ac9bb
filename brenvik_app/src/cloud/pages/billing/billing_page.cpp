/*
 * Loads a workspace's billing, turns it into one map for the view, and starts cancellations and
 * browser purchases. Loads all run through _reload() and _load(), which replace _data; rebuild()
 * then derives the map and signals only a real change. The first session starts the loading, and a
 * timer, the app's return to the front, a change of workspace and finished actions repeat it.
 * _busyKey admits one purchase or cancellation at a time. The coroutines hold the page weakly and
 * check it after waiting, since it may be closed meanwhile.
 */
#include "brenvik_app/src/cloud/pages/billing/billing_page.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/pages/billing/billing_requests.h"
#include "brenvik_app/src/cloud/pages/billing/billing_texts.h"
#include "brenvik_app/src/cloud/pages/money_texts.h"
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/ai/ai_words.h"
#include "brenvik_app/src/cloud/sign_in/plan_card.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <coroutine>

namespace brenvik {

namespace {
// Named apart: the files of this library share translation units.
namespace billing_page_parts {

// Holds the item weakly: a message that arrives after the item is gone is dropped.
std::function<void(QString)> pageSnack(const QPointer<QQuickItem>& context) {
    return [context](const QString& text) {
        if (context)
            harlune::ui::showSnack(context, text);
    };
}

// The system's timers for pages not given a clock: they outlive every page, so a wait still pending when
// its page goes resumes and ends.
platform::ClockTimers& pageSystemTimers() {
    // Made once, on first use, with the application object that exists then, so the first call has
    // to come after the application is constructed.
    static auto* timers = new platform::ClockTimers(platform::systemClock(), QCoreApplication::instance());
    return *timers;
}

// Resumes the awaiting coroutine once the timer fires.
struct PageClockDelay {
    // Held by reference, so the timers must outlive the wait.
    platform::ClockTimers& timers;
    std::chrono::milliseconds after;
    // Even a delay of zero goes through the timer, so the caller always suspends.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        // The timer's id is dropped, so this wait cannot be cancelled from here. Whoever awaits it
        // has to check on waking whether its page still exists.
        timers.start(after, [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept {}
};

QString pageErrorOf(const std::exception_ptr& failure) {
    return platform::failureMessage(failure);
}

} // namespace billing_page_parts
} // namespace

using namespace billing_page_parts;

// Empty until installBillingHooks() sets it; purchaseHistory() does nothing until then. Being
// static, it is shared by all pages.
std::function<void(QQuickItem*, CloudSession*, QString)> BillingPageState::openPurchaseHistory{};

// Follows whether the application is in front and calls `onResume` on the step from any other
// state to active. Active, inactive, active calls it once; inactive to hidden does not call it.
// Without a GUI application nothing is connected and the callback never runs.
AppLife::AppLife(std::function<void()> onResume, QObject* parent)
    : QObject(parent)
    , _onResume(std::move(onResume)) {
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!gui)
        return;
    // Read before connecting, so an app that is already active does not count as having just come
    // back.
    _foreground = gui->applicationState() == Qt::ApplicationActive;
    connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        const bool was = _foreground;
        // Stored before the callback runs, so code called from it already sees the app in front.
        _foreground = state == Qt::ApplicationActive;
        if (_foreground && !was && _onResume)
            _onResume();
    });
}

BillingPageState::BillingPageState(QObject* parent)
    : SessionView(parent) {
    // The cached words belong to one wording, and `changed` may mean a new one, so they go before
    // the view is rebuilt. setFocusAsset() and setCurrent() emit the same signal and pass through
    // here too.
    connect(this, &SessionView::changed, this, [this] {
        _words.reset();
        rebuild();
    });
    // The callback uses the page unguarded; that holds because the AppLife is the page's child and
    // goes with it.
    _life = new AppLife(
        [this] {
            // Coming to the front before a session was set loads nothing; sessionSet() makes the
            // first load.
            if (_started)
                _reload();
        },
        this);
}

BillingPageState::~BillingPageState() {
    // 0 stands for no timer. The id is cleared in the same step as the cancel, so it cannot be
    // cancelled twice.
    if (_refreshTimer != 0)
        timers().cancel(std::exchange(_refreshTimer, 0));
}

void BillingPageState::useClock(const platform::Clock* clock, platform::ClockTimers* timers) {
    // This must come before _timers changes: the id belongs to the object that issued it, and the
    // new one would not know it.
    if (_refreshTimer != 0)
        this->timers().cancel(std::exchange(_refreshTimer, 0));
    _clock = clock;
    _timers = timers;
    // Before the first session there is no refresh to carry over; sessionSet() arms it with the
    // timers set here.
    if (_started)
        armRefresh();
    // The usage title depends on the current time, so another clock can change the view without a
    // new load.
    rebuild();
}

platform::ClockTimers& BillingPageState::timers() {
    return _timers ? *_timers : pageSystemTimers();
}

QCoro::Task<void> BillingPageState::delay(std::chrono::milliseconds after) {
    PageClockDelay delayed{timers(), after}; // named: g++ 12 frees a temporary awaiter twice
    co_await delayed;
}

// Starts the wait for the next refresh. The timer is armed again from its own callback, and any
// earlier one is cancelled first, so at most one is pending.
void BillingPageState::armRefresh() {
    if (_refreshTimer != 0)
        timers().cancel(std::exchange(_refreshTimer, 0));
    const QPointer<BillingPageState> self(this);
    _refreshTimer = timers().start(kRefreshEvery, [self] {
        if (!self)
            return;
        // This timer has fired, so its id is cleared before armRefresh() could try to cancel it.
        self->_refreshTimer = 0;
        // Armed before the tick, so refreshing goes on even when tick() decides to skip.
        self->armRefresh();
        self->tick();
    });
}

// A periodic refresh is skipped while a purchase or cancellation is under way, while the app is in
// the background, and while the page is not the current one. A skipped tick is not made up for:
// the next comes a full kRefreshEvery later, though returning to the front reloads by itself.
void BillingPageState::tick() {
    if (_busyKey || !_life->foreground() || !_current)
        return;
    _reload();
}

void BillingPageState::setFocusAsset(const QString& asset) {
    // Setting the same value again must not signal, or each assignment would drop the cached words
    // and rebuild the view.
    if (asset == _focusAsset)
        return;
    _focusAsset = asset;
    emit changed();
}

void BillingPageState::setCurrent(bool current) {
    if (current == _current)
        return;
    _current = current;
    emit changed();
}

// Only the first session starts the refresh timer and the first load; later calls return at once,
// so the timer is not restarted.
void BillingPageState::sessionSet() {
    if (_started)
        return;
    _started = true;
    armRefresh();
    _reload();
}

void BillingPageState::sessionMoved() {
    // Another workspace: its own billing, loaded afresh.
    if (_started && !_dataTenant.isEmpty() && tenant() != _dataTenant && !tenant().isEmpty())
        _reload();
}

// Built on first use and kept until the constructor's handler for `changed` drops it.
QVariantMap BillingPageState::words() const {
    if (!_words)
        _words = billing_texts::words(wording());
    return *_words;
}

// Gates purchases and cancellations. The role has to be exactly "owner"; isAdmin() is a separate
// question, and its answer is only passed on to the view.
bool BillingPageState::isOwner() const {
    const CloudSession* on = session();
    return on && on->workspace() && on->workspace()->role == u"owner";
}

bool BillingPageState::isAdmin() const {
    const CloudSession* on = session();
    return on && on->workspace() && on->workspace()->isAdmin();
}

// Empty when there is no session or no workspace, so callers can compare ids without a null check.
QString BillingPageState::tenant() const {
    const CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->id : QString();
}

// The key names the running action, and the view builders compare against it to relabel the right
// button: "cancel:" with kind, colon and number id, "pack:" with the pack's code, or a bare plan
// code. None releases the page.
void BillingPageState::setBusy(std::optional<QString> key) {
    _busyKey = std::move(key);
    rebuild();
}

// Does not wait for a load already running. The new one takes a higher run number, and the older
// result is dropped when it arrives.
void BillingPageState::_reload() {
    ++_reloadCount;
    emit reloadCountChanged();
    platform::startGuarded(this, _load());
}

// Loads billing and usage, then the catalogue if the plan needs it, and publishes everything in
// one step at the end. Results are gathered in locals, so the data on show stays until the load
// has succeeded or failed.
QCoro::Task<void> BillingPageState::_load() {
    // If run 1 is still waiting when run 2 starts, run 1 later finds 1 != 2 and discards what it
    // got, whichever answer comes first.
    const int run = ++_loadRun;
    const QPointer<BillingPageState> self(this);
    CloudSession* on = session();
    // The run number has already moved on, so a load still waiting cannot bring back data after
    // the workspace is gone.
    if (!on || !on->workspace()) {
        _loadError = genericFailureText(wording());
        _data.reset();
        rebuild();
        co_return;
    }
    // Copied because the session may move to another workspace during the waits; the copy is what
    // the later checks compare with.
    const QString tenantId = on->workspace()->id;
    ++_loadsInFlight;
    rebuild();
    std::optional<BillingPageData> loaded;
    std::optional<PlanCatalogue> catalogue;
    std::exception_ptr failure;
    try {
        // Both at once; each is awaited in turn.
        QCoro::Task<Billing> billingAsked = on->api().billing(tenantId);
        QCoro::Task<Usage> usageAsked = billingUsage(on->api(), tenantId);
        BillingPageData got;
        got.billing = co_await std::move(billingAsked);
        got.usage = co_await std::move(usageAsked);
        // The session gets the billing as soon as it is known, even if the catalogue requests
        // below fail. An outrun load or one for another workspace must not overwrite it. `self`
        // comes first, as the other conditions read members.
        if (self && session() && session()->workspaceId() == tenantId && run == _loadRun)
            session()->storeBilling(got.billing);
        // Plans and packs are asked for only when the plan is on the current catalogue. Otherwise
        // both lists stay empty and the view hides their sections.
        if (self && session() && got.billing.plan && got.billing.plan->catalogVersion == kCurrentCatalogue) {
            QCoro::Task<PlanCatalogue> plansAsked = plans(session()->api());
            QCoro::Task<std::vector<MinutePack>> packsAsked = minutePacks(session()->api());
            catalogue = co_await std::move(plansAsked);
            got.packs = co_await std::move(packsAsked);
            // Copied, not moved: the catalogue is kept whole for the website plans and terms taken
            // from it below.
            got.plans = catalogue->plans;
        }
        loaded = std::move(got);
    } catch (...) {
        // Kept for later, so that a failure passes the same checks as a success: a failed load
        // that was outrun must not put its error on the page.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Counted down before the check for an outrun load, so each load that was counted up is
    // counted down while the page lives.
    --_loadsInFlight;
    if (run != _loadRun || tenant() != tenantId) {
        rebuild();
        co_return;
    }
    if (failure) {
        // A failure clears the data as well, so the page shows the error instead of old figures.
        // This holds for a periodic refresh just as for the first load.
        _loadError = pageErrorOf(failure);
        _data.reset();
        rebuild();
        co_return;
    }
    if (catalogue) {
        _websitePlans = catalogue->websitePlans;
        // Terms that come with the business's own billing win over the catalogue's.
        _terms = loaded->billing.terms ? loaded->billing.terms : catalogue->terms;
    } else if (loaded->billing.terms) {
        _terms = loaded->billing.terms;
    }
    _loadError.clear();
    _data = std::move(loaded);
    // Set together with the data: sessionMoved() compares it with the session's workspace to
    // notice that the figures belong to another one.
    _dataTenant = tenantId;
    rebuild();
}

// Shows ready data without any request. It does not touch the run number, so a load still on its
// way replaces this data when it finishes.
void BillingPageState::showLoaded(BillingPageData data) {
    _loadError.clear();
    _data = std::move(data);
    _dataTenant = tenant();
    rebuild();
}

void BillingPageState::cancel(const QString& kind, const QString& numberId, QQuickItem* context) {
    std::optional<QString> id;
    // The number id counts only for kind "number"; for other kinds it is ignored.
    if (kind == u"number")
        id = numberId;
    platform::startGuarded(this, _cancel(kind, id, context));
}

void BillingPageState::buyPack(const QString& code, QQuickItem* context) {
    platform::startGuarded(this, _buyMinutes(code, context));
}

void BillingPageState::choosePlan(const QString& code, QQuickItem* context) {
    platform::startGuarded(this, _buyPlan(code, context));
}

void BillingPageState::purchaseHistory(QQuickItem* context) {
    const CloudSession* on = session();
    // Asks for the same "billing" permission that decides the "history" flag in buildView(), so a
    // call past a hidden button still opens nothing.
    if (!openPurchaseHistory || !on || !on->workspace() || !on->workspace()->can(QStringLiteral("billing")))
        return;
    openPurchaseHistory(context, session(), wording());
}

// Asks the owner to confirm, sends the cancellation, tells the result and reloads. Does nothing
// without loaded data, for anyone but the owner, for an unknown kind, or for a number that is not
// in the loaded billing.
QCoro::Task<void> BillingPageState::_cancel(QString kind, std::optional<QString> numberId,
                                            QPointer<QQuickItem> context) {
    if (_busyKey || !_data || !context || !isOwner())
        co_return;
    // A copy, because a refresh may replace _data while the question is open, and a pointer into
    // it would dangle.
    std::optional<MonthlyNumber> number;
    if (kind == u"number") {
        for (const MonthlyNumber& paid : _data->billing.numbers) {
            if (numberId && paid.id == *numberId)
                number = paid;
        }
        if (!number)
            co_return;
    } else if (kind != u"package" && kind != u"website") {
        co_return;
    }
    const QPointer<BillingPageState> self(this);
    QCoro::Task<bool> asking =
        askCancelBilling(context, billing_texts::cancelQuestion(wording(), kind),
                         billing_texts::cancelLines(wording(), kind, _data->billing, number));
    const bool yes = co_await std::move(asking);
    CloudSession* on = self ? session() : nullptr;
    // Checked again after the answer: the page is not marked busy while the question is open, so
    // another action may have started or the workspace may have closed.
    if (!yes || !self || !on || !on->workspace() || _busyKey)
        co_return;
    // Without a number the key ends in a colon, as in "cancel:package:"; packageView() and
    // websiteView() compare with exactly that form.
    setBusy(QStringLiteral("cancel:") + kind + u':' + (number ? number->id : QString()));
    std::optional<QString> id;
    if (number)
        id = number->id;
    QCoro::Task<std::optional<QDateTime>> cancelling =
        cancelBilling(on->api(), on->workspace()->id, kind, id);
    // The outer optional is empty when the request failed and its error was shown. The inner one
    // is the end date, which may be missing after a successful cancellation.
    QCoro::Task<std::optional<std::optional<QDateTime>>> guarded =
        platform::runShowingError(std::move(cancelling), pageSnack(context));
    const std::optional<std::optional<QDateTime>> ended = co_await std::move(guarded);
    if (!self)
        co_return;
    setBusy(std::nullopt);
    if (ended && context)
        harlune::ui::showSnack(context, billing_texts::cancelledText(wording(), *ended));
    // Runs after a failure too, so the page shows what the service holds rather than what was
    // attempted.
    _reload();
}

// Opens the payment page for a minute pack in the browser, then starts watching for the minutes to
// arrive. The pack has to be in the loaded list and purchasable, and online payment has to be on.
QCoro::Task<void> BillingPageState::_buyMinutes(QString code, QPointer<QQuickItem> context) {
    CloudSession* on = session();
    if (_busyKey || !_data || !on || !on->workspace() || !isOwner())
        co_return;
    // Points into _data, so it is valid only up to the first wait; nothing below the checks uses
    // it.
    const MinutePack* pack = nullptr;
    for (const MinutePack& offered : _data->packs) {
        if (offered.code == code)
            pack = &offered;
    }
    if (!pack || !pack->purchasable || !_data->billing.onlinePayment)
        co_return;
    setBusy(QStringLiteral("pack:") + code);
    // The bought minutes of the load in force: the wait looks for more than these.
    const double baseline = _data->usage.extraMinutes;
    const QPointer<BillingPageState> self(this);
    // The lambda captures nothing and takes all it needs as parameters: a coroutine copies its
    // parameters into its frame, whereas captures would vanish with the lambda object at the end
    // of this statement. The api is still a reference and has to outlive the request.
    QCoro::Task<bool> opening = [](ControlApi& api, QString tenantId, QString packCode,
                                   QString refusal) -> QCoro::Task<bool> {
        QCoro::Task<QUrl> asking = buyMinutes(api, std::move(tenantId), std::move(packCode));
        const QUrl link = co_await std::move(asking);
        // A browser that does not open becomes a UserError, so it reaches the person through the
        // same message path as a refused request.
        if (!openInBrowser(link))
            throw platform::UserError(refusal);
        co_return true;
    }(on->api(), on->workspace()->id, code, genericFailureText(wording()));
    QCoro::Task<std::optional<bool>> guarded =
        platform::runShowingError(std::move(opening), pageSnack(context));
    const std::optional<bool> opened = co_await std::move(guarded);
    if (!self)
        co_return;
    // Released before the wait for the minutes, so the page stays usable while it watches.
    setBusy(std::nullopt);
    // An empty result means the browser was not opened and the error was shown, so there is
    // nothing to wait for.
    if (opened)
        platform::startGuarded(this, _waitForMinutes(baseline, context));
}

// Polls the usage until the bought minutes exceed `baseline`, at most kMinutesChecks times with
// kMinutesCheckEvery before each reading. With a baseline of 100, a reading of 200 ends the wait
// and reports 100 added and 200 in total; a reading of 100 goes on.
QCoro::Task<void> BillingPageState::_waitForMinutes(double baseline, QPointer<QQuickItem> context) {
    // One wait at a time: a second purchase during a wait does not start another.
    if (_pollingMinutes)
        co_return;
    CloudSession* on = session();
    if (!on || !on->workspace())
        co_return;
    const QString tenantId = on->workspace()->id;
    const QPointer<BillingPageState> self(this);
    _pollingMinutes = true;
    rebuild();
    for (int check = 0; check < kMinutesChecks; ++check) {
        QCoro::Task<void> waiting = delay(kMinutesCheckEvery);
        co_await std::move(waiting);
        if (!self || !session() || session()->workspaceId() != tenantId)
            co_return;
        std::optional<Usage> usage;
        try {
            QCoro::Task<Usage> reading = billingUsage(session()->api(), tenantId);
            usage = co_await std::move(reading);
        } catch (...) {
            // A failed reading ends the wait without a message, as the empty usage leaves the loop
            // below.
            usage.reset();
        }
        if (!self)
            co_return;
        if (!usage)
            break;
        if (usage->extraMinutes > baseline) {
            _pollingMinutes = false;
            // Plan, packs and usage are loaded afresh, as this reading only brought the usage.
            _reload();
            if (context) {
                harlune::ui::SnackController* shown = harlune::ui::showSnack(
                    context, billing_texts::minutesAddedText(wording(), usage->extraMinutes - baseline,
                                                             usage->extraMinutes));
                if (shown)
                    shown->setObjectName(QStringLiteral("minutes-added"));
            }
            rebuild();
            co_return;
        }
    }
    // Reached when the checks ran out or a reading failed; the waiting note goes and no message is
    // shown.
    _pollingMinutes = false;
    rebuild();
}

// Opens the payment page for a plan in the browser. The plan has to be in the loaded list and
// purchasable. Unlike the minutes, nothing polls for the result: the reload when the app comes
// back to the front picks up the new plan.
QCoro::Task<void> BillingPageState::_buyPlan(QString code, QPointer<QQuickItem> context) {
    CloudSession* on = session();
    if (_busyKey || !_data || !on || !on->workspace() || !isOwner())
        co_return;
    bool offered = false;
    for (const Plan& plan : _data->plans)
        offered = offered || (plan.code == code && plan.purchasable);
    if (!offered)
        co_return;
    // The bare plan code is the busy key, and planCards() compares it to show that card as
    // opening.
    setBusy(code);
    const QPointer<BillingPageState> self(this);
    QCoro::Task<bool> opening = [](ControlApi& api, QString tenantId, QString planCode,
                                   QString refusal) -> QCoro::Task<bool> {
        BrowserPurchase purchase;
        purchase.kind = QStringLiteral("plan");
        purchase.plan = std::move(planCode);
        QCoro::Task<QUrl> asking = purchaseInBrowser(api, std::move(tenantId), std::move(purchase));
        const QUrl link = co_await std::move(asking);
        if (!openInBrowser(link))
            throw platform::UserError(refusal);
        co_return true;
    }(on->api(), on->workspace()->id, code, genericFailureText(wording()));
    QCoro::Task<std::optional<bool>> guarded =
        platform::runShowingError(std::move(opening), pageSnack(context));
    // The outcome is not needed: an error has already been shown, and the page reloads in both
    // cases.
    co_await std::move(guarded);
    if (!self)
        co_return;
    setBusy(std::nullopt);
    _reload();
}

// ---- What the view shows.

void BillingPageState::rebuild() {
    QVariantMap next = buildView();
    // The whole map is compared, so a refresh that brought the same figures does not make the view
    // redraw.
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

// Builds the map the view reads. The first six keys are there in each state; the others exist only
// once data is loaded. Without data exactly one of "failed" and "waiting" is true, depending on
// whether there is an error text; with data both are false.
QVariantMap BillingPageState::buildView() const {
    const CloudSession* on = session();
    const bool canHistory = on && on->workspace() && on->workspace()->can(QStringLiteral("billing"));
    QVariantMap shown{{QStringLiteral("history"), canHistory},
                      {QStringLiteral("busy"), _busyKey.has_value()},
                      {QStringLiteral("loaded"), _data.has_value()},
                      {QStringLiteral("failed"), !_data && !_loadError.isEmpty()},
                      {QStringLiteral("error"), _loadError},
                      {QStringLiteral("waiting"), !_data && _loadError.isEmpty()}};
    if (!_data)
        return shown;
    const BillingPageData& data = *_data;
    const Billing& billing = data.billing;
    const bool currentLayout = billing.plan && billing.plan->catalogVersion == kCurrentCatalogue;
    const bool owner = isOwner();
    shown.insert(QStringLiteral("currentLayout"), currentLayout);
    shown.insert(QStringLiteral("owner"), owner);
    shown.insert(QStringLiteral("admin"), isAdmin());
    shown.insert(QStringLiteral("tenant"), _dataTenant);
    shown.insert(QStringLiteral("package"), packageView(data));
    // Plans on the current catalogue get no usage section, and the key is left out altogether.
    if (!currentLayout)
        shown.insert(QStringLiteral("usage"), usageView(data.usage));
    // The price per minute when the plan names none or is on another catalogue; a plan with an
    // overage of 25 gives 25.
    qint64 minutePence = 30;
    if (currentLayout && billing.plan->overageCentsPerMinute)
        minutePence = *billing.plan->overageCentsPerMinute;
    shown.insert(QStringLiteral("minutePence"), minutePence);
    shown.insert(QStringLiteral("canBuy"), owner && billing.onlinePayment);
    // Shown when website plans are on offer or the business already has one, so an existing plan
    // stays visible even if none are listed.
    const bool website = !_websitePlans.empty() || billing.websitePlan.has_value();
    shown.insert(QStringLiteral("websiteShown"), website);
    if (website)
        shown.insert(QStringLiteral("website"), websiteView(billing));
    shown.insert(QStringLiteral("numbersShown"), !billing.numbers.empty());
    shown.insert(QStringLiteral("numbersNote"),
                 billing_texts::word(owner ? QStringLiteral("numbersOwner") : QStringLiteral("numbersOthers"),
                                     wording()));
    shown.insert(QStringLiteral("numbers"), numberRows(billing));
    shown.insert(QStringLiteral("plansShown"), !data.plans.empty());
    shown.insert(
        QStringLiteral("plansNote"),
        billing_texts::word(owner ? QStringLiteral("plansOwner") : QStringLiteral("plansOthers"), wording()));
    shown.insert(QStringLiteral("plans"), planCards(data));
    // Packs add to a metered allowance, so they are hidden when minutes are not metered, even if
    // the list has some.
    const bool packs = !data.packs.empty() && data.usage.minutesMetered();
    shown.insert(QStringLiteral("packsShown"), packs);
    shown.insert(
        QStringLiteral("packsNote"),
        billing_texts::word(owner ? QStringLiteral("packsOwner") : QStringLiteral("packsOthers"), wording()));
    shown.insert(QStringLiteral("packs"), packCards(data));
    return shown;
}

QVariantMap BillingPageState::packageView(const BillingPageData& data) const {
    const Billing& billing = data.billing;
    const QString& in = wording();
    std::optional<Plan> plan = billing.plan;
    // A free plan is described by the first free plan in the loaded list, so its name, minutes and
    // limits come from there. If none is listed, the plan from the billing is used as it is.
    if (plan && plan->priceCents == 0) {
        for (const Plan& listed : data.plans) {
            if (listed.priceCents == 0) {
                plan = listed;
                break;
            }
        }
    }
    const billing_texts::StatusPill pill = billing_texts::statusPill(in, billing);
    QString price;
    if (plan) {
        // The free case comes first, so a free plan reads as having no monthly fee even with a
        // gift. With a gift on a paid plan the price is shown as free, and `giftAfter` below names
        // what is due afterwards.
        if (plan->priceCents == 0)
            price = billing_texts::word(QStringLiteral("noMonthlyFee"), in);
        else if (billing.hasGift)
            price = billing_texts::fill(QStringLiteral("freeForYou"), in,
                                        {billing_texts::planPriceText(in, *plan)});
        else
            price = billing_texts::planPriceText(in, *plan, true);
    }
    QString giftAfter;
    if (billing.hasGift && plan && plan->priceCents != 0)
        giftAfter =
            billing_texts::fill(QStringLiteral("afterGift"), in, {billing_texts::planPriceText(in, *plan)});
    QVariantList rows;
    const auto row = [&rows](const QString& key, const QString& label, const QString& value) {
        rows.append(QVariantMap{{QStringLiteral("key"), key},
                                {QStringLiteral("label"), label},
                                {QStringLiteral("value"), value}});
    };
    // A gift takes the place of the renewal row. Without an end date it says so, instead of
    // leaving the row out.
    if (billing.hasGift) {
        row(QStringLiteral("gift-until"), billing_texts::word(QStringLiteral("giftUntil"), in),
            billing.giftUntil ? billing_texts::endsText(in, billing.giftUntil)
                              : billing_texts::word(QStringLiteral("noEndDate"), in));
    } else if (billing.subscriptionPeriodEnd) {
        row(QStringLiteral("package-period"),
            billing_texts::word(billing.subscriptionCancelAtPeriodEnd ? QStringLiteral("endsOn")
                                                                      : QStringLiteral("renewsOn"),
                                in),
            billing_texts::endsText(in, billing.subscriptionPeriodEnd));
    }
    if (plan && plan->includedMinutes)
        row(QStringLiteral("package-included"), billing_texts::word(QStringLiteral("included"), in),
            billing_texts::fill(QStringLiteral("includedMinutes"), in,
                                {QString::number(*plan->includedMinutes)}));
    // A missing key and a limit without a value look the same here, and both leave the row out.
    // The row's text is fixed; the limit itself is not shown.
    if (plan && plan->limits.value(QStringLiteral("numbers")).has_value())
        row(QStringLiteral("package-numbers"), billing_texts::word(QStringLiteral("phoneNumbers"), in),
            billing_texts::word(QStringLiteral("ownNumber"), in));
    QString ending;
    // The opposite condition of "cancelShown" below, so the note about the end and the cancel
    // button never appear together.
    if (billing.subscriptionCancellable && billing.subscriptionCancelAtPeriodEnd)
        ending = billing_texts::fill(QStringLiteral("packageEnding"), in,
                                     {billing_texts::endsText(in, billing.subscriptionPeriodEnd)});
    const QString cancelKey = QStringLiteral("cancel:package:");
    return {
        {QStringLiteral("name"), plan ? plan->name : billing_texts::word(QStringLiteral("none"), in)},
        {QStringLiteral("pill"), pill.text},
        {QStringLiteral("tone"), pill.tone},
        {QStringLiteral("price"), price},
        {QStringLiteral("giftAfter"), giftAfter},
        {QStringLiteral("rows"), rows},
        {QStringLiteral("ending"), ending},
        {QStringLiteral("cancelShown"),
         isOwner() && billing.subscriptionCancellable && !billing.subscriptionCancelAtPeriodEnd},
        {QStringLiteral("cancelLabel"),
         billing_texts::word(
             _busyKey == cancelKey ? QStringLiteral("cancelling") : QStringLiteral("cancelPackage"), in)}};
}

QVariantMap BillingPageState::usageView(const Usage& usage) const {
    const QString& in = wording();
    // The page's own clock when it has one, so the title can be fixed to a chosen time through
    // useClock().
    const platform::Clock& clock = _clock ? *_clock : platform::systemClock();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
    const double allowance = usageAllowance(usage);
    const bool metered = usage.minutesMetered();
    QVariantMap shown{{QStringLiteral("title"), usageTitle(in, usage.month, now)},
                      {QStringLiteral("metered"), metered},
                      {QStringLiteral("waiting"), metered && _pollingMinutes}};
    const QString used = minutesText(usage.callMinutes);
    if (metered) {
        shown.insert(QStringLiteral("headline"),
                     allowance > 0
                         ? billing_texts::fill(QStringLiteral("usedOf"), in, {used, minutesText(allowance)})
                         : billing_texts::fill(QStringLiteral("usedMinutes"), in, {used}));
        shown.insert(QStringLiteral("bought"), usage.extraMinutes > 0
                                                   ? billing_texts::fill(QStringLiteral("boughtLine"), in,
                                                                         {minutesText(usage.extraMinutes)})
                                                   : QString());
        // Written as a negation so that this flag and "meter" are always opposites, even for an
        // allowance that is not a number.
        shown.insert(QStringLiteral("noAllowance"), !(allowance > 0));
        shown.insert(QStringLiteral("meter"), allowance > 0);
        shown.insert(QStringLiteral("meterValue"), minutesFraction(usage));
        shown.insert(QStringLiteral("meterOver"), minutesOver(usage));
    } else {
        shown.insert(QStringLiteral("headline"),
                     billing_texts::fill(QStringLiteral("usedMinutes"), in, {used}));
    }
    QVariantList rows;
    const auto row = [&rows](const QString& key, const QString& label, const QString& value) {
        rows.append(QVariantMap{{QStringLiteral("key"), key},
                                {QStringLiteral("label"), label},
                                {QStringLiteral("value"), value}});
    };
    const auto count = [&in](qint64 value) {
        return inWording(in, QString::number(value), QString::number(value));
    };
    // A row appears only when it has something to say; the calls and AI request rows are always
    // there, even at zero.
    if (metered && usage.minutesLeft)
        row(QStringLiteral("minutes-left"), billing_texts::word(QStringLiteral("minutesLeft"), in),
            inWording(in, minutesText(*usage.minutesLeft), minutesText(*usage.minutesLeft)));
    if (metered && usage.extraMinutes > 0)
        row(QStringLiteral("usage-bought-row"), billing_texts::word(QStringLiteral("boughtMinutes"), in),
            billing_texts::fill(QStringLiteral("boughtValue"), in, {minutesText(usage.extraMinutes)}));
    row(QStringLiteral("usage-calls"), billing_texts::word(QStringLiteral("calls"), in), count(usage.calls));
    if (usage.personMinutes > 0)
        row(QStringLiteral("usage-person"), billing_texts::word(QStringLiteral("personMinutes"), in),
            billing_texts::fill(QStringLiteral("personValue"), in,
                                {minutesText(usage.personMinutes), minutesText(usage.personChargedMinutes)}));
    row(QStringLiteral("usage-ai-requests"), billing_texts::word(QStringLiteral("aiRequests"), in),
        count(usage.aiRequests));
    if (usage.aiAllowanceUsed) {
        const double share = *usage.aiAllowanceUsed;
        // The share is a fraction: 0.456 gives "46". The wide clamp keeps the rounding within the
        // integer's range, and a share that is not finite gives "0".
        const QString percent = std::isfinite(share)
                                    ? QString::number(std::llround(std::clamp(share * 100, -1e15, 1e15)))
                                    : QStringLiteral("0");
        row(QStringLiteral("usage-ai-allowance"), billing_texts::word(QStringLiteral("aiAllowance"), in),
            billing_texts::fill(QStringLiteral("aiUsed"), in, {isolateLtr(in, percent + u'%')}));
        shown.insert(QStringLiteral("aiMeter"), true);
        // The bar stops at full while the text goes on: a share of 1.2 reads 120% with the bar at
        // 1.0.
        shown.insert(QStringLiteral("aiValue"), std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.0);
        // From 0.9 on the meter turns amber, so 0.89 does not and 0.9 does.
        shown.insert(QStringLiteral("aiAmber"), share >= 0.9);
    } else {
        shown.insert(QStringLiteral("aiMeter"), false);
    }
    shown.insert(QStringLiteral("rows"), rows);
    return shown;
}

QVariantMap BillingPageState::websiteView(const Billing& billing) const {
    // Called only when the website section is shown. A business without a website plan of its own
    // gets a general name in the renewal text.
    const QString& in = wording();
    const QString subject = billing.websitePlan ? billing.websitePlan->name
                                                : billing_texts::word(QStringLiteral("yourWebsite"), in);
    const QString cancelKey = QStringLiteral("cancel:website:");
    return {{QStringLiteral("renewal"), billing.websiteCancellable},
            {QStringLiteral("text"), billing_texts::renewalText(in, subject, billing.websitePeriodEnd,
                                                                billing.websiteCancelAtPeriodEnd)},
            {QStringLiteral("ends"), billing.websiteCancelAtPeriodEnd},
            {QStringLiteral("cancelShown"), isOwner() && !billing.websiteCancelAtPeriodEnd},
            {QStringLiteral("cancelLabel"),
             billing_texts::word(
                 _busyKey == cancelKey ? QStringLiteral("cancelling") : QStringLiteral("cancel"), in)}};
}

QVariantList BillingPageState::numberRows(const Billing& billing) const {
    const QString& in = wording();
    QVariantList rows;
    for (const MonthlyNumber& number : billing.numbers) {
        // The id is part of the key, so only the row being cancelled changes its label.
        const QString cancelKey = QStringLiteral("cancel:number:") + number.id;
        rows.append(QVariantMap{
            {QStringLiteral("id"), number.id},
            {QStringLiteral("number"), number.number},
            {QStringLiteral("price"),
             number.priceCents
                 ? billing_texts::fill(QStringLiteral("perMonth"), in,
                                       {billing_texts::amountText(in, *number.priceCents, number.currency)})
                 : QString()},
            {QStringLiteral("text"),
             billing_texts::renewalText(in, billing_texts::word(QStringLiteral("it"), in),
                                        number.currentPeriodEnd, number.cancelAtPeriodEnd)},
            {QStringLiteral("ends"), number.cancelAtPeriodEnd},
            {QStringLiteral("cancelShown"), isOwner() && !number.cancelAtPeriodEnd},
            {QStringLiteral("cancelLabel"),
             billing_texts::word(
                 _busyKey == cancelKey ? QStringLiteral("cancelling") : QStringLiteral("cancel"), in)}});
    }
    return rows;
}

QVariantList BillingPageState::planCards(const BillingPageData& data) const {
    const QString& in = wording();
    const QString locale = persianWording(in) ? QStringLiteral("fa") : QStringLiteral("en");
    const std::optional<Plan>& mine = data.billing.plan;
    const bool owner = isOwner();
    QVariantList cards;
    for (const Plan& plan : data.plans) {
        PlanCard card;
        card.plan = plan;
        // Besides the same code, any free plan counts as current for a business on a free plan,
        // since their codes may differ. On a paid plan only the code decides.
        card.current =
            (mine && plan.code == mine->code) || (mine && mine->priceCents == 0 && plan.priceCents == 0);
        if (card.current)
            card.label = billing_texts::word(QStringLiteral("yourPackage"), in);
        else
            card.label = billing_texts::fill(plan.priceCents != 0 ? QStringLiteral("upgradeTo")
                                                                  : QStringLiteral("switchTo"),
                                             in, {plan.name});
        // With nothing running the key is empty and equals no code, so no card shows as opening.
        card.opening = _busyKey == plan.code;
        card.gift = data.billing.hasGift && card.current;
        card.giftUntil = data.billing.giftUntil;
        // Any running action blocks all cards, not just the one being opened.
        card.choosable = owner && !_busyKey && plan.purchasable && !card.current;
        cards.append(card.view(locale));
    }
    return cards;
}

QVariantList BillingPageState::packCards(const BillingPageData& data) const {
    const QString& in = wording();
    QVariantList cards;
    for (const MinutePack& pack : data.packs) {
        const QString minutes = QString::number(pack.minutes);
        // Only the pressed pack reads as opening, while "enabled" below turns off all packs as
        // long as anything runs.
        const bool busy = _busyKey == QStringLiteral("pack:") + pack.code;
        cards.append(QVariantMap{
            {QStringLiteral("code"), pack.code},
            {QStringLiteral("title"), billing_texts::fill(QStringLiteral("packMinutes"), in, {minutes})},
            {QStringLiteral("price"), billing_texts::amountText(in, pack.priceCents, pack.currency)},
            {QStringLiteral("rate"), billing_texts::fill(QStringLiteral("packRate"), in,
                                                         {billing_texts::packMinuteRateText(in, pack)})},
            {QStringLiteral("button"), busy ? billing_texts::word(QStringLiteral("opening"), in)
                                            : billing_texts::fill(QStringLiteral("buyPack"), in, {minutes})},
            {QStringLiteral("enabled"),
             isOwner() && !_busyKey && data.billing.onlinePayment && pack.purchasable}});
    }
    return cards;
}

// Shows the question over `context` and gives true only for an explicit yes.
QCoro::Task<bool> askCancelBilling(QQuickItem* context, QString title, QStringList lines) {
    const QString wording = wordingAt(context);
    QVariantMap properties{{QStringLiteral("question"), title},
                           {QStringLiteral("lines"), lines},
                           {QStringLiteral("words"), billing_texts::words(wording)},
                           {QStringLiteral("wording"), wording}};
    QCoro::Task<QVariant> showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Money/BillingCancelDialog.qml")), std::move(properties));
    const QVariant answer = co_await std::move(showing);
    // The type is checked first because QVariant converts other values too, such as a non-empty
    // text, to true. Closing the dialog without a boolean answer therefore counts as no.
    co_return answer.userType() == QMetaType::Bool&& answer.toBool();
}

} // namespace brenvik

#include "moc_billing_page.cpp"
