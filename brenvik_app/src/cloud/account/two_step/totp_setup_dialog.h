#pragma once

#include "brenvik_app/src/cloud/account/two_step/totp_key.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace brenvik {

class ControlApi;
class SixDigitInput;

// The authenticator set-up dialog: asks the cloud for a new secret when it opens, shows it as a QR code and
// as text, and turns the app on with its first code. Closes with true once the app is on.
class TotpSetupDialogState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TotpSetupDialogState)
    QML_UNCREATABLE("showTotpSetupDialog makes the dialog's state.")
    Q_PROPERTY(brenvik::TotpKey* key READ key CONSTANT)
    Q_PROPERTY(brenvik::SixDigitInput* code READ code CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool loadingShown READ loadingShown NOTIFY changed)
    Q_PROPERTY(bool retryShown READ retryShown NOTIFY changed)
    Q_PROPERTY(bool confirmEnabled READ confirmEnabled NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    Q_PROPERTY(QString wording READ wording CONSTANT)

public:
    TotpSetupDialogState(ControlApi* api, QString wording, QObject* parent = nullptr);

    TotpKey* key() { return &_key; }
    SixDigitInput* code() const { return _code; }
    bool busy() const { return _busy; }
    QString errorText() const { return _error.value_or(QString()); }
    bool loadingShown() const { return !_key.ready() && !_error; }
    bool retryShown() const { return !_key.ready() && _error.has_value(); }
    bool confirmEnabled() const { return _key.ready() && !_busy; }
    QString confirmLabel() const;
    const QString& wording() const { return _wording; }
    bool enabled() const { return _enabled; }

    Q_INVOKABLE QString word(const QString& name) const;
    Q_INVOKABLE void load();
    Q_INVOKABLE void enable();
    Q_INVOKABLE void cancel();
    // The dialog closed: its key is dropped and late answers change nothing.
    void dispose();

    QCoro::Task<void> _load();
    QCoro::Task<void> _enable();

Q_SIGNALS:
    void changed();
    void closeRequested(bool enabled);
    void settled();

private:
    ControlApi* _api = nullptr;
    QString _wording{};
    TotpKey _key{};
    SixDigitInput* _code = nullptr;
    bool _busy = false;
    bool _enabled = false;
    bool _disposed = false;
    std::optional<QString> _error{};
};

// Shows the dialog over the window of `context` (the wording the nearest at or above it); true when the
// authenticator app was turned on, false on Cancel or a press outside.
QCoro::Task<bool> showTotpSetupDialog(QQuickItem* context, ControlApi& api);

} // namespace brenvik
