/*
 * Makes the person prove again who they are, in a dialog, and hands the proof to the caller.
 * showFreshCheck creates a FreshCheckState, shows the dialog and, once that has gone, takes the
 * result go() stored. On the way the state may have a code e-mailed or run freshSignIn, which
 * trades a browser sign-in for an access token and may open the authenticator code dialog through
 * askSignInCode. These steps are coroutines that can outlast the dialog, so they check a QPointer
 * and the closed flag after waiting, before they touch the state.
 */
#include "brenvik_app/src/cloud/account/credentials/fresh_check.h"

#include "brenvik_app/src/cloud/account/credentials/credential_calls.h"
#include "brenvik_app/src/cloud/account/credentials/credential_requests.h"
#include "brenvik_app/src/cloud/account/credentials/credential_words.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/sign_in/oauth_window.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include "platform/async/start_guarded.h"

#include <QUrl>
#include <QVariantMap>

#include <utility>

namespace brenvik {

namespace {

// The new sign-in cannot be renewed: only its access token, which ends by itself soon, proves anything.
QCoro::Task<void> endRenewals(ControlApi& api, QString refreshToken) {
    try {
        auto revoking = revokeRefreshToken(api, std::move(refreshToken));
        co_await std::move(revoking);
    } catch (...) {
        // A failed revoke is noted and dropped here. freshSignIn awaits this function before it
        // returns, so an exception let through would cost the person a sign-in that had already
        // succeeded.
        noteUnexplainedFailure("Revoking the re-check sign-in's refresh token", std::current_exception());
    }
}

} // namespace

QCoro::Task<std::optional<FreshSignIn>>
freshSignIn(ControlApi& api, OAuthWindow& window, QString provider,
            std::function<QCoro::Task<std::optional<QString>>()> askCode,
            std::function<QString(QString)> failureText) {
    auto signingIn = window.signIn(api, provider, std::nullopt);
    const OAuthOutcome outcome = co_await std::move(signingIn);
    // The browser's code is kept in the exception. Without a failureText function the message is
    // empty.
    if (outcome.kind == OAuthOutcome::Kind::failed)
        throw ApiException(400, outcome.code, failureText ? failureText(outcome.code) : QString());
    if (outcome.kind == OAuthOutcome::Kind::cancelled)
        co_return std::nullopt;
    std::optional<SignedIn> signedIn;
    bool needsCode = false;
    try {
        auto completing = api.completeSignIn(outcome.token);
        signedIn = co_await std::move(completing);
    } catch (const ApiException& refused) {
        // Only "totp_required" is handled; other refusals go on to the caller. The handler just
        // sets a flag because C++ does not allow co_await inside a catch block, so the asking and
        // the second attempt follow after it.
        if (refused.code() != u"totp_required")
            throw;
        needsCode = true;
    }
    if (needsCode) {
        std::optional<QString> code;
        if (askCode) {
            auto asking = askCode();
            code = co_await std::move(asking);
        }
        // No way to ask, a closed dialog and an empty code end alike: no sign-in, the same answer
        // as a cancelled browser window.
        if (!code || code->isEmpty())
            co_return std::nullopt;
        // The same browser token is completed a second time, now with the code. There is no loop:
        // a refusal of this attempt leaves as an exception.
        auto completing = api.completeSignIn(outcome.token, DeviceTrust{}, std::nullopt, *code);
        signedIn = co_await std::move(completing);
    }
    // `signedIn` holds a value here, since a completion that failed has already thrown. The
    // refresh token is copied out, so the access token can still be read below.
    auto ending = endRenewals(api, signedIn->tokens.refreshToken);
    co_await std::move(ending);
    co_return FreshSignIn{signedIn->tokens.accessToken, needsCode};
}

// The authenticator wins when both methods are offered: {"email", "totp"} gives "totp". A list
// without "totp", even an empty one, gives "email".
FreshCheckState::FreshCheckState(ControlApi& api, QStringList methods, bool forEmailChange, QString title,
                                 QString goLabel, QString wording, QQuickItem* context,
                                 OAuthWindowMaker windows, QObject* parent)
    : platform::Notifier(parent)
    , _api(api)
    , _forEmailChange(forEmailChange)
    , _title(std::move(title))
    , _goLabel(std::move(goLabel))
    , _wording(std::move(wording))
    , _context(context)
    , _windows(std::move(windows))
    , _method(methods.contains(QStringLiteral("totp")) ? QStringLiteral("totp") : QStringLiteral("email")) {}

QString FreshCheckState::text(const char* key) const {
    return credentialText(key, _wording);
}

// Once a fresh token is held the password is no longer asked for, so the intro speaks of the code
// alone.
QString FreshCheckState::intro() const {
    return text(_freshToken ? "confirmCodeToo" : "confirmWithPassword");
}

QString FreshCheckState::signedInText() const {
    return text("signedInAgain");
}

QString FreshCheckState::passwordLabel() const {
    return text("password");
}

QString FreshCheckState::noPasswordText() const {
    return text("noPassword");
}

// Whatever is not "google" reads as Microsoft, so a further provider needs its own case here as
// well as in signInAgain.
QString FreshCheckState::providerName(const QString& provider) const {
    return text(provider == u"google" ? "google" : "microsoft");
}

QString FreshCheckState::googleLabel() const {
    const QString name = providerName(QStringLiteral("google"));
    // An empty _provider compares unequal to a name. While it is "google" this label reads
    // "Waiting for Google…" and the Microsoft one keeps its normal text.
    if (_provider == u"google")
        return credentialText("waitingFor", _wording, {{"x", name}});
    return credentialText("signInWith", _wording, {{"method", name}});
}

QString FreshCheckState::microsoftLabel() const {
    const QString name = providerName(QStringLiteral("microsoft"));
    if (_provider == u"microsoft")
        return credentialText("waitingFor", _wording, {{"x", name}});
    return credentialText("signInWith", _wording, {{"method", name}});
}

QString FreshCheckState::sendCodeLabel() const {
    // Sending is tested first, so a resend also shows "Sending…" although _sent is already true.
    if (_sending)
        return text("sending");
    return text(_sent ? "sendAgain" : "emailMeACode");
}

QString FreshCheckState::missingText() const {
    return text(_freshToken ? "missingCode" : "missingBoth");
}

QString FreshCheckState::codeLabel() const {
    return text(emailMethod() ? "emailCode" : "authenticatorCode");
}

QString FreshCheckState::cancelLabel() const {
    return text("cancel");
}

void FreshCheckState::go(const QString& password) {
    // Ignores a second press after an answer, and a press while a provider sign-in or a code
    // request is still running.
    if (_closed || _result || !idle())
        return;
    // With a fresh token an empty password is accepted; without one it is not. The code must have
    // six characters either way, so five mark the form as missing and nothing is answered.
    if ((!_freshToken && password.isEmpty()) || _code.code().size() != 6) {
        _missing = true;
        notifyListeners();
        return;
    }
    FreshCheck proof;
    proof.code = _code.code().trimmed();
    proof.freshToken = _freshToken;
    proof.method = _method;
    // Keeps the proof to one of the two: the password goes in only when no token does, even if
    // something was typed.
    if (!_freshToken)
        proof.password = password;
    // The result is stored before the signal goes out, so a listener that runs during the emit
    // already finds it.
    _result = std::move(proof);
    emit answered();
}

std::optional<FreshCheck> FreshCheckState::takeResult() {
    // Moving out of an optional leaves it engaged with an emptied value, hence the reset;
    // otherwise a second call would return a hollow proof. The token and the typed code are
    // dropped too, so the state keeps no secret after handing over.
    std::optional<FreshCheck> taken = std::move(_result);
    _result.reset();
    _freshToken.reset();
    _code.clear();
    return taken;
}

void FreshCheckState::sendCode() {
    // A code can be e-mailed only when the method is "email", and not during another send or a
    // provider sign-in. An earlier successful send does not block a new one.
    if (_sending || _provider || _closed || !emailMethod())
        return;
    platform::startGuarded(this, _sendCode());
}

QCoro::Task<void> FreshCheckState::_sendCode() {
    const QPointer<FreshCheckState> self(this);
    _sending = true;
    notifyListeners();
    const QPointer<QQuickItem> context = _context;
    // The callback holds guarded pointers instead of `this`, because it may run after the state
    // has been deleted.
    std::function<void(QString)> show = [self, context](QString message) {
        if (self)
            self->_snacks.show(context, message);
    };
    auto sending = sendReauthCode(_api, _forEmailChange);
    auto guarded = succeedOrShow(std::move(sending), std::move(show), genericFailureText(_wording),
                                 "Sending the re-check code");
    const bool sent = co_await std::move(guarded);
    // `self` is tested first, since _closed must not be read from a deleted object.
    if (!self || _closed)
        co_return;
    // A success takes away the message an earlier failed attempt may have left.
    if (sent)
        _snacks.hide();
    _sending = false;
    // Once true it stays true: if a resend fails after a first success, the button still says
    // "Send again".
    _sent = _sent || sent;
    notifyListeners();
}

void FreshCheckState::signInAgain(const QString& provider) {
    // One fresh token is enough, so a further sign-in is refused once it is held. Names other than
    // the two providers are ignored.
    if (!idle() || _closed || _freshToken || (provider != u"google" && provider != u"microsoft"))
        return;
    platform::startGuarded(this, _signInAgain(provider));
}

QCoro::Task<void> FreshCheckState::_signInAgain(QString provider) {
    const QPointer<FreshCheckState> self(this);
    // Setting the provider makes idle() false, which holds back go(), sendCode() and another
    // sign-in until it is reset below.
    _provider = provider;
    _error.reset();
    notifyListeners();
    // The texts and the context are copied before the wait, so the callbacks and the catch blocks
    // do not depend on the state still existing.
    const QString failure = text("signInFailed");
    const QPointer<QQuickItem> context = _context;
    const QString wording = _wording;
    // The coroutine owns the window for its whole run; freshSignIn only borrows it by reference.
    std::unique_ptr<OAuthWindow> window = _windows ? _windows(context) : openOAuthWindow(context);
    std::optional<FreshSignIn> signedIn;
    std::optional<QString> error;
    try {
        // Every browser failure gets the same sentence, whatever its code. A refusal from the
        // server keeps its own message.
        auto signingIn = freshSignIn(
            _api, *window, provider, [context, wording]() { return askSignInCode(context, wording); },
            [failure](QString) { return failure; });
        signedIn = co_await std::move(signingIn);
    } catch (const ApiException& refused) {
        error = refused.message();
    } catch (...) {
        noteUnexplainedFailure("Signing in again", std::current_exception());
        error = failure;
    }
    // A token that arrives after the dialog went away is dropped with the local and never reaches
    // the state.
    if (!self || _closed)
        co_return;
    if (signedIn) {
        _freshToken = signedIn->token;
        // The authenticator already proved the second factor once; the code asked next comes by e-mail.
        if (signedIn->usedTotp)
            _method = QStringLiteral("email");
    }
    // After a cancel both `signedIn` and `error` are empty, so the dialog becomes idle again
    // without showing an error.
    _error = std::move(error);
    _provider.reset();
    notifyListeners();
}

void FreshCheckState::markClosed() {
    _closed = true;
}

QCoro::Task<std::optional<FreshCheck>> showFreshCheck(QQuickItem* context, ControlApi& api, QString goLabel,
                                                      bool forEmailChange, QStringList methods, QString title,
                                                      OAuthWindowMaker windows) {
    // Read once, before the dialog exists; the state and the dialog get the same wording and keep
    // it.
    const QString wording = credentialWordingAt(context);
    // The state lives as long as the dialog is shown; the dialog closes itself on the answer.
    auto* state = new FreshCheckState(api, std::move(methods), forEmailChange, std::move(title),
                                      std::move(goLabel), wording, context, std::move(windows));
    // The state may be gone by the time the wait ends. The pointer is then null and the answer is
    // nothing.
    const QPointer<FreshCheckState> guard(state);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Account/FreshCheckDialog.qml")), std::move(properties),
        state);
    co_await std::move(showing);
    std::optional<FreshCheck> proof;
    if (guard) {
        // Closing comes before taking: takeResult() clears the token, and a sign-in still under
        // way could otherwise store a new one afterwards.
        guard->markClosed();
        proof = guard->takeResult();
    }
    co_return proof;
}

