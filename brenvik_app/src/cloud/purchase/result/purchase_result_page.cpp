/*
 * Follows a card checkout after the user returns, asking the service until its state is settled
 * and turning the state into a title, a text and a button. Asking starts once both the session and
 * the checkout id are set, in either order. Each answer or failure passes through `takeAnswer` or
 * `takeFailure`, which update `result` and `error` and emit `changed`. `content()` derives the
 * whole page from those fields and `tries`, and `press()` acts on the same content, so the
 * button's label and its effect agree. At most one poll timer is armed and one request is running
 * at a time.
 */
#include "brenvik_app/src/cloud/purchase/result/purchase_result_page.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/cloud_tab.h"
#include "brenvik_app/src/cloud/purchase/result/result_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/page_id.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

namespace resultWords = purchase_result;

PurchaseResultPageState::PurchaseResultPageState(QObject* parent)
    : SessionView(parent) {}

PurchaseResultPageState::~PurchaseResultPageState() {
    cancelTimer();
}

void PurchaseResultPageState::useTimers(platform::ClockTimers* timers) {
    // The armed timer's id belongs to the old timers, so it has to be cancelled before they are
    // replaced.
    cancelTimer();
    _timers = timers;
}

void PurchaseResultPageState::useModel(harlune::ui::AppModel* model) {
    _model = model;
}

void PurchaseResultPageState::setCheckoutId(const QString& id) {
    if (_checkoutId == id)
        return;
    _checkoutId = id;
    emit changed();
    startOnce();
}

void PurchaseResultPageState::sessionSet() {
    startOnce();
}

void PurchaseResultPageState::startOnce() {
    // Called from both setters, as session and id may arrive in either order; the first call that
    // finds both starts the asking, and `_started` stops later ones.
    if (_started || !session() || _checkoutId.isEmpty())
        return;
    _started = true;
    ask();
}

platform::ClockTimers& PurchaseResultPageState::timers() {
    if (_timers)
        return *_timers;
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    return *_ownTimers;
}

void PurchaseResultPageState::cancelTimer() {
    // An id of 0 means that no timer is armed. The exchange clears the field as it hands the id
    // over, so a second call does nothing.
    if (timer != 0)
        timers().cancel(std::exchange(timer, 0));
}

harlune::ui::AppModel* PurchaseResultPageState::appModel() const {
    if (_model)
        return _model;
    const CloudSession* on = session();
    return on ? on->model() : nullptr;
}

QVariantMap PurchaseResultPageState::words() const {
    return resultWords::words(wording());
}

PurchaseResultContent PurchaseResultPageState::content() const {
    const QString& shown = wording();
    const auto word = [&](const char* name) { return resultWords::word(QString::fromLatin1(name), shown); };
    const QString state = result ? result->state : QString();
    // Tested before any error: once the checkout is known to be cancelled, a later failed check
    // does not replace that message.
    if (result && state == u"cancelled")
        return {word("cancelledTitle"),   word("cancelledBody"), QStringLiteral("amber"),
                QStringLiteral("cancel"), word("back"),          std::nullopt};
    // Covers both the time before the first answer and the pending answers. There is no button, so
    // `progressShown()` holds until `tries` reaches `maxTries`; from then on the text says that it
    // takes longer.
    if (!error && (!result || state == u"pending")) {
        // Nothing is said about the payment before the service answered.
        QString body;
        if (result)
            body = tries < maxTries ? word("settingUp") : word("longWait");
        return {word("finishing"),       body,         QStringLiteral("amber"),
                QStringLiteral("timer"), std::nullopt, std::nullopt};
    }
    if (!error && state == u"processing")
        return {word("processingTitle"), word("processingBody"), QStringLiteral("amber"),
                QStringLiteral("clock"), word("back"),           std::nullopt};
    // `result` is certainly set here, as the state is empty without one. The text is the reason
    // followed by what became of the money: no refund, a refund of a known amount ("£12.50" for
    // 1250), or "Your payment" when the amount was not given.
    if (!error && state == u"failed") {
        QString refund;
        if (!result->refunded) {
            refund = word("noRefund");
        } else {
            const QString amount =
                result->refundedCents
                    ? resultWords::refundAmount(shown, *result->refundedCents, result->currency)
                    : word("yourPayment");
            refund = word("refunded").replace(QStringLiteral("{amount}"), amount);
        }
        const QString item =
            result->item ? resultWords::isolated(shown, *result->item) : word("yourPurchase");
        const QString reason = result->reason ? *result->reason : word("notSetUp");
        return {word("failedTitle").replace(QStringLiteral("{item}"), item),
                reason + QStringLiteral("\n\n") + refund,
                QStringLiteral("red"),
                QStringLiteral("error"),
                word("back"),
                std::nullopt};
    }
    // Without an error, states not handled above end here, and `result` is set because its absence
    // was dealt with earlier. `next` is passed on even when it only gets the general billing
    // label, which makes the button lead on instead of closing the page.
    if (!error) {
        const QString& kind = result->kind;
        const QString& next = result->next;
        const char* button = next == u"numbers"   ? "setUpCalls"
                             : next == u"domains" ? "openDomains"
                                                  : "openBilling";
        return {word("added").replace(QStringLiteral("{what}"),
                                      resultWords::boughtWords(shown, kind, result->item)),
                kind == u"number" ? word("numberBody") : word("readyBody"),
                QStringLiteral("green"),
                QStringLiteral("check_circle"),
                word(button),
                next};
    }
    // The kit has no cloud-off icon: the struck-out globe says the service could not be reached.
    return {word("checkFailed"),          *error,           QStringLiteral("red"),
            QStringLiteral("public_off"), word("tryAgain"), std::nullopt};
}

