/*
 * Asks the service whether to suggest confirming the phone, shows the offer if so, and takes the
 * person from the number form to the code screen and out again. _check sets _visible, _send
 * requests the code and opens the screen, and _dismiss ends the offer. _count links them: a check
 * or a dismissal raises it, and a coroutine that wakes to another number leaves the state as it
 * is. A failed send sets the error, a failed check stays silent.
 */
#include "brenvik_app/src/cloud/sign_in/phone_verification_offer.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/sign_in/phone_verification_common.h"
#include "brenvik_app/src/cloud/sign_in/sms_code_autofill.h"
#include "brenvik_app/src/cloud/sign_in/verification_screen.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/start_guarded.h"

#include <exception>
#include <utility>

namespace brenvik {

PhoneVerificationOfferState::PhoneVerificationOfferState(QObject* parent)
    : PhoneVerificationForm(parent) {}

PhoneVerificationOfferState::~PhoneVerificationOfferState() {
    // Disposes of the screen while the offer is still whole; as a child it would otherwise go in
    // ~QObject.
    dropCodeScreen();
}

void PhoneVerificationOfferState::begin() {
    platform::startGuarded(this, _check());
}

void PhoneVerificationOfferState::setEnabled(bool enabled) {
    if (enabled == _enabled)
        return;
    _enabled = enabled;
    // Switching works as a full restart: with false, accountChanged hides the offer and drops the
    // screen, and _check stops right after raising _count.
    if (started())
        accountChanged();
    else
        notify();
}

void PhoneVerificationOfferState::accountChanged() {
    _busy = false;
    _codeSent = false;
    _visible = false;
    _error.reset();
    dropCodeScreen();
    notify();
    platform::startGuarded(this, _check());
}

QString PhoneVerificationOfferState::sendLabel() const {
    return word(_busy ? QStringLiteral("sending") : QStringLiteral("sendCode"));
}

void PhoneVerificationOfferState::send() {
    platform::startGuarded(this, _send());
}

bool PhoneVerificationOfferState::back() {
    // A busy screen refuses to go back, so its work is not cut off; true means that the offer was
    // dismissed.
    if (_screen && _screen->busy())
        return false;
    _dismiss();
    return true;
}

QCoro::Task<void> PhoneVerificationOfferState::_check() {
    const QPointer<PhoneVerificationOfferState> self(this);
    const int run = ++_count;
    if (!accountId() || !_enabled || !api())
        co_return;
    ControlApi* client = api();
    try {
        auto reading = client->phoneStatus();
        const Json info = co_await std::move(reading);
        if (!self || _count != run)
            co_return;
        using answer_fields::trueOnlyWhenTrue;
        if (!trueOnlyWhenTrue(info, "contact_ask") || trueOnlyWhenTrue(info, "phone_verified") ||
            !trueOnlyWhenTrue(info, "available"))
            co_return;
        // The service stops asking once told the person was asked, whatever they choose.
        auto telling = client->phoneLater();
        // A failure of this call also ends in the catch, so the offer shows just when the call has
        // gone through.
        co_await std::move(telling);
        if (!self || _count != run)
            co_return;
        numberInput()->setText(phone_verification::phoneOf(info));
        _visible = true;
        notify();
    } catch (...) {
        // The offer is the service's suggestion: when it cannot be checked it simply does not show.
    }
}

QCoro::Task<void> PhoneVerificationOfferState::_send() {
    if (_busy || !api())
        co_return;
    const QPointer<PhoneVerificationOfferState> self(this);
    // Remembered, not raised: a send belongs to the offer that the last check opened. If _dismiss
    // raises _count from 2 to 3 during the request, 3 != 2 and no code screen appears.
    const int run = _count;
    ControlApi* client = api();
    _busy = true;
    _error.reset();
    // The input then shows the number in its international form, which "Change number" keeps.
    numberInput()->setText(typedNumber());
    const QString number = numberInput()->text();
    notify();
    std::exception_ptr failure;
    try {
        auto sending = phone_verification::textCodeTo(client, number);
        co_await std::move(sending);
        if (self && _count == run)
            showCodeScreen();
    } catch (...) {
        failure = std::current_exception();
    }
    // accountChanged and _dismiss have reset _busy themselves, so an overtaken send must not clear
    // it for a newer one.
    if (!self || _count != run)
        co_return;
    if (failure)
        _error = phone_verification::apiErrorText(failure);
    _busy = false;
    notify();
}

void PhoneVerificationOfferState::showCodeScreen() {
    dropCodeScreen();
    auto* screen = new VerificationScreenState(this);
    _screen = screen;
    const QPointer<PhoneVerificationOfferState> self(this);
    // The confirmed callback stays empty: onVerified closes the offer, and there is no status to
    // reload.
    VerificationFlow flow = phone_verification::phoneFlow({api(), numberInput()->text(), {}});
    flow.onVerified = [self] {
        if (self)
            self->_dismiss();
    };
    flow.onNotNow = flow.onVerified;
    // Back to the form, with the number kept.
    flow.onChange = [self] {
        if (!self)
            return;
        self->_codeSent = false;
        self->dropCodeScreen();
        self->notify();
    };
    screen->start(std::move(flow), locale(), timers);
    // Not announced here: _send notifies once it has cleared _busy too.
    _codeSent = true;
}

void PhoneVerificationOfferState::dropCodeScreen() {
    if (!_screen)
        return;
    VerificationScreenState* screen = _screen.data();
    // Cleared first, so a call that comes back here during dispose() finds no screen and returns.
    _screen.clear();
    screen->dispose();
    // It may be the screen's own call (a confirmation, "Change number") that leads here.
    screen->deleteLater();
}

void PhoneVerificationOfferState::_dismiss() {
    ++_count;
    // The counterpart of startListening in textCodeTo; it also runs when the offer closes before a
    // code was requested.
    platform::startGuarded(this, SmsCodeAutofill::stopListening());
    _busy = false;
    _codeSent = false;
    _visible = false;
    dropCodeScreen();
    notify();
}

} // namespace brenvik

#include "moc_phone_verification_offer.cpp"
