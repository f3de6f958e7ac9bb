#pragma once

// The device sign-in views over a token keeper on the cloud stand-in whose device sign-in has a software
// passkey authenticator and a biometric check the test answers.

#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/device_facilities.h"
#include "brenvik_app/src/cloud/device_sign_in.h"
#include "brenvik_app/src/cloud/sign_in/device_sign_in_texts.h"
#include "brenvik_app/src/cloud/sign_in/device_sign_in_view.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include "platform/testing/software_passkey_authenticator.h"
#include "platform/testing/test_biometric_check.h"

#include <QSignalSpy>

#include <functional>
#include <memory>

namespace brenvik::device_views_testing {

using platform::testing::CloudStandin;
using platform::testing::runTask;
using platform::testing::SoftwarePasskeyAuthenticator;
using platform::testing::TestBiometricCheck;
using standin_client::ownerEmail;
using standin_client::ownerId;

inline const QString adminId = QStringLiteral("acct_admin");
inline const QString failureText =
    QStringLiteral("Use your password or another sign-in option, or try again.");

class DeviceViewsTest : public session_testing::SessionTest {
public:
    // For the tables of cases that arrange the stand-in or the store.
    CloudStandin& cloudStandin() { return *cloud; }
    platform::testing::MemorySecureStore& secretStore() { return *secrets; }

protected:
    DeviceViewsTest() {
        // The fixture's keeper goes first: the new one attaches itself to the same client.
        auth.reset();
        auth = std::make_unique<Auth>(*authApi, prefs, secrets, clock, timers,
                                      DeviceFacilities{passkeys, biometrics});
    }

    DeviceSignIn& device() { return auth->deviceSignIn(); }

    // The keeper holds fresh tokens of the account, as after any sign-in.
    void signInKeeper(const QString& account) {
        runTask(auth->setTokens(signInAs(*authApi, account).tokens));
    }

    // Device sign-in set up for the account (a passkey unless the authenticator is unavailable), then the
    // keeper signed out as a later start of the app finds it.
    void setUpDevice(const QString& account) {
        signInKeeper(account);
        runTask(device().enable(account));
        ASSERT_TRUE(device().isSetUp(account));
        runTask(auth->clearTokens());
    }

    std::shared_ptr<SoftwarePasskeyAuthenticator> passkeys = std::make_shared<SoftwarePasskeyAuthenticator>();
    std::shared_ptr<TestBiometricCheck> biometrics = std::make_shared<TestBiometricCheck>();
};

} // namespace brenvik::device_views_testing
