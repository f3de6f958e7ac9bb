/*
 * Exercises the biometric vault against an in-memory secret store and a biometric check whose
 * answers the test sets. A value written under a sign-in key lands in the store under a prefixed
 * name, and reading it back costs the user one prompt. The other cases make the read come up empty
 * or fail, through a missing item, a refused or absent check, or a locked store, and look at which
 * error reaches the caller.
 */
#include "brenvik_app/src/cloud/biometric_vault.h"

#include "platform/testing/memory_secure_store.h"
#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"
#include "platform/testing/test_biometric_check.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using platform::testing::MemorySecureStore;
using platform::testing::platformCodeOf;
using platform::testing::runTask;
using platform::testing::TestBiometricCheck;

const QString kVaultKey = QStringLiteral("device-signin.acct_owner");

// The vault shares ownership of both helpers, so a test can still inspect or change them
// afterwards. Members are initialised in declaration order, so store and check have to stay above
// vault.
struct VaultOnDevice {
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    std::shared_ptr<TestBiometricCheck> check = std::make_shared<TestBiometricCheck>();
    BiometricVault vault{store, check};
};

TEST(BiometricVaultRead, AnswersTheStoredTextKeptUnderTheSignInStorageName) {
    VaultOnDevice device;
    runTask(device.vault.write(kVaultKey, QStringLiteral("device-credential-7")));
    ASSERT_EQ(device.store->items.size(), 1);
    EXPECT_EQ(device.store->items.firstKey(), QStringLiteral("brenvik.biometric.signin/") + kVaultKey);
    // Taken after the write, so the comparison below holds whether or not writing prompts too.
    const int promptsBefore = device.check->prompts;

    EXPECT_EQ(runTask(device.vault.read(kVaultKey)), QStringLiteral("device-credential-7"));
    // The read itself asks for the biometric check.
    EXPECT_EQ(device.check->prompts, promptsBefore + 1);
}

TEST(BiometricVaultRead, AnswersNoneWhenNothingIsStored) {
    VaultOnDevice device;
    // An item under another account's key fills the store, so the empty answer has to come from
    // the key lookup.
    runTask(device.vault.write(QStringLiteral("device-signin.acct_other"), QStringLiteral("other")));

    EXPECT_EQ(runTask(device.vault.read(kVaultKey)), std::nullopt);
}

TEST(BiometricVaultRead, ARefusedCheckSurfacesAsThePlatformsError) {
    for (const QString& code : {QStringLiteral("CANCELED"), QStringLiteral("FAILED")}) {
        SCOPED_TRACE(code.toStdString());
        VaultOnDevice device;
        runTask(device.vault.write(kVaultKey, QStringLiteral("device-credential-7")));
        // Set after the write, so that the write cannot use it up. It covers one check, which is
        // why the second read succeeds.
        device.check->answerNext = code;

        EXPECT_EQ(platformCodeOf([&] { runTask(device.vault.read(kVaultKey)); }), code);
        // Nothing was given out, and the item is still there for the next try.
        EXPECT_EQ(runTask(device.vault.read(kVaultKey)), QStringLiteral("device-credential-7"));
    }
}

TEST(BiometricVaultRead, WithoutABiometricCheckOnThisComputerTheReadFailsWithUnavailable) {
    auto store = std::make_shared<MemorySecureStore>();
    // Put straight into the store under its prefixed name, so a missing item cannot explain the
    // failure.
    store->items.insert(QStringLiteral("brenvik.biometric.signin/") + kVaultKey, QStringLiteral("{}"));
    BiometricVault vault(store, platform::systemBiometricCheck());

    EXPECT_EQ(platformCodeOf([&] { runTask(vault.read(kVaultKey)); }), QStringLiteral("UNAVAILABLE"));
    EXPECT_EQ(store->items.size(), 1);
}

TEST(BiometricVaultRead, ALockedSecretStoreSurfaces) {
    VaultOnDevice device;
    device.store->failing = true;

    EXPECT_THROW(runTask(device.vault.read(kVaultKey)), platform::SecureStoreError);
}

} // namespace
} // namespace brenvik
