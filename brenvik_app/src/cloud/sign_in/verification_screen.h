#pragma once

#include "brenvik_app/src/cloud/sign_in/six_digit_input.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace platform {
class ClockTimers;
}

namespace brenvik {

// What one flow hands the verification screen: where the code went, how to check it and ask for another,
// and what follows. The optional operations show their control only when set.
struct VerificationFlow {
    // The e-mail address or phone number the code went to.
    QString destination{};
    // A text-message code (else an e-mail code).
    bool byPhone = false;
    // Checks the code (and the authenticator code once the service asked for one); fails with ApiException.
    std::function<QCoro::Task<void>(QString code, std::optional<QString> authenticatorCode)> onConfirm{};
    // Asks for a new code; answers the seconds before the next one may be asked for when the answer names
    // them (the countdown restarts from those, else from resendSeconds).
    std::function<QCoro::Task<std::optional<int>>()> onResend{};
    // Called once after a successful confirmation.
    std::function<void()> onVerified{};
    // Leads back to change the number or address.
    std::function<void()> onChange{};
    // Leaves without verifying.
    std::function<void()> onNotNow{};
    std::function<void()> onSignOut{};
    // Seconds before a new code may be asked for, from the start.
    int resendSeconds = 60;
    // A refusal shows the service's own message instead of the shared wording of failures.
    bool serverMessages = false;
};

// The one full-screen entry of a six-digit code, configured by its flow: the code and authenticator inputs,
// the resend countdown, text-message autofill and the wording of failures. The view only lays it out. A
// confirmation and a resend share one busy flag; answers that arrive after dispose() are dropped.
class VerificationScreenState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(VerificationScreenState)
    Q_PROPERTY(SixDigitInput* codeInput READ codeInput CONSTANT)
    Q_PROPERTY(SixDigitInput* authenticatorInput READ authenticatorInput CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool verified READ verified NOTIFY changed)
    Q_PROPERTY(bool authenticatorNeeded READ authenticatorNeeded NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY changed)
    Q_PROPERTY(QString resendLabel READ resendLabel NOTIFY changed)
    Q_PROPERTY(bool canResend READ canResend NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString destination READ destination NOTIFY changed)
    Q_PROPERTY(bool byPhone READ byPhone NOTIFY changed)
    Q_PROPERTY(bool showChange READ showChange NOTIFY changed)
    Q_PROPERTY(QString changeLabel READ changeLabel NOTIFY changed)
    Q_PROPERTY(bool showNotNow READ showNotNow NOTIFY changed)
    Q_PROPERTY(bool showSignOut READ showSignOut NOTIFY changed)
    // "en" or "fa".
    Q_PROPERTY(QString locale READ locale NOTIFY changed)

public:
    explicit VerificationScreenState(QObject* parent = nullptr);
    ~VerificationScreenState() override;

    // Opens the screen for `flow` in the wording `locale`: starts the countdown on `timers` (the system
    // clock's, owned by the state, when null) and, for a text-message code, reads the autofilled code.
    void start(VerificationFlow flow, QString locale, platform::ClockTimers* timers = nullptr);
    // The e-mail sign-up stage of `session` (a CloudSession): its account's address, its e-mail
    // confirmation, resend and sign-out, and finishSignUp once confirmed.
    Q_INVOKABLE void startEmailSignUp(QObject* session, const QString& locale);
    // That stage's flow; an empty flow for anything but a CloudSession.
    static VerificationFlow emailSignUpFlow(QObject* session);
    // The screen is gone: the countdown stops, autofill is no longer read, late answers are dropped.
    void dispose();

    SixDigitInput* codeInput() const { return _codeInput; }
    SixDigitInput* authenticatorInput() const { return _authenticatorInput; }
    bool busy() const { return _busy; }
    bool verified() const { return _verified; }
    bool authenticatorNeeded() const { return _authenticatorNeeded; }
    const std::optional<QString>& error() const { return _error; }
    QString errorText() const { return _error.value_or(QString()); }
    int secondsLeft() const { return _secondsLeft; }
    QString resendLabel() const;
    bool canResend() const { return !_busy && _secondsLeft <= 0; }
    bool canConfirm() const;
    QString confirmLabel() const;
    QString title() const;
    const QString& destination() const { return _flow.destination; }
    bool byPhone() const { return _flow.byPhone; }
    bool showChange() const { return bool(_flow.onChange); }
    QString changeLabel() const;
    bool showNotNow() const { return bool(_flow.onNotNow); }
    bool showSignOut() const { return bool(_flow.onSignOut); }
    const QString& locale() const { return _locale; }

    // A fixed text of the screen in the current wording.
    Q_INVOKABLE QString word(const QString& name) const;

    Q_INVOKABLE void confirm();
    Q_INVOKABLE void resend();
    Q_INVOKABLE void change();
    Q_INVOKABLE void notNow();
    Q_INVOKABLE void signOut();
    // The system's back action: refused (false) while busy; otherwise the page is asked to close.
    Q_INVOKABLE bool back();
    // Asks the page showing the screen to close (a flow's onVerified or onChange does this).
    void requestClose();

    QCoro::Task<void> runConfirm();
    QCoro::Task<void> runResend();

Q_SIGNALS:
    void changed();
    // The page showing the screen closes.
    void closeRequested();
    // Confirmed: the platform's autofill may offer to save the form.
    void autofillFinished();

private:
    void notify() { Q_EMIT changed(); }
    void restartCountdown(int seconds);
    void tick();
    void smsCode();
    // The error of a failure, as the flow wants it worded.
    QString errorOf(const std::exception_ptr& failure) const;

    VerificationFlow _flow{};
    QString _locale = QStringLiteral("en");
    SixDigitInput* _codeInput = nullptr;
    SixDigitInput* _authenticatorInput = nullptr;
    platform::ClockTimers* _timers = nullptr;
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    quint64 _tick = 0;
    int _secondsLeft = 0;
    bool _busy = false;
    bool _verified = false;
    bool _authenticatorNeeded = false;
    bool _gone = false;
    std::optional<QString> _error{};
    QMetaObject::Connection _autofill{};
};

// Shows `state` as a page pushed over the window of `context` and completes when the page has closed (the
// back action, or the state's closeRequested). The state is disposed then.
QCoro::Task<void> showVerificationPage(QQuickItem* context, VerificationScreenState* state);

} // namespace brenvik
