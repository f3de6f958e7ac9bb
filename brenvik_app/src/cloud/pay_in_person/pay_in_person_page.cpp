/*
 * Runs the pay-in-person screen of one bill: it loads the bill, keeps asking about a waiting card
 * payment, and turns button presses into calls on PayPageActions. Whatever changes ends in
 * rebuild(), which makes the whole view map afresh from the bill, the typed amount, the readers
 * and the state of the actions. New bills enter through _setBill, which also decides whether to
 * poll. Questions that need a dialog run as coroutines that check, after the wait, that the page
 * still exists and is shown before they act.
 */
#include "brenvik_app/src/cloud/pay_in_person/pay_in_person_page.h"

#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/pay_in_person/bill_confirms.h"
#include "brenvik_app/src/cloud/pay_in_person/change_bill_amount_dialog.h"
#include "brenvik_app/src/cloud/pay_in_person/native_tap_to_pay.h"
#include "brenvik_app/src/cloud/pay_in_person/pay_link_dialog.h"
#include "brenvik_app/src/cloud/pay_in_person/pay_page_words.h"
#include "brenvik_app/src/cloud/pay_in_person/payment_amount.h"
#include "brenvik_app/src/cloud/pay_in_person/refund_amount_dialog.h"
#include "brenvik_app/src/cloud/pay_in_person/tip_amount_dialog.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QQuickItem>
#include <QVariantList>

#include <utility>

namespace brenvik {

namespace {

// True for a payment taken on a phone itself, Android or iOS, as opposed to a separate reader or
// an online link. An absent reader or tender gives false.
bool payPageTapToPayTender(const std::optional<ReaderStatus>& reader) {
    return reader && reader->tender &&
           (*reader->tender == u"android_tap_to_pay" || *reader->tender == u"ios_tap_to_pay");
}

QVariantMap payPageTipChip(const char* key, QString label, qint64 value, qint64 tip) {
    return {{QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("label"), std::move(label)},
            {QStringLiteral("value"), value},
            // Two chips may show chosen at once when their values agree.
            {QStringLiteral("chosen"), value == tip}};
}

} // namespace

PayInPersonPage::PayInPersonPage(ControlApi& api, Options options, QObject* parent)
    : platform::Notifier(parent)
    , _api(api)
    , _options(std::move(options))
    , _wording(_options.wording) {
    // Timers handed in through the options stay owned by the caller. Otherwise the page makes its
    // own on the system clock, and _timers points at whichever is in use.
    if (_options.timers) {
        _timers = _options.timers;
    } else {
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
        _timers = _ownTimers.get();
    }
    _actions =
        std::make_unique<PayPageActions>(_api, _options.tenant, *this, _options.androidTapToPay, _wording);
    connect(_actions.get(), &platform::Notifier::changed, this, [this] {
        // Whatever ended (a failed poll among them), a part that still waits is asked for again; a Tap to
        // Pay payment on this phone asks for the bill itself when it ends.
        if (_actions->tapToPayRunning() && _pollTimer) {
            _timers->cancel(*_pollTimer);
            _pollTimer.reset();
        } else if (!_actions->busy() && !polling()) {
            // A run that brought no new bill leaves no timer behind, so the next poll is set here.
            // When _setBill has already started one, polling() is true and this branch is skipped,
            // so the countdown does not start over.
            decidePoll();
        }
        rebuild();
    });
    rebuild();
}

PayInPersonPage::~PayInPersonPage() {
    // The timer's callback holds a plain pointer to this page, so it must not fire after the
    // destructor.
    if (_pollTimer)
        _timers->cancel(*_pollTimer);
    // The actions go first, while the bill they may still tell about is here; they tell nothing after.
    disconnect(_actions.get(), nullptr, this, nullptr);
    _actions.reset();
}

void PayInPersonPage::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // The actions and the list of parts keep texts in their own wording, so both are told before
    // the rebuild. Before the first bill there are no parts to show again.
    _actions->setWording(wording);
    if (_bill)
        _parts.show(_bill->parts, _wording, _bill->currency, _options.showRefunds);
    rebuild();
}

