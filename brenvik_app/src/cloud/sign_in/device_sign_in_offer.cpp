#include "brenvik_app/src/cloud/sign_in/device_sign_in_offer.h"

#include "brenvik_app/src/cloud/device_sign_in.h"
#include "platform/async/start_guarded.h"

#include <QPointer>

namespace brenvik {

void DeviceSignInOfferState::begin() {
    platform::startGuarded(this, _check());
}

void DeviceSignInOfferState::accountChanged() {
    _visible = false;
    setError(std::nullopt);
    platform::startGuarded(this, _check());
}

bool DeviceSignInOfferState::stillFor(const QString& account) const {
    return shown() && accountId() == account;
}

QCoro::Task<void> DeviceSignInOfferState::_check() {
    const QPointer<DeviceSignIn> device = deviceSignIn();
    if (!accountId() || accountId() == _lastAccount || !device)
        co_return;
    const QPointer<DeviceSignInOfferState> self(this);
    const QString account = *accountId();
    _lastAccount = account;
    auto asking = device->shouldOffer(account);
    const bool offer = co_await std::move(asking);
    if (!offer || !self || !device || !stillFor(account))
        co_return;
    // Declined before it shows: a later sign-in of this account on this device never offers it again.
    auto declining = device->decline(account);
    co_await std::move(declining);
    if (!self || !stillFor(account))
        co_return;
    _visible = true;
    notify();
}

void DeviceSignInOfferState::enable() {
    platform::startGuarded(this, _enable());
}

void DeviceSignInOfferState::skip() {
    if (busy())
        return;
    _visible = false;
    notify();
}

QCoro::Task<void> DeviceSignInOfferState::_enable() {
    const QPointer<DeviceSignIn> device = deviceSignIn();
    if (!accountId() || busy() || !device)
        co_return;
    const QPointer<DeviceSignInOfferState> self(this);
    const QString account = *accountId();
    startRequest();
    bool failed = false;
    try {
        auto enabling = device->enable(account);
        co_await std::move(enabling);
    } catch (...) {
        // Whatever went wrong, the person sees the one sentence, never the service's message.
        failed = true;
    }
    if (!self || !shown())
        co_return;
    // An answer for an account the offer no longer shows changes only its busy flag.
    const bool current = stillFor(account);
    if (current && !failed)
        _visible = false;
    settle(current && failed);
}

} // namespace brenvik

#include "moc_device_sign_in_offer.cpp"
