/*
 * Runs the screen opened by an e-mail link: it verifies an address, confirms a sign-in or sets a
 * new password. A link is accepted once, from start() directly or through the installed binding
 * when the app state is set, and its kind then decides the texts and what act() does. Verify and
 * reset requests go through _run(), which keeps busy, done and error in step, while a sign-in is
 * only stored for the session. Leaving goes through end(), which wipes the passwords and runs one
 * action once.
 */
#include "brenvik_app/src/cloud/sign_in/email_link_screen.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/sign_in/auth_error_text.h"
#include "brenvik_app/src/cloud/sign_in/links_texts.h"

#include "platform/async/start_guarded.h"

#include <exception>
#include <utility>

namespace brenvik {
namespace {

// One binding shared by the screens and created on first use, so setAppBinding() does not depend
// on the order of static initialisation. It starts empty, and setAppState() tests for that.
EmailLinkScreenState::AppBinding& appBinding() {
    static EmailLinkScreenState::AppBinding binding;
    return binding;
}

// Links the session completes by itself, without the person: an error return, an OAuth return and the
// browser's business sign-in.
bool completesWithoutPerson(const EmailLink& link) {
    // "oauth:" is matched as a prefix, "business:browser" as the whole token. An error on a verify
    // or reset link does not count here; such a link stays with the person.
    return link.kind == EmailLinkKind::signIn &&
           (link.error || link.token.startsWith(u"oauth:") || link.token == u"business:browser");
}

void wipeHeld(QString& text) {
    text.fill(QChar(u'\0'));
    text.clear();
}

} // namespace

EmailLinkScreenState::EmailLinkScreenState(QObject* parent)
    : QObject(parent) {}

EmailLinkScreenState::~EmailLinkScreenState() {
    wipeHeld(_newPassword);
    wipeHeld(_repeat);
}

void EmailLinkScreenState::setAppBinding(AppBinding binding) {
    appBinding() = std::move(binding);
}

void EmailLinkScreenState::setAppState(QObject* appState) {
    if (_appState == appState)
        return;
    _appState = appState;
    Q_EMIT appStateChanged();
    // Without a binding the state is only remembered. Setting the same object again returns above,
    // so the binding must be installed before the state is set.
    if (!appState || _link || !appBinding())
        return;
    std::optional<EmailLinkScreenSetup> setup = appBinding()(appState);
    if (setup)
        start(std::move(*setup));
}

void EmailLinkScreenState::start(EmailLinkScreenSetup setup) {
    if (_link)
        return;
    _link = std::move(setup.link);
    _api = std::move(setup.api);
    _onDone = std::move(setup.onDone);
    _onSignOut = std::move(setup.onSignOut);
    // The link must not stay the current address: the token would be opened again from there.
    if (setup.reportRoute)
        setup.reportRoute(QStringLiteral("/"));
    if (completesWithoutPerson(*_link)) {
        // The link is stored now, but onDone waits for frameShown(): it may destroy this object,
        // and notify() below still needs it.
        pendingSignInLink() = *_link;
        _doneAfterFrame = true;
    }
    notify();
}

void EmailLinkScreenState::setLocale(const QString& locale) {
    if (_locale == locale)
        return;
    _locale = locale;
    notify();
}

QString EmailLinkScreenState::kindName() const {
    return _link ? emailLinkKindName(_link->kind) : QString();
}

QString EmailLinkScreenState::word(const QString& name) const {
    return links_texts::emailLinkWord(name, _locale);
}

QVariantMap EmailLinkScreenState::words() const {
    QVariantMap labels;
    for (const char* name : {"newPassword", "again", "later", "signOut", "loading"})
        labels.insert(QString::fromLatin1(name), word(QString::fromLatin1(name)));
    return labels;
}

QString EmailLinkScreenState::title() const {
    if (!_link)
        return {};
    switch (_link->kind) {
    case EmailLinkKind::reset:
        return word(_done ? QStringLiteral("title.resetDone") : QStringLiteral("title.reset"));
    case EmailLinkKind::signIn:
        return word(QStringLiteral("title.signIn"));
    default:
        break;
    }
    // Reached by kinds other than reset and sign-in, so they are worded as an address
    // confirmation, matching the default branches of actionLabel() and act().
    if (!_done)
        return word(QStringLiteral("title.verify"));
    return word(_alreadyVerified ? QStringLiteral("title.already") : QStringLiteral("title.verified"));
}

bool EmailLinkScreenState::askPasswords() const {
    return _link && _link->kind == EmailLinkKind::reset && !_done;
}

QString EmailLinkScreenState::actionLabel() const {
    if (!_link)
        return {};
    // Tested before the kind, in the order act() uses, so the label names what the button will do.
    if (_done)
        return word(QStringLiteral("continue"));
    switch (_link->kind) {
    case EmailLinkKind::reset:
        return word(QStringLiteral("savePassword"));
    case EmailLinkKind::signIn:
        return word(QStringLiteral("confirmSignIn"));
    default:
        return word(QStringLiteral("confirmEmail"));
    }
}

QString EmailLinkScreenState::doneText() const {
    if (!_link || !_done)
        return {};
    return word(_link->kind == EmailLinkKind::reset ? QStringLiteral("resetDoneText")
                                                    : QStringLiteral("doneText"));
}

void EmailLinkScreenState::act() {
    // A screen that was left sends nothing more.
    if (!_link || _busy || _ended)
        return;
    if (_done) {
        finish();
        return;
    }
    switch (_link->kind) {
    case EmailLinkKind::reset:
        platform::startGuarded(this, _setPassword());
        return;
    case EmailLinkKind::signIn:
        _signIn();
        return;
    default:
        platform::startGuarded(this, _verify());
        return;
    }
}

void EmailLinkScreenState::submitPasswords() {
    if (askPasswords() && !_busy && !_ended)
        platform::startGuarded(this, _setPassword());
}

void EmailLinkScreenState::finish() {
    end(_onDone);
}

void EmailLinkScreenState::signOut() {
    end(_onSignOut);
}

void EmailLinkScreenState::end(const std::function<void()>& action) {
    if (_ended || !_link)
        return;
    // Set before the action runs, so a call to finish() or signOut() from inside it returns at
    // once. The first exit wins: a sign-out after finish() does nothing.
    _ended = true;
    _doneAfterFrame = false;
    wipePasswords();
    // A copy: the action may destroy the screen, and with it this state.
    const std::function<void()> run = action;
    if (run)
        run();
}

void EmailLinkScreenState::setNewPassword(const QString& text) {
    _newPassword = text;
}

void EmailLinkScreenState::setRepeat(const QString& text) {
    _repeat = text;
}

void EmailLinkScreenState::frameShown() {
    if (_doneAfterFrame)
        finish();
}

void EmailLinkScreenState::notify() {
    Q_EMIT changed();
}

void EmailLinkScreenState::wipePasswords() {
    // Has to be read first: after the wipe both strings are empty, and the inputs would not be
    // told to clear.
    const bool held = !_newPassword.isEmpty() || !_repeat.isEmpty();
    wipeHeld(_newPassword);
    wipeHeld(_repeat);
    if (held)
        Q_EMIT passwordsCleared();
}

QCoro::Task<void> EmailLinkScreenState::_run(std::function<QCoro::Task<void>()> request) {
    if (_busy || _done)
        co_return;
    // The screen may be destroyed while the request runs, so after the await members are touched
    // only once `self` is known to be alive.
    QPointer<EmailLinkScreenState> self(this);
    _busy = true;
    _error.reset();
    notify();
    // Every failure, refusal or lost answer, is worded the same way.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> running = request();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        _error = authErrorText(failure, _locale);
    else
        _done = true;
    _busy = false;
    notify();
}

// Static and with its arguments by value, so the frame owns the client and the token and the
// request can end after the screen has gone. The flag is written before _run() sets _done, which
// lets title() choose between "title.already" and "title.verified" on a single signal.
QCoro::Task<void> EmailLinkScreenState::verifyInto(std::shared_ptr<ControlApi> api, QString token,
                                                   QPointer<EmailLinkScreenState> self) {
    QCoro::Task<bool> verifying = api->verifyEmailLink(token);
    const bool already = co_await std::move(verifying);
    if (self)
        self->_alreadyVerified = already;
}

QCoro::Task<void> EmailLinkScreenState::_verify() {
    if (!_link || !_api)
        co_return;
    QCoro::Task<void> running = _run(
        [api = _api, token = _link->token, self = QPointer(this)] { return verifyInto(api, token, self); });
    co_await std::move(running);
}

void EmailLinkScreenState::_signIn() {
    if (!_link || _busy)
        return;
    // The session completes the sign-in when it restores.
    pendingSignInLink() = *_link;
    // Comes after storing the link, because onDone hands control back to the app and may destroy
    // the screen. No request is sent and _done stays false.
    finish();
}

QCoro::Task<void> EmailLinkScreenState::_setPassword() {
    if (!_link || !_api || _busy || _done)
        co_return;
    // Emptiness is tested first: two empty inputs are equal and would pass the comparison below.
    if (_newPassword.isEmpty()) {
        _error = word(QStringLiteral("typePassword"));
        notify();
        co_return;
    }
    if (_repeat != _newPassword) {
        _error = word(QStringLiteral("mismatch"));
        notify();
        co_return;
    }
    QPointer<EmailLinkScreenState> self(this);
    // Sent as typed: the service judges its strength.
    QCoro::Task<void> running = _run([api = _api, token = _link->token, password = _newPassword] {
        return api->confirmPasswordReset(token, password);
    });
    co_await std::move(running);
    // After a failure the typed passwords stay for another try. `self` is tested first, as _done
    // belongs to an object that may be gone.
    if (self && _done)
        wipePasswords();
}

} // namespace brenvik

#include "moc_email_link_screen.cpp"
