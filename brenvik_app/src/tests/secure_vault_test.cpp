/*
 * Follows tokens through the layers that store them: SecureVault adds the region prefix and hands
 * the item to DeviceSecretStore, which uses the keyring while it works and a token file otherwise.
 * Values still lying in the preferences are moved out on their first read. The fixture's keyring
 * is held in memory and can be made to fail, and the tests look into keyring, file and preferences
 * separately to see where a value landed. The last tests depend on process-wide environment
 * variables, so those that change them also put them back.
 */
#include "brenvik_app/src/secure_vault.h"
#include "platform/secure/device_secret_store.h"
#include "platform/secure/file_secret_store.h"
#include "platform/testing/memory_secure_store.h"

#include "platform/testing/run_task.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brenvik;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;

namespace {

class VaultTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Prefs prefs{KeyValueStore::open(dir.path() + "/prefs.json")};
    // Nothing in the fixture creates this file or its folders, so its existence shows that the
    // file store was written to.
    QString filePath() const { return dir.path() + "/data/brenvik/vault.json"; }
    // Shared with the device store below, so a test can look at the items directly or switch
    // failing on midway.
    std::shared_ptr<MemorySecureStore> keyring = std::make_shared<MemorySecureStore>();
    std::shared_ptr<platform::FileSecretStore> file = std::make_shared<platform::FileSecretStore>(filePath());
    std::shared_ptr<platform::DeviceSecretStore> secrets =
        std::make_shared<platform::DeviceSecretStore>(keyring, file);
};

} // namespace

TEST_F(VaultTest, ItemNamesCarryTheRegionScope) {
    // An item name is "brenvik.", the region scope and the key. The default region's scope is
    // empty; for ir it is "server.ir.".
    EXPECT_EQ(SecureVault(prefs, secrets).itemKey("growth.install"), "brenvik.growth.install");
    EXPECT_EQ(SecureVault(prefs.forRegion("ir"), secrets).itemKey("refresh.a1"),
              "brenvik.server.ir.refresh.a1");
}

TEST_F(VaultTest, KeyringHoldsValuesAndNothingReachesThePreferences) {
    SecureVault vault(prefs, secrets);
    runTask(vault.write("refresh.a1", QString("secret-token")));
    EXPECT_EQ(keyring->items.value("brenvik.refresh.a1"), "secret-token");
    EXPECT_EQ(runTask(vault.read("refresh.a1")), QString("secret-token"));
    // With a working keyring the token file is not even created.
    EXPECT_FALSE(QFile::exists(filePath()));
    EXPECT_FALSE(prefs.vaultValue("refresh.a1"));
    runTask(vault.write("refresh.a1", std::nullopt));
    EXPECT_FALSE(runTask(vault.read("refresh.a1")));
}

TEST_F(VaultTest, WithoutAKeyringTokensGoToAnOwnerOnlyFileNotThePreferences) {
    // Set before the first write, so the value has to take the fallback path.
    keyring->failing = true;
    SecureVault vault(prefs, secrets);
    runTask(vault.write("refresh.a1", QString("secret-token")));
    EXPECT_FALSE(prefs.vaultValue("refresh.a1"));
    ASSERT_TRUE(QFile::exists(filePath()));
    // Removes the read and write bits of owner and user; anything left over would be an execute
    // bit or access for group or others. Both sets are named because Qt reports the file's owner
    // and the current user separately.
    EXPECT_EQ(QFile::permissions(filePath()) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadUser | QFileDevice::WriteUser),
              0);
    EXPECT_EQ(runTask(vault.read("refresh.a1")), QString("secret-token"));
    // a fresh process without any keyring reads it back from the file
    SecureVault noKeyring(prefs, std::make_shared<platform::DeviceSecretStore>(
                                     nullptr, std::make_shared<platform::FileSecretStore>(filePath())));
    EXPECT_EQ(runTask(noKeyring.read("refresh.a1")), QString("secret-token"));

    // once the keyring works again, a write moves the value there and clears the file copy
    keyring->failing = false;
    runTask(vault.write("refresh.a1", QString("newer")));
    EXPECT_EQ(keyring->items.value("brenvik.refresh.a1"), "newer");
    // Reads the file through a store of its own. Asking the vault would return the keyring's
    // "newer" and hide a copy left in the file.
    EXPECT_FALSE(runTask(platform::FileSecretStore(filePath()).read("brenvik.refresh.a1")));
}

