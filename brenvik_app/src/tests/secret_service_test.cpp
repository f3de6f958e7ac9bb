/*
 * Writes, replaces, reads and deletes items in a running Secret Service keyring, in one test whose
 * steps build on each other.
 */
#include "platform/secure/secure_store.h"

#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

using platform::testing::runTask;

// Runs against a private keyring daemon started by with_keyring.sh; skipped elsewhere so that a
// developer's own keyring is never written.
TEST(SecretServiceKeyring, StoresReadsAndDeletesItems) {
    if (!qEnvironmentVariableIsSet("BRENVIK_KEYRING_TEST"))
        GTEST_SKIP() << "needs the private keyring of with_keyring.sh";
    std::shared_ptr<platform::SecureStore> keyring = runTask(platform::detectSecretService());
    ASSERT_NE(keyring, nullptr) << "the session offers no Secret Service";

    // Needs a keyring that does not hold this item yet; one left by an earlier run fails here.
    EXPECT_FALSE(runTask(keyring->read("brenvik.refresh")));
    runTask(keyring->write("brenvik.refresh", QString("first ✓")));
    // This name ends with the whole of the other item's name, so a lookup by partial match would
    // mix the two up.
    runTask(keyring->write("brenvik.server.ir.brenvik.refresh", QString("other region")));
    runTask(keyring->write("brenvik.refresh", QString("second ✓")));
    EXPECT_EQ(runTask(keyring->read("brenvik.refresh")), QString("second ✓"));
    EXPECT_EQ(runTask(keyring->read("brenvik.server.ir.brenvik.refresh")), QString("other region"));

    // Writing nullopt deletes the item, and just the one with exactly this name.
    runTask(keyring->write("brenvik.refresh", std::nullopt));
    EXPECT_FALSE(runTask(keyring->read("brenvik.refresh")));
    EXPECT_EQ(runTask(keyring->read("brenvik.server.ir.brenvik.refresh")), QString("other region"));
}
