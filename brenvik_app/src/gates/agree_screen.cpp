/*
 * Drives a gate the user has to pass before the home, either joining the business app or agreeing
 * to its terms. The root and the kind may be set in either order; both setters end in bindRoot(),
 * which fills the texts and callbacks once both are usable. A press goes through agree() to the
 * coroutine _agree(), which awaits `action` and then either emits the failure's sentence or hands
 * the account to `onDone`, and so to the root. `_busy` admits one action at a time, and `_left`,
 * once set, stays set.
 */
#include "brenvik_app/src/gates/agree_screen.h"

#include "brenvik_app/src/cloud/agreement_requests.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/setup_exit.h"
#include "brenvik_app/src/root/brenvik_app_state.h"

#include "platform/async/start_guarded.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace brenvik {
namespace {

QCoro::Task<void> signOutThrough(std::function<void()> signOut) {
    if (signOut)
        signOut();
    co_return;
}

} // namespace

void AgreeScreenState::setTexts(AgreeScreenTexts texts) {
    _texts = std::move(texts);
    emit changed();
}

BrenvikAppState* AgreeScreenState::appState() const {
    return _appState.data();
}

QObject* AgreeScreenState::appStateObject() const {
    return _appState.data();
}

void AgreeScreenState::setAppStateObject(QObject* appState) {
    setAppState(qobject_cast<BrenvikAppState*>(appState));
}

void AgreeScreenState::setAppState(BrenvikAppState* appState) {
    if (_appState == appState)
        return;
    _appState = appState;
    bindRoot();
}

void AgreeScreenState::setKind(const QString& kind) {
    if (_kind == kind)
        return;
    _kind = kind;
    bindRoot();
}

void AgreeScreenState::bindRoot() {
    BrenvikAppState* root = _appState;
    const bool join = _kind == u"joinApp";
    if (!root || (!join && _kind != u"terms")) {
        emit changed();
        return;
    }
    const Account account = root->account().value_or(Account{});
    std::shared_ptr<ControlApi> api = root->api();
    QPointer<BrenvikAppState> held(root);
    // The captured pointer shares ownership of the client, while the callbacks below hold the root
    // weakly and so don't keep a closed root alive.
    action = [api, join]() { return join ? joinBusinessApp(*api) : agreeToTerms(*api); };
    onDone = [held, join](const Account& answered) {
        if (!held)
            return;
        if (join)
            held->_joined(answered);
        else
            held->_agreed(answered);
    };
    onOther = [held] {
        if (held)
            held->signOut();
    };
    setTexts(join ? joinAppTexts(account) : termsTexts(account));
}

void AgreeScreenState::agree() {
    if (_busy || _left || !action)
        return;
    platform::startGuarded(this, _agree());
}

void AgreeScreenState::other() {
    if (onOther && !_left)
        onOther();
}

void AgreeScreenState::leave() {
    _left = true;
}

void AgreeScreenState::useExit(QObject* exitState) {
    auto* exit = qobject_cast<SetupExitState*>(exitState);
    if (!exit)
        return;
    const QPointer<AgreeScreenState> self(this);
    exit->onSignOut = [self]() { return signOutThrough(self ? self->onOther : std::function<void()>()); };
}

QCoro::Task<void> AgreeScreenState::_agree() {
    if (_busy || _left || !action)
        co_return;
    _busy = true;
    emit changed();
    const QPointer<AgreeScreenState> self(this);
    // A copy in the coroutine frame keeps the captured client alive even if `action` is rebound or
    // the gate is destroyed mid-call.
    const std::function<QCoro::Task<Account>()> run = action;
    std::optional<Account> answered;
    std::exception_ptr failure;
    try {
        QCoro::Task<Account> call = run();
        answered = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    // The gate may have been destroyed during the await, so `self` is tested before any member is
    // read.
    if (!self || self->_left)
        co_return;
    if (failure)
        emit errorShown(platform::failureMessage(failure));
    _busy = false;
    emit changed();
    // Last, because the callback moves the root on and may take this gate with it.
    if (answered && onDone)
        onDone(*answered);
}

} // namespace brenvik

#include "moc_agree_screen.cpp"
