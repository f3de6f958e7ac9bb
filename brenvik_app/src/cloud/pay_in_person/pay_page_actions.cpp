/*
 * Turns each press on the pay page into one action at a time against the service and shows the
 * bill that comes back. A public verb checks the bill, the amount and the pending request, then
 * hands a send coroutine through startAction to run, which holds the busy mark, catches a failure
 * and notifies listeners. A payment, refund or amount change is stored before it goes out and
 * dropped once it is settled, so a repeated press reuses its request id. After a wait the send
 * coroutines test a QPointer and shown(), because the object may be deleted or disposed meanwhile.
 */
#include "brenvik_app/src/cloud/pay_in_person/pay_page_actions.h"

#include "brenvik_app/l10n/message_catalogue.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/pay_in_person/card_readers.h"
#include "brenvik_app/src/cloud/pay_in_person/ios_tap_to_pay.h"
#include "brenvik_app/src/cloud/pay_in_person/native_tap_to_pay.h"
#include "brenvik_app/src/cloud/pay_in_person/pay_page_words.h"
#include "brenvik_app/src/cloud/pay_in_person/payment_amount.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_environment/api_exception.h"
#include "platform/core/user_error.h"

#include <QPointer>
#include <QVariantMap>

#include <exception>
#include <utility>

namespace brenvik {

namespace {

// Fills the place of a card reader's id, both in a pending payment and in the request. payPhone
// recognises its own pending payment by it.
const QString kPayActionPhoneReader = QStringLiteral("android_tap_to_pay");

// A name the catalogue does not hold comes back as it is, so the message shows the key instead of
// being empty.
QString payActionWord(const QString& wording, const char* name) {
    const QString key = QLatin1String(name);
    const FixedText* text = MessageCatalogue::instance().word(key);
    if (!text)
        return key;
    return inWording(wording, text->persian, text->english);
}

// The sentence of a failure as the page shows it: the service's message, else the failure's own text.
QString payActionFailureText(const std::exception_ptr& failure) {
    // The failure is rethrown to learn its type. A catch takes the first clause that fits, so the
    // types with their own message() stand before std::exception.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        return error.message();
    } catch (const platform::UserError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return apiErrorText(failure);
    }
}

// A refused amount or tip was never taken: the next press is a new payment.
bool payActionRefusedPayment(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        // Decided by the code, not the status. For other failures run leaves the pending payment,
        // to go out again under its first request id.
        return error.code() == u"invalid_amount" || error.code() == u"invalid_tip";
    } catch (...) {
        return false;
    }
}

// An amount change had no effect only when the service refused it outright; no answer (0), a conflict
// (409) or a failure on the service's side (5xx) may have applied it, so it goes out again unchanged.
bool payActionChangeRefused(const ApiException& error) {
    const int status = error.status();
    return status >= 400 && status < 500 && status != 409;
}

// A free coroutine that uses nothing of PayPageActions, so it can finish after that object is
// deleted. Nobody waits for the task, so an error ends here.
QCoro::Task<void> payActionCancelTapToPay(ChannelTapToPay* tapToPay) {
    try {
        co_await tapToPay->cancel();
    } catch (...) {
        // The page is gone; the native side ends the payment by itself.
    }
}

} // namespace

PayPageActions::PayPageActions(ControlApi& api, QString tenant, PayPageHost& host, ChannelTapToPay* tapToPay,
                               QString wording, QObject* parent)
    : platform::Notifier(parent)
    , _api(api)
    , _tenant(std::move(tenant))
    , _host(host)
    , _tapToPay(tapToPay)
    , _wording(std::move(wording)) {}

PayPageActions::~PayPageActions() = default;

void PayPageActions::setTip(qint64 pence) {
    // A negative tip becomes 0, so setting -50 when the tip is already 0 notifies nobody.
    const qint64 tip = std::max<qint64>(0, pence);
    if (tip == _tip)
        return;
    _tip = tip;
    notifyListeners();
}

void PayPageActions::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    notifyListeners();
}

QString PayPageActions::moneyText(qint64 pence) const {
    const Bill* bill = _host.currentBill();
    return pay_page_words::amount(_wording, pence, bill ? bill->currency : QStringLiteral("gbp"));
}

void PayPageActions::showMessage(const QString& text) {
    _error = text;
    notifyListeners();
}

void PayPageActions::refuse(const char* name) {
    showMessage(payActionWord(_wording, name));
}

