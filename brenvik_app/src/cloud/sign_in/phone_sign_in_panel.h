#pragma once

#include "brenvik_app/src/cloud/signed_in.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/owned_work.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace platform {
class ClockTimers;
}

namespace brenvik {

class ControlApi;
class VerificationScreenState;

// Signs a person in (or up) with a mobile number: asks the cloud to text a code, shows the verification
// screen for it, and hands the SignedIn of the confirmed code to its handler. One run lasts from the press
// until the verification screen has closed and the result was handed on; the number stays typed after a run.
class PhoneSignInPanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The phone sign-in page makes its panel's state.")
    Q_PROPERTY(harlune::ui::TextController* phoneInput READ phoneInput CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY changed)
    Q_PROPERTY(QString locale READ locale CONSTANT)

public:
    // `api` outlives the state.
    PhoneSignInPanelState(ControlApi& api, QString locale, QObject* parent = nullptr);
    ~PhoneSignInPanelState() override;

    // What a confirmed code's SignedIn goes to.
    std::function<QCoro::Task<void>(SignedIn)> onSignedIn{};
    // Shows the verification screen of a run and completes when it has closed.
    std::function<QCoro::Task<void>(VerificationScreenState*)> showVerification{};
    // The verification screen's countdown timers; the system clock's when null.
    platform::ClockTimers* timers = nullptr;

    harlune::ui::TextController* phoneInput() const { return _phoneInput; }
    bool busy() const { return _busy; }
    const std::optional<QString>& error() const { return _error; }
    QString errorText() const { return _error.value_or(QString()); }
    QString sendLabel() const;
    const QString& locale() const { return _locale; }

    Q_INVOKABLE QString word(const QString& name) const;
    // The button, or Return in the field.
    Q_INVOKABLE void start();
    QCoro::Task<void> runStart();
    // The panel is gone: a run that is still going changes nothing any more.
    void dispose();
    // Asks the page showing the panel to close.
    void requestClose() { Q_EMIT closeRequested(); }

Q_SIGNALS:
    void changed();
    void closeRequested();
    // Signed in: the platform's autofill may offer to save the number.
    void autofillFinished();

private:
    ControlApi& _api;
    QString _locale;
    harlune::ui::TextController* _phoneInput = nullptr;
    bool _busy = false;
    bool _gone = false;
    std::optional<QString> _error{};
    // Last: a run still going ends before the rest of the panel goes.
    platform::OwnedWork _work;
};

} // namespace brenvik
