#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db_error.h"
#include "harlune_model/apps/app_draft.h"
#include "harlune_model/llm/build_error.h"
#include "platform/testing/run_task.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace harlune::testing::corrupt_data_test {
namespace {

using platform::testing::runTask;

const char* const kItems = R"({"name": "Corner Shop", "tables": [
  {"id": "items", "title": "Items", "fields": [{"id": "name", "label": "Name", "type": "text"}]}]})";

class CorruptDataTest : public ManagerFixture {
protected:
    // A new connection to the same file, as the next start of the program makes it.
    void reopen() {
        const QString path = db->path();
        manager.reset();
        mcp.reset();
        db.reset();
        db = Db::openFile(path);
        db->setClock(clock);
        mcp = std::make_unique<McpManager>(
            *db, [](QString) -> QCoro::Task<void> { co_return; }, secrets, clock);
        makeManager();
    }
    qint64 storeRecord(qint64 app, const Json& data) {
        return runTask(SqliteRowStore::of(*db).add(
            app, QStringLiteral("items"), QString::fromStdString(data.dump()), clock.nowMs(), clock.nowMs()));
    }
    // A record whose stored text is not JSON, as a damaged disk or an outside tool leaves one. The database
    // refuses such text while the write-key index stands, so it goes in without the index.
    qint64 storeBrokenRecord(qint64 app, const QString& text) {
        db->execute(QStringLiteral("DROP INDEX IF EXISTS app_rows_write_key"));
        db->execute(QStringLiteral("INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) "
                                   "VALUES (?, 'items', ?, 0, 0)"),
                    {app, text});
        return db->lastInsertId();
    }
    std::vector<std::string> names(qint64 app) {
        std::shared_ptr<AppData> data = manager->dataOf(app);
        EXPECT_TRUE(data);
        if (!data)
            return {};
        AppData::RowsOptions options;
        options.manager = true;
        std::vector<std::string> found;
        for (const Json& row : runTask(data->rows(QStringLiteral("items"), options)))
            found.push_back(row.value("name", ""));
        return found;
    }
    qint64 addKeyed(qint64 app, const char* name, const char* key) {
        std::shared_ptr<AppData> data = manager->dataOf(app);
        AddOptions options;
        options.manager = true;
        options.dedupe = false;
        options.key = QString::fromLatin1(key);
        return runTask(data->add(QStringLiteral("items"), Json{{"name", name}}, options));
    }
};

TEST_F(CorruptDataTest, ARecordThatIsNotJsonIsSetAsideAndItsTableStillWorks) {
    const qint64 shop = addApp(QStringLiteral("Corner Shop"), firstPort, QStringLiteral("stopped"),
                               QString::fromUtf8(kItems));
    const qint64 other =
        addApp(QStringLiteral("Other"), firstPort + 1, QStringLiteral("stopped"), QString::fromUtf8(kItems));
    storeRecord(shop, {{"name", "Tea"}});
    const QString bad = QStringLiteral("{\"name\": \"Cof");
    const qint64 broken = storeBrokenRecord(shop, bad);
    storeRecord(shop, {{"name", "Cake"}});
    storeRecord(other, {{"name", "Bread"}});
    reopen();
    runTask(manager->init());

    EXPECT_EQ(names(shop), (std::vector<std::string>{"Tea", "Cake"}));
    EXPECT_EQ(names(other), (std::vector<std::string>{"Bread"}));
    // Keyed adds still refuse a second record of a key.
    addKeyed(shop, "Milk", "order-1");
    try {
        addKeyed(shop, "Milk", "order-1");
        ADD_FAILURE() << "a second record of one key was taken";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.isUniqueViolation()) << error.message().toStdString();
    }
    EXPECT_EQ(names(shop), (std::vector<std::string>{"Tea", "Cake", "Milk"}));

    // The text is kept word for word, and one line says where.
    const auto lines = std::count_if(logLines.begin(), logLines.end(), [&](const QString& line) {
        return line.contains(QStringLiteral("record %1").arg(broken)) &&
               line.contains(QStringLiteral("Corner Shop"));
    });
    EXPECT_EQ(lines, 1) << (logLines.empty() ? std::string() : logLines.back().toStdString());
    EXPECT_EQ(db->getSetting(QStringLiteral("app.%1.record.%2.unreadable").arg(shop).arg(broken)), bad);

    // The next start finds nothing more to set aside, and the database takes its write-key index again.
    logLines.clear();
    reopen();
    runTask(manager->init());
    EXPECT_TRUE(SqliteRowStore::of(*db).hasWriteKeyIndex());
    EXPECT_EQ(logLines, std::vector<QString>());
    EXPECT_EQ(names(shop), (std::vector<std::string>{"Tea", "Cake", "Milk"}));
}

