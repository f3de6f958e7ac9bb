#pragma once

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/sign_in/six_digit_input.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace brenvik {

class CloudApp;
class CloudSession;

// The open step-up dialog: the method chosen, the code sent by each method, and the confirmation at the
// cloud. Sending and checking never overlap: each does nothing while either runs, and the view disables
// every control meanwhile. The code is confirmed only by its button or Return, never on the sixth digit.
class StepUpDialogState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(StepUpDialogState)
    QML_UNCREATABLE("showStepUpDialog makes the dialog's state.")
    Q_PROPERTY(SixDigitInput* codeInput READ codeInput CONSTANT)
    Q_PROPERTY(QStringList methods READ methods CONSTANT)
    // One choice per method, only when there is more than one.
    Q_PROPERTY(bool showChips READ showChips CONSTANT)
    Q_PROPERTY(QString method READ method NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString info READ infoText NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    // An authenticator code is never sent.
    Q_PROPERTY(bool showSend READ showSend NOTIFY changed)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    // The dialog opened on the authenticator app: the code field takes the focus.
    Q_PROPERTY(bool focusCode READ focusCode CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString protectedLine READ protectedLine CONSTANT)
    // "en" or "fa".
    Q_PROPERTY(QString locale READ locale CONSTANT)

public:
    // Without a session nothing is sent or checked.
    StepUpDialogState(CloudSession* session, StepUpChallenge challenge, QString locale,
                      QObject* parent = nullptr);

    SixDigitInput* codeInput() const { return _codeInput; }
    const QStringList& methods() const { return _methods; }
    bool showChips() const { return _methods.size() > 1; }
    const QString& method() const { return _method; }
    bool sending() const { return _sending; }
    bool checking() const { return _checking; }
    bool busy() const { return _sending || _checking; }
    const std::optional<QString>& error() const { return _error; }
    QString errorText() const { return _error.value_or(QString()); }
    const std::optional<QString>& info() const { return _info; }
    QString infoText() const { return _info.value_or(QString()); }
    QString help() const;
    bool showSend() const { return _method != u"totp"; }
    QString sendLabel() const;
    QString confirmLabel() const;
    bool focusCode() const { return _focusCode; }
    QString title() const;
    QString protectedLine() const;
    const QString& locale() const { return _locale; }
    // The dialog closed after a confirmed code.
    bool confirmed() const { return _confirmed; }

    // A fixed text of the dialog in its wording.
    Q_INVOKABLE QString word(const QString& name) const;
    Q_INVOKABLE QString chipLabel(const QString& method) const;
    // A chip was tapped: that method, with the code, the info and the error cleared.
    Q_INVOKABLE void choose(const QString& method);
    Q_INVOKABLE void send();
    Q_INVOKABLE void confirm();
    // Closes the dialog with false.
    Q_INVOKABLE void cancel();
    // The dialog is gone: answers still on their way change nothing.
    void dispose();

    QCoro::Task<void> _send();
    QCoro::Task<void> _confirm();

Q_SIGNALS:
    void changed();
    // The dialog closes with `confirmed`.
    void closeRequested(bool confirmed);

private:
    void notify() { Q_EMIT changed(); }
    bool open() const { return !_disposed; }

    QPointer<CloudSession> _session{};
    StepUpChallenge _challenge{};
    QString _locale{};
    QStringList _methods{};
    QString _method{};
    SixDigitInput* _codeInput = nullptr;
    QSet<QString> _sent{};
    bool _sending = false;
    bool _checking = false;
    bool _confirmed = false;
    bool _disposed = false;
    bool _focusCode = false;
    std::optional<QString> _error{};
    std::optional<QString> _info{};
};

// Shows the step-up dialog for `challenge` over the window of `context`, modal, not closed by a press
// outside it; true only when it closed after the cloud confirmed a code. The wording follows the language of
// the session's requests.
QCoro::Task<bool> showStepUpDialog(QQuickItem* context, CloudSession& session, StepUpChallenge challenge);

// Makes the step-up dialog the cloud app's answer to a step-up demand, over its page stack.
void installStepUpDialog(CloudApp& app);

} // namespace brenvik
