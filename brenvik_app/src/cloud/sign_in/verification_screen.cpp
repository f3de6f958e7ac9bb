/*
 * Runs the entry of a six-digit code from opening to closing, for e-mail and text-message codes
 * alike. start() installs the flow and begins the countdown; a finished input, a button or an
 * autofilled text message then leads to runConfirm(), which awaits the flow's check and turns the
 * result into state that the view rereads on changed. runResend() works the same way for a new
 * code. Both coroutines can be overtaken by dispose() or destruction, so after awaiting they test
 * for that before touching any member.
 */
#include "brenvik_app/src/cloud/sign_in/verification_screen.h"

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/auth_error_text.h"
#include "brenvik_app/src/cloud/sign_in/sms_code_autofill.h"
#include "brenvik_app/src/cloud/sign_in/verification_texts.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"

#include <QQuickItem>
#include <QUrl>

#include <algorithm>
#include <chrono>

namespace brenvik {
namespace {

constexpr std::chrono::seconds oneSecond{1};

// Rethrowing is the way to look inside an exception_ptr. Anything but an ApiException counts as no
// match, and `failure` must not be null, because rethrowing a null pointer is undefined.
bool refusedWith(const std::exception_ptr& failure, const QString& code) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refused) {
        return refused.code() == code;
    } catch (...) {
        return false;
    }
}

// The e-mail sign-up stage's operations. They take the session by a guarded pointer: the stage screen may
// outlive neither the session nor its answers.
QCoro::Task<void> confirmSignUpEmail(QPointer<CloudSession> session, QString code) {
    // The session is tested once, as the coroutine begins; nothing uses it after the await, so it
    // needs no second test.
    if (!session)
        throw SessionStateError();
    auto confirming = session->confirmEmail(std::move(code));
    co_await std::move(confirming);
}

QCoro::Task<std::optional<int>> resendSignUpEmail(QPointer<CloudSession> session) {
    if (!session)
        throw SessionStateError();
    auto sending = session->api().resendVerification();
    co_await std::move(sending);
    // No wait is named here, so runResend() falls back to the flow's resendSeconds.
    co_return std::nullopt;
}

} // namespace

VerificationScreenState::VerificationScreenState(QObject* parent)
    : QObject(parent)
    , _codeInput(new SixDigitInput(this))
    , _authenticatorInput(new SixDigitInput(this)) {
    // Input changes are passed on as this object's own signal because canConfirm depends on
    // whether the inputs are complete.
    connect(_codeInput, &SixDigitInput::changed, this, &VerificationScreenState::changed);
    connect(_authenticatorInput, &SixDigitInput::changed, this, &VerificationScreenState::changed);
    // The sixth digit confirms at once; while the authenticator code is asked for, its own sixth digit does.
    connect(_codeInput, &SixDigitInput::completed, this, [this] {
        if (!_authenticatorNeeded)
            confirm();
    });
    // No condition is needed here: runConfirm() itself returns if the first code is still
    // incomplete.
    connect(_authenticatorInput, &SixDigitInput::completed, this, &VerificationScreenState::confirm);
    connect(_codeInput, &SixDigitInput::submitted, this, &VerificationScreenState::confirm);
    connect(_authenticatorInput, &SixDigitInput::submitted, this, &VerificationScreenState::confirm);
}

VerificationScreenState::~VerificationScreenState() {
    // The timer callback captures `this`, so a pending tick has to be cancelled before the object
    // goes.
    dispose();
}

// Also reopens a state that was disposed. Timers passed in stay the caller's and are kept as a raw
// pointer, so they must remain valid for as long as this state uses them.
void VerificationScreenState::start(VerificationFlow flow, QString locale, platform::ClockTimers* timers) {
    _flow = std::move(flow);
    _locale = std::move(locale);
    _gone = false;
    // A tick id belongs to the timers that issued it, so it is cancelled before _timers is
    // replaced below.
    if (_timers && _tick)
        _timers->cancel(_tick);
    _tick = 0;
    if (!timers) {
        if (!_ownTimers)
            _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
        timers = _ownTimers.get();
    }
    _timers = timers;
    // Must follow the assignment of _timers: without timers the countdown would be set but never
    // tick.
    restartCountdown(_flow.resendSeconds);
    // A second start() would otherwise leave two connections, and each arriving code would be
    // handled twice.
    QObject::disconnect(_autofill);
    if (_flow.byPhone) {
        _autofill =
            connect(&SmsCodeAutofill::instance(), &SmsCodeAutofill::codeChanged, this, [this] { smsCode(); });
        // A code that arrived before the screen opened is used once the screen is up.
        QMetaObject::invokeMethod(
            this, [this] { smsCode(); }, Qt::QueuedConnection);
    }
    notify();
}