SignInCodeState::SignInCodeState(QString wording, QObject* parent)
    : platform::Notifier(parent)
    , _wording(std::move(wording)) {}

QString SignInCodeState::title() const {
    return credentialText("authenticatorTitle", _wording);
}

QString SignInCodeState::codeLabel() const {
    return credentialText("authenticatorCode", _wording);
}

// Shares the "missingCode" entry with the re-check dialog, so a change to that text shows in both.
QString SignInCodeState::invalidText() const {
    return credentialText("missingCode", _wording);
}

QString SignInCodeState::cancelLabel() const {
    return credentialText("cancel", _wording);
}

QString SignInCodeState::continueLabel() const {
    return credentialText("continue", _wording);
}

void SignInCodeState::submit() {
    if (_result)
        return;
    // Only the length is checked here. A wrong code of six characters is stored and gets refused
    // when freshSignIn completes with it.
    if (_code.code().size() != 6) {
        _invalid = true;
        notifyListeners();
        return;
    }
    _result = _code.code();
    emit answered();
}

std::optional<QString> SignInCodeState::takeResult() {
    std::optional<QString> taken = std::move(_result);
    // Needed for the same reason as in FreshCheckState: a moved-from optional still counts as
    // holding a value.
    _result.reset();
    _code.clear();
    return taken;
}

// Runs while the re-check dialog is waiting in _signInAgain, so this dialog opens over the same
// context as a second one.
QCoro::Task<std::optional<QString>> askSignInCode(QQuickItem* context, QString wording) {
    auto* state = new SignInCodeState(wording);
    const QPointer<SignInCodeState> guard(state);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Account/SignInCodeDialog.qml")), std::move(properties),
        state);
    co_await std::move(showing);
    std::optional<QString> code;
    if (guard) {
        code = guard->takeResult();
    }
    // An empty code is turned into no code, so callers have one case to test for.
    if (code && code->isEmpty())
        code.reset();
    co_return code;
}

} // namespace brenvik

#include "moc_fresh_check.cpp"
