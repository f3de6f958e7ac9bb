#pragma once

#include "brenvik_app/src/cloud/sign_in/failure_of.h"
#include "brenvik_app/src/cloud/sign_in/six_digit_input.h"
#include "brenvik_environment/api_exception.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

class CloudSession;

// The in-page confirmation of the sign-up address: the six-digit code from the e-mail, checked as soon as it
// is complete, a new code on request, and a way out. One check or resend runs at a time; once confirmed the
// panel stays confirmed and takes no more input. Answers that arrive after dispose() change nothing.
class ConfirmEmailPanelState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ConfirmEmailPanelState)
    Q_PROPERTY(SixDigitInput* codeInput READ codeInput CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool confirmed READ confirmed NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString info READ infoText NOTIFY changed)
    // Where the code went, with the address masked.
    Q_PROPERTY(QString addressLine READ addressLine NOTIFY changed)
    Q_PROPERTY(bool autofocus READ autofocus NOTIFY changed)
    // "en" or "fa".
    Q_PROPERTY(QString locale READ locale NOTIFY changed)

public:
    explicit ConfirmEmailPanelState(QObject* parent = nullptr);

    // What the page that shows the panel hands it; set before the panel is shown.
    // The address the code went to.
    QString email{};
    // Checks a complete code; fails with ApiException when the cloud refuses it.
    std::function<QCoro::Task<void>(QString code)> onCheck{};
    std::function<QCoro::Task<void>()> onResend{};
    std::function<void()> onSignOut{};
    // Refusals show the cloud's own sentence instead of the panel's.
    bool serverMessages = false;

    void setLocale(const QString& locale);
    void setAutofocus(bool autofocus);
    // The session's own confirmation: its account's address, CloudSession::confirmEmail, a resend by the
    // session's ControlApi, the session's sign-out, and the cloud's sentences when the client serves the
    // business app.
    Q_INVOKABLE void startForSession(QObject* session, const QString& locale, bool autofocus);
    // The panel is gone.
    void dispose();

    SixDigitInput* codeInput() const { return _codeInput; }
    bool busy() const { return _busy; }
    bool confirmed() const { return _confirmed; }
    const std::optional<QString>& error() const { return _error; }
    QString errorText() const { return _error.value_or(QString()); }
    const std::optional<QString>& info() const { return _info; }
    QString infoText() const { return _info.value_or(QString()); }
    QString addressLine() const;
    bool autofocus() const { return _autofocus; }
    const QString& locale() const { return _locale; }

    // A fixed text of the panel in its wording.
    Q_INVOKABLE QString word(const QString& name) const;
    Q_INVOKABLE void resend();
    Q_INVOKABLE void signOut();

    QCoro::Task<void> _check(QString code);
    QCoro::Task<void> _resend();

Q_SIGNALS:
    void changed();
    // A refused code: the field takes the focus for the next one.
    void focusCode();

private:
    void notify() { Q_EMIT changed(); }
    void completed();
    // Runs one check or resend with busy set; nothing when the panel went meanwhile.
    QCoro::Task<std::optional<WorkOutcome>> busyWith(QCoro::Task<void> work);
    // A refusal's sentence: the panel's own `ownWord` for the code `code` unless the cloud's sentences are
    // wanted; `otherWord` for a failure without an answer.
    QString failureText(const std::optional<ApiException>& refused, const QString& code,
                        const QString& ownWord, const QString& otherWord) const;
    bool idle() const { return !_busy && !_confirmed && !_disposed; }

    SixDigitInput* _codeInput = nullptr;
    QString _locale = QStringLiteral("en");
    bool _autofocus = false;
    bool _busy = false;
    bool _confirmed = false;
    bool _disposed = false;
    std::optional<QString> _error{};
    std::optional<QString> _info{};
};

} // namespace brenvik