void PayInPersonPage::setAmount(const QString& typed) {
    const QString allowed = PaymentAmount::allowedOnly(typed);
    // A refused character is taken out of the field again, so the view hears of it even when nothing changed.
    const bool refused = allowed != typed;
    if (allowed == _amount && !refused)
        return;
    _amount = allowed;
    rebuild();
}

// A timer id alone is not enough: the timer it names must still be active.
bool PayInPersonPage::polling() const {
    return _pollTimer && _timers->isActive(*_pollTimer);
}

// Text that cannot be read as an amount counts as 0. This figure is for labels, the tip share and
// the question before a payment elsewhere; the payment calls pass the typed text itself.
qint64 PayInPersonPage::typedPence() const {
    return PaymentAmount::parsePence(_amount).value_or(0);
}

// Before a bill is loaded there is no currency to take, so pounds sterling stands in.
QString PayInPersonPage::_money(qint64 pence) const {
    return pay_page_words::amount(_wording, pence, _bill ? _bill->currency : QStringLiteral("gbp"));
}

// Only the first call starts a load, so a view may call this again without harm. A failed load is
// repeated through retryLoad.
void PayInPersonPage::open() {
    if (_loadStarted)
        return;
    _load();
}

// Works only while no bill has arrived, since a loaded bill is refreshed by the polls and the
// actions instead.
void PayInPersonPage::retryLoad() {
    if (_bill || _actions->busy() || !shown())
        return;
    _load();
}

void PayInPersonPage::_load() {
    _loadStarted = true;
    platform::startGuarded(this, loadNow());
}

// The load goes through the actions' run like any other request, so the busy and error state that
// buildView reads covers it as well.
QCoro::Task<void> PayInPersonPage::loadNow() {
    const QPointer<PayInPersonPage> self(this);
    // Named, not a temporary of the awaiting expression: g++ 12 destroys those twice.
    std::function<QCoro::Task<void>()> action = [self]() -> QCoro::Task<void> { return self->loadBill(); };
    QCoro::Task<void> running = _actions->run(std::move(action));
    co_await std::move(running);
    if (self)
        self->rebuild();
}

// Fetches the bill, then the card readers, then the phone's Tap to Pay requirements, and gives up
// quietly if the page has gone or is no longer shown after any of the waits. The three stay in
// locals until all are in, so a failure part way leaves _bill empty and retryLoad still usable.
QCoro::Task<void> PayInPersonPage::loadBill() {
    const QPointer<PayInPersonPage> self(this);
    if (!self || !self->_options.openBill)
        throw platform::UserError(QStringLiteral("There is no bill to open."));
    ControlApi& api = self->_api;
    const QString tenant = self->_options.tenant;
    ChannelTapToPay* android = self->_options.androidTapToPay;
    auto opening = self->_options.openBill();
    Bill bill = co_await std::move(opening);
    if (!self || !self->shown())
        co_return;
    auto asking = fetchCardReaders(api, tenant);
    CardReaders readers = co_await std::move(asking);
    if (!self || !self->shown())
        co_return;
    // The phone is asked only when the service allows Android Tap to Pay and the phone supports
    // it; otherwise the requirements stay empty.
    std::optional<QString> requirements;
    if (readers.androidTapToPay && android && android->supported()) {
        auto checking = android->requirements();
        requirements = co_await std::move(checking);
        if (!self || !self->shown())
            co_return;
    }
    // Readers and requirements are stored before the bill because _setBill rebuilds the view, and
    // the pay section reads them to decide which buttons to offer.
    self->_readers = std::move(readers);
    self->_androidRequirements = std::move(requirements);
    self->_setBill(bill);
}

