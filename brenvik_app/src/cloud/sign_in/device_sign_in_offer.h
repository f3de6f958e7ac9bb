#pragma once

#include "brenvik_app/src/cloud/sign_in/device_sign_in_view.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The strip the cloud app shows above its pages once after a sign-in, offering to turn device sign-in on.
// The account is marked declined just before the strip appears, so it appears once per account on this
// device, whatever the person answers (or if they answer nothing). Every answer that arrives after the
// account changed is dropped.
class DeviceSignInOfferState : public DeviceSignInView {
    Q_OBJECT
    QML_NAMED_ELEMENT(DeviceSignInOfferState)
    Q_PROPERTY(bool visible READ visible NOTIFY changed)

public:
    using DeviceSignInView::DeviceSignInView;

    bool visible() const { return _visible; }
    // The last account the offer looked at.
    const std::optional<QString>& lastAccount() const { return _lastAccount; }

    // "Turn on".
    Q_INVOKABLE void enable();
    // "Not now": hides the offer; the account is already declined.
    Q_INVOKABLE void skip();

    QCoro::Task<void> _check();
    QCoro::Task<void> _enable();

protected:
    void begin() override;
    void accountChanged() override;

private:
    // Still shown, and still for `account`.
    bool stillFor(const QString& account) const;

    std::optional<QString> _lastAccount{};
    bool _visible = false;
};

} // namespace brenvik
