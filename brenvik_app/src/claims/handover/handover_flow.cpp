/*
 * Drives one hand-over from the door to the closing of its page. Arriving, sending the code and
 * finishing at the doorstep go through runStep, which lets one of them run at a time and turns a
 * failure into the error line. An accepted code or a finished doorstep leads on to showDelivered,
 * whose timer asks the page to close. Photos and the problem sheet run beside runStep with checks
 * of their own. After a wait the state may be deleted or its page gone, so both are tested before
 * it is touched.
 */
#include "brenvik_app/src/claims/handover/handover_flow.h"

#include "brenvik_app/src/claims/handover/code_keypad.h"
#include "brenvik_app/src/claims/handover/door_handover.h"
#include "brenvik_app/src/claims/handover/door_photo.h"
#include "brenvik_app/src/claims/handover/door_problem_sheet.h"
#include "brenvik_app/src/claims/handover/handover_flow_words.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"

#include <QQuickItem>
#include <QStringList>

#include <utility>

namespace brenvik {

namespace {

QString flowWord(const char16_t* english, const QString& wording) {
    return handoverFlowText(QString::fromUtf16(english), wording);
}

// Blank parts are dropped before joining, so no stray separator is left: " a ", "" and "b" with ",
// " give "a, b", and blank parts alone give an empty text.
QString flowJoinedTrimmed(const QStringList& parts, const QString& separator) {
    QStringList kept;
    for (const QString& part : parts) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            kept << trimmed;
    }
    return kept.join(separator);
}

// The keypad's check. The flow and the digits are parameters, so they live in the coroutine's own
// frame; a flow deleted before the start answers false, as for a code that was not accepted.
QCoro::Task<bool> flowCodeCheck(QPointer<HandoverFlowState> flow, QString entered) {
    if (!flow)
        co_return false;
    auto checking = flow->code(std::move(entered));
    const bool accepted = co_await std::move(checking);
    co_return accepted;
}

} // namespace

// Members are initialised in the order of their declaration, and _collecting reads _bill, so _bill
// must stay declared before it. With a bill and 450 pence left the flow opens on the payment step;
// with a bill and 0 left it opens on the hand-over itself.
HandoverFlowState::HandoverFlowState(HandoverFlow::Request request, QString wording,
                                     platform::ClockTimers* timers, HandoverFlowDoors doors, QObject* parent)
    : platform::Notifier(parent)
    , _wording(std::move(wording))
    , _handover(std::make_shared<Handover>(std::move(request.handover)))
    , _delivery(std::move(request.delivery))
    , _bill(std::move(request.bill))
    , _doors(std::move(doors))
    , _timers(timers)
    , _payment(request.payment.label)
    , _settled(request.payment.state == u"paid" || request.payment.state == u"platform_paid")
    , _collecting(_bill.has_value() && request.payment.leftPence > 0) {
    if (!_timers) {
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
        _timers = _ownTimers.get();
    }
    if (!_doors.problemSheet)
        _doors.problemSheet = &showDoorProblemSheet;
    if (!_doors.pickPhoto)
        _doors.pickPhoto = &pickDoorPhoto;
    _note = new harlune::ui::TextController(this);
    QPointer<HandoverFlowState> self(this);
    _keypad = new CodeKeypadState([self](QString entered) { return flowCodeCheck(self, std::move(entered)); },
                                  _wording, this);
    // Without a bill _collectStep stays null, and so does the object handed to QML.
    if (_bill) {
        _collectStep = new CollectPaymentStepState(
            *_bill,
            [self](QString label) {
                if (self)
                    self->paid(std::move(label));
            },
            _wording, this);
    }
    // Decoded once, here. Bytes that are no image leave _earlierPhoto null, while showEarlierPhoto
    // still answers true because it looks at the bytes.
    if (const auto* door = std::get_if<DoorstepHandover>(_handover.get()); door && door->photo)
        _earlierPhoto = QImage::fromData(*door->photo);
    // A code hand-over already marked as arrived starts with its keypad enabled.
    refreshKeypad();
}