void PayInPersonPage::_setBill(const Bill& bill) {
    if (!shown())
        return;
    _bill = bill;
    // Each new bill resets the field to what is left: after a part of 500 pence on a bill of 2000
    // it holds 1500 pence in pounds. The field is set directly, not through setAmount, so the view
    // is rebuilt once, when bill, amount and parts agree.
    _amount = PaymentAmount::pounds(bill.leftPence);
    _parts.show(bill.parts, _wording, bill.currency, _options.showRefunds);
    rebuild();
    decidePoll();
}

// Drops any earlier timer before looking at the bill, so at most one poll is waiting however often
// this is called.
void PayInPersonPage::decidePoll() {
    if (_pollTimer) {
        _timers->cancel(*_pollTimer);
        _pollTimer.reset();
    }
    // A running Tap to Pay payment asks for the bill itself when it ends.
    if (!shown() || !_bill || _actions->tapToPayRunning())
        return;
    // Only a waiting reader with a part to ask about is polled. A declined one waits for the
    // person to retry or cancel.
    if (_bill->reader && _bill->reader->state == u"waiting" && _bill->part) {
        // The id is cleared before the request goes out, so polling() is false while it runs and
        // the end of the run can set the next timer. If partAction turns the poll away because the
        // actions are busy, the end of that other run sets it instead.
        _pollTimer = _timers->start(_options.pollEvery, [this] {
            _pollTimer.reset();
            partAction(QString());
        });
    }
}

// An empty action means a plain look at the part, as the poll does, and is sent as no action at
// all. A named one, such as "retry", is sent as it stands.
void PayInPersonPage::partAction(const QString& action) {
    if (!_bill || !_bill->part || _actions->busy() || !shown())
        return;
    std::optional<QString> sent;
    if (!action.isEmpty())
        sent = action;
    platform::startGuarded(this, _partAction(std::move(sent)));
}

QCoro::Task<void> PayInPersonPage::_partAction(std::optional<QString> action) {
    const QPointer<PayInPersonPage> self(this);
    std::function<QCoro::Task<void>()> sending = [self, action]() -> QCoro::Task<void> {
        return self->sendPartAction(action);
    };
    QCoro::Task<void> running = _actions->run(std::move(sending));
    co_await std::move(running);
}

QCoro::Task<void> PayInPersonPage::sendPartAction(std::optional<QString> action) {
    const QPointer<PayInPersonPage> self(this);
    if (!self || !self->_bill || !self->_bill->part)
        co_return;
    // A copy, because _bill may be replaced while the request is under way.
    const Bill bill = *self->_bill;
    auto sending = InPersonApi::partAction(self->_api, self->_options.tenant, bill.id, *bill.part, action);
    const Bill answer = co_await std::move(sending);
    if (!self || !self->shown())
        co_return;
    // The new bill is shown before the phone starts taking the payment. This may set a poll timer,
    // which the handler in the constructor cancels once the actions report that Tap to Pay is
    // running.
    self->_setBill(answer);
    // A retry on a phone tender has to be started again on this phone. For other tenders the
    // waiting bill and its polls are enough.
    if (action == QStringLiteral("retry") && payPageTapToPayTender(answer.reader)) {
        auto taking = self->_actions->tapToPay(answer);
        co_await std::move(taking);
    }
}

// Half of 1001 pence is 500, which leaves 501 for the other payer. The second branch rounds down
// below zero too, where plain division would round towards it: -3 gives -2, not -1.
void PayInPersonPage::half() {
    if (!_bill || _actions->busy() || _actions->paymentPending())
        return;
    // Rounded down to a whole penny.
    const qint64 left = _bill->leftPence;
    const qint64 halfPence = left >= 0 ? left / 2 : -((1 - left) / 2);
    setAmount(PaymentAmount::pounds(halfPence));
}

void PayInPersonPage::all() {
    if (!_bill || _actions->busy() || _actions->paymentPending())
        return;
    setAmount(PaymentAmount::pounds(_bill->leftPence));
}