std::optional<qint64> PayPageActions::checkedAmount(const QString& typed) {
    const Bill* bill = _host.currentBill();
    if (!bill)
        return std::nullopt;
    const std::optional<qint64> pence = PaymentAmount::parsePence(typed);
    // Both ends count: with 2500 left, 1 and 2500 pass, while 0, 2501 and text that does not parse
    // get the message. With nothing left, no amount passes.
    if (pence && *pence >= 1 && *pence <= bill->leftPence)
        return pence;
    QString text = payActionWord(_wording, "payActTypeUpTo");
    text.replace(QStringLiteral("{amount}"), moneyText(bill->leftPence));
    showMessage(text);
    return std::nullopt;
}

// Callers work out `passes` as "a payment is pending and it is mine", which is also false when
// none is pending. That is why the case of no pending payment is let through first.
bool PayPageActions::paymentGuardPasses(bool passes, const char* refusal) {
    if (!_pendingPayment || passes)
        return true;
    refuse(refusal);
    return false;
}

// Readers not loaded yet and readers all offline both give an empty list, so payCard answers both
// with the same message. The list is built anew on each call, which is how payCardAt notices a
// reader that went offline while the dialog was open.
QVariantList PayPageActions::onlineReaderChoices() const {
    QVariantList choices;
    if (const CardReaders* readers = _host.cardReaders()) {
        for (const CardReader& reader : readers->readers) {
            if (!reader.online)
                continue;
            choices.append(QVariantMap{{QStringLiteral("id"), reader.id},
                                       {QStringLiteral("label"), reader.label},
                                       {QStringLiteral("key"), QStringLiteral("pick-reader-") + reader.id}});
        }
    }
    return choices;
}

PayPageActions::Next PayPageActions::payCard(const QString& typed) {
    if (_busy || !shown())
        return Next::Nothing;
    const std::optional<qint64> pence = checkedAmount(typed);
    if (!pence ||
        !paymentGuardPasses(_pendingPayment && _pendingPayment->kind == u"card", "payActRetryCashFirst"))
        return Next::Nothing;
    if (_pendingPayment) {
        // Again as it was first sent: its own amount, tip, reader and request, whatever is typed now.
        startAction([this, payment = *_pendingPayment] { return sendCard(payment); });
        return Next::Nothing;
    }
    // No online reader is a refusal, one is used without asking, two or more are stored for the
    // dialog. No payment is stored before the choice, so closing the dialog leaves nothing to
    // retry.
    const QVariantList choices = onlineReaderChoices();
    if (choices.isEmpty()) {
        refuse("payActNoReader");
        return Next::Nothing;
    }
    if (choices.size() > 1) {
        _readerChoices = choices;
        notifyListeners();
        return Next::PickReader;
    }
    startCard(*pence, choices.first().toMap().value(QStringLiteral("id")).toString());
    return Next::Nothing;
}

void PayPageActions::payCardAt(const QString& typed, const QString& readerId) {
    if (_busy || !shown())
        return;
    if (!_readerChoices.isEmpty()) {
        _readerChoices.clear();
        notifyListeners();
    }
    const std::optional<qint64> pence = checkedAmount(typed);
    if (!pence ||
        !paymentGuardPasses(_pendingPayment && _pendingPayment->kind == u"card", "payActRetryCashFirst"))
        return;
    if (_pendingPayment) {
        startAction([this, payment = *_pendingPayment] { return sendCard(payment); });
        return;
    }
    // Only a reader that is still online when the choice comes back.
    for (const QVariant& choice : onlineReaderChoices()) {
        if (choice.toMap().value(QStringLiteral("id")).toString() == readerId) {
            startCard(*pence, readerId);
            return;
        }
    }
}

void PayPageActions::startCard(qint64 pence, const QString& readerId) {
    // Stored before sending, so that a lost answer leaves the request id to retry with. run
    // notifies as it starts, which also announces the new pending payment. The lambda holds a
    // copy, unaffected if _pendingPayment is reset meanwhile.
    _pendingPayment = PendingPayment{pence, newPaymentRequest(), QStringLiteral("card"), readerId, _tip};
    startAction([this, payment = *_pendingPayment] { return sendCard(payment); });
}

void PayPageActions::payPhone(const QString& typed) {
    if (_busy || !shown() || !_tapToPay)
        return;
    const std::optional<qint64> pence = checkedAmount(typed);
    // The reader is compared, not the kind, because a payment at a separate card reader is of kind
    // "card" too and must not go out again as a phone payment.
    if (!pence || !paymentGuardPasses(_pendingPayment && _pendingPayment->reader == kPayActionPhoneReader,
                                      "payActRetryPrevious"))
        return;
    if (!_pendingPayment)
        _pendingPayment =
            PendingPayment{*pence, newPaymentRequest(), QStringLiteral("card"), kPayActionPhoneReader, _tip};
    startAction([this, payment = *_pendingPayment] { return sendPhone(payment); });
}

