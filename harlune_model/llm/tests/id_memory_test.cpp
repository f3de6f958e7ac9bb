#include "harlune_model/llm/id_memory.h"

#include <gtest/gtest.h>

using harlune::IdMemory;

TEST(IdMemory, RemembersStringIdsOfIdKeysOnly) {
    IdMemory memory;
    memory.remember(R"({"customerId":"cus_123","customer_id":"snake_1","id":42,"_id":"mongo_1",)"
                    R"("orderId" : "ord_9","Id":"cap_1","id":"ab","note":"id","menuItemId":")" +
                    QString(65, u'x') + R"(","bookingId":"b-1"})");
    EXPECT_EQ(memory.ids(), (QStringList{"cus_123", "mongo_1", "ord_9", "b-1"}));
}

TEST(IdMemory, KnownIdsAndRepeatsKeepFirstSeenOrder) {
    IdMemory memory({"k1", "k2"});
    memory.remember(R"([{"id":"k2"},{"id":"n10"},{"id":"k1"}])");
    EXPECT_EQ(memory.ids(), (QStringList{"k1", "k2", "n10"}));
}

TEST(IdMemory, UnseenIdsAreSuspectByLookupAndShape) {
    const QString hex[] = {"65f0a1b2c3d4e5f601234567", "65f0a1b2c3d4e5f601234568",
                           "65f0a1b2c3d4e5f601234569"};
    IdMemory three({hex[0], hex[1], hex[2]});
    struct Case {
        QString value;
        bool lookup;
        bool suspect;
    };
    const Case cases[] = {
        {hex[0], true, false},                       // seen: never suspect
        {"65f0a1b2c3d4e5f60123456a", true, true},    // unseen with a list tool: always suspect
        {"65f0a1b2c3d4e5f60123456a", false, false},  // same shape, no list tool
        {"cus_123", false, true},                    // other shape
        {"65F0A1B2C3D4E5F60123456A", false, true},   // 24-hex is lower case only
        {"65f0a1b2c3d4e5f60123456a\n", false, true}, // a trailing line break is not the shape
    };
    for (const Case& c : cases)
        EXPECT_EQ(three.isSuspect(c.value, c.lookup), c.suspect) << c.value.toStdString() << " " << c.lookup;

    IdMemory two({hex[0], hex[1]});
    EXPECT_FALSE(two.isSuspect("anything-else", false));
    EXPECT_TRUE(two.isSuspect("anything-else", true));
}

TEST(IdMemory, UuidShapeIgnoresCase) {
    IdMemory memory({"3f2504e0-4f89-11d3-9a0c-0305e82c3301", "a", "b"});
    EXPECT_FALSE(memory.isSuspect("3F2504E0-4F89-11D3-9A0C-0305E82C3302", false));
    EXPECT_TRUE(memory.isSuspect("3f2504e0", false));
}

TEST(IdMemory, WhiteSpaceAroundTheColonFollowsScriptRules) {
    IdMemory memory;
    // No-break space, byte-order mark and line separator count as white space; a word joiner does not.
    memory.remember(
        QString::fromUtf8("{\"id\"\u00a0:\ufeff\"nbsp_1\", \"id\"\u2028:\"ls_1\", \"id\"\u2060:\"wj_1\"}"));
    EXPECT_EQ(memory.ids(), (QStringList{"nbsp_1", "ls_1"}));
}

TEST(IdMemory, ValueBoundsCountUtf16Units) {
    IdMemory memory;
    const QString two = QString::fromUtf8("\U0001F600"); // one character, two units
    memory.remember(QStringLiteral("{\"id\":\"%1\"} {\"id\":\"%2\"} {\"id\":\"%3\"}")
                        .arg(two + two,
                             QString(31, u'a') + QString(17, QChar(0x00e9)) + two + two.repeated(7),
                             "x" + two.repeated(32)));
    // 4 units; 64 units; 65 units (33 characters) is too long.
    EXPECT_EQ(memory.ids().size(), 2);
    EXPECT_TRUE(memory.contains(two + two));
    // A short value does not hide a key-like match that starts inside it.
    IdMemory inside;
    inside.remember(R"("id":"id":"value123")");
    EXPECT_EQ(inside.ids(), QStringList{"value123"});
}