// The tip is kept by the actions, not by the page, and cannot change while a request runs or a
// payment is pending.
void PayInPersonPage::chooseTip(qint64 pence) {
    if (_actions->busy() || _actions->paymentPending())
        return;
    _actions->setTip(pence);
}

void PayInPersonPage::customTip(QQuickItem* over) {
    if (_actions->busy() || _actions->paymentPending())
        return;
    const QString currency = _bill ? _bill->currency : QStringLiteral("gbp");
    platform::startGuarded(this, askCustomTip(over, currency));
}

// Both pointers are guarded because the page or the item may be destroyed while the dialog is
// open. A tip of 0 is an answer and is set; only a dialog closed without a value leaves the tip as
// it was.
QCoro::Task<void> PayInPersonPage::askCustomTip(QQuickItem* overItem, QString currency) {
    const QPointer<PayInPersonPage> self(this);
    const QPointer<QQuickItem> over(overItem);
    auto asking = TipAmountDialog::show(over.data(), currency);
    const std::optional<qint64> tip = co_await std::move(asking);
    if (tip && self && self->shown())
        self->_actions->setTip(*tip);
}

// The actions decide whether the payment can go ahead or a reader has to be picked first. In the
// second case the view is asked to offer the choice, and payCardAt carries on with the chosen
// reader.
void PayInPersonPage::payCard(QQuickItem* over) {
    Q_UNUSED(over);
    if (_actions->payCard(_amount) == PayPageActions::Next::PickReader)
        emit pickReaderRequested();
}

// Takes the amount that stands in the field now, not the one from when the choice of reader was
// requested.
void PayInPersonPage::payCardAt(const QString& readerId) {
    _actions->payCardAt(_amount, readerId);
}

void PayInPersonPage::payPhone() {
    _actions->payPhone(_amount);
}

void PayInPersonPage::payCash() {
    _actions->payCash(_amount);
}

void PayInPersonPage::payElsewhere(QQuickItem* over) {
    if (_actions->payElsewhere(_amount) != PayPageActions::Next::ConfirmCardElsewhere)
        return;
    // The amount in words and the typed text are both taken now and handed along, so what is
    // recorded after the confirmation is the amount the question named, even if the field changes
    // meanwhile.
    platform::startGuarded(this, askElsewhere(over, _money(typedPence()), _amount));
}

QCoro::Task<void> PayInPersonPage::askElsewhere(QQuickItem* overItem, QString amountText, QString typed) {
    const QPointer<PayInPersonPage> self(this);
    const QPointer<QQuickItem> over(overItem);
    auto asking = confirmCardElsewhere(over.data(), amountText);
    const bool approved = co_await std::move(asking);
    if (approved && self && self->shown())
        self->_actions->payElsewhereConfirmed(typed);
}

// The link is quoted for everything left on the bill, whatever is typed in the amount field.
void PayInPersonPage::payLink(QQuickItem* over) {
    if (!_bill || _actions->busy())
        return;
    platform::startGuarded(this, askLink(over, _money(_bill->leftPence), _options.customerPhone));
}

QCoro::Task<void> PayInPersonPage::askLink(QQuickItem* overItem, QString amountText,
                                           std::optional<QString> phone) {
    const QPointer<PayInPersonPage> self(this);
    const QPointer<QQuickItem> over(overItem);
    auto asking = PayLinkDialog::show(over.data(), amountText, phone);
    const std::optional<QString> to = co_await std::move(asking);
    // An empty recipient is treated like a closed dialog, so nothing is sent.
    if (to && !to->isEmpty() && self && self->shown())
        self->_actions->payLink(*to);
}

void PayInPersonPage::closeShort(QQuickItem* over) {
    if (!_bill || _actions->busy())
        return;
    platform::startGuarded(this, askShort(over, _money(_bill->leftPence)));
}

