/*
 * Collects what is left on an order's bill and tells its opener once when the step is over. The
 * public slots check the state and start a coroutine; requests run through guarded, which allows
 * one at a time and passes the returned bill to apply. apply stores the bill and decides whether
 * to report. show has to come first, since the slots that reach the service do nothing while the
 * step is hidden. The bill, the busy flag and the pending payment are shared by these coroutines,
 * so a wait for a question or a page is followed by fresh checks.
 */
#include "brenvik_app/src/cloud/pay_in_person/collect_payment_step.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/pay_in_person/bill_confirms.h"
#include "brenvik_app/src/cloud/pay_in_person/order_bill_words.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/start_guarded.h"

#include <QQuickItem>

#include <utility>

namespace brenvik {

namespace {

// The function and the pointer are taken by value, so the coroutine keeps its own copies while it
// waits. If the item has been deleted by then, the QPointer hands a null pointer to open.
QCoro::Task<Bill> collectOpen(std::function<QCoro::Task<Bill>(QQuickItem*)> open, QPointer<QQuickItem> view) {
    auto opening = open(view.data());
    Bill bill = co_await std::move(opening);
    co_return bill;
}

// A close answers with the bill as it stands afterwards, so its result can go through guarded and
// apply just like that of a payment.
QCoro::Task<Bill> collectClose(ControlApi* api, QString tenant, QString bill, QString reason) {
    auto closing = InPersonApi::closeBill(*api, std::move(tenant), std::move(bill), std::move(reason));
    Bill after = co_await std::move(closing);
    co_return after;
}

QCoro::Task<Bill> collectRefresh(ControlApi* api, QString tenant, QString bill) {
    auto fetching = InPersonApi::getBill(*api, std::move(tenant), std::move(bill));
    Bill after = co_await std::move(fetching);
    co_return after;
}

} // namespace

CollectPaymentStepState::CollectPaymentStepState(BillToCollect bill, std::function<void(QString)> onPaid,
                                                 QString wording, QObject* parent)
    : platform::Notifier(parent)
    , _source(std::move(bill))
    , _onPaid(std::move(onPaid))
    , _wording(std::move(wording)) {}

// Shared by the heading, the cash label and the questions, so they show the same figure. words()
// can be read before the bill has arrived; the amount is then zero.
QString CollectPaymentStepState::leftAmount() const {
    // Pounds while no bill is known.
    if (!_bill)
        return orderBillAmount(0, QStringLiteral("gbp"), _wording);
    return orderBillAmount(_bill->leftPence, _bill->currency, _wording);
}

QString CollectPaymentStepState::leftText() const {
    if (!_bill)
        return {};
    return orderBillText(QStringLiteral("orderBillCollectLeft"), _wording,
                         {{QStringLiteral("left"), leftAmount()}});
}

QString CollectPaymentStepState::paidText() const {
    // The line starts at one penny: with 1000 of 3000 pence paid it names both amounts, with 0
    // paid it is empty.
    if (!_bill || _bill->paidPence < 1)
        return {};
    return orderBillText(
        QStringLiteral("orderBillCollectPaid"), _wording,
        {{QStringLiteral("paid"), orderBillAmount(_bill->paidPence, _bill->currency, _wording)},
         {QStringLiteral("due"), orderBillAmount(_bill->duePence, _bill->currency, _wording)}});
}

// The cash label carries the amount left, so the map is built again at each read and follows the
// bill; the other labels are fixed words.
QVariantMap CollectPaymentStepState::words() const {
    QVariantMap words{
        {QStringLiteral("cash"), orderBillText(QStringLiteral("orderBillCollectCash"), _wording,
                                               {{QStringLiteral("left"), leftAmount()}})},
    };
    const std::pair<const char*, const char*> fixed[] = {
        {"card", "orderBillCollectCard"},           {"other", "orderBillCollectOther"},
        {"different", "orderBillCollectDifferent"}, {"elsewhere", "orderBillCollectElsewhere"},
        {"short", "orderBillCollectShort"},         {"retry", "orderBillRetry"}};
    for (const auto& [key, name] : fixed)
        words.insert(QString::fromLatin1(key), orderBillWord(QString::fromLatin1(name), _wording));
    return words;
}

// The item is remembered at each call, but the bill is opened only at the first. _opened stays set
// even if that open fails, which leaves retry() as the way to ask again.
void CollectPaymentStepState::show(QQuickItem* view) {
    _view = view;
    _shown = true;
    if (_opened)
        return;
    _opened = true;
    platform::startGuarded(this, open());
}

void CollectPaymentStepState::hide() {
    _shown = false;
}

// Serves only a step without a bill; a failed payment is repeated with its own button. While an
// open is still running, guarded ignores the second one.
void CollectPaymentStepState::retry() {
    if (!_shown || _bill)
        return;
    platform::startGuarded(this, open());
}

void CollectPaymentStepState::cash() {
    if (_shown && _bill && !_busy)
        platform::startGuarded(this, record(QStringLiteral("cash")));
}

void CollectPaymentStepState::elsewhere() {
    if (_shown && _bill && !_busy)
        platform::startGuarded(this, askAndRecordElsewhere());
}

void CollectPaymentStepState::closeShort() {
    if (_shown && _bill && !_busy)
        platform::startGuarded(this, askAndClose());
}

void CollectPaymentStepState::fullPage() {
    if (_shown && _bill && !_busy)
        platform::startGuarded(this, showPageThenRefresh());
}

void CollectPaymentStepState::toggleMore() {
    _more = !_more;
    notifyListeners();
}

// The action comes as a function so that nothing is sent before the busy check has passed. Calling
// it inside the try also catches an exception thrown while the request is being built.
QCoro::Task<void> CollectPaymentStepState::guarded(std::function<QCoro::Task<Bill>()> action,
                                                   std::function<void(const std::exception_ptr&)> after) {
    if (_busy)
        co_return;
    const QPointer<CollectPaymentStepState> self(this);
    _busy = true;
    _error.clear();
    notifyListeners();
    std::optional<Bill> answer;
    std::exception_ptr failure;
    try {
        auto running = action();
        answer = co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    // The step may have been deleted during the wait, so self is tested before any member is
    // touched.
    if (!self || !_shown)
        co_return;
    _busy = false;
    // This runs before apply, so the pending payment is already settled when apply calls the paid
    // callback and when listeners read the new state. On failure the old bill stays in place
    // beside the error text.
    if (after)
        after(failure);
    if (failure)
        _error = apiErrorText(failure);
    if (answer)
        apply(std::move(*answer));
    notifyListeners();
}

void CollectPaymentStepState::apply(Bill bill) {
    _bill = std::move(bill);
    // Examples: "open" with 500 pence left keeps the step going; "open" with 0 left reports the
    // fixed paid line; "short" with 500 left reports a line naming those 500 pence.
    if (_bill->status == u"open" && _bill->leftPence >= 1)
        return;
    if (_reported)
        return;
    const QString line = _bill->status == u"short"
                             ? orderBillText(QStringLiteral("orderBillClosedShort"), _wording,
                                             {{QStringLiteral("left"),
                                               orderBillAmount(_bill->leftPence, _bill->currency, _wording)}})
                             : orderBillWord(QStringLiteral("orderBillPaidNothing"), _wording);
    // Set before the callback, so a bill applied from within it or after it cannot report a second
    // time.
    _reported = line;
    if (_onPaid)
        _onPaid(line);
}

QCoro::Task<void> CollectPaymentStepState::open() {
    // The action holds copies of what it needs instead of this, so it does not depend on the step
    // staying alive.
    auto action = [open = _source.open, view = _view] { return collectOpen(open, view); };
    auto running = guarded(std::move(action));
    co_await std::move(running);
}

QCoro::Task<void> CollectPaymentStepState::record(QString kind) {
    // Checked here as well as in the slots, because busy is not set while the question about
    // another machine is open and a different request may have started meanwhile.
    if (_busy || !_bill)
        co_return;
    // Say cash for 2500 pence failed without an answer: it may still have been recorded. A card
    // payment sent now could take the same money twice, so only cash is let through until that
    // payment is settled.
    if (_pending && _pending->kind != kind) {
        _error = orderBillWord(QStringLiteral("orderBillRetryFirst"), _wording);
        notifyListeners();
        co_return;
    }
    // Amount and request id are fixed at the first try. A retry sends these stored values, even if
    // the bill has changed since.
    if (!_pending)
        _pending = PendingBillPayment{_bill->leftPence, newPaymentRequest(), kind};
    const PendingBillPayment payment = *_pending;
    auto action = [api = _source.api, tenant = _source.tenant, bill = _bill->id, payment] {
        return PayInPersonBills::byKind(*api, tenant, bill, payment.kind, payment.amount, payment.request);
    };
    // Runs only while the step is still there. Paid: done with. Failed: kept for the retry, unless nothing
    // can have been recorded under it.
    auto after = [this](const std::exception_ptr& failure) {
        // The null test has to come first, because paymentRecordedNothing rethrows the exception
        // it is given.
        if (!failure || paymentRecordedNothing(failure))
            _pending.reset();
    };
    auto running = guarded(std::move(action), std::move(after));
    co_await std::move(running);
}

QCoro::Task<void> CollectPaymentStepState::askAndRecordElsewhere() {
    const QPointer<CollectPaymentStepState> self(this);
    // A pending payment skips the question: a card retry was approved the first time, and a
    // pending cash payment makes record show its error instead.
    if (!_pending) {
        const QString amount = leftAmount();
        auto asking = _screens.confirmElsewhere ? _screens.confirmElsewhere(amount)
                                                : confirmCardElsewhere(_view.data(), amount);
        const bool approved = co_await std::move(asking);
        if (!approved || !self || !_shown)
            co_return;
    }
    auto recording = record(QStringLiteral("card_elsewhere"));
    co_await std::move(recording);
}

QCoro::Task<void> CollectPaymentStepState::askAndClose() {
    const QPointer<CollectPaymentStepState> self(this);
    const QString amount = leftAmount();
    auto asking = _screens.shortReason ? _screens.shortReason(amount) : askShortReason(_view.data(), amount);
    std::optional<QString> reason = co_await std::move(asking);
    // An empty reason still closes the bill; only a missing one, the answer of "Back", stops here.
    if (!reason || !self || !_shown || !_bill)
        co_return;
    auto action = [api = _source.api, tenant = _source.tenant, bill = _bill->id, why = *reason] {
        return collectClose(api, tenant, bill, why);
    };
    auto running = guarded(std::move(action));
    co_await std::move(running);
}

QCoro::Task<void> CollectPaymentStepState::showPageThenRefresh() {
    if (!_screens.fullPage)
        co_return;
    const QPointer<CollectPaymentStepState> self(this);
    // Copied before the wait, so the refresh asks for the same bill whose page was shown.
    const QString billId = _bill->id;
    auto showing = _screens.fullPage(*_bill);
    co_await std::move(showing);
    if (!self || !_shown)
        co_return;
    auto action = [api = _source.api, tenant = _source.tenant, billId] {
        return collectRefresh(api, tenant, billId);
    };
    auto running = guarded(std::move(action));
    co_await std::move(running);
}

} // namespace brenvik

#include "moc_collect_payment_step.cpp"
