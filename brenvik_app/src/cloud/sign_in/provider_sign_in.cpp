// Signing in without a password from the sign-in screen: through the browser with Apple, Google or
// Microsoft, and by phone. The browser sign-in never sets busy, so the e-mail form stays usable meanwhile.
#include "brenvik_app/src/cloud/sign_in/sign_in_screen_state.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/code_step_texts.h"
#include "brenvik_app/src/cloud/sign_in_records.h"

namespace brenvik {

void SignInScreenState::google() {
    signInWithProviderName(QStringLiteral("google"));
}

void SignInScreenState::microsoft() {
    signInWithProviderName(QStringLiteral("microsoft"));
}

void SignInScreenState::apple() {
    signInWithProviderName(QStringLiteral("apple"));
}

void SignInScreenState::signInWithProviderName(const QString& provider) {
    launch(signInWithProvider(provider));
}

// Words a failure code from the browser window; a refusal by the server arrives as an ApiException
// and is worded by messageOf() instead.
QString SignInScreenState::signInErrorMessage(const QString& code) const {
    return browserFailureText(code, _locale);
}

// Does not stop the running coroutine. It only empties _waitingFor, and signInWithProvider() then
// drops the window's late answer because the provider no longer matches.
void SignInScreenState::cancelWaiting() {
    _waitingFor.reset();
    _notice.reset();
    notify();
}

QCoro::Task<void> SignInScreenState::signInWithProvider(QString provider) {
    if (!_session || !oauthSignIn)
        co_return;
    const QPointer<SignInScreenState> self(this);
    auto cancel = cancelDevice();
    co_await std::move(cancel);
    // Everything is tested again, since the screen may have gone or another sign-in begun while
    // the device prompt closed. A second provider pressed during a wait is ignored here.
    if (!self || !_session || _busy || _waitingFor)
        co_return;
    setRetry({});
    _notice.reset();
    _error.reset();
    _waitingFor = provider;
    notify();

    // A later browser sign-in (after a cancel) overtakes this one: its outcome is then dropped.
    const Mark noted = mark(Kind::browser);
    CloudSession* session = _session.data();
    // Goes through the entry point, so a retry is a whole new run with its own mark.
    const auto again = [this, provider] { signInWithProviderName(provider); };
    std::exception_ptr failure;
    try {
        auto via = saveSignInVia(session->prefs(), provider);
        co_await std::move(via);
        auto method = saveLastSignInMethod(session->prefs(), provider);
        co_await std::move(method);
        // The chosen provider is already saved at this point, before the window opens, so it
        // counts as the last method even if the user then cancels.
        if (!current(noted, Kind::browser))
            co_return;
        _lastMethod = provider;
        std::optional<QString> accountType;
        if (noted.session->prefs().businessReferral())
            accountType = QStringLiteral("consumer");
        // A copy, so the callable lives as long as this coroutine waits for it, whatever happens
        // to the member.
        const auto window = oauthSignIn;
        auto signIn = window(noted.session->api(), provider, accountType);
        const OAuthOutcome outcome = co_await std::move(signIn);
        // Two ways to be out of date: current() catches a newer run or a vanished screen, while
        // the provider test catches cancelWaiting(), which leaves the run number alone.
        if (!current(noted, Kind::browser) || _waitingFor != provider)
            co_return;
        std::optional<QString> message;
        // Cancelling is shown as a notice with a retry, not as an error. _waitingFor has to be
        // emptied, because runRetry() refuses while it is set.
        if (outcome.kind == OAuthOutcome::Kind::cancelled) {
            _waitingFor.reset();
            _notice = code_step_texts::word(QStringLiteral("waitingBrowser"), _locale);
            setRetry(again);
            notify();
            co_return;
        }
        if (outcome.kind == OAuthOutcome::Kind::failed) {
            message = signInErrorMessage(outcome.code);
        } else {
            auto finish = finishBrowserSignIn(outcome.token);
            // No message means either signed in or moved on to the code step; both clear the error
            // and the retry below.
            message = co_await std::move(finish);
        }
        if (current(noted, Kind::browser)) {
            _error = message;
            setRetry(message ? std::function<void()>(again) : std::function<void()>());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested before the failure is looked at, so an overtaken run cannot put its error on the
    // newer one's screen.
    if (!current(noted, Kind::browser))
        co_return;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException& refused) {
            _error = messageOf(refused);
        } catch (...) {
            _error = messageOf(transportFailure(std::current_exception()));
        }
        setRetry(again);
    }
    if (_waitingFor == provider)
        _waitingFor.reset();
    notify();
}

// Hands the browser's token to the session and answers the message to show, if any. An exception
// that is not an ApiException passes through to the caller's catch, which words it and offers a
// retry.
QCoro::Task<std::optional<QString>> SignInScreenState::finishBrowserSignIn(QString token) {
    const QPointer<SignInScreenState> self(this);
    const QPointer<CloudSession> session(_session);
    if (!session)
        co_return std::nullopt;
    std::exception_ptr failure;
    try {
        auto complete = session->signIn().signInWithToken(token, std::nullopt, false);
        co_await std::move(complete);
    } catch (const ApiException&) {
        failure = std::current_exception();
    }
    if (!failure || !self || !session)
        co_return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refused) {
        if (refused.code() != u"totp_required")
            co_return messageOf(refused);
    }
    // The token waits for the authenticator code; a sign-in started from the sign-up form leaves it.
    session->signIn().pendingTotpToken = token;
    _codeInput->setText({});
    // Must be false before the code is submitted: submitSignIn() looks at _signUp first and would
    // otherwise run the sign-up instead of verifyCode().
    _signUp = false;
    goTo(SignInStep::code);
    notify();
    // Comes after goTo() and notify(), so the view has heard of the code step before it is asked
    // to focus its field.
    Q_EMIT focusCode();
    co_return std::nullopt;
}

void SignInScreenState::openPhoneSignIn() {
    launch(runPhoneSignIn());
}

QCoro::Task<void> SignInScreenState::runPhoneSignIn() {
    if (!_session || !phoneSignIn)
        co_return;
    const Mark noted = mark(Kind::phone);
    const auto page = phoneSignIn;
    auto shown = page();
    const std::optional<SignedIn> signedIn = co_await std::move(shown);
    // The sign-in belongs to the session; it completes even when the screen has gone meanwhile.
    if (!signedIn || !noted.session)
        co_return;
    const QPointer<CloudSession> session = noted.session;
    std::exception_ptr failure;
    try {
        auto use = session->signIn().usePhoneSignIn(*signedIn);
        co_await std::move(use);
    } catch (...) {
        failure = std::current_exception();
    }
    // Unlike the sign-in itself, its error needs the screen: it is shown only if no later phone
    // sign-in has started.
    if (!failure || !current(noted, Kind::phone))
        co_return;
    _error = messageOf(transportFailure(failure));
    notify();
}

} // namespace brenvik
