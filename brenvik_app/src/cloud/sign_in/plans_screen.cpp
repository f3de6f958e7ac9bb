/*
 * Loads the plan catalogue, turns it into card maps for the view and carries a choice through
 * checkout to the opened business. The session and the built screen may arrive in either order,
 * and whichever comes second starts _load. A choice runs from choose through _choose, which keeps
 * the screen's state, to choosePlan, which works on the session. The screen may go or the session
 * move on during a wait, so the coroutines check afterwards what they noted before it. Changes the
 * cards depend on go through notify.
 */
#include "brenvik_app/src/cloud/sign_in/plans_screen.h"

#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/checkout_address.h"
#include "brenvik_app/src/cloud/sign_in/onboarding_texts.h"
#include "brenvik_app/src/cloud/sign_in/plan_card.h"
#include "brenvik_app/src/cloud/ui/cloud_app.h"
#include "brenvik_app/src/cloud/ui/cloud_app_texts.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <exception>
#include <utility>

namespace brenvik {

CloudSession* PlansScreenState::session() const {
    return _session.data();
}
namespace {

// The service answered a checkout address the browser must not be given.
class UnsafeCheckoutAddress : public platform::UserError {
public:
    UnsafeCheckoutAddress()
        : platform::UserError(QStringLiteral("The checkout address is not a safe web address.")) {}
};

// A plan can only be chosen for a workspace.
class NoWorkspaceToChooseFor : public platform::UserError {
public:
    NoWorkspaceToChooseFor()
        : platform::UserError(QStringLiteral("There is no workspace to choose a plan for.")) {}
};

// POST "/api/t/{tenant}/billing/checkout": the checkout address of the plan, when the service gave one.
QCoro::Task<std::optional<QString>> startCheckout(ControlApi& api, QString tenantId, QString code) {
    // The tenant id and the code are taken by value, so the coroutine's frame holds them across
    // the wait; the api is a reference and has to outlive it.
    RequestOptions options;
    options.body = Json{{"plan", code.toStdString()}};
    auto request =
        api._request(QByteArrayLiteral("POST"), tenantPath(tenantId, QStringLiteral("/billing/checkout")),
                     std::move(options));
    const Json answer = co_await std::move(request);
    co_return answer_fields::optionalString(answer, "url");
}

// The screen's longer texts, a phrase a line.
constexpr const char16_t* persianLine = u"هر زمان می‌توانید آن را در تنظیمات، "
                                        u"بخش «طرح و صورت‌حساب»، "
                                        u"تغییر دهید.";
constexpr const char16_t* englishFee =
    u"Your website is free. Orders pay the normal Brenvik fee; orders in your restaurant pay 1% or 20p, as "
    u"you choose. New customers who join through your QR code and keep you as their starred restaurant pay a "
    u"lower 1% fee on collection.";
// The pence amount and "QR" stand left to right inside isolates.
constexpr const char16_t* persianFee =
    u"وب‌سایت شما رایگان است. "
    u"سفارش‌ها کارمزد معمول برنویک را می‌پردازند؛ "
    u"سفارش‌های داخل رستوران، "
    u"به انتخاب شما، ۱٪ یا \u2066۲۰ پنس\u2069. "
    u"مشتریان تازه‌ای که با کد \u2066QR\u2069 شما بپیوندند "
    u"و شما را رستوران ستاره‌دارشان نگه دارند، "
    u"برای سفارش‌های بیرون‌بر کارمزد کمتری، ۱٪، "
    u"می‌پردازند.";

// The session is still the one the choice began with.
bool sameSession(const QPointer<CloudSession>& session, int generation) {
    // A destroyed session has turned the QPointer null, so that test comes first. The generation
    // tells apart two states of the same session object: noted as 3 and now 4, the answer belongs
    // to the past.
    return session && !session->disposed() && session->generation() == generation;
}

} // namespace

QCoro::Task<std::vector<Plan>> fetchPlans(ControlApi& api) {
    RequestOptions options;
    // The catalogue is the same for everyone.
    options.signedIn = false;
    auto request =
        api._request(QByteArrayLiteral("GET"), QStringLiteral("/api/billing/plans"), std::move(options));
    const Json answer = co_await std::move(request);
    std::vector<Plan> plans;
    for (const Json& element : answer_fields::listOrNull(answer, "plans")) {
        if (!element.is_object())
            continue;
        // The try covers the reading of one plan only. A failed request above, or an exception of
        // another type here, ends the whole fetch and reaches the caller.
        try {
            plans.push_back(Plan::fromJson(element));
        } catch (const ApiException&) {
            // A plan with a field of the wrong kind is left out.
        }
    }
    co_return plans;
}

PlansScreenState::PlansScreenState(QObject* parent)
    : QObject(parent) {}

PlansScreenState::~PlansScreenState() {
    dispose();
    // Cut before the members are destroyed, so that a change of the session cannot run notify on a
    // half-destroyed object.
    QObject::disconnect(_sessionConnection);
}

// Starts the first load at most once. Without a session it only sets _started, and setSession
// begins the load when the session arrives.
void PlansScreenState::componentComplete() {
    if (_started || _disposed)
        return;
    _started = true;
    if (_session)
        platform::startGuarded(this, _load());
}

QObject* PlansScreenState::sessionObject() const {
    return _session.data();
}

void PlansScreenState::setSessionObject(QObject* session) {
    // An object of another class clears the session just as null does, since the cast then gives
    // null.
    setSession(qobject_cast<CloudSession*>(session));
}

// Besides following the new session, this may start the first load. A session that arrives during
// a load, or after one that failed, does not start another: _loading or _loadError holds it back.
void PlansScreenState::setSession(CloudSession* session) {
    if (session == _session)
        return;
    // Without this a replaced session would go on rebuilding the cards.
    QObject::disconnect(_sessionConnection);
    _session = session;
    // The current plan follows the session's billing.
    if (session)
        _sessionConnection = connect(session, &platform::Notifier::changed, this, [this] { notify(); });
    notify();
    // The root hands the session down once the screen is built: the catalogue is fetched then, once.
    if (_started && session && _plans.empty() && !_loading && _loadError.isEmpty())
        platform::startGuarded(this, _load());
}

void PlansScreenState::setAppStateObject(QObject* appState) {
    if (appState == _appState)
        return;
    _appState = appState;
    // No card depends on this object, so the signal is enough and refreshCards is not run.
    emit changed();
}

void PlansScreenState::setArea(QQuickItem* area) {
    if (area == _area)
        return;
    _area = area;
    emit changed();
}

void PlansScreenState::setLocale(const QString& locale) {
    if (locale == _locale)
        return;
    _locale = locale;
    // The card maps hold finished texts, so a new wording means building them again.
    notify();
}

void PlansScreenState::setOpener(platform::UrlOpener opener) {
    _opener = std::move(opener);
}

void PlansScreenState::notify() {
    // The cards come first, so that a handler of changed already reads the new ones.
    refreshCards();
    emit changed();
}

void PlansScreenState::refreshCards() {
    // Stays empty without a session, a billing or a plan. An empty optional equals no code, so no
    // card is then marked as current.
    std::optional<QString> currentCode;
    if (_session && _session->billing() && _session->billing()->plan)
        currentCode = _session->billing()->plan->code;
    QVariantList cards;
    for (const Plan& plan : _plans) {
        PlanCard card;
        card.plan = plan;
        card.label = planChooseLabel(plan, _locale);
        // While a choice runs no card has an action, and the chosen plan's card reads as opening.
        // PlanCard::gift keeps its default of false, so the cards here show no gift texts.
        card.choosable = !_choosing && plan.purchasable;
        card.current = currentCode == plan.code;
        card.opening = _choosing == plan.code;
        cards.push_back(card.view(_locale));
    }
    // Compared by value, so a notify that alters no card, such as the one after a failed load,
    // leaves the view's cards standing.
    if (cards == _cards)
        return;
    _cards = std::move(cards);
    emit cardsChanged();
}

QString PlansScreenState::word(const QString& name) const {
    static const WordTable words{
        {QStringLiteral("title"), {u"Choose your package", u"بستهٔ خود را انتخاب کنید"}},
        {QStringLiteral("line"), {u"You can change it any time in Settings → Plan & billing.", persianLine}},
        {QStringLiteral("fee"), {englishFee, persianFee}},
    };
    // Shown as written: the Persian tagline has no digits to convert.
    if (name == u"tagline")
        return _locale == u"fa" ? QStringLiteral("کارها را به دستیار هوشمند بسپارید.")
                                : QStringLiteral("Let AI do it for you.");
    // Like the tagline, this name is not in the table, so it has to be answered before the lookup.
    if (name == u"loading")
        return cloud_app_texts::loading(_locale);
    return wordIn(words, name, _locale);
}

void PlansScreenState::choose(const QString& code) {
    // _choosing works as the lock for one choice at a time: it is set below before the coroutine
    // starts, and _choose releases it at its end.
    if (_choosing || !_session || _disposed)
        return;
    for (const Plan& plan : _plans) {
        if (plan.code != code)
            continue;
        if (plan.purchasable) {
            // Every card is disabled from here until the choice ends.
            _choosing = plan.code;
            // The coroutine gets its own copy of the plan, so it does not depend on the loop's
            // reference into _plans during its waits.
            platform::startGuarded(this, _choose(plan));
        }
        return;
    }
}

void PlansScreenState::dispose() {
    // Only a flag: a request already sent is not cancelled. _load and _choose read it when they
    // resume and then leave the screen's state alone.
    _disposed = true;
}

QCoro::Task<void> PlansScreenState::_load() {
    if (!_session || _loading)
        co_return;
    const QPointer<PlansScreenState> self(this);
    ControlApi& api = _session->api();
    _loading = true;
    _loadError.clear();
    notify();
    // The exception is kept for later, because turning it into a text for the screen must wait
    // until the screen is known to exist.
    std::exception_ptr failure;
    std::vector<Plan> plans;
    try {
        auto fetch = fetchPlans(api);
        plans = co_await std::move(fetch);
    } catch (...) {
        failure = std::current_exception();
    }
    // self is tested first, since shown() reads a member of an object that may be gone.
    if (!self || !shown())
        co_return;
    _loading = false;
    // A failure leaves _plans as they were. The session is not compared here: the catalogue does
    // not depend on who is signed in.
    if (failure)
        _loadError = onboardingFailureText(failure);
    else
        _plans = std::move(plans);
    notify();
}

QCoro::Task<void> PlansScreenState::_choose(Plan plan) {
    const QPointer<PlansScreenState> self(this);
    const QPointer<CloudSession> session = _session;
    // Noted before the first wait, so that a failure arriving later can be matched to the session
    // the choice began with.
    const int generation = session ? session->generation() : 0;
    _choosing = plan.code;
    _failure.clear();
    notify();
    std::exception_ptr failure;
    try {
        auto run = choosePlan(std::move(plan));
        co_await std::move(run);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !shown())
        co_return;
    // What a closed or replaced session refused is no longer this screen's business.
    if (failure && sameSession(session, generation))
        showFailure(onboardingFailureText(failure));
    // Reached after a success, a failure and a session that moved on alike; otherwise the cards
    // would stay disabled.
    _choosing.reset();
    notify();
}

QCoro::Task<void> PlansScreenState::choosePlan(Plan plan) {
    const QPointer<CloudSession> session = _session;
    if (!session || !session->workspace())
        throw NoWorkspaceToChooseFor();
    const int generation = session->generation();
    // Copied, so the request keeps the workspace the choice was made for.
    const QString tenant = session->workspace()->id;
    // A reference into the session, read only before the first wait. Further down
    // session->billing() is asked afresh, because checkPayment reloads it.
    const std::optional<Billing>& billing = session->billing();
    // The plan in use needs no checkout. When its billing is blocked, the same plan goes on to the
    // checkout below.
    if (billing && billing->plan && billing->plan->code == plan.code && !billing->isBlocked()) {
        session->connectModel();
        co_return;
    }
    auto checkout = startCheckout(session->api(), tenant, plan.code);
    const std::optional<QString> address = co_await std::move(checkout);
    if (!sameSession(session, generation))
        co_return;
    // Without an address no browser opens and the choice goes straight on to the reload.
    if (address) {
        const QUrl url(*address);
        // Thrown before both open and checkPayment, so a refused address reaches neither the
        // browser nor the reload; _choose catches it and shows the message.
        if (!isOpenableCheckoutAddress(url, session->api().baseUri()))
            throw UnsafeCheckoutAddress();
        open(url);
    }
    auto reload = session->checkPayment();
    const bool usable = co_await std::move(reload);
    if (!sameSession(session, generation) || usable)
        co_return;
    // checkPayment opened the business unless the billing is archived: that is for the payment stage.
    if (session->billing() && session->billing()->status == u"archived")
        session->setStage(CloudStage::payment);
}

// The first way that is set wins: this screen's opener, then the root's openUrl, then the system
// browser. The cast gives null for a missing root or one of another class, and both fall through
// to the last.
bool PlansScreenState::open(const QUrl& address) const {
    if (_opener)
        return _opener(address);
    if (const auto* app = qobject_cast<const CloudApp*>(_appState.data()); app && app->openUrl)
        return app->openUrl(address);
    return platform::systemUrlOpener()(address);
}

void PlansScreenState::showFailure(const QString& text) {
    // Set without a signal here; the notify at the end of _choose reports it.
    _failure = text;
    // The root's snack bar, else the nearest one above the screen.
    QQuickItem* rootArea = _appState ? _appState->property("messageArea").value<QQuickItem*>() : nullptr;
    // A root without a messageArea, or with an item of another kind there, gives null and leads to
    // the area. With no area either, the text stays in the failure property alone.
    if (auto* messenger = qobject_cast<harlune::ui::SnackMessenger*>(rootArea))
        messenger->show(text);
    else if (_area)
        harlune::ui::showSnack(_area, text);
}

} // namespace brenvik

#include "moc_plans_screen.cpp"