QCoro::Task<void> PayInPersonPage::askShort(QQuickItem* overItem, QString leftText) {
    const QPointer<PayInPersonPage> self(this);
    const QPointer<QQuickItem> over(overItem);
    auto asking = askShortReason(over.data(), leftText);
    const std::optional<QString> reason = co_await std::move(asking);
    // Any reason that comes back is passed on, an empty one included; only a closed dialog leaves
    // the bill as it is.
    if (reason && self && self->shown())
        self->_actions->closeShort(*reason);
}

// The actions are asked first and the dialog opens only if they want a new amount. While an
// earlier change is pending, buildView labels this same button as a retry.
void PayInPersonPage::changeAmount(QQuickItem* over) {
    if (!_bill || _actions->changeAmount() != PayPageActions::Next::AskNewAmount)
        return;
    platform::startGuarded(this, askNewAmount(over, _bill->duePence, _bill->paidPence, _bill->currency));
}

QCoro::Task<void> PayInPersonPage::askNewAmount(QQuickItem* overItem, qint64 due, qint64 paid,
                                                QString currency) {
    const QPointer<PayInPersonPage> self(this);
    const QPointer<QQuickItem> over(overItem);
    auto asking = ChangeBillAmountDialog::show(
        over.data(), due, paid, [](const QString& text) { return PaymentAmount::parsePence(text); },
        currency);
    const std::optional<BillAmountChange> change = co_await std::move(asking);
    // A missing note is passed on as an empty string.
    if (change && self && self->shown())
        self->_actions->changeAmountTo(change->amount, change->note.value_or(QString()));
}

// The part is looked up in the current bill, and an id that is not there opens no dialog.
void PayInPersonPage::refund(QQuickItem* over, const QString& partId) {
    if (!_bill || _actions->refund(partId) != PayPageActions::Next::AskRefundAmount)
        return;
    for (const BillPart& part : _bill->parts) {
        if (part.id != partId)
            continue;
        platform::startGuarded(this, askRefund(over, part, _money(part.refundablePence()), _bill->currency));
        return;
    }
}

// The part comes by value, so the kind, the most that can be refunded and the id used afterwards
// belong to the same state of the bill, even if a newer bill arrives while the dialog is open.
QCoro::Task<void> PayInPersonPage::askRefund(QQuickItem* overItem, BillPart part, QString mostText,
                                             QString currency) {
    const QPointer<PayInPersonPage> self(this);
    const QPointer<QQuickItem> over(overItem);
    auto asking =
        RefundAmountDialog::show(over.data(), part.kind, mostText, part.refundablePence(), currency);
    const std::optional<qint64> pence = co_await std::move(asking);
    if (pence && self && self->shown())
        self->_actions->refundAmount(part.id, *pence);
}

// Takes effect once. The waiting poll is cancelled before the actions are disposed, and later
// calls return at once.
void PayInPersonPage::dispose() {
    if (_disposed)
        return;
    _disposed = true;
    if (_pollTimer) {
        _timers->cancel(*_pollTimer);
        _pollTimer.reset();
    }
    _actions->dispose();
}

// False until the readers have been fetched, so no card button shows on a guess.
bool PayInPersonPage::readersUsable() const {
    return _readers && _readers->available && !_readers->readers.empty();
}

// Needs both sides: the service must allow Android Tap to Pay, and this device must have the
// channel and support it.
bool PayInPersonPage::androidOffered() const {
    return _readers && _readers->androidTapToPay && _options.androidTapToPay &&
           _options.androidTapToPay->supported();
}

void PayInPersonPage::rebuild() {
    _view = buildView();
    notifyListeners();
}

