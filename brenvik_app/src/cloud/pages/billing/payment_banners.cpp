/*
 * Decides what three banners say and what their buttons open: a failed payment, an unpaid plan and
 * a coming change of terms. The two payment banners read a Billing through billing(), from the
 * object given to setBillingFrom() or from the session, and pass it through one gate, problem() or
 * plan(), which gives null when the banner stays hidden. Texts and buttons are worked out from
 * that gate at each read, so changed() is the cue to read them again. Paying checks the gate once
 * more, then opens a link in the browser.
 */
#include "brenvik_app/src/cloud/pages/billing/payment_banners.h"

#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/pages/billing/billing_requests.h"
#include "brenvik_app/src/cloud/pages/billing/billing_texts.h"
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/payment_screen.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

namespace {
// Named apart: the files of this library share translation units.
namespace banner_parts {

// The message may come long after the press, when the item is gone; the QPointer is null by then
// and the message is dropped instead of reaching a deleted item.
std::function<void(QString)> bannerSnack(const QPointer<QQuickItem>& context) {
    return [context](const QString& text) {
        if (context)
            harlune::ui::showSnack(context, text);
    };
}

// The task is taken by value, so it lives in this coroutine's frame while the link is on its way.
// An exception from the request passes on to whoever awaits this.
QCoro::Task<bool> bannerOpenLink(QCoro::Task<QUrl> asking) {
    const QUrl link = co_await std::move(asking);
    co_return openInBrowser(link);
}

} // namespace banner_parts
} // namespace

using namespace banner_parts;

BillingBannerState::BillingBannerState(QObject* parent)
    : SessionView(parent) {}

// Setting the same source again emits nothing. For a new one the old connection goes first, or the
// former holder would go on triggering changed().
void BillingBannerState::setBillingFrom(QObject* from) {
    if (from == _from)
        return;
    disconnect(_fromChanges);
    _from = from;
    // The holder tells a new billing through its viewChanged() signal.
    if (from && from->metaObject()->indexOfSignal("viewChanged()") >= 0)
        _fromChanges = connect(from, SIGNAL(viewChanged()), this, SIGNAL(changed()));
    // Emitted even for a null source or one without that signal, since billing() may answer
    // differently from now on.
    emit changed();
}

// A holder's answer counts even when it is null: the session isn't asked then. The session is read
// when there is no source or it isn't a BillingHolder. Callers don't own the result; read it at
// once rather than keep it across a co_await.
const Billing* BillingBannerState::billing() const {
    if (const auto* holder = dynamic_cast<const BillingHolder*>(_from.data()))
        return holder->heldBilling();
    const CloudSession* on = session();
    return on && on->billing() ? &*on->billing() : nullptr;
}

bool BillingBannerState::owner() const {
    const CloudSession* on = session();
    return on && on->workspace() && on->workspace()->role == u"owner";
}

bool BillingBannerState::payableHere() const {
    const CloudSession* on = session();
    return on && on->storefront().inAppPayments;
}

// Dates are asked for in one of two languages, so a Persian wording is reduced to "fa" here;
// fill() sees to the digits afterwards.
QString BillingBannerState::language() const {
    return persianWording(wording()) ? QStringLiteral("fa") : QStringLiteral("en");
}

// ---- The payment problem.

const PaymentProblem* PaymentProblemBannerState::problem() const {
    // A problem without `since` doesn't count, and an archived workspace shows none here whatever
    // its problem says. The title, lines, amount and buttons rely on this one test.
    const Billing* shownBilling = billing();
    if (!shownBilling || !shownBilling->paymentProblem || shownBilling->status == u"archived" ||
        !shownBilling->paymentProblem->since)
        return nullptr;
    return &*shownBilling->paymentProblem;
}

bool PaymentProblemBannerState::shown() const {
    return problem() != nullptr;
}

QString PaymentProblemBannerState::amount() const {
    // Empty for a missing or zero amount. title() and payLabel() take that as the sign to use
    // their text without a sum, so the button reads "Pay now" rather than asking for nothing.
    const PaymentProblem* late = problem();
    if (!late || !late->amountCents || *late->amountCents == 0)
        return {};
    return orderLineWords(wording(),
                          money(*late->amountCents, late->currency.value_or(QStringLiteral("gbp"))));
}

