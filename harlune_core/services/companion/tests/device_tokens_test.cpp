/*
 * Checks that remembering paired devices never outlives the truth in the database. The tests find
 * a device once so that it is remembered, change the table behind the DeviceTokens object, and
 * find it again by the same token. They also cover rollback, two objects on one connection, and
 * how often last_seen is written, with a hand-moved clock that makes the times exact.
 */
#include "harlune_core/services/companion/device_tokens.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/companion/access_tokens.h"
#include "harlune_core/testing/db_fixture.h"
#include "platform/async/clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace harlune::testing {
namespace {

class DeviceTokensTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
        db->setClock(clock);
    }
    void TearDown() override {
        // Released before the base class tears down, the reverse of the order in SetUp().
        db.reset();
        DataFolderTest::TearDown();
    }

    platform::ManualClock clock;
    std::unique_ptr<Db> db;
};

// Every way code on the engine's connection can take a device away or change it, whether or not it goes
// through DeviceTokens: a device found before must be looked up afresh.
TEST_F(DeviceTokensTest, AFoundDeviceThatIsRemovedOrChangedIsNotServedFromMemory) {
    struct WriteCase {
        const char* name;
        std::function<void(qint64 id)> write;
        bool stillPaired;
        const char* nameAfter;
    };
    // Changes that take the row or its token away must unpair the device. A new id or name keeps
    // the token, so the device is still found, with the new values.
    const WriteCase cases[] = {
        {"row deleted by id", [&](qint64 id) { db->deleteById(QStringLiteral("devices"), id); }, false, ""},
        {"every row deleted at once", [&](qint64) { db->execute(QStringLiteral("DELETE FROM devices")); },
         false, ""},
        {"token replaced",
         [&](qint64 id) {
             db->update(QStringLiteral("devices"), id, {{QStringLiteral("token_hash"), "other"}});
         },
         false, ""},
        {"row replaced by one with another token",
         [&](qint64 id) {
             db->execute(QStringLiteral("INSERT OR REPLACE INTO devices (id, name, platform, token_hash, "
                                        "created_at) VALUES (?, 'New', 'ios', 'other', 1)"),
                         {id});
         },
         false, ""},
        {"id changed",
         [&](qint64 id) { db->execute(QStringLiteral("UPDATE devices SET id = 900 WHERE id = ?"), {id}); },
         true, "Till phone"},
        {"renamed",
         [&](qint64 id) {
             db->update(QStringLiteral("devices"), id, {{QStringLiteral("name"), "Bar tablet"}});
         },
         true, "Bar tablet"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves one row per case once a device is added, which the value(0) below relies on.
        db->execute(QStringLiteral("DELETE FROM devices"));
        // Statements the database had prepared before anything watched the table must be seen too.
        db->deleteById(QStringLiteral("devices"), 0);
        DeviceTokens tokens(*db);
        const DeviceTokens::Added added = tokens.add(QStringLiteral("Till phone"), QStringLiteral("android"));
        // Without this first lookup nothing would be remembered, and the check after the write
        // would prove nothing.
        ASSERT_TRUE(tokens.find(added.token));
        c.write(added.id);
        const std::optional<PairedDevice> after = tokens.find(added.token);
        ASSERT_EQ(after.has_value(), c.stillPaired);
        if (after) {
            EXPECT_EQ(after->name, QString::fromUtf8(c.nameAfter));
            // Compared with the row itself: after the id change both must be 900, not the id that
            // was remembered.
            EXPECT_EQ(after->id, db->query(QStringLiteral("devices")).value(0).integer(QStringLiteral("id")));
        }
    }
}

TEST_F(DeviceTokensTest, ADeviceSeenInsideARolledBackTransactionIsNotKept) {
    DeviceTokens tokens(*db);
    QString token;
    // The token is kept outside the transaction, so it can be tried again after the rollback has
    // removed its row. The lookup inside is what could leave a device remembered that was never
    // committed.
    EXPECT_THROW(db->transaction([&] {
        token = tokens.add(QStringLiteral("Till phone"), QStringLiteral("android")).token;
        ASSERT_TRUE(tokens.find(token));
        throw std::runtime_error("undo");
    }),
                 std::runtime_error);
    EXPECT_FALSE(tokens.find(token));
}

TEST_F(DeviceTokensTest, SeveralOnOneConnectionEachForgetAndLeaveCleanly) {
    auto first = std::make_unique<DeviceTokens>(*db);
    DeviceTokens second(*db);
    const auto added = second.add(QStringLiteral("Till phone"), QStringLiteral("android"));
    ASSERT_TRUE(first->find(added.token));
    ASSERT_TRUE(second.find(added.token));
    // Gone with its triggers: writes to the table no longer call it.
    first.reset();
    db->deleteById(QStringLiteral("devices"), added.id);
    EXPECT_FALSE(second.find(added.token));
    // Temporary triggers belong to the connection, so both objects' triggers are listed together;
    // the three left are those of the second.
    EXPECT_EQ(db->select(QStringLiteral("SELECT name FROM temp.sqlite_master WHERE type = 'trigger'")).size(),
              3);
}

TEST_F(DeviceTokensTest, LastSeenIsWrittenAtMostTwiceAMinuteAndKeptAcrossRemembering) {
    DeviceTokens tokens(*db);
    const auto added = tokens.add(QStringLiteral("Till phone"), QStringLiteral("android"));
    const auto lastSeen = [&] {
        return db->query(QStringLiteral("devices")).value(0).value(QStringLiteral("last_seen")).toLongLong();
    };
    ASSERT_TRUE(tokens.find(added.token));
    const qint64 first = clock.nowMs();
    // The first lookup writes the time at once, which starts the interval.
    EXPECT_EQ(lastSeen(), first);
    // A rename makes it read the row again, with the last_seen written before.
    db->update(QStringLiteral("devices"), added.id, {{QStringLiteral("name"), "Bar tablet"}});
    // At 29 seconds no write is due. One here would mean that the fresh read after the rename had
    // lost the earlier time.
    clock.advance(std::chrono::seconds(29));
    ASSERT_TRUE(tokens.find(added.token));
    EXPECT_EQ(lastSeen(), first);
    // Makes it exactly 30 seconds since the last write, the first moment a new one is due.
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(tokens.find(added.token));
    EXPECT_EQ(lastSeen(), clock.nowMs());
    // An empty token and an unknown one simply find no device; neither throws.
    EXPECT_FALSE(tokens.find(QString()));
    EXPECT_FALSE(tokens.find(QStringLiteral("not a token")));
}

} // namespace
} // namespace harlune::testing