void PayPageActions::payCash(const QString& typed) {
    if (_busy || !shown())
        return;
    const std::optional<qint64> pence = checkedAmount(typed);
    if (!pence ||
        !paymentGuardPasses(_pendingPayment && _pendingPayment->kind == u"cash", "payActRetryCardFirst"))
        return;
    // A pending cash payment wins over the typed amount: with 1200 pending and 900 typed, 1200
    // goes out again under its old id. A new one carries tip 0, whatever tip is chosen.
    if (!_pendingPayment)
        _pendingPayment =
            PendingPayment{*pence, newPaymentRequest(), QStringLiteral("cash"), std::nullopt, 0};
    startAction([this, payment = *_pendingPayment] { return sendWithoutReader(payment); });
}

PayPageActions::Next PayPageActions::payElsewhere(const QString& typed) {
    if (_busy || !shown())
        return Next::Nothing;
    const std::optional<qint64> pence = checkedAmount(typed);
    if (!pence || !paymentGuardPasses(_pendingPayment && _pendingPayment->kind == u"card_elsewhere",
                                      "payActRetryPreviousRecorded"))
        return Next::Nothing;
    if (_pendingPayment) {
        // Confirmed the first time: not asked again.
        startAction([this, payment = *_pendingPayment] { return sendWithoutReader(payment); });
        return Next::Nothing;
    }
    return Next::ConfirmCardElsewhere;
}

void PayPageActions::payElsewhereConfirmed(const QString& typed) {
    if (_busy || !shown())
        return;
    // Checked again because the bill can change while the dialog is open: 2000 typed against 2000
    // left is refused here if 1500 is left by now.
    const std::optional<qint64> pence = checkedAmount(typed);
    if (!pence || !paymentGuardPasses(_pendingPayment && _pendingPayment->kind == u"card_elsewhere",
                                      "payActRetryPreviousRecorded"))
        return;
    if (!_pendingPayment)
        _pendingPayment =
            PendingPayment{*pence, newPaymentRequest(), QStringLiteral("card_elsewhere"), std::nullopt, 0};
    startAction([this, payment = *_pendingPayment] { return sendWithoutReader(payment); });
}

void PayPageActions::payLink(const QString& to) {
    if (_busy || !shown() || to.isEmpty() || !_host.currentBill())
        return;
    // A fresh id on every send: a link only asks, so nothing is kept to resend.
    startAction([this, to] { return sendLink(newPaymentRequest(), to); });
}

void PayPageActions::closeShort(const QString& reason) {
    if (_busy || !shown() || !_host.currentBill())
        return;
    startAction([this, reason] { return sendClose(reason); });
}

PayPageActions::Next PayPageActions::refund(const QString& partId) {
    if (_busy || !shown() || !_host.currentBill())
        return Next::Nothing;
    if (_pendingRefund) {
        // One refund waits at a time. Another part is refused, while the same part sends the
        // stored amount and id without asking again.
        if (_pendingRefund->part != partId) {
            refuse("payActRetryRefund");
            return Next::Nothing;
        }
        startAction([this, pending = *_pendingRefund] { return sendRefund(pending); });
        return Next::Nothing;
    }
    return Next::AskRefundAmount;
}

void PayPageActions::refundAmount(const QString& partId, qint64 pence) {
    if (_busy || !shown() || !_host.currentBill())
        return;
    // With 500 pending for a part, an answer of 700 for that part sends 500 again.
    if (_pendingRefund) {
        // The pending refund goes first and unchanged; this answer came from a dialog opened before it.
        (void)refund(partId);
        return;
    }
    if (pence < 1)
        return;
    _pendingRefund = PendingRefund{pence, newPaymentRequest(), partId};
    startAction([this, pending = *_pendingRefund] { return sendRefund(pending); });
}

PayPageActions::Next PayPageActions::changeAmount() {
    if (_busy || !shown() || !_host.currentBill() || _pendingPayment)
        return Next::Nothing;
    if (_pendingAmountChange) {
        startAction([this, change = *_pendingAmountChange] { return sendAmountChange(change); });
        return Next::Nothing;
    }
    return Next::AskNewAmount;
}

void PayPageActions::changeAmountTo(qint64 pence, const QString& note) {
    if (_busy || !shown() || !_host.currentBill() || _pendingPayment)
        return;
    // When a change is pending, the new pence and note are ignored and the stored ones go out
    // again.
    if (!_pendingAmountChange) {
        if (pence < 1)
            return;
        _pendingAmountChange = PendingAmountChange{
            pence, newPaymentRequest(), note.isEmpty() ? std::nullopt : std::optional<QString>(note)};
    }
    startAction([this, change = *_pendingAmountChange] { return sendAmountChange(change); });
}