QString PaymentProblemBannerState::tone() const {
    const PaymentProblem* late = problem();
    return late && late->paused ? QStringLiteral("amber") : QStringLiteral("red");
}

QString PaymentProblemBannerState::title() const {
    const PaymentProblem* late = problem();
    if (!late)
        return {};
    const QString sum = amount();
    if (late->paused)
        return sum.isEmpty() ? billing_texts::word(QStringLiteral("pausedTitle"), wording())
                             : billing_texts::fill(QStringLiteral("pausedTitleAmount"), wording(), {sum});
    return sum.isEmpty() ? billing_texts::word(QStringLiteral("lateTitle"), wording())
                         : billing_texts::fill(QStringLiteral("lateTitleAmount"), wording(), {sum});
}

// For a problem not yet paused, with a known pause date, seen by a member who isn't the owner
// where payments are offered, the lines are the dated warning joined with "keep working", the line
// on calls, and "Only the workspace owner can pay."
QStringList PaymentProblemBannerState::lines() const {
    const PaymentProblem* late = problem();
    if (!late)
        return {};
    const QString working = billing_texts::word(QStringLiteral("keepsWorking"), wording());
    QStringList shownLines;
    // A paused workspace is on the free plan already, so the warning about moving there is left
    // out.
    if (late->paused) {
        shownLines << working;
    } else {
        const QString freeLine = late->pauseOn
                                     ? billing_texts::fill(QStringLiteral("freeOn"), wording(),
                                                           {AccountDates::format(*late->pauseOn, language())})
                                     : billing_texts::word(QStringLiteral("freeSoon"), wording());
        shownLines << freeLine + u' ' + working;
    }
    shownLines << billing_texts::word(QStringLiteral("callsOff"), wording());
    // The banner is shown at this point, so missing actions mean that the viewer isn't the owner
    // or that payments aren't offered here. The second decides the text: pointing to the owner
    // makes sense just where the owner could pay.
    if (!actions())
        shownLines << billing_texts::word(
            payableHere() ? QStringLiteral("ownerPays") : QStringLiteral("backOnce"), wording());
    return shownLines;
}

bool PaymentProblemBannerState::actions() const {
    return shown() && owner() && payableHere();
}

QString PaymentProblemBannerState::payLabel() const {
    const QString sum = amount();
    return sum.isEmpty() ? billing_texts::word(QStringLiteral("payNow"), wording())
                         : billing_texts::fill(QStringLiteral("payAmount"), wording(), {sum});
}

QString PaymentProblemBannerState::portalLabel() const {
    return billing_texts::word(QStringLiteral("updateCard"), wording());
}

// The raw pointer becomes a QPointer as it enters the coroutine, so the item may be deleted while
// the request runs.
void PaymentProblemBannerState::pay(QQuickItem* context) {
    platform::startGuarded(this, _pay(context));
}

void PaymentProblemBannerState::openPortal(QQuickItem* context) {
    platform::startGuarded(this, _portal(context));
}

QCoro::Task<void> PaymentProblemBannerState::_pay(QPointer<QQuickItem> context) {
    CloudSession* on = session();
    const PaymentProblem* late = problem();
    // Checked again at the press, as the billing or the role can have changed since the button was
    // drawn.
    if (!actions() || !on || !on->workspace() || !late)
        co_return;
    const std::optional<QString> payUrl = late->payUrl;
    // A link that came with the problem is opened without a request; an empty one counts as
    // missing and leads to the billing portal.
    if (payUrl && !payUrl->isEmpty()) {
        openInBrowser(QUrl(*payUrl, QUrl::StrictMode));
        co_return;
    }
    QCoro::Task<bool> opening = bannerOpenLink(billingPortalUrl(on->api(), on->workspace()->id));
    QCoro::Task<std::optional<bool>> guarded =
        platform::runShowingError(std::move(opening), bannerSnack(context));
    co_await std::move(guarded);
}

QCoro::Task<void> PaymentProblemBannerState::_portal(QPointer<QQuickItem> context) {
    CloudSession* on = session();
    if (!actions() || !on || !on->workspace())
        co_return;
    QCoro::Task<bool> opening = bannerOpenLink(billingPortalUrl(on->api(), on->workspace()->id));
    QCoro::Task<std::optional<bool>> guarded =
        platform::runShowingError(std::move(opening), bannerSnack(context));
    co_await std::move(guarded);
}

