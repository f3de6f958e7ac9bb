/*
 * Keeps the views' client, account id and country in step with a CloudSession. A change of the
 * session runs followSession, which passes the facts through setters that ignore equal values, so
 * a repeated signal does not restart the view. Until componentComplete a new account id just
 * notifies; afterwards it goes to accountChanged.
 */
#include "brenvik_app/src/cloud/sign_in/phone_verification_form.h"

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/phone_verification_common.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <utility>

namespace brenvik {

CloudSession* PhoneVerificationForm::session() const {
    return _session.data();
}

PhoneVerificationForm::PhoneVerificationForm(QObject* parent)
    : QObject(parent)
    , _numberInput(new harlune::ui::TextController(this)) {}

PhoneVerificationForm::~PhoneVerificationForm() {
    // Cut before the members go: the connection's own end with this object comes in ~QObject, when
    // _session and _accountId are already destroyed.
    QObject::disconnect(_sessionConnection);
}

void PhoneVerificationForm::componentComplete() {
    if (_started)
        return;
    _started = true;
    begin();
}

QObject* PhoneVerificationForm::sessionObject() const {
    return _session.data();
}

void PhoneVerificationForm::setSessionObject(QObject* sessionObject) {
    CloudSession* session = qobject_cast<CloudSession*>(sessionObject);
    if (session == _session)
        return;
    QObject::disconnect(_sessionConnection);
    _session = session;
    // The client and sessionChanged come before the account id, because accountChanged may start a
    // request through api() at once. An object of another type casts to null and counts as no
    // session.
    _api = session ? &session->api() : nullptr;
    sessionChanged();
    if (session) {
        _sessionConnection =
            connect(session, &platform::Notifier::changed, this, [this] { followSession(); });
        followSession();
    } else {
        setAccountId(std::nullopt);
    }
    notify();
}

void PhoneVerificationForm::followSession() {
    if (!_session)
        return;
    phone_verification::SessionFacts facts = phone_verification::factsOf(*_session);
    // Country first, so accountChanged already sees the new one.
    setCountry(facts.country);
    setAccountId(std::move(facts.accountId));
}

void PhoneVerificationForm::setAccountId(std::optional<QString> accountId) {
    if (accountId == _accountId)
        return;
    _accountId = std::move(accountId);
    // accountChanged has to notify by itself, since this branch does not.
    if (_started)
        accountChanged();
    else
        notify();
}

void PhoneVerificationForm::setCountry(const QString& country) {
    if (country == _country)
        return;
    _country = country;
    notify();
}

void PhoneVerificationForm::setLocale(const QString& locale) {
    if (locale == _locale)
        return;
    _locale = locale;
    notify();
}

QString PhoneVerificationForm::word(const QString& name) const {
    return phone_verification::word(name, _locale);
}

void PhoneVerificationForm::registerNumberReader(QObject* field) {
    _numberReader = phone_verification::numberReaderOf(field);
}

QString PhoneVerificationForm::typedNumber() const {
    return phone_verification::numberToSend(_numberReader, *_numberInput);
}

} // namespace brenvik

#include "moc_phone_verification_form.cpp"
