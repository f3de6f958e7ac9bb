/*
 * Carries a step-up demand from the cloud app to a yes or no. The callback set by
 * installStepUpDialog goes through askOver to showStepUpDialog, which creates a StepUpDialogState,
 * hands it to the QML dialog as its model and waits for the close. Meanwhile the state sends codes
 * through the session's api and checks them with verifyStepUp. Its flags gate both coroutines:
 * busy() keeps a second request from starting, and open() keeps a late answer from being applied.
 */
#include "brenvik_app/src/cloud/sign_in/stepup.h"

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/failure_of.h"
#include "brenvik_app/src/cloud/sign_in/stepup_texts.h"
#include "brenvik_app/src/cloud/ui/cloud_app.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/async/start_guarded.h"

#include <QQuickItem>
#include <QUrl>

namespace brenvik {

namespace {

// Has to equal the literal that showSend() compares with in the header, or the initial focus and
// the send button would disagree about the method.
const QString totp = QStringLiteral("totp");

// The text of a failed send or check: the cloud's own sentence, or the transport's as ControlApi words it.
QString failureText(const std::exception_ptr& failure) {
    // Rethrowing is the way to get at the type inside an exception_ptr. The pointer must not be
    // null, so both callers test the failure first.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refused) {
        return refused.message();
    } catch (...) {
        return platform::failureMessage(failure);
    }
}

// A free coroutine, not a capturing lambda: the seam may be replaced while the dialog is open.
QCoro::Task<bool> askOver(QPointer<CloudApp> app, QPointer<QQuickItem> pageStack, StepUpChallenge challenge) {
    // The app or the page stack may be gone by the time of the demand; that counts as not
    // confirmed.
    CloudSession* session = app ? app->session() : nullptr;
    if (!session || !pageStack)
        co_return false;
    QCoro::Task<bool> asking = showStepUpDialog(pageStack.data(), *session, std::move(challenge));
    co_return co_await std::move(asking);
}

} // namespace

// Members initialise in the order the class declares them, so _methods can read the already
// moved-in _challenge and _method can read _methods. The fallback to "email" keeps first() off an
// empty list. Methods {"totp", "email"} open on totp with the code field focused; an empty list
// opens on email without chips.
StepUpDialogState::StepUpDialogState(CloudSession* session, StepUpChallenge challenge, QString locale,
                                     QObject* parent)
    : QObject(parent)
    , _session(session)
    , _challenge(std::move(challenge))
    , _locale(std::move(locale))
    , _methods(_challenge.methods.isEmpty() ? QStringList{QStringLiteral("email")} : _challenge.methods)
    , _method(_methods.first())
    , _codeInput(new SixDigitInput(this))
    , _focusCode(_method == totp) {
    // Return in the code field confirms; the sixth digit alone does not.
    connect(_codeInput, &SixDigitInput::submitted, this, &StepUpDialogState::confirm);
}

QString StepUpDialogState::help() const {
    return stepup_texts::methodHelp(_method, _challenge.phone, _locale);
}

// Sent codes are remembered per method: after an emailed code, switching to sms offers "Send
// code", and going back to email offers "Send again".
QString StepUpDialogState::sendLabel() const {
    if (_sending)
        return word(QStringLiteral("sending"));
    return word(_sent.contains(_method) ? QStringLiteral("sendAgain") : QStringLiteral("sendCode"));
}

QString StepUpDialogState::confirmLabel() const {
    return word(_checking ? QStringLiteral("checking") : QStringLiteral("confirm"));
}

QString StepUpDialogState::title() const {
    return word(QStringLiteral("title"));
}

QString StepUpDialogState::protectedLine() const {
    return stepup_texts::protectedLine(_challenge.area, _locale);
}

QString StepUpDialogState::word(const QString& name) const {
    return stepup_texts::word(name, _locale);
}

QString StepUpDialogState::chipLabel(const QString& method) const {
    return stepup_texts::methodLabel(method, _locale);
}

void StepUpDialogState::choose(const QString& method) {
    // Refusing methods that were not offered keeps _method a member of _methods.
    if (busy() || !_methods.contains(method))
        return;
    _method = method;
    _info.reset();
    _error.reset();
    _codeInput->clear();
    notify();
}

void StepUpDialogState::send() {
    platform::startGuarded(this, _send());
}

void StepUpDialogState::confirm() {
    platform::startGuarded(this, _confirm());
}