void PurchaseResultPageState::takeAnswer(CheckoutResult answer) {
    // A timer still armed would ask a second time beside the one that may be started below.
    cancelTimer();
    result = std::move(answer);
    error.reset();
    if (result->state == u"pending") {
        // Counted before the comparison, so the 60th pending answer arms no timer. With the
        // default interval that makes 59 waits of 2 s, about two minutes plus the time the
        // requests take.
        ++tries;
        if (tries < maxTries) {
            const QPointer<PurchaseResultPageState> self(this);
            timer = timers().start(_pollEvery, [self] {
                if (!self)
                    return;
                // This timer has fired, so its id is cleared before asking; otherwise
                // `timerArmed()` would stay true and a later cancel would use a spent id.
                self->timer = 0;
                self->ask();
            });
        }
    }
    emit changed();
}

void PurchaseResultPageState::takeFailure(QString text) {
    cancelTimer();
    // `result` is kept, because `content()` and `press()` still need to know about a cancelled
    // checkout. No timer is started, so polling stops until the user asks again.
    error = std::move(text);
    emit changed();
}

void PurchaseResultPageState::ask() {
    platform::startGuarded(this, _ask());
}

QCoro::Task<void> PurchaseResultPageState::_ask() {
    // A request already under way will bring the answer, so a second one is not sent.
    if (_asking)
        co_return;
    CloudSession* on = session();
    if (!on || !on->workspace()) {
        takeFailure(genericFailureText(wording()));
        co_return;
    }
    const QString tenant = on->workspace()->id;
    const QPointer<PurchaseResultPageState> self(this);
    std::optional<CheckoutResult> answer;
    std::exception_ptr failure;
    _asking = true;
    try {
        QCoro::Task<CheckoutResult> asking = checkoutResult(on->api(), tenant, _checkoutId);
        answer = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    // The page may have been destroyed during the wait, so this test comes before any member is
    // touched.
    if (!self)
        co_return;
    // Cleared before the answer is taken, since that emits `changed` and `press()` ignores the
    // button while a check is running.
    _asking = false;
    if (answer)
        takeAnswer(std::move(*answer));
    else
        takeFailure(apiErrorText(failure));
}

void PurchaseResultPageState::press() {
    if (_asking)
        return;
    const PurchaseResultContent shown = content();
    if (!shown.button)
        return;
    // A next step is present only in the content for a finished purchase, so it can be handled
    // before the error is considered.
    if (shown.next) {
        openNext(*shown.next);
        return;
    }
    // The button does what it says: "Back" closes the page even when a later check failed under a
    // cancelled answer; only the failure's own "Try again" asks again.
    if (error && !(result && result->state == u"cancelled")) {
        // Clearing the error brings the progress view back while the new check runs. `tries` is
        // not reset, so pending answers from before the failure still count towards the limit.
        error.reset();
        emit changed();
        ask();
        return;
    }
    emit closeRequested();
}

void PurchaseResultPageState::openNext(const QString& next) {
    // The domains are on the Plan & billing tab.
    cloudTab().set(next == u"numbers" ? CloudTab::numbers : CloudTab::billing);
    // Fetched before the close request, which may destroy this page; after the signal only this
    // local is used. The guarded pointer also covers the model going away meanwhile.
    const QPointer<harlune::ui::AppModel> model = appModel();
    emit closeRequested();
    if (model)
        model->showPage(harlune::ui::PageId::settings);
}

void openPurchaseResult(QQuickItem* pageStack, CloudSession* session, QString checkoutId, QString wording) {
    if (!pageStack)
        return;
    // The property names must match the QML screen's. Session and checkout id are both handed over
    // here, and the page needs both before it asks.
    QVariantMap properties{{QStringLiteral("session"), QVariant::fromValue<QObject*>(session)},
                           {QStringLiteral("checkoutId"), std::move(checkoutId)},
                           {QStringLiteral("wording"), std::move(wording)}};
    auto showing = harlune::ui::showOverlayDialog(
        pageStack, QUrl(QStringLiteral("qrc:/Brenvik/Purchase/PurchaseResultScreen.qml")),
        std::move(properties));
    platform::startGuarded(pageStack, std::move(showing));
}

} // namespace brenvik

#include "moc_purchase_result_page.cpp"