// A QCoro task starts running at the call, so the busy mark is set within the press itself and not
// at a later turn of the event loop.
void PayPageActions::startAction(std::function<QCoro::Task<void>()> action) {
    // The task runs on by itself; run keeps the action alive until it ends.
    QCoro::Task<void> running = run(std::move(action));
    (void)running;
}

QCoro::Task<void> PayPageActions::run(std::function<QCoro::Task<void>()> action) {
    // Tested here as well because the page calls run directly for its load and polls. A poll that
    // meets a running action is dropped, not queued.
    if (_busy || !shown())
        co_return;
    // Turns null if the object is deleted while the action waits; after that no member may be
    // touched.
    QPointer<PayPageActions> self(this);
    _busy = true;
    _error.reset();
    notifyListeners();
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (payActionRefusedPayment(failure))
            _pendingPayment.reset();
        if (shown())
            _error = payActionFailureText(failure);
    }
    if (shown()) {
        _busy = false;
        notifyListeners();
    }
}

QCoro::Task<void> PayPageActions::sendCard(PendingPayment payment) {
    // The pointer is used to start the request and not after the wait, as the host may have
    // replaced its bill by then.
    const Bill* bill = _host.currentBill();
    if (!bill || !payment.reader)
        co_return;
    QPointer<PayPageActions> self(this);
    QCoro::Task<Bill> sending = InPersonApi::payCard(_api, _tenant, bill->id, payment.amount, *payment.reader,
                                                     payment.request, payment.tip);
    const Bill answer = co_await std::move(sending);
    if (!self)
        co_return;
    if (shown())
        _host.showBill(answer);
    // An exception leaves the function before this line, so without an answer the payment stays
    // pending and the tip stays chosen.
    forgetPayment(payment);
    if (shown())
        _tip = 0;
}

QCoro::Task<void> PayPageActions::sendPhone(PendingPayment payment) {
    const Bill* bill = _host.currentBill();
    if (!bill || !_tapToPay)
        co_return;
    // Copied because the bill may be replaced while the requirements are asked for, and the id is
    // needed after that.
    const QString billId = bill->id;
    QPointer<PayPageActions> self(this);
    QCoro::Task<std::optional<QString>> asking = _tapToPay->requirements();
    const std::optional<QString> missing = co_await std::move(asking);
    if (!self)
        co_return;
    if (missing) {
        forgetPayment(payment);
        throw ApiException(409, QStringLiteral("device_requirements"), *missing);
    }
    if (!shown())
        co_return;
    QCoro::Task<Bill> sending = InPersonApi::payCard(_api, _tenant, billId, payment.amount,
                                                     kPayActionPhoneReader, payment.request, payment.tip);
    const Bill answer = co_await std::move(sending);
    if (!self)
        co_return;
    // Dropped before the card is taken: the service has answered, and tapToPay works on the part
    // in that answer, not on the stored request.
    forgetPayment(payment);
    if (!shown())
        co_return;
    _host.showBill(answer);
    QCoro::Task<void> taking = tapToPay(answer);
    co_await std::move(taking);
}

