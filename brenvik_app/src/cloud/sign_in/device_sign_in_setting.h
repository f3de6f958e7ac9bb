#pragma once

#include "brenvik_app/src/cloud/sign_in/device_sign_in_view.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The account page's switch that turns device sign-in on or off. The switch shows what the device sign-in
// holds for the account, not the tap: it moves once the service changed the account's kind. It stays
// visible on a device without usable biometrics while the account is set up, so it can be turned off.
class DeviceSignInSettingState : public DeviceSignInView {
    Q_OBJECT
    QML_NAMED_ELEMENT(DeviceSignInSettingState)
    // Biometrics can be used on this device.
    Q_PROPERTY(bool available READ available NOTIFY changed)
    // The row is drawn at all.
    Q_PROPERTY(bool rowShown READ rowShown NOTIFY changed)
    Q_PROPERTY(bool on READ on NOTIFY changed)

public:
    using DeviceSignInView::DeviceSignInView;

    bool available() const { return _available; }
    bool rowShown() const;
    bool on() const;

    // A tap on the switch: `on` is the position asked for.
    Q_INVOKABLE void toggle(bool on);

    QCoro::Task<void> _toggle(bool on);
    // Asks whether biometrics can be used here; run when the view starts.
    QCoro::Task<void> _askAvailable();

protected:
    void begin() override;

private:
    bool _available = false;
};

} // namespace brenvik
