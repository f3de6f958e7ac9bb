/*
 * Runs device sign-in attempts one at a time and hands a successful one to the followed session.
 * begin() only marks the automatic attempt as pending, frameShown() starts it, and press() goes
 * through _explicit(), which first cancels a quiet passkey attempt and waits for its end. Both
 * ways meet in startRun(), where runToEnd() wraps _run() so that a waiting press learns when the
 * attempt is over. Coroutines recheck the state after each wait that may outlast it.
 */
#include "brenvik_app/src/cloud/sign_in/device_sign_in_button.h"

#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/device_sign_in.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in_completion.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"

#include <QPointer>

#include <exception>
#include <optional>
#include <utility>

namespace brenvik {

namespace {

QCoro::Task<void> useSignInOf(QPointer<CloudSession> session, SignedIn signedIn) {
    // Thrown inside the coroutine, so it reaches _run() through the awaited task and counts as a
    // failed attempt.
    if (!session)
        throw SessionStateError();
    auto using_ = session->signIn().useSignIn(std::move(signedIn));
    co_await std::move(using_);
}

} // namespace

// Shared by runToEnd() and a waiting press, so it outlives whichever of them, or the state, goes
// first.
struct DeviceSignInButtonState::Attempt {
    bool ended = false;
    // Not a child of the state: a press that waits for this attempt keeps it alive on its own.
    std::unique_ptr<platform::Wakeup> wake = std::make_unique<platform::Wakeup>();
};

DeviceSignInButtonState::DeviceSignInButtonState(QObject* parent)
    : DeviceSignInView(parent) {}

DeviceSignInButtonState::~DeviceSignInButtonState() {
    // Here, not in the base: the base's destructor no longer reaches this class's disposing.
    dispose();
}

void DeviceSignInButtonState::sessionFollowed(CloudSession* session) {
    if (!session) {
        _onSignedIn = {};
        return;
    }
    // The weak pointer lets the handler outlive the session. Following a session replaces a
    // handler given through setSignInHandler().
    _onSignedIn = [session = QPointer<CloudSession>(session)](SignedIn signedIn) {
        return useSignInOf(session, std::move(signedIn));
    };
}

bool DeviceSignInButtonState::buttonShown() const {
    const DeviceSignIn* device = deviceSignIn();
    return device && device->hasUser();
}

void DeviceSignInButtonState::begin() {
    if (!buttonShown())
        return;
    _startPending = true;
    notify();
}

void DeviceSignInButtonState::frameShown() {
    if (!_startPending)
        return;
    // Cleared before the run, so later frames start nothing. shown() is asked after notify()
    // because a listener may dispose the view.
    _startPending = false;
    notify();
    if (shown())
        startRun(true);
}

void DeviceSignInButtonState::press() {
    // Disabled while an attempt runs, except the quiet passkey attempt, which a press replaces.
    if (busy() && !_waitingForPasskey)
        return;
    platform::startGuarded(this, _explicit());
}

void DeviceSignInButtonState::disposing() {
    _startPending = false;
    // Runs inside the destructor too, so the cancel is started without this object as its guard.
    DeviceSignIn* device = deviceSignIn();
    if (busy() && device)
        platform::startGuarded(nullptr, device->cancel());
}

void DeviceSignInButtonState::startRun(bool automatic) {
    auto attempt = std::make_shared<Attempt>();
    // Stored before _run() is called: a QCoro task starts at once, and a press during its first
    // notice must already find this attempt.
    _running = attempt;
    platform::startGuarded(this, runToEnd(_run(automatic), std::move(attempt)));
}

QCoro::Task<void> DeviceSignInButtonState::runToEnd(QCoro::Task<void> run, std::shared_ptr<Attempt> attempt) {
    std::exception_ptr failure;
    try {
        co_await std::move(run);
    } catch (...) {
        failure = std::current_exception();
    }
    // Marked before the wake, so the woken press sees the end in its loop. A failure is rethrown
    // only afterwards, or the press would wait for good.
    attempt->ended = true;
    attempt->wake->wake();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> DeviceSignInButtonState::_run(bool automatic) {
    const QPointer<DeviceSignIn> device = deviceSignIn();
    const QPointer<Auth> keeper = auth();
    if (busy() || !device || !keeper || keeper->tokens())
        co_return;
    const QPointer<DeviceSignInButtonState> self(this);
    // Set before startRequest() so that its notice carries both flags. The value stays after the
    // run, which is why press() and _explicit() read it together with busy().
    _waitingForPasskey =
        automatic && device->kind(device->user().value_or(QString())) == QStringLiteral("passkey");
    startRequest();
    bool failed = false;
    try {
        auto signingIn = device->signIn(automatic);
        std::optional<SignedIn> signedIn = co_await std::move(signingIn);
        if (!self || !shown())
            co_return;
        // Signed in another way meanwhile: this attempt simply ends.
        if (!keeper || keeper->tokens()) {
            // Another way of signing in won, so busy is cleared without a failure sentence.
            settle(false);
            co_return;
        }
        // A sign-in that yields nothing, or that has no handler to go to, counts as failed.
        if (!signedIn || !_onSignedIn) {
            failed = true;
        } else {
            // A copy: the handler must outlive its own task.
            const SignInHandler handler = _onSignedIn;
            auto handing = handler(std::move(*signedIn));
            co_await std::move(handing);
        }
    } catch (...) {
        // The one sentence, never the service's or the platform's message.
        failed = true;
    }
    // `self` is tested first, since shown() may not be called on a destroyed state.
    if (self && shown())
        settle(failed);
}

QCoro::Task<void> DeviceSignInButtonState::_explicit() {
    const QPointer<DeviceSignIn> device = deviceSignIn();
    if (!device || _pressWaiting)
        co_return;
    const QPointer<DeviceSignInButtonState> self(this);
    if (busy() && _waitingForPasskey) {
        _pressWaiting = true;
        // A local share, because _running may be replaced or destroyed during the waits.
        const std::shared_ptr<Attempt> running = _running;
        auto cancelling = device->cancel();
        co_await std::move(cancelling);
        // The attempt may already have ended while the cancel was awaited, so `ended` is tested
        // before each wait.
        while (running && !running->ended) {
            auto ending = running->wake->wait();
            co_await ending;
        }
        if (!self)
            co_return;
        _pressWaiting = false;
    }
    if (!shown())
        co_return;
    // The old run has settled by now, so _run() finds busy() false. If that run did sign in, the
    // tokens make the new one return at once.
    startRun(false);
}

} // namespace brenvik

#include "moc_device_sign_in_button.cpp"
