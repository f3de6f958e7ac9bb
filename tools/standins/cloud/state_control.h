#pragma once

#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/control_target.h"

namespace cloud_standin {

// What the control prefix may do to the state, on the state.
class StateControl final : public ControlTarget {
public:
    explicit StateControl(CloudState& state)
        : _state(state) {}

    void reset() override;
    void seed(const Json& fixture) override;
    qint64 nowMs() const override;
    void advanceClock(qint64 seconds) override;
    Lifetimes lifetimes() const override;
    void setLifetimes(const Lifetimes& lifetimes) override;
    std::optional<int> revokeAccount(const QString& account) override;
    bool revokeToken(const QString& rawToken) override;
    std::optional<QString> issueLoginLink(const QString& account, const Json& purchase) override;
    bool pendBrowserSignIn(const QString& account, BrowserRoute route, const Json& purchase) override;
    std::optional<QString> issueOAuthCode(const QString& account, const QString& verifier) override;
    std::optional<PhoneChallenge> issuePhoneChallenge(const QString& account) override;
    // A new sign-in whose refresh token the device keeps; revoking the credential ends that sign-in.
    std::optional<DeviceCredential> issueDeviceCredential(const QString& account) override;

private:
    std::optional<QString> accountId(const QString& account);

    CloudState& _state;
};

} // namespace cloud_standin
