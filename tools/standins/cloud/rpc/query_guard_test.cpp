/*
 * Tests the guard at two levels: first its static checks on their own, then through the "db."
 * methods running against a hosted engine with real rows. Both levels share the list of refused
 * conditions, so a text that the parser refuses is also sent as a request. guardRefused() turns
 * the thrown UserError into a yes or no, and the fixture hashes the whole database before and
 * after to show that a refused call changed nothing.
 */
#include "tools/standins/cloud/rpc/query_guard.h"

#include "harlune_core/data/db.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/local_data.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/testing/run_task.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using cloud_standin::QueryGuard;
using platform::testing::runTask;

// Conditions a page never writes: each must be refused before anything runs.
const std::vector<const char*> refusedConditions = {
    "1 = 1 UNION SELECT * FROM users",
    "provider = 'sip' UNION SELECT username FROM users",
    "provider = 'sip'; DROP TABLE lines",
    "provider = 'sip';",
    "provider = 'sip' -- the rest",
    "provider = 'sip' /* note */",
    "id IN (SELECT id FROM users)",
    "provider = (SELECT username FROM users LIMIT 1)",
    "EXISTS (SELECT 1 FROM users)",
    "ATTACH DATABASE '/tmp/other.db' AS other",
    "provider = 'sip' AND ATTACH",
    "PRAGMA writable_schema = 1",
    "secret = 1",
    "rowid = 1",
    "(provider = 'sip'",
    "provider = 'sip')",
    "((provider = 'sip')",
    "provider = 'sip",
    "load_extension('/tmp/x.so') = 1",
    "provider || 'x' = 'sipx'",
    "provider = ?1",
    "provider == 'sip'",
    "provider = 'a' COLLATE nocase",
    "CASE WHEN 1 THEN 1 END = 1",
    "provider IN ()",
    "provider IN (label)",
    "provider LIKE",
    "NOT",
    "provider",
    "provider = x'41'",
    "provider = \"sip\"",
    "id = 1.",
    "id = 1e3",
};

// Cases at the edge of the grammar: a column in mixed case, a negative number, a doubled quote,
// comment marks inside a quoted text, and the empty condition. The placeholders need no values
// here, because checkWhere() looks at the text alone.
const std::vector<const char*> allowedConditions = {
    "provider IN ('twilio', 'sip', 'fxo', 'platform')",
    "provider = ? AND (label LIKE ? OR number IS NOT NULL)",
    "NOT status = 'off'",
    "id >= 2 AND id <> 5 AND id != 6 AND id < 10.5 AND id > -1 AND id <= ?",
    "label = 'O''Brien'",
    "provider NOT IN (?, 'sip', 3)",
    "Provider = 'sip'",
    "number IS NULL",
    "label NOT LIKE '%x%'",
    "label = 'a -- b; /* c */ UNION'",
    "((id = 1) OR (NOT (id = 2)))",
    "",
};

// In lower case, as the checks require of the set they are given; "secret" is left out on purpose,
// since the tests use it as the unknown column.
QSet<QString> lineColumns() {
    return {QStringLiteral("id"),     QStringLiteral("provider"), QStringLiteral("label"),
            QStringLiteral("number"), QStringLiteral("config"),   QStringLiteral("status")};
}

// Catches UserError alone, so another kind of exception passes through and fails the test instead
// of counting as a refusal. The wording is checked as well, which ties each refusal to the guard's
// own message.
bool guardRefused(const std::function<void()>& check) {
    try {
        check();
    } catch (const platform::UserError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("That query isn't allowed."));
        return true;
    }
    return false;
}

TEST(QueryGuard, TakesOnlyPlainConditionsOverTheTablesColumns) {
    const QSet<QString> columns = lineColumns();
    for (const char* where : refusedConditions)
        EXPECT_TRUE(guardRefused([&] { QueryGuard::checkWhere(QString::fromUtf8(where), columns); }))
            << where;
    for (const char* where : allowedConditions)
        EXPECT_FALSE(guardRefused([&] { QueryGuard::checkWhere(QString::fromUtf8(where), columns); }))
            << where;
    // Deep brackets are refused rather than followed to the end of the stack.
    EXPECT_TRUE(guardRefused(
        [&] { QueryGuard::checkWhere(QString(40, u'(') + "id = 1" + QString(40, u')'), columns); }));
    // The spaces would lex to nothing and leave a valid condition, so it is the length that
    // refuses this one: 5006 characters against a limit of 4096.
    EXPECT_TRUE(guardRefused([&] { QueryGuard::checkWhere(QString(5000, u' ') + "id = 1", columns); }));
}

