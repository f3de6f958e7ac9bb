#pragma once

#include "brenvik_app/src/cloud/pages/wallet/wallet_records.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

// "Set monthly spending limits": opens the limits dialog over the current controls and saves what it
// gives with PUT "/wallet/controls", then tells the wallet to reload. One dialog at a time.
class WalletLimitsButtonState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(WalletLimitsButtonState)
    QML_UNCREATABLE("made by the wallet section")
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit WalletLimitsButtonState(QObject* parent = nullptr);

    void setControls(const WalletControls& controls) { _controls = controls; }
    const WalletControls& controls() const { return _controls; }
    void setOnSaved(std::function<void()> saved) { _onSaved = std::move(saved); }

    QVariantMap words() const;
    bool busy() const { return _busy; }
    QString error() const { return _error.value_or(QString()); }

    // `context`: the button, for the dialog's window.
    Q_INVOKABLE void open(QQuickItem* context);
    QCoro::Task<void> _open(QPointer<QQuickItem> context);

private:
    std::function<void()> _onSaved{};
    WalletControls _controls{};
    std::optional<QString> _error{};
    bool _busy = false;
};

} // namespace brenvik
