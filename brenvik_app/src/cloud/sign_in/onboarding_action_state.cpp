/*
 * Keeps the session, the wording and the busy and error state of a screen, and announces changes
 * to them through the one signal changed(). runBusy() carries an action from start to end: it
 * takes the busy flag, awaits the work and words a failure through onboardingFailureIn(). Both the
 * session and the state itself are held weakly, since either may be destroyed while the work is
 * awaited.
 */
#include "brenvik_app/src/cloud/sign_in/onboarding_action_state.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/onboarding_texts.h"

#include <utility>

namespace brenvik {

QString onboardingFailureIn(const std::exception_ptr& failure, const QString& locale) {
    const QString text = onboardingFailureText(failure);
    // The retry sentence doubles as the sign that the service sent no message of its own; a
    // service message passes through unchanged, in "fa" too.
    if (locale == u"fa" && text == onboardingRetryText())
        return persianDigits(QString::fromUtf16(u"انجام نشد. لطفاً دوباره تلاش کنید."));
    return text;
}

OnboardingActionState::OnboardingActionState(QObject* parent)
    : QObject(parent) {}

void OnboardingActionState::setSession(CloudSession* session) {
    if (_session == session)
        return;
    // Cuts the old session off first, so that a replaced session no longer raises changed() here.
    if (_session)
        disconnect(_session, nullptr, this, nullptr);
    _session = session;
    // What the screen shows is read from the session anew whenever it changes.
    if (_session)
        connect(_session, &platform::Notifier::changed, this, &OnboardingActionState::changed);
    Q_EMIT changed();
}

QObject* OnboardingActionState::sessionObject() const {
    return _session.data();
}

void OnboardingActionState::setSessionObject(QObject* session) {
    setSession(qobject_cast<CloudSession*>(session));
}

void OnboardingActionState::setLocale(const QString& locale) {
    if (_locale == locale)
        return;
    _locale = locale;
    Q_EMIT changed();
}

void OnboardingActionState::setBusy(bool busy) {
    _busy = busy;
    Q_EMIT changed();
}

QCoro::Task<void> OnboardingActionState::runBusy(std::function<QCoro::Task<void>(CloudSession&)> action,
                                                 std::function<void()> starting,
                                                 std::function<void()> ending) {
    const QPointer<CloudSession> session = _session;
    if (_busy || !session)
        co_return;
    const QPointer<OnboardingActionState> self(this);
    _busy = true;
    _error.reset();
    // Runs before changed(), so whatever `starting` sets is published together with the busy flag.
    if (starting)
        starting();
    Q_EMIT changed();
    std::exception_ptr failure;
    try {
        auto work = action(*session);
        co_await std::move(work);
    } catch (...) {
        // Only kept here and worded after the check of `self`: _locale and _error are gone if the
        // state was destroyed during the wait.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        _error = onboardingFailureIn(failure, _locale);
    // Falls before `ending` runs, so `ending` already finds the state idle; the changed() after it
    // covers both.
    _busy = false;
    if (ending)
        ending();
    Q_EMIT changed();
}

} // namespace brenvik
