// The code step of the sign-in screen: the six-digit authenticator code that finishes a password or
// one-time-token sign-in, and the way back out of it.
#include "brenvik_app/src/cloud/sign_in/sign_in_screen_state.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/code_step_texts.h"
#include "brenvik_app/src/cloud/sign_in/sign_in_screen_texts.h"
#include "brenvik_app/src/cloud/sign_in/six_digits.h"
#include "brenvik_app/src/cloud/sign_in_records.h"

#include <QRegularExpression>

namespace brenvik {

namespace {

// Status 0 and everything from 500 up get a retry: 503 offers one, while 404 or 499 only shows its
// message.
bool offersRetry(const ApiException& failure) {
    return failure.status() == 0 || failure.status() > 499;
}

} // namespace

// With no one-time token pending, the typed address is shown masked. With a token, or with an
// empty address field, the stored way of signing in decides, and a missing or unknown way reads as
// the sign-in link.
QString SignInScreenState::codeWho() const {
    CloudSession* shown = _session.data();
    const QString typed = email();
    if ((!shown || !shown->pendingTotpToken()) && !typed.isEmpty())
        return sign_in_texts::message(QStringLiteral("signingInAs"),
                                      {{QStringLiteral("x"), maskEmail(typed)}}, _locale);
    const QString via = shown ? signInVia(shown->prefs()).value_or(QString()) : QString();
    if (via == u"apple")
        return code_step_texts::word(QStringLiteral("viaApple"), _locale);
    if (via == u"google")
        return code_step_texts::word(QStringLiteral("viaGoogle"), _locale);
    if (via == u"microsoft")
        return code_step_texts::word(QStringLiteral("viaMicrosoft"), _locale);
    return code_step_texts::word(QStringLiteral("viaLink"), _locale);
}

QString SignInScreenState::codeFilter(const QString& text) const {
    return SixDigits::filter(_codeInput->text(), text);
}

// The filter compares the new text with what the field still holds, so it has to run before
// setText. Six kept digits start the check by themselves; five do nothing yet, and neither do six
// while another run is busy.
void SignInScreenState::codeEdited(const QString& text) {
    const QString kept = codeFilter(text);
    _codeInput->setText(kept);
    if (_error) {
        _error.reset();
        notify();
    }
    if (kept.size() == 6 && !_busy)
        verify();
}

void SignInScreenState::verify() {
    launch(verifyCode());
}

QCoro::Task<void> SignInScreenState::verifyCode() {
    static const QRegularExpression notDigit(QStringLiteral("[^0-9]"));
    // The retry of an earlier failure is dropped first, so it cannot stand beside the outcome of
    // this attempt.
    setRetry({});
    QString code = _codeInput->text();
    // Removes everything but 0 to 9 before counting: "123 456" becomes "123456" and passes, while
    // "12345" gets the instruction as its error and no request is sent.
    code.remove(notDigit);
    if (code.size() != 6) {
        _error = code_step_texts::word(QStringLiteral("instruction"), _locale);
        notify();
        co_return;
    }
    CloudSession* session = _session.data();
    if (_busy || !session)
        co_return;
    _busy = true;
    _notice.reset();
    _error.reset();
    notify();

    // Notes where the screen stands before the wait. A run that no longer counts afterwards
    // returns without changing the fields or the step.
    const Mark noted = mark(Kind::verify);
    // The token chooses the path: without one the password is sent again together with the code,
    // with one the token and the code finish the sign-in.
    const std::optional<QString> token = session->pendingTotpToken();
    std::exception_ptr failure;
    try {
        if (!token) {
            auto again = session->signInWithPassword(_emailInput->text(), _password, code, _trustDevice);
            co_await std::move(again);
        } else {
            auto complete = session->signIn().signInWithToken(*token, code, _trustDevice);
            co_await std::move(complete);
        }
    } catch (...) {
        // Kept for later, so that the test for an overtaken run comes before success and failure
        // alike.
        failure = std::current_exception();
    }
    if (!current(noted, Kind::verify))
        co_return;

    if (!failure) {
        // Signed in: the session has moved on and nothing here needs the password any more.
        wipePassword();
    } else {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException& refused) {
            const QString& reason = refused.code();
            // Only the digits are cleared. Password and token stay, so the next code can be sent
            // straight away.
            if (reason == u"invalid_totp" || reason == u"totp_required") {
                _codeInput->setText({});
                _error = code_step_texts::word(QStringLiteral("wrongCode"), _locale);
            } else if (reason == u"invalid_token" || reason == u"invalid_signin") {
                // The one-time token is spent: the next attempt starts a new sign-in, without the old
                // password.
                noted.session->signIn().pendingTotpToken.reset();
                wipePassword();
                goTo(SignInStep::email, code_step_texts::word(QStringLiteral("expired"), _locale));
            } else if (reason == u"invalid_credentials") {
                // The password was refused, not the code, so it is wiped and the person returns to
                // the password step with the reason shown.
                wipePassword();
                goTo(SignInStep::password, messageOf(refused));
            } else if (reason == u"rate_limited") {
                // No retry is set here, as sending again at once would only meet the limit again.
                _codeInput->setText({});
                _error = code_step_texts::word(QStringLiteral("tooManyTries"), _locale);
            } else {
                // The digits stay in the field on this path, because a retry calls verify, which
                // reads them from there.
                _error = messageOf(refused);
                if (offersRetry(refused))
                    setRetry([this] { verify(); });
            }
        } catch (...) {
            // Failures other than an ApiException are worded through transportFailure and get a
            // retry in every case.
            _error = messageOf(transportFailure(std::current_exception()));
            setRetry([this] { verify(); });
        }
    }
    _busy = false;
    notify();
    // goTo may have left the code step above; the code field is given the focus only if it is
    // still the current step.
    if (_step == SignInStep::code)
        Q_EMIT focusCode();
}

void SignInScreenState::differentAccount() {
    launch(startAgain());
}

QCoro::Task<void> SignInScreenState::startAgain() {
    CloudSession* session = _session.data();
    if (_busy || !session)
        co_return;
    // Dropped before the wait, so the token is gone even if this run is overtaken while the
    // address is being forgotten.
    session->signIn().pendingTotpToken.reset();
    const Mark noted = mark(Kind::forget);
    auto forget = forgetLastEmail(session->prefs());
    co_await std::move(forget);
    // The password and the fields are cleared only past this test, so an overtaken run does not
    // wipe what was typed since.
    if (!current(noted, Kind::forget))
        co_return;
    wipePassword();
    _codeInput->setText({});
    _emailInput->setText({});
    _rememberedEmail.reset();
    goTo(SignInStep::email);
    notify();
}

} // namespace brenvik
