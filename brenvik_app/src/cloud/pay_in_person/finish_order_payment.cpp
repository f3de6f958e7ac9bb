/*
 * Asks whether an in-person order is paid before its status moves on, and answers true when the
 * move may proceed. finishOrderPayment first tests the order record and shows the dialog only if
 * money is left; the dialog's state then works through two functions, one loading the bill and one
 * recording a payment. Both coroutines mark the state busy, wait, drop the result if the state is
 * deleted or dismissed, and otherwise update it or close. Closing goes through one method that
 * accepts a single answer, so later calls have no effect.
 */
#include "brenvik_app/src/cloud/pay_in_person/finish_order_payment.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/pay_in_person/order_bill_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include <memory>
#include <utility>

namespace brenvik {

namespace {

namespace fields = platform::fields;

} // namespace

// The exception's type can only be tested by throwing it again, so the pointer must not be null;
// callers check that first. Other failures, such as a lost connection or status 500, give false
// because the payment may have been recorded.
bool paymentRecordedNothing(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        return error.status() == 403 || error.status() == 404;
    } catch (...) {
        return false;
    }
}

FinishOrderPaymentDialogState::FinishOrderPaymentDialogState(FinishOrderPaymentOps ops, QString wording,
                                                             QObject* parent)
    : platform::Notifier(parent)
    , _ops(std::move(ops))
    , _wording(std::move(wording)) {}

// A pending payment blocks only the other kind: after a failed card payment cash is off while card
// stays on as the retry. With nothing pending both are on.
bool FinishOrderPaymentDialogState::canCash() const {
    return !_busy && !(_pending && _pending->kind == u"card_elsewhere");
}

bool FinishOrderPaymentDialogState::canCard() const {
    return !_busy && !(_pending && _pending->kind == u"cash");
}

QVariantMap FinishOrderPaymentDialogState::words() const {
    // Before the bill has loaded the amount is an empty text, so the cash and card labels can
    // already be read.
    const QString left = _bill ? orderBillAmount(_bill->leftPence, _bill->currency, _wording) : QString();
    const QVariantMap values{{QStringLiteral("left"), left}};
    return QVariantMap{
        {QStringLiteral("title"), orderBillWord(QStringLiteral("orderBillFinishTitle"), _wording)},
        {QStringLiteral("cash"), orderBillText(QStringLiteral("orderBillFinishCash"), _wording, values)},
        {QStringLiteral("card"), orderBillText(QStringLiteral("orderBillFinishCard"), _wording, values)},
        {QStringLiteral("unpaid"), orderBillWord(QStringLiteral("orderBillFinishUnpaid"), _wording)},
        {QStringLiteral("retryFirst"), orderBillWord(QStringLiteral("orderBillRetryFirst"), _wording)},
        {QStringLiteral("retry"), orderBillWord(QStringLiteral("orderBillRetry"), _wording)},
        {QStringLiteral("cancel"), orderBillWord(QStringLiteral("orderBillCancel"), _wording)},
    };
}

// Does nothing during a running request or once the dialog is answered or dismissed, so an opening
// load and a quick "Retry" do not overlap.
void FinishOrderPaymentDialogState::load() {
    if (_busy || _answer || _gone)
        return;
    platform::startGuarded(this, loadBill());
}

void FinishOrderPaymentDialogState::payCash() {
    if (!canCash() || !_bill || _answer || _gone)
        return;
    platform::startGuarded(this, pay(QStringLiteral("cash")));
}

void FinishOrderPaymentDialogState::payCard() {
    if (!canCard() || !_bill || _answer || _gone)
        return;
    platform::startGuarded(this, pay(QStringLiteral("card_elsewhere")));
}

// Refused while a payment is pending, since that payment may have reached the bill. cancel() stays
// possible then, because it leaves the order's status alone.
void FinishOrderPaymentDialogState::notPaid() {
    if (canNotPaid())
        close(true);
}

void FinishOrderPaymentDialogState::cancel() {
    if (canCancel())
        close(false);
}

// Only sets the flag. A request already sent still runs to its end, but its result is ignored and
// finished is no longer emitted.
void FinishOrderPaymentDialogState::dismiss() {
    _gone = true;
}

void FinishOrderPaymentDialogState::close(bool answer) {
    if (_answer || _gone)
        return;
    _answer = answer;
    // Listeners are told first, so answered and answerValue are already right when finished
    // arrives.
    notifyListeners();
    emit finished(answer);
}

// Sets the text only; the calling coroutine notifies once the rest of the state is settled.
void FinishOrderPaymentDialogState::fail(std::exception_ptr failure) {
    _error = apiErrorText(failure);
}

QCoro::Task<void> FinishOrderPaymentDialogState::loadBill() {
    const QPointer<FinishOrderPaymentDialogState> self(this);
    _busy = true;
    _error.clear();
    notifyListeners();
    std::optional<Bill> answer;
    std::exception_ptr failure;
    try {
        auto loading = _ops.load();
        answer = co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || _gone)
        co_return;
    _busy = false;
    if (failure) {
        // A failed load leaves _bill empty, and with busy cleared that makes retryShown true.
        fail(failure);
    } else if (answer->leftPence > 0) {
        _bill = std::move(answer);
    } else {
        // Nothing left means there is nothing to ask. The coroutine returns straight after
        // closing, so it touches no member after finished has been emitted.
        close(true);
        co_return;
    }
    notifyListeners();
}