HandoverFlowState::~HandoverFlowState() {
    // The timers may be shared and outlive the flow.
    if (_closeTimer)
        _timers->cancel(_closeTimer);
}

QString HandoverFlowState::title() const {
    const QString separator = QStringLiteral(" ") + listSeparatorOf(_wording) + QStringLiteral(" ");
    return flowWord(u"Hand over", _wording) + separator + deliveryTitle(_delivery, _wording);
}

QString HandoverFlowState::doorLine() const {
    const QString line = flowJoinedTrimmed({_delivery.address, _delivery.postcode}, QStringLiteral(", "));
    if (line.isEmpty())
        return flowWord(u"No address", _wording);
    return line;
}

QString HandoverFlowState::doorNotes() const {
    return flowJoinedTrimmed({_delivery.addressNotes, _delivery.notes}, QStringLiteral("\n"));
}

QString HandoverFlowState::kind() const {
    return std::holds_alternative<CodeHandover>(*_handover) ? QStringLiteral("code")
                                                            : QStringLiteral("doorstep");
}

QString HandoverFlowState::paymentText() const {
    return paymentWords(_wording, _payment);
}

// False for a doorstep hand-over, which keeps its keypad disabled throughout.
bool HandoverFlowState::arrived() const {
    const auto* code = std::get_if<CodeHandover>(_handover.get());
    return code && code->arrived;
}

QString HandoverFlowState::photosKeptText() const {
    return handoverPhotosKeptText(_photosKept, _wording);
}

QString HandoverFlowState::doorstepText() const {
    const auto* door = std::get_if<DoorstepHandover>(_handover.get());
    if (!door)
        return {};
    if (door->imported)
        return flowWord(u"From another seller, or your own: no code needed and Brenvik order disputes don’t "
                        u"apply. A doorstep photo is optional; keep people and other personal details out of "
                        u"it.",
                        _wording);
    return flowWord(u"This order has no handover code. Check it’s the right person. A doorstep photo is "
                    u"optional; keep people and other personal details out of it.",
                    _wording);
}

// The first photo kept in this flow hides the earlier one: with an earlier photo, a count of 0
// shows it and 1 does not.
bool HandoverFlowState::showEarlierPhoto() const {
    const auto* door = std::get_if<DoorstepHandover>(_handover.get());
    return door && door->photo && _photosKept == 0;
}

// An earlier photo counts as kept here, so the button offers another even while _photosKept is 0.
QString HandoverFlowState::photoButtonText() const {
    const auto* door = std::get_if<DoorstepHandover>(_handover.get());
    if (_photosKept == 0 && !(door && door->photo))
        return flowWord(u"Add a doorstep photo (optional)", _wording);
    return flowWord(u"Photo kept · add another", _wording);
}

// _pending is set by finishStep alone, so a hand-over closed by code or from the problem sheet has
// no note.
QString HandoverFlowState::doneNote() const {
    if (!_done || !_pending)
        return {};
    return flowWord(u"Not confirmed yet: it will be sent again when the connection is back.", _wording);
}

QVariantMap HandoverFlowState::words() const {
    return {
        {QStringLiteral("arrivePrompt"),
         flowWord(u"Say you’ve arrived, then ask for the customer’s code.", _wording)},
        {QStringLiteral("arrive"), flowWord(u"I’ve arrived", _wording)},
        {QStringLiteral("customersCode"), flowWord(u"Customer’s code", _wording)},
        {QStringLiteral("finish"), flowWord(u"Finish delivery", _wording)},
        {QStringLiteral("delivered"), flowWord(u"Delivered", _wording)},
        {QStringLiteral("problem"), flowWord(u"Problem at the door?", _wording)},
        {QStringLiteral("takePayment"), flowWord(u"Take payment", _wording)},
        {QStringLiteral("saving"), flowWord(u"Saving…", _wording)},
        {QStringLiteral("photoSaved"), flowWord(u"Photo saved.", _wording)},
    };
}

QObject* HandoverFlowState::keypadObject() const {
    return _keypad;
}

QObject* HandoverFlowState::collectStepObject() const {
    return _collectStep;
}

QObject* HandoverFlowState::noteObject() const {
    return _note;
}

