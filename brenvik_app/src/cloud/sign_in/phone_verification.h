#pragma once

#include "brenvik_app/src/cloud/sign_in/phone_verification_form.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

class VerificationScreenState;

// The account page's row for the signed-in person's mobile number: whether it is verified, and a text
// message code to verify or change it. Its state follows the account id: a new id resets it and loads again.
// Each load is numbered, so an answer that a later load (or another account) overtook is dropped; one send at
// a time. The view only lays it out.
class PhoneVerificationPanelState : public PhoneVerificationForm {
    Q_OBJECT
    QML_NAMED_ELEMENT(PhoneVerificationPanelState)
    // The item the verification page is pushed from.
    Q_PROPERTY(QQuickItem* pageContext READ pageContext WRITE setPageContext NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool showLoadFailure READ showLoadFailure NOTIFY changed)
    Q_PROPERTY(bool showRow READ showRow NOTIFY changed)
    Q_PROPERTY(bool verified READ verified NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString line READ line NOTIFY changed)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY changed)

public:
    explicit PhoneVerificationPanelState(QObject* parent = nullptr);

    // Shows the verification page for `screen` and completes when it has closed; by default pushed over
    // the window of pageContext.
    std::function<QCoro::Task<void>(VerificationScreenState* screen)> showVerification{};
    // The panel's sign-out operation (the session's, when it follows one).
    std::function<QCoro::Task<void>()> signOut{};

    QQuickItem* pageContext() const { return _pageContext.data(); }
    void setPageContext(QQuickItem* context);

    bool busy() const { return _busy; }
    const std::optional<QString>& error() const { return _error; }
    QString errorText() const { return _error.value_or(QString()); }
    const std::optional<Json>& info() const { return _info; }
    int loadCount() const { return _loadCount; }
    bool verified() const;
    bool available() const;
    bool showLoadFailure() const;
    bool showRow() const;
    QString title() const;
    QString line() const;
    QString sendLabel() const;

    // "Try again".
    Q_INVOKABLE void retry();
    // "Text me a verification code" or "Change number".
    Q_INVOKABLE void send();

    QCoro::Task<void> _load();
    QCoro::Task<void> _start();

protected:
    void begin() override;
    // Info, busy, the error and the number go; then it loads again.
    void accountChanged() override;
    void sessionChanged() override;

private:
    QCoro::Task<void> showScreen(VerificationScreenState* screen);

    QPointer<QQuickItem> _pageContext{};
    std::optional<Json> _info{};
    bool _busy = false;
    std::optional<QString> _error{};
    int _loadCount = 0;
};

} // namespace brenvik
