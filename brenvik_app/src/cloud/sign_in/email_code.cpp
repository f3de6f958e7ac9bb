/*
 * Drives the panel that confirms an e-mail address with a six-digit code, in English or Persian.
 * The owner fills the callbacks, or startForSession() wires them to a session; a full code then
 * leads through completed() to _check(), a request for a new code to _resend(). Both go through
 * busyWith(), which raises the busy flag, awaits the work and answers nothing when the panel is
 * gone. They then store a message or the confirmed state before signalling the change.
 */
#include "brenvik_app/src/cloud/sign_in/email_code.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/code_step_texts.h"
#include "brenvik_app/src/cloud/sign_in/failure_of.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/start_guarded.h"

#include <QPointer>

namespace brenvik {

namespace {

// The table is a function-local static, built on the first call and shared by later ones. Keys are
// plain strings, so a name passed to word() has to match one exactly.
QString panelWord(const QString& name, const QString& locale) {
    static const WordTable words{
        {QStringLiteral("confirmed"), {u"Your email is confirmed.", u"ایمیل شما تأیید شد."}},
        {QStringLiteral("title"), {u"Check your email", u"ایمیلتان را بررسی کنید"}},
        {QStringLiteral("noAddress"),
         {u"Enter the 6-digit code from your confirmation email.", u"کد ۶ رقمی ایمیل تأیید را وارد کنید."}},
        {QStringLiteral("codeLabel"), {u"6-digit code", u"کد ۶ رقمی"}},
        {QStringLiteral("resend"), {u"Send a new code", u"ارسال کد جدید"}},
        {QStringLiteral("signOut"), {u"Sign out", u"خروج از حساب"}},
        {QStringLiteral("sent"),
         {u"Sent. The new code works for 10 minutes.", u"ارسال شد. کد جدید تا ۱۰ دقیقه معتبر است."}},
        {QStringLiteral("rateLimited"),
         {u"Please wait a little before asking again.", u"لطفاً کمی صبر کنید و دوباره درخواست دهید."}},
        {QStringLiteral("resendFailed"),
         {u"Couldn\u2019t send a new code. Please try again.",
          u"ارسال کد جدید انجام نشد. لطفاً دوباره تلاش کنید."}},
        {QStringLiteral("wrongCode"),
         {u"That code isn\u2019t right, or it\u2019s too old. Check the email, or send a new code.",
          u"کد درست نیست یا منقضی شده است. ایمیلتان را بررسی کنید یا کد جدید بگیرید."}},
        {QStringLiteral("checkFailed"),
         {u"Couldn\u2019t check the code. Please try again.", u"بررسی کد انجام نشد. لطفاً دوباره تلاش کنید."}},
    };
    return wordIn(words, name, locale);
}

// Rethrowing gives the exception its type back. `failure` must not be null, as
// std::rethrow_exception requires; both callers test it first. Anything but an ApiException
// becomes nullopt, which failureText() words as a failure without an answer.
std::optional<ApiException> refusalOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refused) {
        return refused;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

ConfirmEmailPanelState::ConfirmEmailPanelState(QObject* parent)
    : QObject(parent)
    , _codeInput(new SixDigitInput(this)) {
    // The sixth digit checks at once; Return checks a complete code again after a refusal was shown.
    connect(_codeInput, &SixDigitInput::completed, this, &ConfirmEmailPanelState::completed);
    connect(_codeInput, &SixDigitInput::submitted, this, [this] {
        if (_codeInput->complete())
            completed();
    });
}

void ConfirmEmailPanelState::setLocale(const QString& locale) {
    // Whatever is not exactly "fa" becomes "en", so "fa_IR" gives "en" too. The comparison comes
    // after this step, so a switch between two such names emits nothing.
    const QString chosen = locale == u"fa" ? QStringLiteral("fa") : QStringLiteral("en");
    if (chosen == _locale)
        return;
    _locale = chosen;
    notify();
}

void ConfirmEmailPanelState::setAutofocus(bool autofocus) {
    if (autofocus == _autofocus)
        return;
    _autofocus = autofocus;
    notify();
}

void ConfirmEmailPanelState::startForSession(QObject* sessionObject, const QString& locale, bool autofocus) {
    auto* session = qobject_cast<CloudSession*>(sessionObject);
    if (!session)
        return;
    // The callbacks below can outlive the session, so they hold a QPointer, which turns null when
    // the session is destroyed.
    const QPointer<CloudSession> shown(session);
    email = session->me() ? session->me()->account.email : QString();
    onCheck = [shown](QString code) -> QCoro::Task<void> {
        if (!shown)
            co_return;
        QCoro::Task<void> confirming = shown->confirmEmail(std::move(code));
        co_await std::move(confirming);
    };
    onResend = [shown]() -> QCoro::Task<void> {
        if (!shown)
            co_return;
        QCoro::Task<void> sending = shown->api().resendVerification();
        co_await std::move(sending);
    };
    onSignOut = [shown] {
        if (shown)
            platform::startGuarded(shown.data(), shown->signOut());
    };
    serverMessages = session->api().app() == u"business";
    setLocale(locale);
    setAutofocus(autofocus);
    // The two setters stay silent when their value is unchanged, yet `email` may have changed the
    // address line, hence a signal in any case.
    notify();
}

// Closes idle() to new work and makes busyWith() drop an answer still under way; the running
// request itself is not cancelled.
void ConfirmEmailPanelState::dispose() {
    _disposed = true;
}

QString ConfirmEmailPanelState::addressLine() const {
    const QString address = email.trimmed();
    if (address.isEmpty())
        return panelWord(QStringLiteral("noAddress"), _locale);
    const QString masked = maskEmail(address);
    if (_locale != u"fa")
        return QStringLiteral("Enter the 6-digit code we sent to ") + masked + QStringLiteral(".");
    // The address keeps its Latin digits and its own direction inside the Persian sentence.
    return persianDigits(QString::fromUtf16(u"کد ۶ رقمی ارسال‌شده به \u2068") +
                         latinSpan(masked) + QString::fromUtf16(u"\u2069 را وارد کنید."));
}

QString ConfirmEmailPanelState::word(const QString& name) const {
    return panelWord(name, _locale);
}

void ConfirmEmailPanelState::resend() {
    platform::startGuarded(this, _resend());
}

void ConfirmEmailPanelState::signOut() {
    if (onSignOut)
        onSignOut();
}

void ConfirmEmailPanelState::completed() {
    platform::startGuarded(this, _check(_codeInput->code()));
}

QCoro::Task<void> ConfirmEmailPanelState::_check(QString code) {
    if (!idle() || !onCheck)
        co_return;
    // A copy: the page may hand the panel another operation while this one runs.
    const std::function<QCoro::Task<void>(QString)> check = onCheck;
    // The callback set by startForSession() is a coroutine lambda that reads its captures through
    // the function object, so the copy in this frame must live until the await below has ended.
    QCoro::Task<std::optional<WorkOutcome>> checking = busyWith(check(std::move(code)));
    const std::optional<WorkOutcome> outcome = co_await std::move(checking);
    // No outcome means the panel may be destroyed: no member can be touched on this path.
    if (!outcome)
        co_return;
    if (!outcome->failure) {
        _confirmed = true;
    } else {
        const std::optional<ApiException> refused = refusalOf(outcome->failure);
        _error = failureText(refused, QStringLiteral("invalid_code"), QStringLiteral("wrongCode"),
                             QStringLiteral("checkFailed"));
        // A refused code is typed afresh at once.
        if (refused) {
            // An ApiException with whatever code empties the field; after other failures the
            // digits stay, and Return can send them again. _busy is still set here, so a check
            // started from within these two calls would be turned away by idle().
            _codeInput->clear();
            Q_EMIT focusCode();
        }
    }
    _busy = false;
    notify();
}

QCoro::Task<void> ConfirmEmailPanelState::_resend() {
    if (!idle() || !onResend)
        co_return;
    const std::function<QCoro::Task<void>()> send = onResend;
    QCoro::Task<std::optional<WorkOutcome>> sending = busyWith(send());
    const std::optional<WorkOutcome> outcome = co_await std::move(sending);
    if (!outcome)
        co_return;
    // Unlike a confirmed check, a sent code leaves the panel open for another check or resend.
    if (!outcome->failure)
        _info = word(QStringLiteral("sent"));
    else
        _error = failureText(refusalOf(outcome->failure), QStringLiteral("rate_limited"),
                             QStringLiteral("rateLimited"), QStringLiteral("resendFailed"));
    _busy = false;
    notify();
}

QCoro::Task<std::optional<WorkOutcome>> ConfirmEmailPanelState::busyWith(QCoro::Task<void> work) {
    _busy = true;
    _info.reset();
    _error.reset();
    notify();
    // Taken before the await, because `this` may be destroyed during it; the test below has to ask
    // `self` first and only then read _disposed.
    const QPointer<ConfirmEmailPanelState> self(this);
    QCoro::Task<WorkOutcome> running = outcomeOf(std::move(work));
    WorkOutcome outcome = co_await std::move(running);
    if (!self || self->_disposed)
        co_return std::nullopt;
    co_return outcome;
}

QString ConfirmEmailPanelState::failureText(const std::optional<ApiException>& refused, const QString& code,
                                            const QString& ownWord, const QString& otherWord) const {
    if (!refused)
        return word(otherWord);
    // With the panel's own sentences, a resend refused as "rate_limited" gives "Please wait a
    // little before asking again."; with serverMessages set, or with another code, the exception's
    // message is shown instead.
    if (!serverMessages && refused->code() == code)
        return word(ownWord);
    return refused->message();
}

} // namespace brenvik

#include "moc_email_code.cpp"
