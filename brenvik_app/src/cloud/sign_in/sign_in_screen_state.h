#pragma once

#include "brenvik_app/src/cloud/auth_options.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/oauth_outcome.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

class ControlApi;

// The steps of the sign-in view, in this order.
enum class SignInStep { email, password, code };

// "SignInStep.email", ...
QString signInStepText(SignInStep step);
// "email", "password" or "code".
QString signInStepName(SignInStep step);

// Everything the sign-in screen decides, for a person who is not signed in: the step, the inputs, the
// messages area and the requests behind each button. The view only lays it out and binds to it. The
// password is never a property: the input hands it over through setPassword and empties itself on
// passwordCleared. Every handler that awaits checks afterwards that the state (and its session) still
// lives; answers that a later run overtook are dropped.
class SignInScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(SignInScreenState)
    // The CloudSession shown; the state starts once it has one and the view is complete.
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY sessionChanged)
    // The view the screen's own pages (phone sign-in, password recovery) open over.
    Q_PROPERTY(QQuickItem* pageContext READ pageContext WRITE setPageContext NOTIFY pageContextChanged)
    // The wording: "en" or "fa".
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(QString step READ stepName NOTIFY changed)
    Q_PROPERTY(bool signUp READ signUp NOTIFY changed)
    // "signup" or "step-" and the step: the form shown; it changes only with the form, so building a form
    // never asks for the form again.
    Q_PROPERTY(QString formKey READ formKey NOTIFY formKeyChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(
        bool foodConnectorAllowed READ foodConnectorAllowed WRITE setFoodConnectorAllowed NOTIFY changed)
    Q_PROPERTY(bool businessConnectorAllowed READ businessConnectorAllowed WRITE setBusinessConnectorAllowed
                   NOTIFY changed)
    Q_PROPERTY(bool trustDevice READ trustDevice WRITE setTrustDevice NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString notice READ noticeText NOTIFY changed)
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrorMap NOTIFY changed)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed)
    Q_PROPERTY(QString rememberedEmail READ rememberedEmailText NOTIFY changed)
    Q_PROPERTY(QString suggestion READ suggestionText NOTIFY changed)
    Q_PROPERTY(QString country READ countryText WRITE setCountryText NOTIFY changed)
    Q_PROPERTY(QString waitingFor READ waitingForText NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* companyInput READ companyInput CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* emailInput READ emailInput CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* phoneInput READ phoneInput CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* codeInput READ codeInput CONSTANT)

    // What the view shows, decided here.
    Q_PROPERTY(bool showPhone READ showPhone NOTIFY changed)
    Q_PROPERTY(bool showApple READ showApple NOTIFY changed)
    Q_PROPERTY(bool showGoogle READ showGoogle NOTIFY changed)
    Q_PROPERTY(bool showMicrosoft READ showMicrosoft NOTIFY changed)
    Q_PROPERTY(bool showDivider READ showDivider NOTIFY changed)
    Q_PROPERTY(bool showProviderHint READ showProviderHint NOTIFY changed)
    Q_PROPERTY(bool showForgot READ showForgot NOTIFY changed)
    // "apple", "google", "microsoft" or "" (also after a phone sign-in).
    Q_PROPERTY(QString lastUsed READ lastUsed NOTIFY changed)
    Q_PROPERTY(bool showInvite READ showInvite NOTIFY changed)
    // An invite waits for sign-in, whatever the step.
    Q_PROPERTY(bool inviteWaiting READ inviteWaiting NOTIFY changed)
    Q_PROPERTY(QString inviteWho READ inviteWho NOTIFY changed)
    Q_PROPERTY(QString inviteText READ inviteText NOTIFY changed)
    // Providers of the invite's own buttons, in the order apple, google, microsoft.
    Q_PROPERTY(QStringList inviteProviders READ inviteProviders NOTIFY changed)
    Q_PROPERTY(QString signingInAs READ signingInAs NOTIFY changed)
    // "Continue as {x}" of the remembered account; "Use {x}" of the suggested address.
    Q_PROPERTY(QString continueAsLabel READ continueAsLabel NOTIFY changed)
    Q_PROPERTY(QString useSuggestionLabel READ useSuggestionLabel NOTIFY changed)
    Q_PROPERTY(QString codeWho READ codeWho NOTIFY changed)
    Q_PROPERTY(QString signUpTitle READ signUpTitle NOTIFY changed)
    Q_PROPERTY(QString signUpLine READ signUpLine NOTIFY changed)