QCoro::Task<void> PayPageActions::tapToPay(Bill bill) {
    // Without a client secret, or with a reader that is not "waiting", there is no card to take
    // and the flow ends without an error. The bill is passed by value so that its fields outlast
    // the waits below.
    if (!_tapToPay || !bill.clientSecret || !bill.reader || bill.reader->state != u"waiting" || !shown())
        co_return;
    QPointer<PayPageActions> self(this);
    _tapToPayRunning = true;
    _host.stopPolling();
    notifyListeners();

    // Only the iPhone reports progress; nothing here depends on it, so its errors are ignored.
    std::unique_ptr<TapToPayProgress> listening = _tapToPay->progress();
    std::exception_ptr failure;
    try {
        QCoro::Task<ConnectionToken> fetching =
            InPersonApi::connectionToken(_api, _tenant, bill.id, QStringLiteral("android"));
        const ConnectionToken connection = co_await std::move(fetching);
        if (!self)
            co_return;
        // dispose has already sent the cancel by now; stopping here keeps pay from starting after
        // it.
        if (!shown()) {
            _tapToPayRunning = false;
            co_return;
        }
        QCoro::Task<void> paying =
            _tapToPay->pay(*bill.clientSecret, connection,
                           connectionTokenRefresh(_api, _tenant, bill.id, QStringLiteral("android")));
        co_await std::move(paying);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    listening.reset();
    // Must be false before showBill below, since the host asks for it when deciding whether to
    // poll. Left true, it would hold polling off.
    _tapToPayRunning = false;
    notifyListeners();
    // The service is asked how the part stands even when taking the card failed, so the bill shown
    // is the service's view and not drawn from the phone's result. The failure is rethrown
    // afterwards for run to show.
    if (shown() && bill.part) {
        try {
            QCoro::Task<Bill> asking =
                InPersonApi::partAction(_api, _tenant, bill.id, *bill.part, std::nullopt);
            const Bill answer = co_await std::move(asking);
            if (!self)
                co_return;
            if (shown()) {
                _host.showBill(answer);
                _tip = 0;
            }
        } catch (...) {
            // The first failure is the one to show; without one, this one is.
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> PayPageActions::sendWithoutReader(PendingPayment payment) {
    const Bill* bill = _host.currentBill();
    if (!bill)
        co_return;
    QPointer<PayPageActions> self(this);
    // The kind selects the request, so cash and card on another machine share this path. No tip is
    // passed, and the chosen one stays for the next card payment.
    QCoro::Task<Bill> sending =
        PayInPersonBills::byKind(_api, _tenant, bill->id, payment.kind, payment.amount, payment.request);
    const Bill answer = co_await std::move(sending);
    if (!self)
        co_return;
    if (shown())
        _host.showBill(answer);
    forgetPayment(payment);
}

QCoro::Task<void> PayPageActions::sendLink(QString request, QString to) {
    const Bill* bill = _host.currentBill();
    if (!bill)
        co_return;
    QPointer<PayPageActions> self(this);
    QCoro::Task<LinkSent> sending = InPersonApi::sendLink(_api, _tenant, bill->id, request, to);
    const LinkSent sent = co_await std::move(sending);
    if (!self || !shown())
        co_return;
    _linkTo = sent.linkTo;
    _host.showBill(sent.bill);
}

QCoro::Task<void> PayPageActions::sendClose(QString reason) {
    const Bill* bill = _host.currentBill();
    if (!bill)
        co_return;
    QPointer<PayPageActions> self(this);
    QCoro::Task<Bill> sending = InPersonApi::closeBill(_api, _tenant, bill->id, reason);
    const Bill answer = co_await std::move(sending);
    if (self && shown())
        _host.showBill(answer);
}

QCoro::Task<void> PayPageActions::sendRefund(PendingRefund refund) {
    const Bill* bill = _host.currentBill();
    if (!bill)
        co_return;
    QPointer<PayPageActions> self(this);
    QCoro::Task<Bill> sending =
        InPersonApi::refundPart(_api, _tenant, bill->id, refund.part, refund.amount, refund.request);
    // Any failure keeps the refund for the same part's button.
    const Bill answer = co_await std::move(sending);
    if (!self)
        co_return;
    if (shown())
        _host.showBill(answer);
    if (_pendingRefund == refund)
        _pendingRefund.reset();
}

QCoro::Task<void> PayPageActions::sendAmountChange(PendingAmountChange change) {
    const Bill* bill = _host.currentBill();
    if (!bill)
        co_return;
    QPointer<PayPageActions> self(this);
    std::optional<Bill> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<Bill> sending =
            InPersonApi::changeAmount(_api, _tenant, bill->id, change.amount, change.note, change.request);
        answer = co_await std::move(sending);
    } catch (const ApiException& error) {
        failure = std::current_exception();
        // self is tested first because the pending change is a member. After a refusal the next
        // press asks for a new amount; otherwise the stored change waits for its retry.
        if (self && payActionChangeRefused(error) && _pendingAmountChange == change)
            _pendingAmountChange.reset();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        std::rethrow_exception(failure);
    if (shown())
        _host.showBill(*answer);
    if (_pendingAmountChange == change)
        _pendingAmountChange.reset();
}

void PayPageActions::forgetPayment(const PendingPayment& payment) {
    // Compares every field, request id included, so an answer clears the payment it belongs to and
    // not a newer one. With nothing pending the comparison is false.
    if (_pendingPayment == payment)
        _pendingPayment.reset();
}

void PayPageActions::dispose() {
    if (_disposed)
        return;
    // Set before the cancel, so whatever resumes because of it already finds shown() false.
    _disposed = true;
    if (_tapToPayRunning && _tapToPay) {
        QCoro::Task<void> cancelling = payActionCancelTapToPay(_tapToPay);
        (void)cancelling;
    }
    _readerChoices.clear();
    platform::Notifier::dispose();
}

} // namespace brenvik

#include "moc_pay_page_actions.cpp"
