#include "brenvik_app/src/cloud/sign_in/onboarding_screen.h"

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/failure_of.h"
#include "brenvik_app/src/cloud/sign_in/onboarding_texts.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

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
    QObject::disconnect(_watch);
    _session = session;
    if (session)
        _watch = connect(session, &platform::Notifier::changed, this, &OnboardingScreen::sessionChangedState);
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
    rebuild();
    notify();
}

void OnboardingScreen::signOut() {
    // One sign-out at a time: a second press must not send the cloud a second logout.
    if (!_session || _signingOut)
        return;
    platform::startGuarded(this, _signOut(_session));
}

QCoro::Task<void> OnboardingScreen::_signOut(QPointer<CloudSession> session) {
    const QPointer<OnboardingScreen> self(this);
    _signingOut = true;
    QCoro::Task<void> work = session->signOut();
    auto running = outcomeOf(std::move(work));
    const WorkOutcome outcome = co_await std::move(running);
    if (!self)
        co_return;
    _signingOut = false;
    if (outcome.failure)
        showFailure(outcome.failure);
}

void OnboardingScreen::runBusy(std::function<QCoro::Task<void>()> action) {
    if (_busy || !_session)
        return;
    platform::startGuarded(this, _runBusy(std::move(action)));
}

void OnboardingScreen::runOnSession(std::function<QCoro::Task<void>(CloudSession&)> step) {
    const QPointer<CloudSession> on = _session;
    runBusy([on, step = std::move(step)]() -> QCoro::Task<void> {
        if (!on)
            co_return;
        QCoro::Task<void> work = step(*on);
        co_await std::move(work);
    });
}

QCoro::Task<void> OnboardingScreen::_runBusy(std::function<QCoro::Task<void>()> action) {
    if (_busy)
        co_return;
    const QPointer<OnboardingScreen> self(this);
    _busy = true;
    notify();
    QCoro::Task<void> work = action();
    auto running = outcomeOf(std::move(work));
    const WorkOutcome outcome = co_await std::move(running);
    // The screen may have gone with the stage it showed.
    if (!self)
        co_return;
    _busy = false;
    if (outcome.failure)
        showFailure(outcome.failure);
    else
        notify();
}

void OnboardingScreen::showFailure(const std::exception_ptr& failure) {
    _failure = onboardingFailureText(failure);
    notify();
    Q_EMIT failed(_failure);
}

} // namespace brenvik
