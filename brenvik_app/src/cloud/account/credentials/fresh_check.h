#pragma once

#include "brenvik_app/src/cloud/account/credentials/credential_calls.h"
#include "brenvik_app/src/cloud/sign_in/six_digit_input.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class ControlApi;
class OAuthWindow;

// The person proved again who they are: the six-digit code and where it came from ("totp" or "email"),
// with either the password as typed or the access token of a sign-in made just now, never both. The
// caller sends it with its own request and lets it go.
struct FreshCheck {
    QString code{};
    std::optional<QString> freshToken{};
    QString method{};
    std::optional<QString> password{};
};

// A new sign-in made only as proof: its access token, and whether it needed the authenticator code.
struct FreshSignIn {
    QString token{};
    bool usedTotp = false;
};

// Signs in again with the provider through `window`: a refusal of the browser becomes an ApiException (400,
// its code, failureText of it); a cancel answers nothing; "totp_required" asks `askCode` and, with a code,
// completes again with it (no code: nothing). Only the access token is kept: the new sign-in's refresh
// token is revoked at once, so it cannot be renewed. The app's own sign-in is not touched.
QCoro::Task<std::optional<FreshSignIn>>
freshSignIn(ControlApi& api, OAuthWindow& window, QString provider,
            std::function<QCoro::Task<std::optional<QString>>()> askCode,
            std::function<QString(QString)> failureText);

// Where the fresh check opens its sign-in windows; empty: the system browser of `context` (openOAuthWindow).
using OAuthWindowMaker = std::function<std::unique_ptr<OAuthWindow>(QQuickItem* context)>;

// The identity re-check dialog's state. The password reaches it only as go()'s argument and the code lives in
// its SixDigitInput: neither is a property, and the fresh token is held only until the dialog answers.
class FreshCheckState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(FreshCheckState)
    QML_UNCREATABLE("made by showFreshCheck")
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString goLabel READ goLabel CONSTANT)
    Q_PROPERTY(brenvik::SixDigitInput* codeInput READ codeInput CONSTANT)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    Q_PROPERTY(bool signedInAgain READ signedInAgain NOTIFY changed)
    Q_PROPERTY(QString signedInText READ signedInText CONSTANT)
    Q_PROPERTY(QString passwordLabel READ passwordLabel CONSTANT)
    Q_PROPERTY(QString noPasswordText READ noPasswordText CONSTANT)
    Q_PROPERTY(QString googleLabel READ googleLabel NOTIFY changed)
    Q_PROPERTY(QString microsoftLabel READ microsoftLabel NOTIFY changed)
    // No provider sign-in and no code request runs.
    Q_PROPERTY(bool idle READ idle NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool emailMethod READ emailMethod NOTIFY changed)
    Q_PROPERTY(QString sendCodeLabel READ sendCodeLabel NOTIFY changed)
    Q_PROPERTY(bool missing READ missing NOTIFY changed)
    Q_PROPERTY(QString missingText READ missingText NOTIFY changed)
    Q_PROPERTY(QString codeLabel READ codeLabel NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)

public:
    // `api` outlives the dialog. `context` is where a failed code request shows its snack bar.
    FreshCheckState(ControlApi& api, QStringList methods, bool forEmailChange, QString title, QString goLabel,
                    QString wording, QQuickItem* context, OAuthWindowMaker windows,
                    QObject* parent = nullptr);

    const QString& wording() const { return _wording; }
    const QString& title() const { return _title; }
    const QString& goLabel() const { return _goLabel; }
    SixDigitInput* codeInput() { return &_code; }
    QString intro() const;
    bool signedInAgain() const { return _freshToken.has_value(); }
    QString signedInText() const;
    QString passwordLabel() const;
    QString noPasswordText() const;
    QString googleLabel() const;
    QString microsoftLabel() const;
    bool idle() const { return !_provider && !_sending; }
    QString error() const { return _error.value_or(QString()); }
    const QString& method() const { return _method; }
    bool emailMethod() const { return _method == u"email"; }
    QString sendCodeLabel() const;
    bool missing() const { return _missing; }
    QString missingText() const;
    QString codeLabel() const;
    QString cancelLabel() const;
    bool codeSent() const { return _sent; }

    // The go button, with the password field's text.
    Q_INVOKABLE void go(const QString& password);
    // "Email me a code".
    Q_INVOKABLE void sendCode();
    // "Sign in with Google" / "Microsoft": "google" or "microsoft".
    Q_INVOKABLE void signInAgain(const QString& provider);
    // The dialog went away: late answers change nothing from now on.
    Q_INVOKABLE void markClosed();

    // What go() answered; none before.
    std::optional<FreshCheck> takeResult();

    QCoro::Task<void> _sendCode();
    QCoro::Task<void> _signInAgain(QString provider);

signals:
    void answered();

private:
    QString text(const char* key) const;
    QString providerName(const QString& provider) const;

    ControlApi& _api;
    bool _forEmailChange = false;
    QString _title;
    QString _goLabel;
    QString _wording;
    QPointer<QQuickItem> _context{};
    OAuthWindowMaker _windows{};
    QString _method;
    SixDigitInput _code;
    bool _sent = false;
    bool _sending = false;
    bool _missing = false;
    bool _closed = false;
    std::optional<QString> _freshToken{};
    std::optional<QString> _provider{};
    std::optional<QString> _error{};
    std::optional<FreshCheck> _result{};
    PanelSnacks _snacks{};
};

// Shows the identity re-check over the window of `context` (a tap outside closes it): the methods "totp"
// and/or "email" it may ask a code of, the e-mail-change flag (else a business transfer) that names what an
// e-mailed code is for. Answers the proof, or nothing when the person closed it.
QCoro::Task<std::optional<FreshCheck>> showFreshCheck(QQuickItem* context, ControlApi& api, QString goLabel,
                                                      bool forEmailChange, QStringList methods, QString title,
                                                      OAuthWindowMaker windows = {});

// The authenticator code dialog's state: the code lives in its SixDigitInput.
class SignInCodeState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(SignInCodeState)
    QML_UNCREATABLE("made by askSignInCode")
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(brenvik::SixDigitInput* codeInput READ codeInput CONSTANT)
    Q_PROPERTY(bool invalid READ invalid NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString codeLabel READ codeLabel CONSTANT)
    Q_PROPERTY(QString invalidText READ invalidText CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString continueLabel READ continueLabel CONSTANT)

public:
    explicit SignInCodeState(QString wording, QObject* parent = nullptr);

    const QString& wording() const { return _wording; }
    SixDigitInput* codeInput() { return &_code; }
    bool invalid() const { return _invalid; }
    QString title() const;
    QString codeLabel() const;
    QString invalidText() const;
    QString cancelLabel() const;
    QString continueLabel() const;

    // "Continue": six digits answer them, anything else marks the field.
    Q_INVOKABLE void submit();
    std::optional<QString> takeResult();

signals:
    void answered();

private:
    QString _wording;
    SixDigitInput _code;
    bool _invalid = false;
    std::optional<QString> _result{};
};

// Asks for the authenticator code over the window of `context`: the code, or nothing when the dialog was
// closed without one.
QCoro::Task<std::optional<QString>> askSignInCode(QQuickItem* context, QString wording);

} // namespace brenvik