// The map's keys depend on the state. Without a bill it holds only the common texts, the error and
// "state"; with one, "section" names which of "reader", "payNow" or "receipt" is present. The view
// must check these before reading the rest.
QVariantMap PayInPersonPage::buildView() const {
    const QString& w = _wording;
    const bool busy = _actions->busy();
    QVariantMap view{
        {QStringLiteral("title"), _bill && !_bill->description.isEmpty()
                                      ? _bill->description
                                      : pay_page_words::word(w, "takePayment")},
        {QStringLiteral("busy"), busy},
        {QStringLiteral("error"), _actions->error()},
        {QStringLiteral("savingLabel"), pay_page_words::word(w, "saving")},
        {QStringLiteral("retryLabel"), pay_page_words::word(w, "retry")},
        {QStringLiteral("rightToLeft"), persianWording(w)},
        {QStringLiteral("whichReader"), pay_page_words::word(w, "whichReader")},
    };
    if (!_bill) {
        // A spinner while the load runs; its failure and "Retry" once it failed.
        const bool failed = _loadStarted && !busy && !_actions->error().isEmpty();
        // The state is also "loading" before open() is called and again while a retry runs, since
        // a failure needs a started load, idle actions and an error text.
        view.insert(QStringLiteral("state"), failed ? QStringLiteral("failed") : QStringLiteral("loading"));
        return view;
    }
    const Bill& bill = *_bill;
    view.insert(QStringLiteral("state"), QStringLiteral("bill"));
    view.insert(QStringLiteral("dueLabel"), pay_page_words::word(w, "due"));
    view.insert(QStringLiteral("paidLabel"), pay_page_words::word(w, "paid"));
    view.insert(QStringLiteral("leftLabel"), pay_page_words::word(w, "left"));
    view.insert(QStringLiteral("due"), _money(bill.duePence));
    view.insert(QStringLiteral("paid"), _money(bill.paidPence));
    view.insert(QStringLiteral("left"), _money(bill.leftPence));
    // A left amount of zero or below counts as nothing owing.
    view.insert(QStringLiteral("leftOwing"), bill.leftPence >= 1);

    const bool waiting = bill.reader && bill.reader->state == u"waiting";
    view.insert(QStringLiteral("changeAmountShown"),
                bill.status == u"open" || bill.status == u"paid" || bill.status == u"short");
    view.insert(QStringLiteral("changeAmountLabel"), _actions->amountChangePending()
                                                         ? pay_page_words::word(w, "retryAmountChange")
                                                         : pay_page_words::word(w, "changeAmount"));
    // The bill's amount stays fixed while a card payment waits or is pending, so it cannot move
    // under a sum already being taken.
    view.insert(QStringLiteral("changeAmountEnabled"), !busy && !_actions->paymentPending() && !waiting);

    // The bill's status is looked at before the reader, so a closed bill shows its receipt even if
    // a reader state is still attached. An open bill whose reader is neither waiting nor declined
    // goes back to the payment choices.
    QString section;
    if (bill.status != u"open")
        section = QStringLiteral("receipt");
    else if (waiting || (bill.reader && bill.reader->state == u"declined"))
        section = QStringLiteral("reader");
    else
        section = QStringLiteral("payNow");
    view.insert(QStringLiteral("section"), section);
    if (section == u"reader")
        view.insert(QStringLiteral("reader"), readerView());
    else if (section == u"payNow")
        view.insert(QStringLiteral("payNow"), payNowView());
    else
        view.insert(QStringLiteral("receipt"), receiptView());
    return view;
}