// A flow counts as shown from its construction, so steps started before this call are not taken
// for those of a page that has gone.
void HandoverFlowState::show(QQuickItem* view) {
    _view = view;
    _shown = true;
}

// _shown is cleared first, so a callback that arrives while the keypad and payment step are being
// hidden already finds the page gone.
void HandoverFlowState::hide() {
    _shown = false;
    _view = nullptr;
    _keypad->hide();
    if (auto* step = qobject_cast<CollectPaymentStepState*>(_collectStep))
        step->hide();
    if (_closeTimer)
        _timers->cancel(_closeTimer);
    // Zero means no timer, so the destructor does not cancel the same one again.
    _closeTimer = 0;
}

// The keypad does not follow these values by itself: call this after a change to arrived, busy or
// done.
void HandoverFlowState::refreshKeypad() {
    _keypad->setEnabled(arrived() && !_busy && !_done);
}

void HandoverFlowState::arrive() {
    platform::startGuarded(this, arriveStep());
}

void HandoverFlowState::finish() {
    platform::startGuarded(this, finishStep());
}

void HandoverFlowState::addDoorstepPhoto() {
    platform::startGuarded(this, doorstepPhoto());
}

void HandoverFlowState::problems() {
    platform::startGuarded(this, openProblems());
}

// Refused while a step runs, so the payment step does not take its place halfway, and without a
// bill, when there is no payment step to show.
void HandoverFlowState::takePayment() {
    if (_busy || _collecting || !_bill)
        return;
    _collecting = true;
    emit changed();
}

void HandoverFlowState::paid(QString label) {
    if (gone())
        return;
    _payment = std::move(label);
    _settled = true;
    _collecting = false;
    // Removes the refusal that may have opened the payment step, since it no longer applies.
    _error.reset();
    emit changed();
}

QCoro::Task<bool> HandoverFlowState::runStep(std::function<QCoro::Task<void>()> action) {
    // Nothing is awaited between this test and setting _busy, so two quick taps cannot both get
    // through.
    if (_busy)
        co_return false;
    QPointer<HandoverFlowState> self(this);
    _busy = true;
    _error.reset();
    refreshKeypad();
    emit changed();
    std::exception_ptr failure;
    try {
        // `action` is a by-value parameter, so its closure and captures stay in this coroutine's
        // frame until the step has ended, even if the flow is deleted.
        auto running = action();
        co_await std::move(running);
    } catch (...) {
        // Only stored here: applyFailure writes to the flow, which must first be known to exist.
        failure = std::current_exception();
    }
    // `self` is tested first because gone() reads a member. The answer still tells how the action
    // ended, so true does not mean that the flow is there, and callers test again.
    if (!self || gone())
        co_return !failure;
    if (failure)
        applyFailure(failure);
    _busy = false;
    refreshKeypad();
    emit changed();
    co_return !failure;
}

void HandoverFlowState::applyFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refusal) {
        // With a bill this refusal opens the payment step and its message is shown as well;
        // without one only the message appears.
        if (refusal.code() == u"delivery_payment_required" && _bill)
            _collecting = true;
        if (refusal.code() == u"incorrect_pin")
            _error = flowWord(u"That code didn’t match. Ask the customer to read it again.", _wording);
        else
            _error = refusal.message();
    } catch (...) {
        _error = errorText(failure);
    }
}

QCoro::Task<bool> HandoverFlowState::arriveStep() {
    std::shared_ptr<Handover> handover = _handover;
    QPointer<HandoverFlowState> self(this);
    auto stepping = runStep([handover]() -> QCoro::Task<void> {
        // Qualified, because plain `arrive` would find this class's own member. On a doorstep
        // hand-over std::get throws inside the step, which then ends as an error line and false.
        auto arriving = brenvik::arrive(std::get<CodeHandover>(*handover));
        co_await std::move(arriving);
    });
    const bool arrivedNow = co_await std::move(stepping);
    if (arrivedNow && self && !gone()) {
        refreshKeypad();
        emit changed();
    }
    co_return arrivedNow;
}