public:
    explicit SignInScreenState(QObject* parent = nullptr);
    ~SignInScreenState() override;

    // Seams to parts built elsewhere; unset ones hide the control they open.
    // The browser sign-in window.
    std::function<QCoro::Task<OAuthOutcome>(ControlApi& api, QString provider,
                                            std::optional<QString> accountType)>
        oauthSignIn{};
    // Closes a passkey prompt of the e-mail step before a request starts.
    std::function<QCoro::Task<void>()> cancelDeviceSignIn{};
    // Opens password recovery for the trimmed e-mail.
    std::function<void(QString email)> openPasswordRecovery{};
    // The phone sign-in page; the SignedIn it ended with, none when closed without one.
    std::function<QCoro::Task<std::optional<SignedIn>>()> phoneSignIn{};
    // Ends the platform's autofill context, offering to save what was typed.
    std::function<void()> finishAutofill{};
    // The sign-up phone input's full international number, when it can give one.
    std::function<std::optional<QString>()> phoneNumber{};

    CloudSession* session() const { return _session.data(); }
    void setSession(CloudSession* session);
    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    const QString& locale() const { return _locale; }
    void setLocale(const QString& locale);
    QQuickItem* pageContext() const { return _pageContext.data(); }
    // Also fills the phone sign-in and password recovery seams that are still unset with the screen's own
    // pages over this view, and the browser sign-in seam with the system browser.
    void setPageContext(QQuickItem* context);
    bool persian() const { return _locale == u"fa"; }

    SignInStep step() const { return _step; }
    QString stepName() const { return signInStepName(_step); }
    QString formKey() const {
        return _signUp ? QStringLiteral("signup") : QStringLiteral("step-") + stepName();
    }
    bool signUp() const { return _signUp; }
    bool busy() const { return _busy; }
    const AuthOptions& options() const { return _options; }
    bool foodConnectorAllowed() const { return _foodConnectorAllowed; }
    void setFoodConnectorAllowed(bool allowed);
    bool businessConnectorAllowed() const { return _businessConnectorAllowed; }
    void setBusinessConnectorAllowed(bool allowed);
    bool trustDevice() const { return _trustDevice; }
    void setTrustDevice(bool trust);
    const std::optional<QString>& error() const { return _error; }
    QString errorText() const { return _error.value_or(QString()); }
    const std::optional<QString>& notice() const { return _notice; }
    QString noticeText() const { return _notice.value_or(QString()); }
    bool messageCarried() const { return _messageCarried; }
    const QVariantMap& fieldErrorMap() const { return _fieldErrors; }
    bool canRetry() const { return bool(_retry); }
    const std::optional<QString>& rememberedEmail() const { return _rememberedEmail; }
    QString rememberedEmailText() const { return _rememberedEmail.value_or(QString()); }
    const std::optional<QString>& suggestion() const { return _suggestion; }
    QString suggestionText() const { return _suggestion.value_or(QString()); }
    const std::optional<QString>& country() const { return _country; }
    QString countryText() const { return _country.value_or(QString()); }
    void setCountryText(const QString& country);
    const std::optional<QString>& waitingFor() const { return _waitingFor; }
    QString waitingForText() const { return _waitingFor.value_or(QString()); }
    harlune::ui::TextController* companyInput() const { return _companyInput; }
    harlune::ui::TextController* emailInput() const { return _emailInput; }
    harlune::ui::TextController* phoneInput() const { return _phoneInput; }
    harlune::ui::TextController* codeInput() const { return _codeInput; }
    // The trimmed e-mail text.
    QString email() const;
    // Whether trimmed text reads as an address: something on each side of an "@", no control or
    // direction characters, at most 254 characters.
    static bool isAddress(const QString& trimmed);
    // Whether a password was handed over (its text never leaves the state).
    bool hasPassword() const { return !_password.isEmpty(); }

    bool showPhone() const;
    bool showApple() const;
    bool showGoogle() const;
    bool showMicrosoft() const;
    bool showDivider() const;
    bool showProviderHint() const;
    bool showForgot() const { return bool(openPasswordRecovery); }
    QString lastUsed() const;
    bool showInvite() const;
    bool inviteWaiting() const;
    QString inviteWho() const;
    QString inviteText() const;
    QStringList inviteProviders() const;
    QString signingInAs() const;
    QString continueAsLabel() const;
    QString useSuggestionLabel() const;
    // The code step's who line (the code step's own file).
    QString codeWho() const;
    // The sign-up form's title and line (the sign-up form's own file).
    QString signUpTitle() const;
    QString signUpLine() const;

    // A fixed text of the sign-in screen in the current wording.
    Q_INVOKABLE QString word(const QString& name) const;

    // Handlers.
    Q_INVOKABLE void continueSignIn();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void emailLink();
    Q_INVOKABLE void forgot();
    Q_INVOKABLE void useAnother();
    Q_INVOKABLE void google();
    Q_INVOKABLE void microsoft();
    Q_INVOKABLE void apple();
    Q_INVOKABLE void filledEarly();
    Q_INVOKABLE void verify();
    Q_INVOKABLE void differentAccount();
    Q_INVOKABLE void openPhoneSignIn();
    Q_INVOKABLE void cancelWaiting();
    // "New to Brenvik? Create an account".
    Q_INVOKABLE void toggleSignUp();
    // "I already have an account" (the sign-up form's own file).
    Q_INVOKABLE void leaveSignUp();
    // "Back" and "Change": the e-mail step.
    Q_INVOKABLE void backToEmail();
    // "Use {x}": the suggested address goes into the e-mail input.
    Q_INVOKABLE void useSuggestion();
    // What "Try again" runs; nothing while busy or waiting for the browser.
    Q_INVOKABLE void runRetry();
    // Write-only: the password input hands over its text on every change.
    Q_INVOKABLE void setPassword(const QString& text);
    // A change of the e-mail input: clears the error (and, in sign-up mode, the e-mail's field error and the
    // suggestion).
    Q_INVOKABLE void emailEdited();
    // A change of one sign-up input ("phone", "password"): removes its field error.
    Q_INVOKABLE void fieldEdited(const QString& key);
    // A change of the code input (filtered to digits; the sixth verifies).
    Q_INVOKABLE void codeEdited(const QString& text);
    // The code input's filter: at most six ASCII digits.
    Q_INVOKABLE QString codeFilter(const QString& text) const;
    // The role words of the sign-up form for an invite.
    Q_INVOKABLE QString roleDescription(const QString& role) const;
    Q_INVOKABLE void signInWithProviderName(const QString& provider);
    // The sign-up form's phone input (a ContactPhoneField) hands itself over; phoneNumber then reads it.
    Q_INVOKABLE void registerPhoneNumber(QObject* field);

    // Reads the session once: options, remembered account, carried message, pending token and invite.
    void start();
    void goTo(SignInStep step, std::optional<QString> error = std::nullopt);
    QString messageOf(const ApiException& failure) const;

    QCoro::Task<void> submitSignIn();
    QCoro::Task<void> submitSignUp();
    QCoro::Task<void> sendEmailLink();
    QCoro::Task<void> forgetAccount();
    QCoro::Task<void> verifyCode();
    QCoro::Task<void> startAgain();
    QCoro::Task<void> signInWithProvider(QString provider);
    // Nothing when signed in or at the code step, else the message to show.
    QCoro::Task<std::optional<QString>> finishBrowserSignIn(QString token);
    QCoro::Task<void> runPhoneSignIn();
    // The text of a browser sign-in failure code in the current wording.
    QString signInErrorMessage(const QString& code) const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void formKeyChanged();
    void sessionChanged();
    void pageContextChanged();
    // The password was wiped after an attempt: the input empties itself.
    void passwordCleared();
    // The view gives the focus to an input.
    void focusPassword();
    void focusCode();