// Call only with a bill that has a reader: both are dereferenced unchecked. buildView picks this
// section only then.
QVariantMap PayInPersonPage::readerView() const {
    const QString& w = _wording;
    const ReaderStatus& reader = *_bill->reader;
    const bool online = reader.tender && *reader.tender == u"online";
    const bool declined = reader.state == u"declined";
    const bool phone = payPageTapToPayTender(_bill->reader);
    QVariantMap view{{QStringLiteral("online"), online}, {QStringLiteral("declined"), declined}};
    // An online payment returns here with its own title and note and without the continue, retry
    // and simulate keys, so the view must look at "online" first.
    if (online) {
        const QString linkTo = _actions->linkTo();
        view.insert(QStringLiteral("title"), linkTo.isEmpty() ? pay_page_words::word(w, "waitingOnPhone")
                                                              : pay_page_words::word(w, "linkSentTo") +
                                                                    pay_page_words::localDigits(w, linkTo));
        view.insert(QStringLiteral("message"), pay_page_words::word(w, "onlineMessage"));
        view.insert(QStringLiteral("cancelLabel"), pay_page_words::word(w, "onlineCancel"));
        view.insert(QStringLiteral("note"), pay_page_words::word(w, "onlineNote"));
        return view;
    }
    // A decline shows the message that came with the reader, as it stands, and falls back to a
    // fixed text when that is missing or empty.
    QString message;
    if (declined)
        message = reader.message && !reader.message->isEmpty() ? *reader.message
                                                               : pay_page_words::word(w, "declined");
    else if (phone)
        message = pay_page_words::word(w, "holdNearPhone");
    else
        message = pay_page_words::word(w, "tapOnReader");
    view.insert(QStringLiteral("message"), message);
    // Continuing is offered only for a phone payment that has not been declined; a declined one
    // gets the retry button instead.
    view.insert(QStringLiteral("continueShown"), phone && !declined);
    view.insert(QStringLiteral("continueLabel"), pay_page_words::word(w, "continueTapToPay"));
    view.insert(QStringLiteral("retryShown"), declined);
    view.insert(QStringLiteral("retryLabel"), pay_page_words::word(w, "retry"));
    view.insert(QStringLiteral("cancelLabel"), pay_page_words::word(w, "cancelCard"));
    // Only a test reader that still waits can be simulated, and a phone tender never is.
    view.insert(QStringLiteral("simulateShown"), reader.test && !declined && !phone);
    view.insert(QStringLiteral("simulateLabel"), pay_page_words::word(w, "simulate"));
    return view;
}

