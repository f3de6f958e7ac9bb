/*
 * Keeps the keeper, the account id and the request state that the device sign-in views build on,
 * and folds their changes into one `changed` signal. A session supplies the keeper and the
 * account; its later notices pass through followSession() to setAccountId(), which drops repeats.
 * componentComplete() opens the working life of a view and dispose() ends it, each taking effect
 * once.
 */
#include "brenvik_app/src/cloud/sign_in/device_sign_in_view.h"

#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/device_sign_in.h"
#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/device_sign_in_texts.h"

#include <utility>

namespace brenvik {

DeviceSignInView::DeviceSignInView(QObject* parent)
    : QObject(parent) {}

DeviceSignInView::~DeviceSignInView() {
    // From here disposing() resolves to this class's empty version, so a subclass that overrides
    // it must call dispose() in its own destructor. This call then does nothing.
    dispose();
    QObject::disconnect(_sessionConnection);
}

void DeviceSignInView::componentComplete() {
    if (_started || _disposed)
        return;
    _started = true;
    begin();
}

void DeviceSignInView::dispose() {
    if (_disposed)
        return;
    // Set first, so shown() is already false inside disposing() and a nested call returns.
    _disposed = true;
    QObject::disconnect(_deviceConnection);
    disposing();
}

QObject* DeviceSignInView::sessionObject() const {
    return _session.data();
}

void DeviceSignInView::setSessionObject(QObject* sessionObject) {
    CloudSession* session = qobject_cast<CloudSession*>(sessionObject);
    if (session == _session)
        return;
    QObject::disconnect(_sessionConnection);
    _session = session;
    // The keeper and the subclass's session data come before the account, because setting the
    // account can run accountChanged(), which may start work with them.
    setAuth(session ? &session->auth() : nullptr);
    sessionFollowed(session);
    if (session) {
        _sessionConnection =
            connect(session, &platform::Notifier::changed, this, [this] { followSession(); });
        // The connection reports later changes only, so an account already loaded is read now.
        followSession();
    } else {
        setAccountId(std::nullopt);
    }
    notify();
}

void DeviceSignInView::followSession() {
    if (!_session)
        return;
    const std::optional<Me>& me = _session->me();
    // Until the session has loaded its account, the id is unset, not an empty string.
    setAccountId(me ? std::optional<QString>(me->account.id) : std::nullopt);
}

void DeviceSignInView::setAuth(Auth* auth) {
    if (auth == _auth)
        return;
    _auth = auth;
    watchDeviceSignIn();
    notify();
}

void DeviceSignInView::watchDeviceSignIn() {
    // Cut even when nothing replaces it, so a former keeper's device no longer causes redraws.
    QObject::disconnect(_deviceConnection);
    // The switch and the button follow the device sign-in's own state, not the taps.
    if (_auth && !_disposed)
        _deviceConnection =
            connect(&_auth->deviceSignIn(), &platform::Notifier::changed, this, [this] { notify(); });
}

DeviceSignIn* DeviceSignInView::deviceSignIn() const {
    return _auth ? &_auth->deviceSignIn() : nullptr;
}

void DeviceSignInView::setAccountId(std::optional<QString> accountId) {
    if (accountId == _accountId)
        return;
    _accountId = std::move(accountId);
    // Before the start nothing is told, since begin() will read the id itself. The subclass
    // adjusts before notify(), so listeners see its state for the new account.
    if (_started && !_disposed)
        accountChanged();
    notify();
}

void DeviceSignInView::setLocale(const QString& locale) {
    if (locale == _locale)
        return;
    _locale = locale;
    notify();
}

QString DeviceSignInView::word(const QString& name) const {
    return device_sign_in_texts::word(name, _locale);
}

QString DeviceSignInView::line() const {
    return _error.value_or(word(QStringLiteral("explanation")));
}

void DeviceSignInView::settle(bool failed) {
    // Success leaves _error alone; startRequest() has already cleared it.
    if (failed)
        _error = deviceSignInFailureText(_locale);
    _busy = false;
    notify();
}

} // namespace brenvik

#include "moc_device_sign_in_view.cpp"