TEST_F(VaultTest, ValuesLeftInThePreferencesByEarlierVersionsMoveOnTheirFirstRead) {
    runTask(prefs.setVaultValue("trusted.index", QString("[\"a@b.c\"]")));
    SecureVault vault(prefs, secrets);
    EXPECT_EQ(runTask(vault.read("trusted.index")), QString("[\"a@b.c\"]"));
    EXPECT_FALSE(prefs.vaultValue("trusted.index"));
    EXPECT_EQ(keyring->items.value("brenvik.trusted.index"), "[\"a@b.c\"]");
    // The preferences copy is gone by now, so this second read has to be answered by the keyring.
    EXPECT_EQ(runTask(vault.read("trusted.index")), QString("[\"a@b.c\"]"));
    // A later write must not bring the preferences copy back.
    runTask(vault.write("trusted.index", QString("[]")));
    EXPECT_FALSE(prefs.vaultValue("trusted.index"));
}

TEST_F(VaultTest, CorruptTokenFileIsSetAside) {
    // No store has written yet, so the folder has to be made here.
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
    QFile bad(filePath());
    bad.open(QIODevice::WriteOnly);
    bad.write("not json");
    // Closing flushes the bytes to disk before the store reads the file.
    bad.close();
    platform::FileSecretStore store(filePath());
    // The read reports the value as absent and moves the file aside, which leaves the path free
    // for the write below.
    EXPECT_FALSE(runTask(store.read("x")));
    EXPECT_TRUE(QFile::exists(filePath() + ".corrupt"));
    runTask(store.write("x", QString("v")));
    EXPECT_EQ(runTask(platform::FileSecretStore(filePath()).read("x")), QString("v"));
}

// Two running copies of the application over one token file: each sees the other's latest values and
// neither writes its own older copy back over them.
TEST_F(VaultTest, TwoStoresOnOneTokenFileSeeAndKeepEachOthersWrites) {
    // Both stores exist before anything is written, so the second can only learn of r1 by reading
    // the file again.
    platform::FileSecretStore first(filePath());
    platform::FileSecretStore second(filePath());
    runTask(first.write("brenvik.refresh", QString("r1")));
    EXPECT_EQ(runTask(second.read("brenvik.refresh")), QString("r1"));
    runTask(second.write("brenvik.refresh", QString("r2")));
    EXPECT_EQ(runTask(first.read("brenvik.refresh")), QString("r2"));
    // The first store once wrote r1 itself; saving another key must not put that back over r2.
    runTask(first.write("brenvik.access", QString("a2")));
    // The second store has not read a2, yet its write has to keep it.
    runTask(second.write("brenvik.access.until", QString("later")));
    // A new store has nothing in memory, so it shows what the file really holds after both have
    // written.
    platform::FileSecretStore fresh(filePath());
    EXPECT_EQ(runTask(fresh.read("brenvik.refresh")), QString("r2"));
    EXPECT_EQ(runTask(fresh.read("brenvik.access")), QString("a2"));
    EXPECT_EQ(runTask(fresh.read("brenvik.access.until")), QString("later"));
    runTask(second.write("brenvik.refresh", std::nullopt));
    EXPECT_FALSE(runTask(first.read("brenvik.refresh")));
}

TEST(SecretService, NoSessionBusMeansNoKeyring) {
    // The variable belongs to the whole process, so it is saved here and set again for the tests
    // that follow.
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(runTask(platform::detectSecretService()), nullptr);
    if (!saved.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

TEST_F(VaultTest, UnderTheTestHarnessTheDeviceVaultIsThePreferences) {
    // Stops here if the harness is not detected, because deviceTokenVault would then build the
    // secure vault.
    ASSERT_TRUE(runsUnderTestHarness());
    auto vault = runTask(deviceTokenVault(prefs));
    runTask(vault->write("growth.install", QString("install-id-1")));
    EXPECT_EQ(prefs.vaultValue("growth.install"), QString("install-id-1"));
}

TEST_F(VaultTest, OutsideTheTestHarnessTheDeviceVaultIsSecure) {
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Without a session bus no keyring is found, so this test does not reach the one on the
    // machine it runs on.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("BRENVIK_TEST_HARNESS");
    auto vault = runTask(deviceTokenVault(prefs));
    // Put back straight after the call, since the previous test, among others, needs the harness
    // to be detected whatever the order of running.
    qputenv("BRENVIK_TEST_HARNESS", "1");
    if (!savedBus.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus);
    // The cast gives null for any other kind of vault, including the preferences one.
    EXPECT_NE(dynamic_cast<SecureVault*>(vault.get()), nullptr);
}