// One app whose versions, draft and one record do not read, one whose layout does not read, and one that is
// fine: each bad value is kept, and listing, the draft, confirming, undo and the other apps all go on.
TEST_F(CorruptDataTest, EverythingElseGoesOnPastUnreadableValues) {
    const qint64 shop = addApp(QStringLiteral("Corner Shop"), firstPort, QStringLiteral("stopped"),
                               QString::fromUtf8(kItems));
    const qint64 broken = addApp(QStringLiteral("Broken"), firstPort + 1, QStringLiteral("stopped"),
                                 QStringLiteral("{\"name\": \"Bro"));
    const qint64 fine = addApp(QStringLiteral("Fine"), firstPort + 2, QStringLiteral("running"));
    storeRecord(shop, {{"name", "Tea"}});
    storeBrokenRecord(shop, QStringLiteral("\x01\x02 garbage"));
    storeRecord(shop, {{"name", "Cake"}});
    const QString badVersions = QStringLiteral("[{\"spec\": {\"name\": ");
    const QString badDraft = QStringLiteral("{\"spec\": nope}");
    db->setSetting(QStringLiteral("app.%1.versions").arg(shop), badVersions);
    db->setSetting(QStringLiteral("app.%1.draft").arg(shop), badDraft);
    reopen();
    runTask(manager->init());

    ASSERT_EQ(manager->apps().size(), 3u);
    EXPECT_EQ(manager->runState(fine), AppRun::running);
    EXPECT_EQ(names(shop), (std::vector<std::string>{"Tea", "Cake"}));
    EXPECT_FALSE(manager->draft(shop));
    EXPECT_TRUE(manager->versions(shop).empty());
    const auto keptAs = [&](const QString& value) {
        QStringList keys;
        for (const DbRow& row :
             db->select(QStringLiteral("SELECT key FROM settings WHERE value = ?"), {value}))
            keys.append(row.text(QStringLiteral("key")));
        return keys;
    };
    EXPECT_EQ(keptAs(badVersions).size(), 1);
    EXPECT_TRUE(keptAs(badVersions).value(0).startsWith(QStringLiteral("app.%1.versions.").arg(shop)));
    EXPECT_EQ(keptAs(badDraft).size(), 1);
    EXPECT_TRUE(keptAs(badDraft).value(0).startsWith(QStringLiteral("app.%1.draft.").arg(shop)));
    EXPECT_EQ(keptAs(QStringLiteral("\x01\x02 garbage")).size(), 1);

    // The draft chat starts afresh, is confirmed with a version of what was live, and the undo takes it back.
    AppDraft draft = manager->startDraft(shop);
    draft.spec.name = "Corner Shop Two";
    draft.rev = 1;
    draft.chat.push_back(DraftMessage{QStringLiteral("Call it Corner Shop Two"), true, false, clock.nowMs()});
    manager->saveDraft(shop, draft);
    runTask(manager->confirmDraft(shop));
    EXPECT_EQ(manager->app(shop)->name(), "Corner Shop Two");
    EXPECT_FALSE(manager->draft(shop));
    ASSERT_EQ(manager->versions(shop).size(), 1u);
    EXPECT_EQ(manager->versions(shop).front().spec.name, "Corner Shop");
    EXPECT_TRUE(runTask(manager->undo(shop)));
    EXPECT_EQ(manager->app(shop)->name(), "Corner Shop");
    EXPECT_EQ(names(shop), (std::vector<std::string>{"Tea", "Cake"}));

    // The app whose layout does not read refuses a draft, has nothing to undo, and can still be deleted.
    EXPECT_THROW(manager->startDraft(broken), BuildError);
    EXPECT_FALSE(runTask(manager->undo(broken)));
    runTask(manager->deleteApp(broken));
    EXPECT_FALSE(manager->app(broken));
    EXPECT_EQ(manager->apps().size(), 2u);
    EXPECT_EQ(manager->runState(fine), AppRun::running);
}

// A file whose header is a database's but whose pages are damaged is refused as damaged, the file stays as
// it was, and nothing on the strength of rows that could not be read is swept from the apps folder.
TEST_F(CorruptDataTest, ADamagedDatabaseFileIsRefusedAndLeftAsItWas) {
    const qint64 kept =
        addApp(QStringLiteral("Kept"), firstPort, QStringLiteral("running"), QString::fromUtf8(kItems));
    for (int n = 0; n < 300; ++n)
        storeRecord(kept, {{"name", std::string(100, char('a' + n % 26))}});
    const QString files = manager->filesDir(kept);
    ASSERT_TRUE(QDir().mkpath(files));
    const QString path = db->path();
    manager.reset();
    mcp.reset();
    db.reset();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    ASSERT_GT(size, 8 * 4096);
    // Every page after the first two becomes noise.
    file.seek(2 * 4096);
    QByteArray noise(int(size - 2 * 4096), '\0');
    for (int n = 0; n < noise.size(); ++n)
        noise[n] = char((n * 7919 + 13) % 251);
    file.write(noise);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    try {
        Db::openFile(path);
        ADD_FAILURE() << "a damaged file was opened";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The database %1 is damaged").arg(path)))
            << error.message().toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(files));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before) << "the damaged file was changed";
}

} // namespace
} // namespace harlune::testing::corrupt_data_test