TEST(QueryGuard, TakesOnlyColumnsWithTheirDirectionAsOrders) {
    const QSet<QString> columns = lineColumns();
    for (const char* order : {"id DESC", "label ASC, id", "Provider", "", "status desc , number"})
        EXPECT_FALSE(guardRefused([&] { QueryGuard::checkOrderBy(QString::fromUtf8(order), columns); }))
            << order;
    // "1" would be a column position in SQL and is refused because an order takes names only. The
    // others fail on an unknown name, a character outside the token set, or words left over after
    // the direction.
    for (const char* order : {"id; DROP TABLE lines", "(SELECT 1)", "random()", "secret", "id DESC DESC", "1",
                              "id,", "id -- x", "label COLLATE nocase", "id DESC LIMIT 1"})
        EXPECT_TRUE(guardRefused([&] { QueryGuard::checkOrderBy(QString::fromUtf8(order), columns); }))
            << order;
    // "label" is a column and "secret" is not: one unknown name is enough to refuse the whole
    // list.
    EXPECT_TRUE(guardRefused([&] {
        QueryGuard::checkColumns({QStringLiteral("label"), QStringLiteral("secret")}, columns);
    }));
    EXPECT_FALSE(guardRefused([&] { QueryGuard::checkColumns({QStringLiteral("Label")}, columns); }));
}

TEST(QueryGuard, ReadsTheColumnsOfExistingTablesOnly) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::unique_ptr<harlune::Db> db =
        harlune::Db::openFile(folder.filePath(QStringLiteral("harlune.db")));
    harlune::ui::LocalData data(*db);
    // Nothing here creates "lines", so opening the new file is expected to have laid down the
    // engine's tables.
    const QSet<QString> columns = runTask(QueryGuard::columns(data, QStringLiteral("lines")));
    EXPECT_TRUE(columns.contains(QStringLiteral("provider")));
    EXPECT_TRUE(columns.contains(QStringLiteral("config")));
    EXPECT_FALSE(columns.contains(QStringLiteral("secret")));
    // The last name holds a whole statement, yet it travels as a bound value, so it is merely a
    // table name that matches nothing.
    for (const char* table :
         {"no_such_table", "sqlite_master", "pragma_table_info", "lines; DROP TABLE calls"})
        EXPECT_TRUE(guardRefused([&] { runTask(QueryGuard::columns(data, QString::fromUtf8(table))); }))
            << table;
}

