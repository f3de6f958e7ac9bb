#pragma once

#include "brenvik_app/src/cloud/auth_options.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

class ControlApi;
class SixDigitInput;

// Resets a forgotten password without signing in: the address and the way the reset code travels (e-mail, or
// a text message to the account's verified phone), then the code and the new password twice. It never signs
// in. The code lives in its SixDigitInput and the passwords are handed over write-only; none is a property.
class PasswordRecoveryScreenState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PasswordRecoveryScreenState)
    QML_UNCREATABLE("The sign-in screen opens password recovery with its client.")
    Q_PROPERTY(QString locale READ locale CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* emailInput READ emailInput CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* phoneInput READ phoneInput CONSTANT)
    Q_PROPERTY(brenvik::SixDigitInput* codeInput READ codeInput CONSTANT)
    // "email" or "sms".
    Q_PROPERTY(QString method READ method NOTIFY changed)
    // [{value, label}] of the method choice: "sms" only when the service offers phone sign-in.
    Q_PROPERTY(QVariantList methods READ methods NOTIFY changed)
    Q_PROPERTY(bool sent READ sent NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    // The notice about accounts made with Apple, Google or Microsoft.
    Q_PROPERTY(bool showProviderNotice READ showProviderNotice NOTIFY changed)
    Q_PROPERTY(bool showPhone READ showPhone NOTIFY changed)
    // The address and phone lock once instructions went out.
    Q_PROPERTY(bool addressEditable READ addressEditable NOTIFY changed)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY changed)

public:
    // `api` outlives the state.
    PasswordRecoveryScreenState(ControlApi& api, const QString& email, const QString& locale,
                                QObject* parent = nullptr);
    ~PasswordRecoveryScreenState() override;

    // Asks the service for its sign-in options once.
    void start();

    const QString& locale() const { return _locale; }
    harlune::ui::TextController* emailInput() const { return _email; }
    harlune::ui::TextController* phoneInput() const { return _phone; }
    SixDigitInput* codeInput() const { return _code; }
    const QString& method() const { return _method; }
    QVariantList methods() const;
    const AuthOptions& options() const { return _options; }
    bool sent() const { return _sent; }
    bool busy() const { return _busy; }
    bool done() const { return _done; }
    const std::optional<QString>& error() const { return _error; }
    QString errorText() const { return _error.value_or(QString()); }
    bool showProviderNotice() const { return _options.apple || _options.google || _options.microsoft; }
    bool showPhone() const { return _method == u"sms"; }
    bool addressEditable() const { return !_busy && !_sent; }
    QString sendLabel() const;

    // The phone field's reader of the full international number; an empty answer falls back to the text.
    std::function<std::optional<QString>()> phoneReader{};

    Q_INVOKABLE QString word(const QString& name) const;
    Q_INVOKABLE void chooseMethod(const QString& method);
    // "Send reset instructions" / "Resend code".
    Q_INVOKABLE void send();
    // "Save new password".
    Q_INVOKABLE void save();
    // "Change email or phone".
    Q_INVOKABLE void change();
    // Write-only: the inputs hand over their text on every change.
    Q_INVOKABLE void setPassword(const QString& text);
    Q_INVOKABLE void setAgain(const QString& text);
    // The phone field (a ContactPhoneField) hands itself over; phoneReader then reads it.
    Q_INVOKABLE void registerPhoneNumber(QObject* field);

    // Sends the instructions, or with `confirm` the code and the new password.
    QCoro::Task<void> _act(bool confirm = false);

Q_SIGNALS:
    void changed();
    // The typed passwords were wiped: the inputs empty themselves.
    void passwordsCleared();

private:
    static QCoro::Task<void> loadOptions(ControlApi* api, QPointer<PasswordRecoveryScreenState> self);
    void notify();
    // Back to nothing sent: the code goes.
    void unsend();
    QString phoneToSend() const;

    ControlApi* _api = nullptr;
    QString _locale{};
    harlune::ui::TextController* _email = nullptr;
    harlune::ui::TextController* _phone = nullptr;
    SixDigitInput* _code = nullptr;
    QString _password{};
    QString _again{};
    AuthOptions _options = AuthOptions::defaults();
    QString _method = QStringLiteral("email");
    bool _sent = false;
    bool _busy = false;
    bool _done = false;
    std::optional<QString> _error{};
    bool _started = false;
};

} // namespace brenvik
