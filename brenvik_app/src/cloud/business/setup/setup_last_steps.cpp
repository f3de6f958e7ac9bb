/*
 * These are the bodies of the set-up's closing steps: card payments, the free website and the done
 * page. Each one reaches the session, the wording and the shared overview through flow(), and
 * falls back to a default where there is no flow. The payments and done steps fetch their data in
 * loadData() and build the texts for the view from it, so their view() is an empty map until that
 * data has come. The website step loads nothing and does its work in save(), handing the new
 * overview back to the flow.
 */
#include "brenvik_app/src/cloud/business/setup/setup_last_steps.h"

#include "brenvik_app/src/cloud/pages/payments/payments_requests.h"
#include "brenvik_app/src/cloud/purchase/external_link.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QPointer>

namespace brenvik {

namespace {

// Takes English first, while inWording wants the Persian text first: keep the swap when changing
// either call.
QString lastStepText(const QString& wording, const char* english, const char* persian) {
    return inWording(wording, QString::fromUtf8(persian), QString::fromUtf8(english));
}

// Turns a missing session into a sentence the person can read. The callers are coroutines, so the
// throw ends up in their task and not in the code that started them.
ControlApi& sessionApi(CloudSession* session) {
    if (!session)
        throw platform::UserError(QStringLiteral("Sign in again to go on."));
    return session->api();
}

} // namespace

// The returned words are fragments that SetupDoneState::view joins into one sentence, so they
// carry no capital or full stop. A reason not listed here is shown as it came.
QString listingReasonText(const QString& wording, const QString& reason) {
    if (reason == u"menu")
        return lastStepText(wording, "add your menu", "منوی خود را اضافه کنید");
    if (reason == u"place")
        return lastStepText(wording, "put your place on the map",
                            "کسب‌وکارتان را روی نقشه بگذارید");
    if (reason == u"open")
        return lastStepText(wording, "open your business (it’s paused)",
                            "کسب‌وکارتان را باز کنید (متوقف است)");
    if (reason == u"hidden")
        return lastStepText(
            wording, "you chose not to be listed",
            "خودتان انتخاب کرده‌اید که نمایش داده نشوید");
    return reason;
}

SetupPayoutsState::SetupPayoutsState(QObject* parent)
    : SetupLoadingBodyState(parent) {}

QString SetupPayoutsState::wording() const {
    return flow() ? flow()->wording() : QStringLiteral("en");
}

QVariantMap SetupPayoutsState::words() const {
    const QString w = wording();
    return {
        {QStringLiteral("title"), lastStepText(w, "Card payments", "پرداخت کارتی")},
        {QStringLiteral("about"),
         lastStepText(
             w,
             "Add your bank account and a few details on Stripe’s secure pages. It takes about 5 "
             "minutes; we never see your bank details. Until then you’re on Brenvik, but customers "
             "can’t pay you by card.",
             "حساب بانکی و چند مشخصه را در صفحه‌های امن Stripe وارد "
             "کنید. "
             "حدود "
             "۵ "
             "دقیقه "
             "طول "
             "می‌کشد و "
             "ما هرگز اطلاعات بانکی شما را نمی‌بینیم. تا آن موقع "
             "در "
             "برنویک "
             "هستید، "
             "اما "
             "مشتریان "
             "نمی‌توانند با کارت به شما پرداخت کنند.")}};
}

// The pill and the button are chosen separately. With "pending" the pill says "Waiting for Stripe"
// and the button "Continue on Stripe"; with "none" or an empty state they say "Not set up" and
// "Set up card payments". Any other state except "ready" gives "Not set up" with "Continue on
// Stripe".
QVariantMap SetupPayoutsState::view() const {
    if (!_payments)
        return {};
    const QString w = wording();
    const QString& state = _payments->state;
    const bool ready = state == u"ready";
    QString pill = lastStepText(w, "Not set up", "راه‌اندازی نشده");
    if (ready)
        pill = lastStepText(w, "Ready", "آماده");
    else if (state == u"pending")
        pill = lastStepText(w, "Waiting for Stripe", "در انتظار Stripe");
    QString button = lastStepText(w, "Continue on Stripe", "ادامه در Stripe");
    // An opening under way wins over the state, so the label shows the press was taken.
    if (_opening)
        button = lastStepText(w, "Opening…", "در حال باز کردن…");
    else if (state.isEmpty() || state == u"none")
        button = lastStepText(w, "Set up card payments", "راه‌اندازی پرداخت کارتی");
    return {{QStringLiteral("pill"), pill},
            {QStringLiteral("tone"), ready ? QStringLiteral("green") : QStringLiteral("neutral")},
            {QStringLiteral("showButton"), !ready},
            {QStringLiteral("button"), button},
            {QStringLiteral("canPress"), !_opening && _payments->canManage}};
}

// If the session is missing or the request fails, the exception leaves before the assignment and
// _payments keeps its earlier value.
QCoro::Task<void> SetupPayoutsState::loadData() {
    CloudSession* session = flow() ? flow()->session() : nullptr;
    auto loading = loadWebsitePayments(sessionApi(session), tenant());
    _payments = co_await std::move(loading);
}

void SetupPayoutsState::connectPayments() {
    // The same conditions as canPress in view(), checked again here because a call need not come
    // from an enabled button.
    if (_opening || !_payments || !_payments->canManage)
        return;
    platform::startGuarded(this, _connect());
}

// A QCoro task runs at once up to its first real wait, so _opening is already set when
// connectPayments() returns and a second press is turned away.
QCoro::Task<void> SetupPayoutsState::_connect() {
    const QPointer<SetupPayoutsState> self(this);
    _opening = true;
    clearError();
    emit changed();
    try {
        CloudSession* session = flow() ? flow()->session() : nullptr;
        // The namespace is needed: the member connectPayments() would otherwise hide the free
        // function.
        auto asking = brenvik::connectPayments(sessionApi(session), tenant());
        const QUrl link = co_await std::move(asking);
        // If the step was destroyed during the wait, no browser page is opened for it.
        if (self)
            openExternalLink(link.toString(QUrl::FullyEncoded));
    } catch (...) {
        if (self)
            setError(failureSentence(std::current_exception()));
    }
    if (!self)
        co_return;
    // Reached after success and failure alike, so the button can be pressed again.
    _opening = false;
    emit changed();
}

SetupWebsiteState::SetupWebsiteState(QObject* parent)
    : SetupBodyState(parent) {}

bool SetupWebsiteState::hasApp() const {
    return flow() && flow()->overview() && flow()->overview()->app.has_value();
}

QObject* SetupWebsiteState::sessionObject() const {
    return flow() ? flow()->session() : nullptr;
}

// -1 stands for no engine app.
qint64 SetupWebsiteState::app() const {
    return hasApp() ? *flow()->overview()->app : -1;
}

QString SetupWebsiteState::readyLine() const {
    return lastStepText(
        flow() ? flow()->wording() : QStringLiteral("en"),
        "Your free website is ready. Choose a simple page, online ordering or table bookings any "
        "time in My business → Websites.",
        "وب‌سایت رایگان شما آماده است. "
        "هر وقت بخواهید در کسب‌وکار من ← "
        "وب‌سایت‌ها یک صفحهٔ ساده، "
        "سفارش آنلاین یا رزرو میز انتخاب کنید.");
}

// Repeating the step is cheap: once the flow's overview has a website, nothing is sent. A failed
// switch is not caught here and reaches whoever awaits the save.
QCoro::Task<bool> SetupWebsiteState::save() {
    SetupFlowState* shown = flow();
    if (shown && shown->overview() && shown->overview()->website)
        co_return true;
    // The flow may be destroyed while the request runs, so the answer is handed over only if it
    // still exists.
    const QPointer<SetupFlowState> owner(shown);
    auto switching = setWebsite(flowApi(), true);
    BusinessOverview answer = co_await std::move(switching);
    if (owner)
        owner->keepOverview(std::move(answer));
    co_return true;
}

// "Continue later" never switches the website on.
QCoro::Task<void> SetupWebsiteState::saveForLater() {
    // Needed although there is nothing to do: it makes the function a coroutine, which returns a
    // finished task.
    co_return;
}

SetupDoneState::SetupDoneState(QObject* parent)
    : SetupLoadingBodyState(parent) {}

// Reads the overview afresh into the step's own copy; the flow's copy is left as it was.
QCoro::Task<void> SetupDoneState::loadData() {
    auto reading = fetchOverview(flowApi());
    _overview = co_await std::move(reading);
}

QVariantMap SetupDoneState::view() const {
    if (!_overview)
        return {};
    const QString w = flow() ? flow()->wording() : QStringLiteral("en");
    const bool listed = _overview->listed;
    QString line;
    if (listed) {
        line = lastStepText(
            w, "Your QR codes, orders and offers are in “My business”.",
            "کدهای QR، سفارش‌ها و پیشنهادهای شما در «کسب‌وکار "
            "من» "
            "هستند.");
    } else if (!_overview->missing.isEmpty()) {
        // Without a reason the sentence would end on nothing: the title says it alone.
        QStringList reasons;
        // In English, the reasons "menu" and "place" become "To be listed: add your menu, put your
        // place on the map."
        for (const QString& reason : _overview->missing)
            reasons << listingReasonText(w, reason);
        // Every wording other than "en" takes the Persian opening and comma.
        const bool persian = w != u"en";
        line = (persian ? QStringLiteral("برای نمایش داده شدن: ") : QStringLiteral("To be listed: ")) +
               reasons.join(persian ? QStringLiteral("، ") : QStringLiteral(", ")) + u'.';
    }
    return {
        {QStringLiteral("listed"), listed},
        {QStringLiteral("title"),
         listed ? lastStepText(
                      w, "Customers can find you on Brenvik",
                      "مشتریان می‌توانند شما را در برنویک پیدا کنند")
                : lastStepText(w, "Almost there", "تقریباً تمام است")},
        {QStringLiteral("line"), line},
        {QStringLiteral("tour"), lastStepText(w, "Show me around", "همه‌جا را نشانم بده")}};
}

// Only ends the flow; the tour itself is not started here.
void SetupDoneState::showMeAround() {
    if (flow())
        flow()->finish();
}

} // namespace brenvik

#include "moc_setup_last_steps.cpp"