QCoro::Task<void> FinishOrderPaymentDialogState::pay(QString kind) {
    const QPointer<FinishOrderPaymentDialogState> self(this);
    _busy = true;
    _error.clear();
    // The kind passed in counts only for a new payment. With one pending, its stored kind, amount
    // and id are sent again; canCash and canCard have already made sure that the kinds match.
    if (!_pending)
        _pending = PendingBillPayment{_bill->leftPence, newPaymentRequest(), kind};
    const PendingBillPayment sending = *_pending;
    notifyListeners();
    std::optional<Bill> answer;
    std::exception_ptr failure;
    try {
        auto paying = _ops.pay(*_bill, sending.kind, sending.amount, sending.request);
        answer = co_await std::move(paying);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || _gone)
        co_return;
    _busy = false;
    if (failure) {
        // After 403 or 404 the next try gets a new id and the current amount, and the other kind
        // is available again.
        if (paymentRecordedNothing(failure))
            _pending.reset();
        fail(failure);
    } else {
        _pending.reset();
        if (answer->leftPence <= 0) {
            close(true);
            co_return;
        }
        // A bill with money still left keeps the dialog open for a further payment: 3000 due and
        // 1000 recorded leaves 2000, and the labels change to that.
        _bill = std::move(answer);
    }
    notifyListeners();
}

QCoro::Task<bool> showFinishOrderPayment(QQuickItem* context, FinishOrderPaymentOps ops) {
    auto* state = new FinishOrderPaymentDialogState(std::move(ops), wordingAt(context));
    const QPointer<FinishOrderPaymentDialogState> guard(state);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), wordingAt(context)}};
    // The dialog owns the state: it goes when the dialog is deleted after closing.
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/PayInPerson/FinishOrderPaymentDialog.qml")),
        std::move(properties), state);
    const QVariant value = co_await std::move(showing);
    // Only a real boolean true counts as yes. A dialog closed without a value gives an invalid
    // QVariant, and the type test also keeps a number or text from being converted to true.
    co_return value.typeId() == QMetaType::Bool&& value.toBool();
}

// Needs a payment check when the status really changes, the order is paid in person, the new
// status is a finished one and money is left. With status "ready", finished statuses ["done"] and
// 1200 pence left, a move to "done" gives true and a move to "packed" gives false.
bool orderNeedsFinishPayment(const Json& order, const QString& status) {
    if (fields::textForm(fields::member(order, "status")) == status)
        return false;
    // Compared with JSON true itself, so a missing value, 1 or the text "true" does not count.
    if (fields::member(order, "pay_in_person") != Json(true))
        return false;
    const Json& finished = fields::member(order, "finished_statuses");
    bool finishes = false;
    // Without a list no status counts as finished, and the order moves on unasked.
    if (finished.is_array()) {
        for (const Json& listed : finished)
            finishes = finishes || fields::textForm(listed) == status;
    }
    const Json& left = fields::member(order, "in_person_left_pence");
    // Read as a double so that whole and fractional numbers both work; a missing or non-number
    // amount counts as nothing left.
    return finishes && left.is_number() && left.get<double>() > 0;
}

namespace {

// Parameters are values and a plain pointer, so the coroutine depends on no caller's local
// variable while it waits.
QCoro::Task<Bill> finishPaymentLoad(ControlApi* api, QString tenant, std::optional<qint64> app,
                                    qint64 order) {
    BillRequest request;
    request.app = app;
    request.runtimeOrder = order;
    auto creating = InPersonApi::createBill(*api, std::move(tenant), std::move(request));
    Bill bill = co_await std::move(creating);
    co_return bill;
}

} // namespace

FinishOrderPaymentOps orderFinishPaymentOps(ControlApi& api, QString tenant, std::optional<qint64> app,
                                            qint64 order) {
    // Both functions keep only this address, so the api object must outlive the dialog that uses
    // them. The tenant is copied into each.
    ControlApi* client = &api;
    FinishOrderPaymentOps ops;
    ops.load = [client, tenant, app, order] { return finishPaymentLoad(client, tenant, app, order); };
    ops.pay = [client, tenant](Bill bill, QString kind, qint64 pence, QString request) {
        return PayInPersonBills::byKind(*client, tenant, bill.id, std::move(kind), pence, std::move(request));
    };
    return ops;
}

QCoro::Task<bool> finishOrderPayment(QQuickItem* context, ControlApi& api, QString tenant,
                                     std::optional<qint64> app, Json order, QString status) {
    if (!orderNeedsFinishPayment(order, status))
        co_return true;
    const Json& id = fields::member(order, "id");
    // The record may hold the id as a number or as text: 42 and "42" both give 42.
    const qint64 runtimeOrder =
        id.is_number() ? fields::truncatedInteger(id) : fields::textForm(id).toLongLong();
    auto showing =
        showFinishOrderPayment(context, orderFinishPaymentOps(api, std::move(tenant), app, runtimeOrder));
    const bool answer = co_await std::move(showing);
    co_return answer;
}

} // namespace brenvik

#include "moc_finish_order_payment.cpp"