// ---- The unpaid plan.

const Plan* UnpaidPlanBannerState::plan() const {
    // Mirrors problem(): a payment problem with `since` gives null here, so for one and the same
    // billing the two banners don't appear together. A problem without `since` doesn't hold this
    // one back.
    const Billing* shownBilling = billing();
    if (!shownBilling || !shownBilling->unpaidPlan || shownBilling->status == u"archived")
        return nullptr;
    // The payment problem's banner goes first.
    if (shownBilling->paymentProblem && shownBilling->paymentProblem->since)
        return nullptr;
    return &*shownBilling->unpaidPlan;
}

bool UnpaidPlanBannerState::shown() const {
    return plan() != nullptr;
}

QString UnpaidPlanBannerState::title() const {
    const Plan* unpaid = plan();
    return unpaid ? billing_texts::fill(QStringLiteral("unpaidTitle"), wording(), {unpaid->name}) : QString();
}

QString UnpaidPlanBannerState::text() const {
    const Plan* unpaid = plan();
    if (!unpaid)
        return {};
    // The price is named to someone who can pay here; others read what switches on once the plan
    // is active.
    if (actions())
        return billing_texts::fill(QStringLiteral("unpaidPayText"), wording(),
                                   {unpaid->name, billing_texts::planPriceText(wording(), *unpaid)});
    return billing_texts::fill(QStringLiteral("unpaidText"), wording(), {unpaid->name});
}

bool UnpaidPlanBannerState::actions() const {
    return shown() && owner() && payableHere();
}

QString UnpaidPlanBannerState::payLabel() const {
    const Plan* unpaid = plan();
    return unpaid ? billing_texts::fill(QStringLiteral("payFor"), wording(), {unpaid->name}) : QString();
}

void UnpaidPlanBannerState::pay(QQuickItem* context) {
    platform::startGuarded(this, _pay(context));
}

QCoro::Task<void> UnpaidPlanBannerState::_pay(QPointer<QQuickItem> context) {
    CloudSession* on = session();
    if (!actions() || !on || !on->workspace() || !on->billing())
        co_return;
    // The plan to pay for is the session's: the page's own load may be older.
    const Billing& held = *on->billing();
    QString code;
    // When the session has no unpaid plan any more, its current plan is taken; without a code from
    // either, nothing is asked.
    if (held.unpaidPlan)
        code = held.unpaidPlan->code;
    else if (held.plan)
        code = held.plan->code;
    if (code.isEmpty())
        co_return;
    // Everything comes in as a parameter because parameters are kept in the coroutine's frame,
    // while captures would go with the temporary lambda at the end of this statement, before the
    // link arrives. `api` is still a reference and has to outlive the request.
    QCoro::Task<bool> opening = [](ControlApi& api, QString tenant, QString planCode) -> QCoro::Task<bool> {
        QCoro::Task<std::optional<QUrl>> asking =
            billingCheckout(api, std::move(tenant), std::move(planCode));
        const std::optional<QUrl> link = co_await std::move(asking);
        // An answer without a link gives false and opens nothing.
        co_return link&& openInBrowser(*link);
    }(on->api(), on->workspace()->id, code);
    QCoro::Task<std::optional<bool>> guarded =
        platform::runShowingError(std::move(opening), bannerSnack(context));
    co_await std::move(guarded);
}

// ---- The terms change.

bool TermsChangeBannerState::shown() const {
    // Depends on the session's terms, not on a billing. title(), text() and read() follow
    // session()->terms->change with no checks of their own, so they have to ask shown() first.
    const CloudSession* on = session();
    return on && on->terms && on->terms->change;
}

QString TermsChangeBannerState::title() const {
    if (!shown())
        return {};
    return billing_texts::fill(QStringLiteral("termsTitle"), wording(),
                               {AccountDates::format(session()->terms->change->effectiveOn, language())});
}

QString TermsChangeBannerState::text() const {
    return shown() ? session()->terms->change->text : QString();
}

QString TermsChangeBannerState::readLabel() const {
    return billing_texts::word(QStringLiteral("readTerms"), wording());
}

void TermsChangeBannerState::read() {
    if (shown())
        openInBrowser(QUrl(session()->terms->change->url, QUrl::StrictMode));
}

} // namespace brenvik

#include "moc_payment_banners.cpp"