void StepUpDialogState::cancel() {
    // _checking stays set after a confirmed code, so a cancel cannot follow closeRequested(true)
    // with a false.
    if (busy() || !open())
        return;
    Q_EMIT closeRequested(false);
}

void StepUpDialogState::dispose() {
    _disposed = true;
}

QCoro::Task<void> StepUpDialogState::_send() {
    CloudSession* session = _session.data();
    if (busy() || !open() || !session)
        co_return;
    // Set before the first suspension, so a second send() or a confirm() during the request finds
    // busy() true and returns.
    _sending = true;
    _error.reset();
    notify();

    const QPointer<StepUpDialogState> self(this);
    const QString method = _method;
    QCoro::Task<WorkOutcome> sending = outcomeOf(session->api().stepUpSend(method));
    const WorkOutcome outcome = co_await std::move(sending);
    const std::exception_ptr& failure = outcome.failure;
    // self is tested first because open() reads a member, and the state may have been deleted with
    // its parent during the wait.
    if (!self || !open())
        co_return;
    if (failure) {
        _error = failureText(failure);
    } else {
        _sent.insert(method);
        _info = word(method == u"sms" ? QStringLiteral("smsSent") : QStringLiteral("emailSent"));
    }
    _sending = false;
    notify();
}

QCoro::Task<void> StepUpDialogState::_confirm() {
    if (busy() || !open())
        co_return;
    // The input keeps digits only; a code short of six is never sent.
    const QString digits = _codeInput->code();
    // Tested before the session, so a short code gets its message even when there is no session to
    // ask.
    if (digits.size() != 6) {
        _error = word(QStringLiteral("enterCode"));
        notify();
        co_return;
    }
    CloudSession* session = _session.data();
    if (!session)
        co_return;
    _checking = true;
    _error.reset();
    notify();

    const QPointer<StepUpDialogState> self(this);
    QCoro::Task<WorkOutcome> checking = outcomeOf(session->verifyStepUp(_method, digits));
    const WorkOutcome outcome = co_await std::move(checking);
    const std::exception_ptr& failure = outcome.failure;
    if (!self || !open())
        co_return;
    if (!failure) {
        // Checking stays set: the dialog is closing and nothing may start again.
        _confirmed = true;
        // Emitted after _confirmed is set, since showStepUpDialog reads that flag once the dialog
        // has answered.
        Q_EMIT closeRequested(true);
        co_return;
    }
    _error = failureText(failure);
    // A refused code is emptied from the field too, so pressing Return again asks for six digits
    // and does not repeat the request.
    _codeInput->clear();
    _checking = false;
    notify();
}

QCoro::Task<bool> showStepUpDialog(QQuickItem* context, CloudSession& session, StepUpChallenge challenge) {
    // The function may be empty, and calling an empty std::function throws, hence the test before
    // the call. Anything other than "fa" becomes "en".
    const std::function<QString()>& language = session.api().language();
    const QString locale = language && language() == u"fa" ? QStringLiteral("fa") : QStringLiteral("en");
    // Parented to the context, so a window that goes while the dialog is open takes the state with it.
    const QPointer<StepUpDialogState> state =
        new StepUpDialogState(&session, std::move(challenge), locale, context);
    QCoro::Task<QVariant> showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/SignIn/StepUpDialog.qml")),
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(state.data())}});
    const QVariant answer = co_await std::move(showing);
    // Null when the context was destroyed during the wait and took the state along.
    if (!state)
        co_return false;
    // Both must hold: an answer without a confirmed code is false, and so is a close that carries
    // no value, because an invalid QVariant converts to false.
    const bool confirmed = state->confirmed() && answer.toBool();
    // deleteLater() leaves the state alive until the event loop runs, so a request that resumes in
    // between must already find it closed.
    state->dispose();
    // After the dialog, whose deletion was posted first, so its bindings never see the state gone.
    state->deleteLater();
    co_return confirmed;
}

void installStepUpDialog(CloudApp& app) {
    const QPointer<CloudApp> shown(&app);
    // The lambda is no coroutine itself: it copies its capture into askOver's parameters and
    // returns the task, so nothing refers to the closure after the call.
    app.stepUpScreen = [shown](QQuickItem* pageStack, StepUpChallenge challenge) {
        return askOver(shown, pageStack, std::move(challenge));
    };
}

} // namespace brenvik

#include "moc_stepup.cpp"
