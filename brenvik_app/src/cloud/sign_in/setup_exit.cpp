/*
 * Runs the ways out of the business set-up, signing out and pausing, and gives the view their
 * labels in English or Persian. The public calls start the coroutines _signOut() and _pause()
 * through startGuarded, and the flags _signingOut, _saving and _paused turn away a second start.
 * Since the state may be destroyed while a coroutine waits, both hold a QPointer to it and test
 * that before touching members again. Changes reach the bindings through the one signal changed().
 */
#include "brenvik_app/src/cloud/sign_in/setup_exit.h"

#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/failure_of.h"

#include "platform/async/start_guarded.h"

#include <exception>
#include <utility>

namespace brenvik {

CloudSession* SetupExitState::session() const {
    return _session;
}
namespace {

// Built once, on first use. The keys are what word() is asked for, so renaming one means changing
// its callers too, including those in QML.
const WordTable& exitWords() {
    static const WordTable words{
        {QStringLiteral("signOut"), {u"Sign out", u"خروج از حساب"}},
        {QStringLiteral("switchAccount"), {u"Switch account", u"تغییر حساب"}},
        {QStringLiteral("later"), {u"Continue later", u"ادامه در زمانی دیگر"}},
        {QStringLiteral("saving"), {u"Saving…", u"در حال ذخیره…"}},
        {QStringLiteral("pausedTitle"),
         {u"Finish setting up your business", u"راه\u200cاندازی کسب\u200cوکارتان را تمام کنید"}},
        {QStringLiteral("resume"), {u"Resume", u"ادامه"}},
        {QStringLiteral("leave"), {u"Go to my business", u"رفتن به کسب\u200cوکارم"}},
        {QStringLiteral("saveFailed"),
         {u"Could not save progress. Please try again.", u"پیشرفت ذخیره نشد. لطفاً دوباره امتحان کنید."}},
    };
    return words;
}

} // namespace

SetupExitState::SetupExitState(QObject* parent)
    : QObject(parent) {}

void SetupExitState::setSession(CloudSession* session) {
    if (_session == session)
        return;
    _session = session;
    Q_EMIT changed();
}

QObject* SetupExitState::sessionObject() const {
    return _session.data();
}

void SetupExitState::setSessionObject(QObject* session) {
    // The cast gives null for an object of another type, so such an object clears the session
    // instead of being kept.
    setSession(qobject_cast<CloudSession*>(session));
}

void SetupExitState::setLocale(const QString& locale) {
    if (_locale == locale)
        return;
    _locale = locale;
    Q_EMIT changed();
}

void SetupExitState::setPausedTitle(const QString& title) {
    if (_pausedTitle == title)
        return;
    _pausedTitle = title;
    Q_EMIT changed();
}

QString SetupExitState::word(const QString& name) const {
    return wordIn(exitWords(), name, _locale);
}

QVariantMap SetupExitState::words() const {
    QVariantMap labels;
    // Only the labels that do not depend on state. The wording for "later" and "saving" goes
    // through laterLabel(), and the card's title through cardTitle().
    for (const char* name : {"signOut", "switchAccount", "resume", "leave"})
        labels.insert(QString::fromLatin1(name), word(QString::fromLatin1(name)));
    return labels;
}

QString SetupExitState::laterLabel() const {
    return word(_saving ? QStringLiteral("saving") : QStringLiteral("later"));
}

QString SetupExitState::cardTitle() const {
    return _pausedTitle.isEmpty() ? word(QStringLiteral("pausedTitle")) : _pausedTitle;
}

void SetupExitState::signOut() {
    platform::startGuarded(this, _signOut());
}

void SetupExitState::switchAccount() {
    // Another account starts from a sign-in with nothing of this one left behind: the same sign-out.
    signOut();
}

void SetupExitState::pause() {
    if (!_paused && !_saving)
        platform::startGuarded(this, _pause());
}

void SetupExitState::resume() {
    if (!_paused)
        return;
    _paused = false;
    Q_EMIT changed();
}

QCoro::Task<void> SetupExitState::_signOut() {
    const QPointer<CloudSession> session = _session;
    // Needs either a replacement or a session to sign out; with neither, nothing starts and no
    // flag changes.
    if (_signingOut || (!onSignOut && !session))
        co_return;
    const QPointer<SetupExitState> self(this);
    _signingOut = true;
    Q_EMIT changed();
    std::optional<QCoro::Task<void>> leaving;
    if (onSignOut)
        leaving.emplace(onSignOut());
    else
        leaving.emplace(session->signOut());
    // Turns an exception into a value, so that _signingOut is reset on failure as well and the
    // button does not stay blocked.
    auto waiting = outcomeOf(std::move(*leaving));
    const WorkOutcome outcome = co_await std::move(waiting);
    if (self) {
        _signingOut = false;
        Q_EMIT changed();
    }
    // Passed on only after the flag is reset; the guard in signOut() receives it. This also
    // happens when the state has gone.
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
}

QCoro::Task<void> SetupExitState::_pause() {
    if (_saving || _paused)
        co_return;
    const QPointer<SetupExitState> self(this);
    _saving = true;
    _error.reset();
    Q_EMIT changed();
    bool failed = false;
    if (onPause) {
        try {
            auto saving = onPause();
            co_await std::move(saving);
        } catch (...) {
            // Only noted here, because the state may have been destroyed during the save; _error
            // is written after the self test.
            failed = true;
        }
    }
    if (!self)
        co_return;
    if (failed) {
        // Worded in the locale of this moment; a later change of locale does not reword it.
        // _paused stays false, so the set-up remains uncovered and pause() can be tried again.
        _error = word(QStringLiteral("saveFailed"));
    } else {
        // Sent while _paused is still false, so the focus leaves the set-up before changed() lets
        // the card cover it.
        Q_EMIT releaseFocus();
        _paused = true;
    }
    _saving = false;
    Q_EMIT changed();
}

} // namespace brenvik

#include "moc_setup_exit.cpp"
