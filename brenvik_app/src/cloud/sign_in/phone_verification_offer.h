#pragma once

#include "brenvik_app/src/cloud/sign_in/phone_verification_form.h"
#include "brenvik_app/src/cloud/sign_in/verification_screen.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The page the cloud app lays over its pages when the service wants the signed-in person's number
// confirmed: a form that texts a code, then the verification screen in its place. The service decides: it
// shows only when GET "/api/me/phone" asks for an unverified number while text messages can be sent, and the
// client reports at once that the person was asked. It returns only when the account id or the enabled flag
// changes. Every check and every dismissal is counted, so what a superseded run answers changes nothing.
class PhoneVerificationOfferState : public PhoneVerificationForm {
    Q_OBJECT
    QML_NAMED_ELEMENT(PhoneVerificationOfferState)
    // Off in the e-mail sign-up stage.
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    // The verification screen is shown instead of the form.
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY changed)
    // The screen's state while the code is asked for; null otherwise.
    Q_PROPERTY(VerificationScreenState* verification READ verification NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY changed)

public:
    explicit PhoneVerificationOfferState(QObject* parent = nullptr);
    ~PhoneVerificationOfferState() override;

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);

    bool visible() const { return _visible; }
    bool codeSent() const { return _codeSent; }
    VerificationScreenState* verification() const { return _screen.data(); }
    bool busy() const { return _busy; }
    const std::optional<QString>& error() const { return _error; }
    QString errorText() const { return _error.value_or(QString()); }
    int count() const { return _count; }
    QString sendLabel() const;

    // "Send code".
    Q_INVOKABLE void send();
    // "Not now".
    Q_INVOKABLE void dismiss() { _dismiss(); }
    // The system's back action: leaves the offer, except while the verification screen refuses it.
    Q_INVOKABLE bool back();

    QCoro::Task<void> _check();
    QCoro::Task<void> _send();
    void _dismiss();

protected:
    void begin() override;
    // Clears what the last check showed and checks again.
    void accountChanged() override;

private:
    void showCodeScreen();
    void dropCodeScreen();

    bool _enabled = true;
    QPointer<VerificationScreenState> _screen{};
    bool _visible = false;
    bool _codeSent = false;
    bool _busy = false;
    std::optional<QString> _error{};
    int _count = 0;
};

} // namespace brenvik