QVariantMap PayInPersonPage::payNowView() const {
    const QString& w = _wording;
    const Bill& bill = *_bill;
    // A pending change of the bill's amount has to be settled before any payment, so the choices
    // are replaced by a single text and the other keys are left out.
    if (_actions->amountChangePending())
        return {{QStringLiteral("retryFirst"), true},
                {QStringLiteral("retryFirstText"), pay_page_words::word(w, "retryAmountFirst")}};
    const bool busy = _actions->busy();
    const qint64 typed = typedPence();
    const qint64 tip = _actions->tip();
    const bool cards = readersUsable();
    const bool android = androidOffered();
    QVariantMap view{
        {QStringLiteral("retryFirst"), false},
        {QStringLiteral("heading"), pay_page_words::word(w, "payNow")},
        {QStringLiteral("prefix"), PaymentAmount::fieldPrefix(bill.currency)},
        // The amount field, Half, All and the tip chips cannot drift from a pending payment.
        {QStringLiteral("amountEnabled"), !busy && !_actions->paymentPending()},
        {QStringLiteral("halfLabel"), pay_page_words::word(w, "half")},
        {QStringLiteral("allLabel"), pay_page_words::word(w, "all")},
        {QStringLiteral("tipShown"), cards || android},
    };
    QString tipLine = pay_page_words::word(w, "tipOnCard");
    if (tip >= 1)
        tipLine += QStringLiteral(": ") + _money(tip);
    view.insert(QStringLiteral("tipLine"), tipLine);
    // A tenth of the typed amount, halves away from zero (the typed amount is never negative).
    const qint64 tenth = (typed + 5) / 10;
    // For 1234 pence typed the share is 123, for 1235 it is 124. With 2000 typed it is 200, so a
    // tip of 200 marks both the 200 and the 10% chip. The share follows the field: at 3000 typed
    // it is 300, and a tip still at 200 no longer marks the 10% chip.
    view.insert(
        QStringLiteral("chips"),
        QVariantList{
            payPageTipChip("tip-0", pay_page_words::word(w, "noTip"), 0, tip),
            payPageTipChip("tip-100", pay_page_words::localDigits(w, money(100, bill.currency)), 100, tip),
            payPageTipChip("tip-200", pay_page_words::localDigits(w, money(200, bill.currency)), 200, tip),
            payPageTipChip("tip-300", pay_page_words::localDigits(w, money(300, bill.currency)), 300, tip),
            payPageTipChip("tip-10", pay_page_words::localDigits(w, QStringLiteral("10%")), tenth, tip)});
    view.insert(QStringLiteral("otherTipLabel"), pay_page_words::word(w, "otherTip"));
    view.insert(QStringLiteral("cardShown"), cards);
    // The card and Android labels include the tip while the cash label does not: 2000 typed with a
    // tip of 200 reads as 2200 by card and 2000 in cash.
    view.insert(QStringLiteral("cardLabel"), pay_page_words::word(w, "card") + _money(typed + tip));
    // Says readers are off only when the service has answered so. If the readers are unknown or
    // merely missing, it suggests adding one.
    view.insert(QStringLiteral("noReaderText"), _readers && !_readers->enabled
                                                    ? pay_page_words::word(w, "readersOff")
                                                    : pay_page_words::word(w, "addReader"));
    view.insert(QStringLiteral("androidShown"), android);
    view.insert(QStringLiteral("androidLabel"),
                pay_page_words::word(w, "tapToPayOn") + QStringLiteral("Android ") + _money(typed + tip));
    view.insert(QStringLiteral("androidRequirements"), _androidRequirements.value_or(QString()));
    view.insert(QStringLiteral("cashLabel"), pay_page_words::word(w, "cash") + _money(typed));
    view.insert(QStringLiteral("linkShown"), bill.leftPence >= 1);
    view.insert(QStringLiteral("linkLabel"), pay_page_words::word(w, "payLink"));
    view.insert(QStringLiteral("elsewhereLabel"), pay_page_words::word(w, "elsewhere"));
    view.insert(QStringLiteral("shortShown"), bill.leftPence >= 1);
    view.insert(QStringLiteral("shortLabel"), pay_page_words::word(w, "short"));
    return view;
}

// Describes a bill that is no longer open. One refunded part is enough to change the heading and
// to take away the paid badge.
QVariantMap PayInPersonPage::receiptView() const {
    const QString& w = _wording;
    const Bill& bill = *_bill;
    bool refunded = false;
    for (const BillPart& part : bill.parts)
        refunded = refunded || part.refundedPence >= 1;
    const bool paid = bill.status == u"paid";
    QVariantMap view{{QStringLiteral("paid"), paid},
                     {QStringLiteral("badgeShown"), paid && !refunded},
                     {QStringLiteral("badgeLabel"), pay_page_words::word(w, "paid")}};
    // A refund takes precedence over the text for an unpaid remainder, and a fully paid bill
    // without refunds has no heading, only its badge.
    QString heading;
    if (refunded)
        heading = pay_page_words::word(w, "refundRecorded");
    else if (!paid)
        heading = pay_page_words::word(w, "closedWith") + _money(bill.leftPence) +
                  pay_page_words::word(w, "notPaid");
    view.insert(QStringLiteral("heading"), heading);
    // The reason and the tips are empty strings when there is nothing to tell, so both keys are
    // present in every receipt.
    view.insert(QStringLiteral("reason"),
                bill.shortReason ? pay_page_words::word(w, "reason") + *bill.shortReason : QString());
    view.insert(QStringLiteral("tips"),
                bill.tipsPence >= 1 ? pay_page_words::word(w, "tips") + _money(bill.tipsPence) : QString());
    return view;
}

} // namespace brenvik

#include "moc_pay_in_person_page.cpp"
