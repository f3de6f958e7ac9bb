/*
 * Pins the database schema: tables, columns, defaults, indexes, foreign keys and the full-text
 * table, for new files and for files migrated from older versions. The new-file tests compare
 * against texts written out here, while the migration test compares against a freshly made file. A
 * schema change therefore needs a new version number and new table descriptions in this file, and
 * the scripts for old files must arrive at the same result. The remaining tests insert rows to
 * show that the constraints act as declared.
 */
#include "harlune_core/testing/db_fixture.h"

#include <QMap>

using harlune::Db;
using harlune::DbRow;
using harlune::testing::DataFolderTest;
using harlune::testing::RawSqlite;

namespace {

// Each column as "name TYPE[ pk][ nn][ =default]", joined by "|".
QString describeTable(Db& db, const QString& table) {
    QStringList columns;
    for (const DbRow& c : db.select(QStringLiteral("SELECT * FROM pragma_table_info(?)"), {table})) {
        // A column without a declared type leaves a trailing space, which is why kn_fts is
        // expected as "text |heading ".
        QString text = c.text("name") + " " + c.text("type");
        // SQLite gives the column's position within the primary key here, and zero for a column
        // outside it.
        if (c.integer("pk"))
            text += " pk";
        if (c.integer("notnull"))
            text += " nn";
        // A NULL means that no default was declared. Otherwise the value is the default's SQL text
        // with its quotes, so language in agents becomes "language TEXT nn ='English'".
        if (!c.value("dflt_value").isNull())
            text += " =" + c.text("dflt_value");
        columns.append(text);
    }
    return columns.join('|');
}

// Lists the schema objects with the SQL that created them. Sorting by name makes the order of
// creation irrelevant, and root page numbers are left out because they can differ between files
// with equal schemas. The SQL is compared as raw text, so even a difference in spacing counts.
QList<QStringList> masterOf(Db& db) {
    QList<QStringList> entries;
    for (const DbRow& row :
         db.select(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name")))
        entries.append({row.text("type"), row.text("name"), row.text("tbl_name"), row.text("sql")});
    return entries;
}

// The tables of the current schema, column by column.
const QMap<QString, QString>& expectedTables() {
    // Built on the first call and returned by reference afterwards. QMap keeps its keys sorted,
    // which lets the test compare them directly with names that SQLite returns in order.
    static const QMap<QString, QString> tables = {
        {"users",
         "id INTEGER pk|name TEXT nn|username TEXT nn|role TEXT nn|pw_hash TEXT nn|created_at INTEGER nn|"
         "last_active INTEGER"},
        {"settings", "key TEXT pk|value TEXT"},
        {"agents", "id INTEGER pk|name TEXT nn|role TEXT nn|greeting TEXT nn|instructions TEXT nn|"
                   "language TEXT nn ='English'|voice TEXT|model TEXT|handles TEXT nn ='incoming'|"
                   "enabled INTEGER nn =1|transfer_when TEXT|access TEXT"},
        {"calls", "id INTEGER pk|direction TEXT nn|name TEXT|number TEXT|line TEXT|started_at INTEGER nn|"
                  "duration_s INTEGER nn =0|outcome TEXT nn|summary TEXT|transcript TEXT|recording TEXT|"
                  "deleted_at INTEGER|deleted_by TEXT|deleted_batch TEXT"},
        {"call_tasks",
         "id INTEGER pk|to_name TEXT|number TEXT nn|goal TEXT nn|line_id INTEGER|agent_id INTEGER|"
         "status TEXT nn|created_at INTEGER nn|result TEXT|from_name TEXT"},
        {"lines", "id INTEGER pk|provider TEXT nn|label TEXT nn|number TEXT|config TEXT nn|status TEXT nn"},
        {"contacts", "id INTEGER pk|name TEXT nn|number TEXT nn|rule TEXT nn"},
        {"skills", "id INTEGER pk|name TEXT nn|description TEXT nn|enabled INTEGER nn|instructions TEXT|"
                   "source_id INTEGER|app_id INTEGER|app_kind TEXT"},
        {"mcp_servers",
         "id INTEGER pk|name TEXT nn|kind TEXT nn|target TEXT nn|scope TEXT nn|enabled INTEGER nn|"
         "auth_mode TEXT nn ='auto'|secret TEXT|status TEXT|tools TEXT|error TEXT"},
        {"knowledge",
         "id INTEGER pk|name TEXT nn|path TEXT nn|scope TEXT nn|status TEXT nn|kind TEXT nn ='file'|"
         "files INTEGER nn =0|chunks INTEGER nn =0|indexed_at INTEGER|error TEXT"},
        {"automations", "id INTEGER pk|name TEXT nn|trigger TEXT nn|steps TEXT nn|enabled INTEGER nn"},
        {"audit", "id INTEGER pk|at INTEGER nn|who TEXT nn|what TEXT nn"},
        {"chats", "id INTEGER pk|user_id INTEGER|title TEXT nn|model TEXT|updated_at INTEGER nn"},
        {"chat_messages", "id INTEGER pk|chat_id INTEGER nn|role TEXT nn|content TEXT nn|at INTEGER nn"},
        {"devices", "id INTEGER pk|name TEXT nn|platform TEXT nn|token_hash TEXT nn|created_at INTEGER nn|"
                    "last_seen INTEGER|ring INTEGER nn =1"},
        {"kn_files", "id INTEGER pk|source_id INTEGER nn|path TEXT nn|size INTEGER nn|mtime INTEGER nn|"
                     "chunks INTEGER nn =0|error TEXT"},
        {"kn_chunks", "id INTEGER pk|file_id INTEGER nn|source_id INTEGER nn|ord INTEGER nn|heading TEXT|"
                      "page INTEGER|text TEXT nn|vec BLOB"},
        {"kn_fts", "text |heading "},
        {"tool_vecs", "text TEXT pk|vec BLOB nn"},
        {"apps", "id INTEGER pk|name TEXT nn|request TEXT nn|spec TEXT nn|port INTEGER nn|pin TEXT nn|"
                 "status TEXT nn ='stopped'|created_at INTEGER nn|updated_at INTEGER nn"},
        {"app_rows", "id INTEGER pk|app_id INTEGER nn|tbl TEXT nn|data TEXT nn|created_at INTEGER nn|"
                     "updated_at INTEGER nn"},
        {"requests",
         "id INTEGER pk|kind TEXT nn|name TEXT|phone TEXT|summary TEXT nn|details TEXT|agent TEXT|"
         "status TEXT nn ='new'|created_at INTEGER nn|write_key TEXT"},
        {"app_oauth",
         "id INTEGER pk|app_id INTEGER nn|kind TEXT nn|hash TEXT nn|data TEXT nn|expires INTEGER nn"},
        {"print_jobs", "id INTEGER pk|app_id INTEGER nn|printer TEXT nn|tbl TEXT nn|row_id INTEGER nn|"
                       "reason TEXT nn|style TEXT|by TEXT|state TEXT nn ='waiting'|tries INTEGER nn =0|"
                       "device TEXT|taken_at INTEGER|error TEXT|created_at INTEGER nn|done_at INTEGER"},
    };
    return tables;
}

} // namespace

class DbSchemaTest : public DataFolderTest {};

TEST_F(DbSchemaTest, NewFileHasEveryTableOfTheCurrentVersion) {
    auto db = Db::open();
    // The version is written as a number, so raising it makes this test fail until the
    // expectations here are brought along.
    EXPECT_EQ(db->userVersion(), 18);
    QStringList tables;
    // The first pattern skips SQLite's internal tables, the second the helper tables that FTS5
    // creates for kn_fts. The underscore in LIKE stands for exactly one character, so "kn_fts"
    // itself is too short to match and stays in the list.
    for (const DbRow& row : db->select(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
             "AND name NOT LIKE 'kn_fts_%' ORDER BY name")))
        tables.append(row.text("name"));
    EXPECT_EQ(tables, QStringList(expectedTables().keys()));
    // Runs after the name comparison, so here only the columns can differ. The table name is added
    // to the failure text because the loop covers them all.
    for (auto it = expectedTables().begin(); it != expectedTables().end(); ++it)
        EXPECT_EQ(describeTable(*db, it.key()), it.value()) << it.key().toStdString();
}

TEST_F(DbSchemaTest, NewFileHasTheIndexesAndTheFullTextTable) {
    auto db = Db::open();
    QMap<QString, QString> indexes;
    // Indexes that SQLite makes by itself for UNIQUE and PRIMARY KEY constraints have no SQL and
    // are skipped. simplified() collapses the whitespace, so the layout of the script does not
    // matter.
    for (const DbRow& row : db->select(QStringLiteral(
             "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name")))
        indexes.insert(row.text("name"), row.text("sql").simplified());
    EXPECT_EQ(indexes.keys(), QStringList({"app_rows_created", "app_rows_tbl", "kn_chunks_file",
                                           "print_jobs_auto", "print_jobs_state", "requests_write_key"}));
    // The condition limits uniqueness to automatic jobs; without it, printing the same row twice
    // by hand would be refused.
    EXPECT_TRUE(indexes["print_jobs_auto"].contains("WHERE reason = 'auto'"));
    EXPECT_TRUE(indexes["requests_write_key"].startsWith("CREATE UNIQUE INDEX"));
    EXPECT_EQ(indexes["app_rows_created"],
              "CREATE INDEX app_rows_created ON app_rows(app_id, tbl, created_at)");

    // QList::value(0) yields a default row when nothing is found, whereas first() requires at
    // least one.
    const QString fts = db->select(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'kn_fts'"))
                            .value(0)
                            .text("sql");
    // The tokenizer is part of the expected text because it decides which words match; the
    // diacritics test further down depends on it.
    EXPECT_EQ(
        fts,
        "CREATE VIRTUAL TABLE kn_fts USING fts5(text, heading, tokenize = 'unicode61 remove_diacritics 2')");
}

TEST_F(DbSchemaTest, EveryOlderVersionMigratesToTheSameSchemaAsANewFile) {
    // The temporary Db lives until the end of this statement, so the file is closed again once its
    // schema has been read.
    const auto fresh = masterOf(*Db::openFile(tempPath("fresh.db")));
    // Starts at version 0 and stops one below the current one, with a separate file for each so
    // that no run sees another's result.
    for (int version = 0; version < Db::schemaVersion; ++version) {
        const QString path = tempPath(QStringLiteral("v%1.db").arg(version));
        {
            // The raw connection is closed at the end of this scope, before Db opens the same
            // file.
            RawSqlite raw(path);
            raw.buildVersion(version);
        }
        auto db = Db::openFile(path);
        EXPECT_EQ(db->userVersion(), 18) << "from version " << version;
        // The user version alone would not reveal a script that left out a column or index, so the
        // whole schema is compared.
        EXPECT_EQ(masterOf(*db), fresh) << "from version " << version;
    }
}

TEST_F(DbSchemaTest, VersionNineKeepsItsDataAndRewritesOldDirectionWords) {
    const QString path = tempPath("v9.db");
    {
        RawSqlite raw(path);
        raw.buildVersion(9);
        // Two rows have the old words in lower case, one has a word that needs no change, and one
        // has a capital letter.
        ASSERT_EQ(
            raw.exec("INSERT INTO calls (direction, started_at, outcome) VALUES "
                     "('inbound', 1, 'a'), ('outbound', 2, 'b'), ('test', 3, 'c'), ('Inbound', 4, 'd')"),
            SQLITE_OK);
    }
    auto db = Db::openFile(path);
    QStringList directions;
    for (const DbRow& row : db->query("calls", {.orderBy = "id"}))
        directions.append(row.text("direction"));
    // Only exact lower-case matches are rewritten: inbound becomes incoming and outbound becomes
    // outgoing, while "Inbound" stays as it was.
    EXPECT_EQ(directions, QStringList({"incoming", "outgoing", "test", "Inbound"}));
    EXPECT_TRUE(db->query("calls").first().contains("deleted_batch"));
    // A count of zero shows two things: the table exists after the migration, and the migration
    // put nothing into it.
    EXPECT_EQ(db->count("app_oauth"), 0);
    EXPECT_EQ(db->count("print_jobs"), 0);
}

TEST_F(DbSchemaTest, ForeignKeysCascadeOnlyWhereDeclared) {
    auto db = Db::open();
    const qint64 chat = db->insert("chats", {{"title", "t"}, {"updated_at", 1}});
    db->insert("chat_messages", {{"chat_id", chat}, {"role", "user"}, {"content", "hi"}, {"at", 1}});
    const qint64 app = db->insert("apps", {{"name", "a"},
                                           {"request", "r"},
                                           {"spec", "{}"},
                                           {"port", 1},
                                           {"pin", "1"},
                                           {"created_at", 1},
                                           {"updated_at", 1}});
    db->insert("app_rows",
               {{"app_id", app}, {"tbl", "orders"}, {"data", "{}"}, {"created_at", 1}, {"updated_at", 1}});
    // The source gets a dependent file row just as the chat and the app got theirs, so that the
    // three deletions can be compared.
    const qint64 source =
        db->insert("knowledge", {{"name", "k"}, {"path", "/k"}, {"scope", "all"}, {"status", "ok"}});
    db->insert("kn_files", {{"source_id", source}, {"path", "/k/a"}, {"size", 1}, {"mtime", 1}});

    db->deleteById("chats", chat);
    db->deleteById("apps", app);
    db->deleteById("knowledge", source);
    EXPECT_EQ(db->count("chat_messages"), 0);
    EXPECT_EQ(db->count("app_rows"), 0);
    // Deleting a knowledge source does not remove its files. Code that deletes a source has to
    // clear kn_files itself.
    EXPECT_EQ(db->count("kn_files"), 1);

    // There is no chat 999. The refusal shows that foreign keys are enforced on insert as well as
    // on delete.
    EXPECT_THROW(db->insert("chat_messages", {{"chat_id", 999}, {"role", "u"}, {"content", "x"}, {"at", 1}}),
                 harlune::DbError);
}

TEST_F(DbSchemaTest, PartialUniqueIndexesRefuseOnlyRealDuplicates) {
    auto db = Db::open();
    auto request = [&](const QVariant& key) {
        return db->insert("requests",
                          {{"kind", "message"}, {"summary", "s"}, {"created_at", 1}, {"write_key", key}});
    };
    // Two requests without a write key must coexist; uniqueness applies only once a key is given.
    request(QVariant());
    request(QVariant());
    request("k1");
    try {
        request("k1");
        FAIL() << "a second row with the same write key was stored";
    } catch (const harlune::DbError& error) {
        EXPECT_TRUE(error.isUniqueViolation());
    }

    // The jobs agree in app, printer, table and row, so the reason alone decides whether the
    // second is a duplicate. No app with id 1 exists here, and the inserts still pass, so app_id
    // in print_jobs is not an enforced foreign key.
    auto job = [&](const QString& reason) {
        return db->insert("print_jobs", {{"app_id", 1},
                                         {"printer", "p"},
                                         {"tbl", "orders"},
                                         {"row_id", 7},
                                         {"reason", reason},
                                         {"created_at", 1}});
    };
    job("manual");
    job("manual");
    job("auto");
    // The index covers only rows whose reason is auto, so two manual jobs were accepted and this
    // second automatic one is refused.
    EXPECT_THROW(job("auto"), harlune::DbError);
}

TEST_F(DbSchemaTest, FullTextSearchIgnoresDiacritics) {
    auto db = Db::open();
    // The rowid is given explicitly because it is what links a search hit back to its source; the
    // query below must return the same 5.
    db->execute("INSERT INTO kn_fts (rowid, text, heading) VALUES (?, ?, ?)",
                {5, "Crème brûlée at the café", "Menu"});
    // FTS5 requires both words but in any order, so "cafe creme" finds a text where crème comes
    // before café. Accents are dropped from the stored text and the query alike.
    const auto hits = db->select("SELECT rowid AS id, bm25(kn_fts) AS score FROM kn_fts WHERE kn_fts MATCH ?",
                                 {"cafe creme"});
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits.first().integer("id"), 5);
    // Checks that the SQLite in use has its JSON functions: the path $.a.b leads through the
    // nested object to 3.
    EXPECT_EQ(db->select("SELECT json_extract(?, '$.a.b') AS v", {"{\"a\":{\"b\":3}}"}).first().integer("v"),
              3);
}
