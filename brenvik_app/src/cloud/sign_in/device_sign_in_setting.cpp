/*
 * Drives a switch whose position is read from the device sign-in instead of being stored here.
 * begin() asks once about biometrics, and toggle() enables or forgets the account as one busy
 * request. The base's notices then make the views read on() and rowShown() again.
 */
#include "brenvik_app/src/cloud/sign_in/device_sign_in_setting.h"

#include "brenvik_app/src/cloud/device_sign_in.h"
#include "platform/async/start_guarded.h"

#include <QPointer>

namespace brenvik {

void DeviceSignInSettingState::begin() {
    platform::startGuarded(this, _askAvailable());
}

QCoro::Task<void> DeviceSignInSettingState::_askAvailable() {
    const QPointer<DeviceSignIn> device = deviceSignIn();
    if (!device)
        co_return;
    const QPointer<DeviceSignInSettingState> self(this);
    auto asking = device->biometricsUsable();
    const bool usable = co_await std::move(asking);
    if (!self || !shown())
        co_return;
    // False until the answer arrives, so before that the row shows just for an account already set
    // up.
    _available = usable;
    notify();
}

bool DeviceSignInSettingState::rowShown() const {
    const DeviceSignIn* device = deviceSignIn();
    if (!accountId() || !device)
        return false;
    // With unusable biometrics and a set-up account the row shows; once the account is forgotten,
    // both sides are false and it disappears.
    return _available || device->isSetUp(*accountId());
}

bool DeviceSignInSettingState::on() const {
    const DeviceSignIn* device = deviceSignIn();
    return accountId() && device && device->isSetUp(*accountId());
}

void DeviceSignInSettingState::toggle(bool on) {
    platform::startGuarded(this, _toggle(on));
}

QCoro::Task<void> DeviceSignInSettingState::_toggle(bool on) {
    const QPointer<DeviceSignIn> device = deviceSignIn();
    if (busy() || !accountId() || !device)
        co_return;
    const QPointer<DeviceSignInSettingState> self(this);
    // Copied, so an account change during the wait does not redirect the request.
    const QString account = *accountId();
    // Sets busy before the first wait, which makes a second tap return at the check above.
    startRequest();
    bool failed = false;
    try {
        if (on) {
            auto enabling = device->enable(account);
            co_await std::move(enabling);
        } else {
            // Clears the device's side even when the service cannot be told.
            auto forgetting = device->forget(account);
            co_await std::move(forgetting);
        }
    } catch (...) {
        failed = true;
    }
    if (self && shown())
        settle(failed);
}

} // namespace brenvik

#include "moc_device_sign_in_setting.cpp"