// The callbacks capture a guarded pointer and may be called after the session is destroyed:
// confirming and resending then fail with SessionStateError, while onVerified and onSignOut do
// nothing.
VerificationFlow VerificationScreenState::emailSignUpFlow(QObject* sessionObject) {
    const QPointer<CloudSession> session = qobject_cast<CloudSession*>(sessionObject);
    VerificationFlow flow;
    if (!session)
        return flow;
    if (session->me())
        flow.destination = session->me()->account.email;
    flow.byPhone = false;
    flow.resendSeconds = 60;
    // The authenticator code has no part in confirming an address.
    flow.onConfirm = [session](QString code, std::optional<QString>) {
        return confirmSignUpEmail(session, std::move(code));
    };
    flow.onResend = [session] { return resendSignUpEmail(session); };
    flow.onVerified = [session] {
        if (session)
            platform::startGuarded(session.data(), session->finishSignUp());
    };
    flow.onSignOut = [session] {
        if (session)
            platform::startGuarded(session.data(), session->signOut());
    };
    return flow;
}

void VerificationScreenState::startEmailSignUp(QObject* session, const QString& locale) {
    // Returning here leaves the current flow and countdown as they are; going on would replace
    // them with an empty flow.
    if (!qobject_cast<CloudSession*>(session))
        return;
    start(emailSignUpFlow(session), locale);
}

// Runs its steps once per start(): the page's closing and the destructor may both call it, and the
// second call returns at once.
void VerificationScreenState::dispose() {
    if (_gone)
        return;
    _gone = true;
    if (_timers && _tick)
        _timers->cancel(_tick);
    _tick = 0;
    QObject::disconnect(_autofill);
    // dispose() also runs from the destructor, so this task is started without naming the state as
    // its object.
    if (_flow.byPhone)
        platform::startGuarded(nullptr, SmsCodeAutofill::stopListening());
}

// With 42 seconds left in English this gives "Resend in 42 s"; at 0 it gives "Resend code", the
// same point at which canResend() turns true if nothing is busy.
QString VerificationScreenState::resendLabel() const {
    if (_secondsLeft <= 0)
        return word(QStringLiteral("resendCode"));
    return verification_texts::resendIn(_secondsLeft, _locale);
}

// For the view's button only. runConfirm() tests these conditions itself, since inputs and
// autofill reach it without the button.
bool VerificationScreenState::canConfirm() const {
    return !_busy && !_verified && _codeInput->complete() &&
           (!_authenticatorNeeded || _authenticatorInput->complete());
}

QString VerificationScreenState::confirmLabel() const {
    return word(_busy ? QStringLiteral("checking") : QStringLiteral("verify"));
}

QString VerificationScreenState::title() const {
    return word(_flow.byPhone ? QStringLiteral("titlePhone") : QStringLiteral("titleEmail"));
}

QString VerificationScreenState::changeLabel() const {
    return word(_flow.byPhone ? QStringLiteral("changeNumber") : QStringLiteral("changeEmail"));
}

QString VerificationScreenState::word(const QString& name) const {
    return verification_texts::word(name, _locale);
}

void VerificationScreenState::confirm() {
    platform::startGuarded(this, runConfirm());
}

void VerificationScreenState::resend() {
    platform::startGuarded(this, runResend());
}

void VerificationScreenState::change() {
    if (_busy || !_flow.onChange)
        return;
    // Runs a copy, because the callback may call start() and replace _flow, or destroy this state,
    // while it is still executing.
    const std::function<void()> run = _flow.onChange;
    run();
}

// Unlike change() and back(), this is not held up by a running check; so is signOut().
void VerificationScreenState::notNow() {
    if (!_flow.onNotNow)
        return;
    const std::function<void()> run = _flow.onNotNow;
    run();
}

void VerificationScreenState::signOut() {
    if (!_flow.onSignOut)
        return;
    const std::function<void()> run = _flow.onSignOut;
    run();
}

bool VerificationScreenState::back() {
    if (_busy)
        return false;
    requestClose();
    return true;
}

void VerificationScreenState::requestClose() {
    Q_EMIT closeRequested();
}

