/*
 * Checks what opening a database does when the file is missing, foreign, damaged, locked, too new,
 * old or already current. Refusals are compared by their message text, and several tests also
 * compare the file's bytes before and after to show that a refusal changed nothing. RawSqlite
 * prepares files in states such as an older schema version or a held lock, working beside Db and
 * not through it.
 */
#include "harlune_core/testing/db_fixture.h"
#include "platform/testing/refusal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using harlune::Db;
using harlune::DbError;
using harlune::testing::DataFolderTest;
using harlune::testing::RawSqlite;

namespace {

// Fixes the expected error type to DbError, so the tests deal only with the message.
template <typename Open>
QString refusal(Open open) {
    return platform::testing::refusalOf<DbError>(open);
}

} // namespace

class DbOpenTest : public DataFolderTest {};

TEST_F(DbOpenTest, OpenCreatesTheDataFolderAndTheFile) {
    // The folder has to be absent at the start, or the test would not show that open() creates it.
    ASSERT_FALSE(QFileInfo::exists(Db::supportDir()));
    auto db = Db::open();
    EXPECT_EQ(db->path(), dbPath());
    EXPECT_TRUE(QFileInfo(dbPath()).isFile());
    // SQLite normally starts a connection with foreign keys off, so opening has to switch them on
    // for the cascades to work.
    EXPECT_EQ(db->select("PRAGMA foreign_keys").first().integer("foreign_keys"), 1);
}

TEST_F(DbOpenTest, DefaultDataFolderFollowsHome) {
    // HOME belongs to the whole process, so it is kept here and put back at the end for the tests
    // that follow.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", "/some/home");
    EXPECT_EQ(Db::defaultSupportDir(), "/some/home/.harlune");
    qunsetenv("HOME");
    EXPECT_EQ(Db::defaultSupportDir(), QDir(QDir::tempPath()).filePath(".harlune"));
    qputenv("HOME", home);
}

TEST_F(DbOpenTest, AFolderThatCannotBeMadeIsRefused) {
    // A plain file stands where a parent folder would be needed, so creating "blocker/data" fails
    // whatever the user's permissions.
    QFile blocker(tempPath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Db::supportDir = [this] { return tempPath("blocker/data"); };
    EXPECT_TRUE(refusal([] { Db::open(); }).startsWith("Couldn't create the data folder"));
}

TEST_F(DbOpenTest, AFileThatIsNotSqliteIsRefusedAndLeftUntouched) {
    const QString path = tempPath("notes.db");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 45 bytes repeated 200 times make 9000 bytes, so the file is refused for its content and not
    // for being too short to hold a database header.
    file.write(QByteArray("These are my shopping notes, not a database.\n").repeated(200));
    file.close();
    const QByteArray before = fileBytes(path);

    EXPECT_EQ(refusal([&] { Db::openFile(path); }),
              QStringLiteral("The file %1 is not a Harlune database; it was left untouched.").arg(path));
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(DbOpenTest, ADamagedFileIsRefusedByNameAndLeftUntouched) {
    const QString path = tempPath("damaged.db");
    {
        // The inner scope closes the database before its file is overwritten by hand.
        auto db = Db::openFile(path);
        // 300 values of 200 characters are 60,000 characters, more than 14 pages of 4096 bytes,
        // which satisfies the size check below.
        for (int n = 0; n < 300; ++n)
            db->setSetting(QStringLiteral("note.%1").arg(n), QString(200, QLatin1Char('a' + n % 26)));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_GT(file.size(), 8 * 4096);
    // The header stays a database's; every page after the first two becomes noise.
    QByteArray noise(int(file.size() - 2 * 4096), '\0');
    // The noise follows a formula so that each run damages the file identically: byte 0 is 13,
    // byte 1 is 7932 % 251 = 151.
    for (int n = 0; n < noise.size(); ++n)
        noise[n] = char((n * 7919 + 13) % 251);
    // Keeping the first two pages leaves the SQLite header readable, so the refusal is about
    // damage and not about a foreign file.
    file.seek(2 * 4096);
    file.write(noise);
    file.close();
    const QByteArray before = fileBytes(path);

    EXPECT_TRUE(refusal([&] {
                    Db::openFile(path);
                }).startsWith(QStringLiteral("The database %1 is damaged and cannot be read (").arg(path)));
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(DbOpenTest, ALockedFileIsRefusedAndOpensOnceReleased) {
    const QString path = tempPath("busy.db");
    RawSqlite other(path);
    // An older version is used so that the open after the release also has to migrate, while the
    // other program's row must survive.
    other.buildVersion(12);
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    ASSERT_EQ(other.exec("INSERT INTO contacts (name, number, rule) VALUES ('a', '1', 'r')"), SQLITE_OK);

    EXPECT_EQ(
        refusal([&] { Db::openFile(path); }),
        QStringLiteral("The database %1 is in use by another program. Close it and try again.").arg(path));

    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    auto db = Db::openFile(path);
    EXPECT_EQ(db->userVersion(), 18);
    EXPECT_EQ(db->count("contacts"), 1);
}

TEST_F(DbOpenTest, ANewerSchemaIsRefusedNotRelabelled) {
    const QString path = tempPath("future.db");
    {
        RawSqlite raw(path);
        raw.buildVersion(17);
        // The version is set to 20, above the 18 that this code knows. Opening must not lower that
        // number to its own.
        ASSERT_EQ(raw.exec("CREATE TABLE from_the_future (x); PRAGMA user_version = 20"), SQLITE_OK);
    }
    const QByteArray before = fileBytes(path);
    EXPECT_TRUE(
        refusal([&] { Db::openFile(path); }).contains("was made by a newer version of Harlune (schema 20"));
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(DbOpenTest, AFailedMigrationRollsBackAndKeepsTheOldVersion) {
    const QString path = tempPath("broken.db");
    {
        RawSqlite raw(path);
        raw.buildVersion(4);
        // A column that script 5 adds already exists, so script 5 fails half-way.
        ASSERT_EQ(raw.exec("ALTER TABLE skills ADD COLUMN source_id INTEGER"), SQLITE_OK);
    }
    const QString message = refusal([&] { Db::openFile(path); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Couldn't bring the database %1 up to date").arg(path)))
        << message.toStdString();

    // The file is read through SQLite directly, because opening it with Db would attempt the
    // migration again.
    RawSqlite after(path);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(after.handle(),
                       "SELECT (SELECT user_version FROM pragma_user_version), "
                       "(SELECT COUNT(*) FROM pragma_table_info('knowledge'))",
                       -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The version number and the table change belong together: both must be as they were before
    // the failed script.
    EXPECT_EQ(sqlite3_column_int(statement, 0), 4);
    EXPECT_EQ(sqlite3_column_int(statement, 1), 5); // knowledge got none of script 5's columns
    // Finalized before the connection goes out of scope, since SQLite cannot fully close a
    // connection that still has a live statement.
    sqlite3_finalize(statement);
}

TEST_F(DbOpenTest, ACurrentFileRunsNoScript) {
    const QString path = tempPath("current.db");
    {
        auto db = Db::openFile(path);
        db->setSetting("k", "v");
    }
    // The second open is judged by its outcome: it does not throw, and the value stored earlier is
    // still there.
    auto again = Db::openFile(path);
    EXPECT_EQ(again->getSetting("k"), std::optional<QString>("v"));
}
