/*
 * Exercises the generic row access of Db (inserting, querying, counting, changing and deleting
 * rows, plus settings, audit entries and transactions) on a database opened afresh by the fixture.
 * The fixture gives Db a manual clock before the test body runs, so stored times are exact
 * numbers. Rows are both written and read through Db, so a failing check can come from either
 * direction. The tables are those of the real schema, so a new required column there has to be
 * added to the inserts here.
 */
#include "harlune_core/testing/db_fixture.h"

#include "platform/async/clock.h"

using harlune::Db;
using harlune::DbError;
using harlune::DbRow;
using harlune::testing::DataFolderTest;

class DbAccessTest : public DataFolderTest {
protected:
    void SetUp() override {
        // The base set-up runs first because Db::open() resolves its file from the folder settings
        // in force at that moment.
        DataFolderTest::SetUp();
        db = Db::open();
        // Replaced before any row is written; otherwise the exact check on the audit time below
        // could not hold.
        db->setClock(clock);
    }
    // Declared before db and therefore destroyed after it, so the clock outlives the Db that was
    // given it.
    platform::ManualClock clock{1'000};
    std::unique_ptr<Db> db;
};

TEST_F(DbAccessTest, QueryIsNewestFirstUnlessOrdered) {
    for (const char* what : {"first", "second", "third"}) {
        db->audit("System", what);
        // The rows are written at 1000, 1005 and 1010, so their times rise together with their
        // ids.
        clock.advance(std::chrono::milliseconds(5));
    }
    auto whats = [](const QList<DbRow>& rows) {
        QStringList list;
        for (const DbRow& row : rows)
            list.append(row.text("what"));
        return list;
    };
    EXPECT_EQ(whats(db->query("audit")), QStringList({"third", "second", "first"}));
    EXPECT_EQ(whats(db->query("audit", {.orderBy = "id"})), QStringList({"first", "second", "third"}));
    // Ordering by id puts the row written at the clock's starting value first, which is why "at"
    // must be exactly 1000.
    const DbRow oldest = db->query("audit", {.orderBy = "id"}).first();
    EXPECT_EQ(oldest.integer("at"), 1'000);
    EXPECT_EQ(oldest.text("who"), "System");
    QStringList columns;
    for (const auto& column : oldest.columns())
        columns.append(column.first);
    EXPECT_EQ(columns, QStringList({"id", "at", "who", "what"}));
}

TEST_F(DbAccessTest, CountWithAndWithoutCondition) {
    EXPECT_EQ(db->count("contacts"), 0);
    db->insert("contacts", {{"name", "Ann"}, {"number", "1"}, {"rule", "vip"}});
    db->insert("contacts", {{"name", "Bo"}, {"number", "2"}, {"rule", "block"}});
    db->insert("contacts", {{"name", "Cy"}, {"number", "3"}, {"rule", "vip"}});
    EXPECT_EQ(db->count("contacts"), 3);
    // The condition is SQL text with a placeholder, followed by the values bound to it. Two of the
    // three rows have the rule vip.
    EXPECT_EQ(db->count("contacts", {"rule = ?", {"vip"}}), 2);
    EXPECT_EQ(db->count("contacts", {"rule = ?", {"none"}}), 0);
}

TEST_F(DbAccessTest, InsertUpdateDelete) {
    const qint64 id = db->insert("contacts", {{"name", "Ann"}, {"number", "1"}, {"rule", "vip"}});
    EXPECT_EQ(db->update("contacts", id, {{"rule", "block"}, {"name", "Ann B"}}), 1);
    const DbRow row = db->query("contacts").first();
    EXPECT_EQ(row.text("rule"), "block");
    EXPECT_EQ(row.text("name"), "Ann B");
    // No row has this id. Both update and deleteById report that as zero affected rows, not as an
    // error.
    EXPECT_EQ(db->update("contacts", id + 100, {{"rule", "x"}}), 0);
    EXPECT_EQ(db->deleteById("contacts", id + 100), 0);
    EXPECT_EQ(db->deleteById("contacts", id), 1);
    EXPECT_EQ(db->count("contacts"), 0);
}

TEST_F(DbAccessTest, ValuesAreBoundNeverSpliced) {
    // If this were pasted into the SQL text, its quote would end the string literal and the rest
    // would run as a statement.
    const QString hostile = "x'); DROP TABLE contacts; --";
    db->insert("contacts", {{"name", hostile}, {"number", "1"}, {"rule", "r"}});
    EXPECT_EQ(db->count("contacts", {"name = ?", {hostile}}), 1);
    // SQL cannot bind table or column names as parameters, so malformed names have to end in a
    // DbError instead.
    EXPECT_THROW(db->insert("contacts; DROP TABLE users", {{"name", "a"}}), DbError);
    EXPECT_THROW(db->insert("contacts", {{"name\" = 1; --", "a"}}), DbError);
    // Counting also shows that the users table still exists, since a query on a missing table
    // throws.
    EXPECT_EQ(db->count("users"), 0);
}

TEST_F(DbAccessTest, ValueTypesRoundTrip) {
    // The NUL in the middle matters: text handed over as a C string would stop there and lose
    // "tail".
    QString text = QStringLiteral("سلام");
    text += QChar(0);
    text += QStringLiteral("tail");
    db->insert("kn_chunks", {{"file_id", 1},
                             {"source_id", 2},
                             {"ord", 0},
                             {"heading", QVariant()},
                             {"page", 3},
                             {"text", text},
                             {"vec", QByteArray("\x00\x01\xff", 3)}});
    const DbRow row = db->query("kn_chunks").first();
    EXPECT_TRUE(row.value("heading").isNull());
    // The value went in as an int and comes back as a 64-bit integer, the width SQLite uses for
    // integers.
    EXPECT_EQ(row.value("page").typeId(), QMetaType::LongLong);
    EXPECT_EQ(row.text("text"), text);
    // The explicit length is needed because the first byte is zero; without it the array would be
    // empty.
    EXPECT_EQ(row.value("vec").toByteArray(), QByteArray("\x00\x01\xff", 3));
}

TEST_F(DbAccessTest, ConstraintErrorsReachTheCaller) {
    db->insert("devices", {{"name", "a"}, {"platform", "ios"}, {"token_hash", "h"}, {"created_at", 1}});
    try {
        // The two rows differ only in name, so the uniqueness that is broken lies in the other
        // columns.
        db->insert("devices", {{"name", "b"}, {"platform", "ios"}, {"token_hash", "h"}, {"created_at", 1}});
        FAIL();
    } catch (const DbError& error) {
        EXPECT_TRUE(error.isUniqueViolation());
    }
    EXPECT_THROW(db->query("no_such_table"), DbError);
}

TEST_F(DbAccessTest, SettingsReplaceAndReadNone) {
    EXPECT_EQ(db->getSetting("calls.record"), std::nullopt);
    db->setSetting("calls.record", "1");
    db->setSetting("calls.record", "0");
    EXPECT_EQ(db->getSetting("calls.record"), std::optional<QString>("0"));
    // The second setSetting replaced the first value; a plain insert would have left two rows for
    // the key.
    EXPECT_EQ(db->count("settings", {"key = ?", {"calls.record"}}), 1);
    db->setSetting("calls.record", std::nullopt);
    // A setting stored as nullopt reads the same as one that was not set before.
    EXPECT_EQ(db->getSetting("calls.record"), std::nullopt);
}

TEST_F(DbAccessTest, TransactionKeepsAllOrNothing) {
    db->transaction([&] { db->insert("contacts", {{"name", "kept"}, {"number", "1"}, {"rule", "r"}}); });
    EXPECT_THROW(db->transaction([&] {
        db->insert("contacts", {{"name", "lost"}, {"number", "2"}, {"rule", "r"}});
        // The inner transaction ends normally, yet its row must vanish too, because the outer one
        // throws afterwards. The runtime_error has to reach the caller unchanged.
        db->transaction([&] {
            db->insert("contacts", {{"name", "lost too"}, {"number", "3"}, {"rule", "r"}});
        });
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(db->count("contacts"), 1);
    EXPECT_EQ(db->query("contacts").first().text("name"), "kept");
}

TEST_F(DbAccessTest, OpenTransactionCommitsOrRollsBackWhenTold) {
    auto contact = [&](const char* name) {
        db->insert("contacts", {{"name", name}, {"number", "1"}, {"rule", "r"}});
    };
    db->begin();
    EXPECT_TRUE(db->inTransaction());
    contact("kept");
    db->commit();
    EXPECT_FALSE(db->inTransaction());

    db->begin();
    contact("lost");
    // Savepoints nest inside it and do not end it.
    db->transaction([&] { contact("lost too"); });
    EXPECT_TRUE(db->inTransaction());
    // Unlike transaction(), begin() does not nest. The refused call leaves the open transaction in
    // place, and the rollback below still ends it.
    EXPECT_THROW(db->begin(), DbError);
    db->rollback();
    EXPECT_FALSE(db->inTransaction());
    db->rollback(); // nothing open: no effect, no error

    QStringList names;
    for (const DbRow& row : db->query("contacts"))
        names.append(row.text("name"));
    EXPECT_EQ(names, QStringList({"kept"}));
    // A commit with nothing open is an error, whereas the rollback above passes quietly.
    EXPECT_THROW(db->commit(), DbError);
}

TEST_F(DbAccessTest, UnlinkSkillsClearsOnlyThatSourcesLinks) {
    auto skill = [&](const char* name, QVariant source) {
        return db->insert("skills",
                          {{"name", name}, {"description", ""}, {"enabled", 1}, {"source_id", source}});
    };
    const qint64 menu = skill("Menu", 7);
    const qint64 hours = skill("Hours", 8);
    const qint64 loose = skill("Loose", QVariant());
    // One skill is linked to 7, one to 8 and one to nothing. Only the first loses its link, and no
    // skill is deleted, so the count stays at three.
    db->unlinkSkills(7);
    auto sourceOf = [&](qint64 id) {
        return db->query("skills", {"id = ?", {id}}).first().value("source_id");
    };
    EXPECT_TRUE(sourceOf(menu).isNull());
    EXPECT_EQ(sourceOf(hours).toLongLong(), 8);
    EXPECT_TRUE(sourceOf(loose).isNull());
    EXPECT_EQ(db->count("skills"), 3);
}