private:
    // The state and its session still live, and no later run of `kind` started meanwhile.
    struct Mark {
        QPointer<SignInScreenState> self{};
        QPointer<CloudSession> session{};
        int run = 0;
    };
    enum class Kind { signIn, signUp, link, verify, forget, options, browser, phone };
    Mark mark(Kind kind);
    static bool current(const Mark& mark, Kind kind);
    void notify();
    void wipePassword();
    // Awaits the device sign-in's cancel seam, when set.
    QCoro::Task<void> cancelDevice();
    void setRetry(std::function<void()> retry) { _retry = std::move(retry); }
    QCoro::Task<void> loadOptions();
    void wordCarriedMessage();
    // The screen's fire-and-forget entry: failures are logged, never thrown into the event loop.
    void launch(QCoro::Task<void> task);
    QCoro::Task<std::optional<SignedIn>> showPhonePage();
    void showRecoveryPage(QString email);

    QPointer<CloudSession> _session{};
    QPointer<QQuickItem> _pageContext{};
    QString _locale = QStringLiteral("en");
    bool _complete = false;
    bool _started = false;
    SignInStep _step = SignInStep::email;
    bool _signUp = false;
    // The form key the view was last told of.
    QString _shownForm = QStringLiteral("step-email");
    bool _busy = false;
    AuthOptions _options = AuthOptions::defaults();
    bool _foodConnectorAllowed = true;
    bool _businessConnectorAllowed = true;
    bool _trustDevice = true;
    std::optional<QString> _error{};
    std::optional<QString> _notice{};
    bool _messageCarried = false;
    QVariantMap _fieldErrors{};
    std::function<void()> _retry{};
    std::optional<QString> _rememberedEmail{};
    std::optional<QString> _suggestion{};
    harlune::ui::TextController* _companyInput = nullptr;
    harlune::ui::TextController* _emailInput = nullptr;
    harlune::ui::TextController* _phoneInput = nullptr;
    QString _password{};
    harlune::ui::TextController* _codeInput = nullptr;
    std::optional<QString> _country{};
    std::optional<QString> _waitingFor{};
    std::optional<QString> _lastMethod{};
    bool _sendingLink = false;
    // The sign-up form's phone input, while it lives.
    QPointer<QObject> _phoneField{};
    // One counter per kind of request.
    int _runs[8]{};
};

} // namespace brenvik
