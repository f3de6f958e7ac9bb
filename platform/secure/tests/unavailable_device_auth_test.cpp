/*
 * Checks that the passkey authenticator and the biometric check of this desktop refuse through
 * their tasks and not at the call, so callers need a single place to handle failure.
 */
#include "platform/secure/biometric_check.h"
#include "platform/secure/passkey_authenticator.h"

#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::platformCodeOf;
using platform::testing::runTask;

TEST(SystemDeviceAuth, ThisDesktopHasNoPasskeysAndSaysSoThroughTheTask) {
    const auto passkeys = platform::systemPasskeyAuthenticator();
    // Calling must not throw; the failure arrives when the task is awaited.
    auto available = passkeys->passkeysAvailable();
    auto created = passkeys->createPasskey({});
    auto asserted = passkeys->getAssertion({});
    // The tasks are moved in because a QCoro task cannot be copied.
    EXPECT_EQ(platformCodeOf([&] { runTask(std::move(available)); }), "UNIMPLEMENTED");
    EXPECT_EQ(platformCodeOf([&] { runTask(std::move(created)); }), "UNIMPLEMENTED");
    EXPECT_EQ(platformCodeOf([&] { runTask(std::move(asserted)); }), "UNIMPLEMENTED");
    // Cancelling with nothing under way is no error.
    EXPECT_NO_THROW(runTask(passkeys->cancel()));
}

TEST(SystemDeviceAuth, ThisDesktopHasNoBiometricCheck) {
    const auto check = platform::systemBiometricCheck();
    EXPECT_FALSE(runTask(check->usable()));
    EXPECT_TRUE(check->enrolment().isEmpty());
    // Called outside platformCodeOf on purpose: an exception thrown by the call itself would fail
    // the test.
    auto confirmed = check->confirm("Sign in to Brenvik", "Cancel");
    EXPECT_EQ(platformCodeOf([&] { runTask(std::move(confirmed)); }), "UNAVAILABLE");
}

} // namespace