// The data rows of the link over a hosted engine: refused queries run nothing.
class DataRowsGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Db::supportDir is static and outlives the test, so it is saved before the model is built
        // and put back after the model is gone.
        previousSupportDir = harlune::Db::supportDir;
        harlune::ui::testing::EngineTestModelOptions options;
        options.dataDir = folder.filePath(QStringLiteral("data"));
        model = std::make_unique<harlune::ui::testing::EngineTestModel>(std::move(options));
        ASSERT_NO_THROW(runTask(model->open(), std::chrono::seconds(30)));
        uploads = std::make_unique<cloud_standin::UploadStore>(folder.filePath(QStringLiteral("uploads")));
        cloud_standin::addDataMethods(methods);
        // Five rows whose label equals their provider. The tests below count on this: four match
        // the page's IN list, and "demo" is the one left out.
        for (const char* provider : {"twilio", "sip", "fxo", "platform", "demo"})
            runTask(model->db().insert(
                QStringLiteral("lines"),
                Json{{"provider", provider}, {"label", provider}, {"config", "{}"}, {"status", "ok"}}));
    }
    void TearDown() override {
        // GoogleTest runs TearDown() even when an assertion stopped SetUp(), so the model may not
        // exist yet.
        if (model)
            runTask(model->close(), std::chrono::seconds(30));
        model.reset();
        harlune::Db::supportDir = previousSupportDir;
    }

    // The request lives on this stack frame and the method takes it by reference, which works
    // because runTask() returns only once the task is done. The two callbacks are stubs: one drops
    // what it is given, the other answers false.
    Json call(const QString& method, Json a, Json n = Json::object()) {
        cloud_standin::RpcCall request{*model,
                                       std::move(a),
                                       std::move(n),
                                       [](QString, Json) {},
                                       [](Json) -> QCoro::Task<bool> { co_return false; },
                                       *uploads};
        return runTask(methods.at(method)(request), std::chrono::seconds(20));
    }

    // Every table's rows and the schema itself, hashed.
    QByteArray checksum() {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // Ordered by name so that two runs hash the tables in the same order; without that, an
        // unchanged database could give another result.
        const QList<Json> tables = runTask(model->db().all(QStringLiteral("sqlite_master"), std::nullopt,
                                                           std::nullopt, QStringLiteral("name")));
        for (const Json& table : tables) {
            hash.addData(QByteArray::fromStdString(table.dump()));
            // Indexes and other schema entries have no rows to read, so their schema row alone
            // goes into the hash.
            if (table.value("type", "") != "table")
                continue;
            const QString name = platform::stringOf(table["name"]);
            for (const Json& row : runTask(model->db().all(name, std::nullopt, std::nullopt, QString())))
                hash.addData(QByteArray::fromStdString(row.dump()));
        }
        return hash.result();
    }

    // Declared first and so destroyed last: the directory is removed after the members that use
    // paths inside it.
    QTemporaryDir folder;
    std::function<QString()> previousSupportDir;
    std::unique_ptr<harlune::ui::testing::EngineTestModel> model;
    std::unique_ptr<cloud_standin::UploadStore> uploads;
    cloud_standin::RpcMethods methods;
};

TEST_F(DataRowsGuardTest, RefusedQueriesLeaveTheDatabaseAsItWas) {
    const QByteArray before = checksum();
    for (const char* where : refusedConditions) {
        EXPECT_TRUE(guardRefused([&] {
            call(QStringLiteral("db.all"), Json::array({"lines"}), Json{{"where", where}});
        })) << where;
        EXPECT_TRUE(guardRefused([&] {
            call(QStringLiteral("db.count"), Json::array({"lines"}), Json{{"where", where}});
        })) << where;
    }
    for (const char* order : {"id; DELETE FROM lines", "(SELECT 1)"})
        EXPECT_TRUE(guardRefused([&] {
            call(QStringLiteral("db.all"), Json::array({"lines"}), Json{{"orderBy", order}});
        })) << order;
    // sqlite_master is refused as a table, even though the delete names a plain row id and carries
    // no SQL text.
    EXPECT_TRUE(guardRefused([&] { call(QStringLiteral("db.delete"), Json::array({"sqlite_master", 1})); }));
    EXPECT_TRUE(guardRefused([&] {
        call(QStringLiteral("db.insert"), Json::array({"lines", Json{{"secret", 1}}}));
    }));
    EXPECT_TRUE(guardRefused([&] {
        call(QStringLiteral("db.update"), Json::array({"no_table", 1, Json{{"a", 1}}}));
    }));
    EXPECT_EQ(checksum(), before);
    // The checksum sees a change that is let through.
    call(QStringLiteral("db.insert"),
         Json::array(
             {"lines", Json{{"provider", "sip"}, {"label", "new"}, {"config", "{}"}, {"status", "ok"}}}));
    EXPECT_NE(checksum(), before);
}

TEST_F(DataRowsGuardTest, ThePagesOwnQueriesRun) {
    EXPECT_EQ(call(QStringLiteral("db.count"), Json::array({"lines"}),
                   Json{{"where", "provider IN ('twilio', 'sip', 'fxo', 'platform')"}}),
              Json(4));
    const Json rows = call(QStringLiteral("db.all"), Json::array({"lines"}),
                           Json{{"orderBy", "label ASC"}, {"where", "provider <> ?"}, {"args", {"demo"}}});
    ASSERT_TRUE(rows.is_array());
    ASSERT_EQ(rows.size(), 4u);
    // In label order the rows are fxo, platform, sip, twilio; "demo" is kept out by the bound
    // value.
    EXPECT_EQ(rows[0]["label"], "fxo");
    EXPECT_EQ(rows[3]["label"], "twilio");
}

} // namespace