QCoro::Task<void> VerificationScreenState::runConfirm() {
    if (_gone || _busy || _verified || !_flow.onConfirm || !_codeInput->complete())
        co_return;
    // Return in the code field before the authenticator code is whole sends nothing.
    if (_authenticatorNeeded && !_authenticatorInput->complete())
        co_return;
    // Set before the first await, so a second trigger, such as Return right after the sixth digit,
    // finds it and sends nothing.
    _busy = true;
    _error.reset();
    notify();

    const QPointer<VerificationScreenState> self(this);
    // Copies: the operation runs on while this state may go.
    const auto check = _flow.onConfirm;
    std::optional<QString> authenticatorCode;
    if (_authenticatorNeeded)
        authenticatorCode = _authenticatorInput->code();
    // The failure is kept and handled after the try block, so that one test for a vanished state
    // covers success and failure alike.
    std::exception_ptr failure;
    try {
        auto checking = check(_codeInput->code(), std::move(authenticatorCode));
        co_await std::move(checking);
    } catch (...) {
        failure = std::current_exception();
    }
    // `self` comes first: if the object is destroyed, reading _gone would already touch freed
    // memory.
    if (!self || _gone)
        co_return;

    if (!failure) {
        // Stays set, so later triggers cannot confirm the same code again.
        _verified = true;
        _busy = false;
        notify();
        Q_EMIT autofillFinished();
        const auto verified = _flow.onVerified;
        // Comes last because it may close the page or destroy this state; no member is touched
        // afterwards.
        if (verified)
            verified();
        co_return;
    }
    // The first code is kept when the authenticator code is asked for, since both go out together
    // next time: 123456 is refused, the person adds 654321, and onConfirm receives both. Any other
    // failure clears the first code for a fresh entry.
    if (refusedWith(failure, QStringLiteral("totp_required")))
        _authenticatorNeeded = true;
    else
        _codeInput->clear();
    _error = errorOf(failure);
    _busy = false;
    notify();
}

QCoro::Task<void> VerificationScreenState::runResend() {
    // The countdown is enforced here too, not just by canResend() in the view.
    if (_gone || _busy || _secondsLeft > 0)
        co_return;
    _busy = true;
    _error.reset();
    notify();

    const QPointer<VerificationScreenState> self(this);
    const auto ask = _flow.onResend;
    std::optional<int> named;
    std::exception_ptr failure;
    try {
        // Listening begins before the message is requested, so a quick text message is not missed.
        // If listening fails, the catch below takes over and no code is requested.
        if (_flow.byPhone) {
            auto listening = SmsCodeAutofill::startListening();
            co_await std::move(listening);
        }
        if (ask) {
            auto sending = ask();
            named = co_await std::move(sending);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || _gone)
        co_return;

    // An answer naming 120 starts a countdown of 120 seconds; one naming nothing uses
    // resendSeconds. On failure the typed digits stay and the countdown remains at 0, so another
    // try is possible at once.
    if (!failure) {
        _codeInput->clear();
        // A service that slows resends down names its own wait in each answer.
        restartCountdown(named.value_or(_flow.resendSeconds));
    } else {
        _error = errorOf(failure);
    }
    _busy = false;
    notify();
}

// Replaces a running countdown. Zero or a negative number gives 0 and starts no timer, which
// allows a resend immediately.
void VerificationScreenState::restartCountdown(int seconds) {
    if (_timers && _tick)
        _timers->cancel(_tick);
    _tick = 0;
    _secondsLeft = std::max(0, seconds);
    if (_secondsLeft > 0 && _timers)
        _tick = _timers->start(oneSecond, [this] { tick(); });
    notify();
}

// Each timer covers one second and tick() starts the next: from 2 it goes to 1 with a new timer,
// then to 0 without one. _tick is zeroed first because the id that just fired is no longer
// pending.
void VerificationScreenState::tick() {
    _tick = 0;
    if (_gone)
        return;
    _secondsLeft = std::max(0, _secondsLeft - 1);
    if (_secondsLeft > 0)
        _tick = _timers->start(oneSecond, [this] { tick(); });
    notify();
}

// Reached by the autofill signal and by the queued call from start(). While a check or resend
// runs, the input is left alone.
void VerificationScreenState::smsCode() {
    if (_gone || !_flow.byPhone || _busy || _verified)
        return;
    const std::optional<QString>& code = SmsCodeAutofill::instance().code();
    if (!code)
        return;
    _codeInput->setCode(*code);
    // If setCode() has already triggered a confirmation through the input's completed signal, this
    // call finds it busy or finished and does nothing.
    confirm();
}

// Failures that are not an ApiException, such as a lost session, carry no service message and fall
// through the empty catch to the shared wording.
QString VerificationScreenState::errorOf(const std::exception_ptr& failure) const {
    if (_flow.serverMessages) {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException& refused) {
            return refused.message();
        } catch (...) {
        }
    }
    return authErrorText(failure, _locale);
}

QCoro::Task<void> showVerificationPage(QQuickItem* context, VerificationScreenState* state) {
    // The state may be destroyed while the page is open, so it is watched and disposed only if it
    // still exists.
    const QPointer<VerificationScreenState> shown(state);
    auto page = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/SignIn/VerificationPage.qml")),
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(state)}});
    co_await std::move(page);
    if (shown)
        shown->dispose();
}

} // namespace brenvik

#include "moc_verification_screen.cpp"
