/*
 * Drives a stage screen from its session: a change of the session or the locale runs rebuild() and
 * then changed(). Actions pass through _runBusy(), which admits one at a time and ends either
 * quietly or in showFailure(). Signing out has its own flag, so it is neither blocked by a running
 * action nor shown as busy. The coroutines check a weak pointer to the screen after each wait
 * before they touch its members again.
 */
#include "brenvik_app/src/cloud/sign_in/onboarding_screen.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/failure_of.h"
#include "brenvik_app/src/cloud/sign_in/onboarding_texts.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

CloudSession* OnboardingScreen::session() const {
    return _session.data();
}

QString onboardingFailureIn(const std::exception_ptr& failure, const QString& locale) {
    const QString text = onboardingFailureText(failure);
    // Comparing with the English sentence singles out failures without a service message; only
    // those have a Persian wording here.
    if (locale == u"fa" && text == onboardingRetryText())
        return persianDigits(QString::fromUtf16(u"انجام نشد. لطفاً دوباره تلاش کنید."));
    return text;
}

OnboardingScreen::OnboardingScreen(QObject* parent)
    : QObject(parent) {}

QObject* OnboardingScreen::sessionObject() const {
    return _session.data();
}

void OnboardingScreen::setSessionObject(QObject* session) {
    setSession(qobject_cast<CloudSession*>(session));
}

void OnboardingScreen::setSession(CloudSession* session) {
    if (_session == session)
        return;
    // Cuts only the connection kept in _watch; with no earlier session it is empty and this does
    // nothing.
    QObject::disconnect(_watch);
    _session = session;
    if (session)
        _watch = connect(session, &platform::Notifier::changed, this, &OnboardingScreen::sessionChangedState);
    // Goes out before rebuild(), so a handler of sessionChanged() still finds what a subclass
    // built from the previous session.
    Q_EMIT sessionChanged();
    sessionChangedState();
}

void OnboardingScreen::setLocale(const QString& locale) {
    if (_locale == locale)
        return;
    _locale = locale;
    sessionChangedState();
}

QString OnboardingScreen::message() const {
    return _session ? _session->noticeText() : QString();
}

void OnboardingScreen::sessionChangedState() {
    // Must come before notify(): bindings re-read the properties on changed() and would otherwise
    // get the old values.
    rebuild();
    notify();
}

void OnboardingScreen::signOut() {
    // A second press must not send the cloud a second logout.
    if (!_session || _leaving)
        return;
    platform::startGuarded(this, _signOut(_session));
}

QCoro::Task<void> OnboardingScreen::_signOut(QPointer<CloudSession> session) {
    const QPointer<OnboardingScreen> self(this);
    _leaving = true;
    QCoro::Task<void> work = session->signOut();
    auto running = outcomeOf(std::move(work));
    const WorkOutcome outcome = co_await std::move(running);
    if (!self)
        co_return;
    // Cleared after a failure too, so that signing out can be tried again.
    _leaving = false;
    if (outcome.failure)
        showFailure(outcome.failure);
}

void OnboardingScreen::setBusy(bool busy) {
    _busy = busy;
    notify();
}

void OnboardingScreen::runBusy(std::function<QCoro::Task<void>()> action) {
    if (_busy || !_session)
        return;
    platform::startGuarded(this, _runBusy(std::move(action)));
}

void OnboardingScreen::runOnSession(std::function<QCoro::Task<void>(CloudSession&)> step) {
    if (_busy || !_session)
        return;
    platform::startGuarded(this, _runOnSession(std::move(step)));
}

QCoro::Task<void> OnboardingScreen::_runOnSession(std::function<QCoro::Task<void>(CloudSession&)> step) {
    // Held weakly: if the session is gone when the action starts, the action does nothing and
    // counts as a success, not as a failure.
    const QPointer<CloudSession> on = _session;
    auto run = _runBusy([on, step = std::move(step)]() -> QCoro::Task<void> {
        if (!on)
            co_return;
        QCoro::Task<void> work = step(*on);
        co_await std::move(work);
    });
    co_await std::move(run);
}

QCoro::Task<void> OnboardingScreen::_runBusy(std::function<QCoro::Task<void>()> action) {
    // Tested here as well as in runBusy(), because a caller may await this body directly.
    if (_busy || !_session)
        co_return;
    const QPointer<OnboardingScreen> self(this);
    _busy = true;
    // Cleared before notify(), so the old error line disappears in the same update that shows the
    // screen busy.
    _failure.clear();
    notify();
    QCoro::Task<void> work = action();
    auto running = outcomeOf(std::move(work));
    const WorkOutcome outcome = co_await std::move(running);
    // The screen may have gone with the stage it showed.
    if (!self)
        co_return;
    _busy = false;
    // showFailure() notifies by itself, so either branch publishes the cleared busy flag with a
    // single changed().
    if (outcome.failure)
        showFailure(outcome.failure);
    else
        notify();
}

void OnboardingScreen::showFailure(const std::exception_ptr& failure) {
    _failure = onboardingFailureIn(failure, _locale);
    notify();
    // Emitted last, when `failure` already holds the same sentence and the screen is up to date.
    Q_EMIT failed(_failure);
}

} // namespace brenvik

#include "moc_onboarding_screen.cpp"