QCoro::Task<bool> HandoverFlowState::code(QString code) {
    std::shared_ptr<Handover> handover = _handover;
    // Copied before sending, so typing during the step does not alter what is sent, and the step
    // needs nothing from the flow.
    const QString note = _note->text();
    QPointer<HandoverFlowState> self(this);
    auto stepping = runStep([handover, code, note]() -> QCoro::Task<void> {
        // The code is sent as text, so leading zeros survive: "0412" stays "0412".
        Json fields{{"kind", "pin"}, {"pin", code.toStdString()}};
        auto sending = sendProof(std::get<CodeHandover>(*handover), std::move(fields), true, note);
        co_await std::move(sending);
    });
    const bool accepted = co_await std::move(stepping);
    if (accepted && self && !gone())
        showDelivered();
    co_return accepted;
}

QCoro::Task<bool> HandoverFlowState::finishStep() {
    std::shared_ptr<Handover> handover = _handover;
    const QString note = _note->text();
    QPointer<HandoverFlowState> self(this);
    // runStep answers only yes or no, so the step leaves its report in this shared value. The
    // initial `reached` is never read after a failure.
    auto report = std::make_shared<DoorstepReport>(DoorstepReport::reached);
    auto stepping = runStep([handover, note, report]() -> QCoro::Task<void> {
        auto finishing = finishDoorstep(std::get<DoorstepHandover>(*handover), note);
        *report = co_await std::move(finishing);
    });
    const bool finished = co_await std::move(stepping);
    if (finished && self && !gone()) {
        // A pending report still counts as finished. It is set before showDelivered, whose change
        // signal makes the page read doneNote.
        _pending = *report == DoorstepReport::pending;
        showDelivered();
    }
    co_return finished;
}

QCoro::Task<void> HandoverFlowState::doorstepPhoto() {
    if (_busy || _savingPhoto)
        co_return;
    QPointer<HandoverFlowState> self(this);
    auto picking = _doors.pickPhoto(_view, _wording);
    const std::optional<QByteArray> photo = co_await std::move(picking);
    // Without a photo nothing changes: no error is set and the count stays.
    if (!photo || !self || gone())
        co_return;
    // Saving has its own flag and leaves _busy clear, so the hand-over can be finished meanwhile.
    _savingPhoto = true;
    _error.reset();
    emit changed();
    bool kept = false;
    try {
        auto keeping = savePhoto(*_handover, *photo);
        co_await std::move(keeping);
        kept = true;
    } catch (...) {
        kept = false;
    }
    if (!self || gone())
        co_return;
    // A photo that could not be kept does not stop the hand-over: after two kept photos and one
    // failure the count is still 2 and the error line says so.
    if (kept)
        ++_photosKept;
    else
        _error = flowWord(u"The photo couldn’t be kept. You can still finish without it.", _wording);
    _savingPhoto = false;
    emit changed();
}

QCoro::Task<void> HandoverFlowState::openProblems() {
    if (_busy || _done)
        co_return;
    QPointer<HandoverFlowState> self(this);
    // The sheet works on the same Handover and note as the page. Its callback counts a photo kept
    // there, which also updates the button text and hides the earlier photo.
    auto sheet = _doors.problemSheet(_view, _handover, _note, _wording, [self] {
        if (!self || self->gone())
            return;
        ++self->_photosKept;
        emit self->changed();
    });
    const bool finished = co_await std::move(sheet);
    if (finished && self && !gone())
        showDelivered();
}

void HandoverFlowState::showDelivered() {
    // A second success, such as the sheet answering true after a code was accepted, must not start
    // another close timer.
    if (_done)
        return;
    _done = true;
    refreshKeypad();
    emit changed();
    QPointer<HandoverFlowState> self(this);
    _closeTimer = _timers->start(tick, [self] {
        if (!self || self->gone())
            return;
        // The timer has fired, so its id is cleared before the signal: hide, which the page may
        // call in answer, then has nothing to cancel. Nothing touches the flow after the signal.
        self->_closeTimer = 0;
        emit self->closeRequested(true);
    });
}

} // namespace brenvik

#include "moc_handover_flow.cpp"
