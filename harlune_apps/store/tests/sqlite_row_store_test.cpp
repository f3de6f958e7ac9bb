/*
 * Pins down the SQLite row store: the exact SQL it prepares, the records its filters select, the
 * rule for write keys, field updates, removal, and the indexes its statements use. A RowQuery
 * carries a filter tree; the store turns it into one statement with bound values, and where a text
 * must be present it tests the raw record with may_hold_text before json_extract decodes it.
 * Record calls name an app, and rows of other apps must stay out of reach. StatementLog captures
 * statements while it lives, so the store, whose set-up runs SQL, has to exist before the log.
 */
#include "harlune_apps/store/tests/query_plans.h"
#include "harlune_apps/store/tests/row_store_fixture.h"
#include "platform/testing/category_messages.h"

#include <QRegularExpression>
#include <QtGlobal>

#include <optional>

using harlune::Db;
using harlune::DbError;
using harlune::DbRow;
using harlune::notDeleted;
using harlune::RowAnd;
using harlune::RowAny;
using harlune::RowColumn;
using harlune::RowComparison;
using harlune::RowFilter;
using harlune::RowMatch;
using harlune::RowOrder;
using harlune::RowQuery;
using harlune::RowStoreError;
using harlune::RowValue;
using harlune::SqliteRowStore;
using harlune::testing::fieldMatch;
using harlune::testing::idsOf;
using harlune::testing::queryPlans;
using harlune::testing::RowStoreTest;
using harlune::testing::StatementLog;

namespace {

// Compared character by character with what the store prepares, including the trailing space that
// the cases append their conditions to.
const QString selectAll =
    QStringLiteral("SELECT id, app_id, tbl, data, created_at, updated_at FROM app_rows WHERE ");
// INDEXED BY makes SQLite use app_rows_tbl or fail to prepare the statement; it does not fall back
// to a scan of the table.
const QString countAll = QStringLiteral("SELECT COUNT(*) AS n FROM app_rows INDEXED BY app_rows_tbl ");

} // namespace

TEST_F(RowStoreTest, QueryAndCountRunExactlyTheseStatements) {
    store(); // the index statement runs before the log starts
    const RowFilter name = fieldMatch("name", RowComparison::equal, QStringLiteral("Ann"));
    // sql is the statement with its placeholders, expanded the same one with the bound values
    // written in, so a value bound in the wrong place fails even when the text is right.
    const struct {
        const char* name;
        std::function<void()> call;
        QString sql;
        QString expanded;
    } cases[] = {
        {"query of an app, no filter part for RowAll", [&] { run(store().query(1)); },
         selectAll + "app_id = ?", selectAll + "app_id = 1"},
        {"query of a table and an id",
         [&] { run(store().query(1, {.table = QStringLiteral("orders"), .id = 7})); },
         selectAll + "app_id = ? AND tbl = ? AND id = ?",
         selectAll + "app_id = 1 AND tbl = 'orders' AND id = 7"},
        {"query with a filter, an order and a limit",
         [&] {
             // The value is bound twice: in a JSON list of the texts to seek, and as the operand
             // of the comparison. The field's path '$.name' is bound too, not written into the
             // statement.
             run(store().query(2, {.table = QStringLiteral("t"),
                                   .filter = name,
                                   .order = RowOrder::idDescending,
                                   .limit = 5}));
         },
         selectAll +
             "app_id = ? AND tbl = ? AND may_hold_text(data, ?) AND (json_extract(data, ?) = ?) ORDER "
             "BY id DESC LIMIT ?",
         selectAll + "app_id = 2 AND tbl = 't' AND may_hold_text(data, '[\"Ann\"]') AND (json_extract(data, "
                     "'$.name') = 'Ann') ORDER BY id DESC LIMIT 5"},
        {"query with a filter that has no text to seek",
         [&] {
             // A pattern such as A% is no fixed text that the record must contain, so
             // may_hold_text is left out.
             run(store().query(1, {.filter = fieldMatch("name", RowComparison::like, QStringLiteral("A%"))}));
         },
         selectAll + "app_id = ? AND (json_extract(data, ?) LIKE ?)",
         selectAll + "app_id = 1 AND (json_extract(data, '$.name') LIKE 'A%')"},
        {"query of either of two values",
         [&] {
             // A record needs to hold just one of the texts, so both go into one list for
             // may_hold_text, while IN gets a placeholder for each.
             run(store().query(
                 1, {.filter = fieldMatch("status", RowComparison::oneOf,
                                          QStringList{QStringLiteral("new"), QStringLiteral("paid")})}));
         },
         selectAll + "app_id = ? AND may_hold_text(data, ?) AND (json_extract(data, ?) IN (?, ?))",
         selectAll + "app_id = 1 AND may_hold_text(data, '[\"new\",\"paid\"]') AND (json_extract(data, "
                     "'$.status') IN ('new', 'paid'))"},
        {"query with an empty and still writes it",
         [&] { run(store().query(1, {.filter = RowAnd{}, .order = RowOrder::id})); },
         selectAll + "app_id = ? AND (1 = 1) ORDER BY id", selectAll + "app_id = 1 AND (1 = 1) ORDER BY id"},
        {"query newest change first", [&] { run(store().query(1, {.order = RowOrder::updatedDescending})); },
         selectAll + "app_id = ? ORDER BY updated_at DESC",
         selectAll + "app_id = 1 ORDER BY updated_at DESC"},
        {"query by change, then id", [&] { run(store().query(1, {.order = RowOrder::updatedThenId})); },
         selectAll + "app_id = ? ORDER BY updated_at, id", selectAll + "app_id = 1 ORDER BY updated_at, id"},
        {"count with RowAll writes the filter part", [&] { run(store().count(1, QStringLiteral("t"))); },
         countAll + "WHERE app_id = ? AND tbl = ? AND (1 = 1)",
         countAll + "WHERE app_id = 1 AND tbl = 't' AND (1 = 1)"},
        {"count of every table, not deleted", [&] { run(store().count(2, std::nullopt, notDeleted(name))); },
         countAll +
             "WHERE app_id = ? AND may_hold_text(data, ?) AND ((coalesce(json_extract(data, ?), '') = ? "
             "AND json_extract(data, ?) = ?))",
         countAll + "WHERE app_id = 2 AND may_hold_text(data, '[\"Ann\"]') AND ((coalesce(json_extract(data, "
                    "'$._deleted'), '') = '' AND json_extract(data, '$.name') = 'Ann'))"},
        {"count over a window of creation times leaves the index to the planner",
         [&] {
             // app_rows_created can bound the time, and naming app_rows_tbl would rule it out, so
             // this count carries no INDEXED BY.
             run(store().count(1, QStringLiteral("t"),
                               RowMatch{.value = RowValue{.column = RowColumn::createdAt},
                                        .comparison = RowComparison::atLeast,
                                        .operand = 5}));
         },
         "SELECT COUNT(*) AS n FROM app_rows WHERE app_id = ? AND tbl = ? AND (created_at >= ?)",
         "SELECT COUNT(*) AS n FROM app_rows WHERE app_id = 1 AND tbl = 't' AND (created_at >= 5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StatementLog log(db->handle());
        c.call();
        // Comparing with a list of one also fails when the call prepares a second statement.
        EXPECT_EQ(log.prepared, QStringList{c.sql});
        EXPECT_EQ(log.expanded, QStringList{c.expanded});
    }
}

TEST_F(RowStoreTest, QueryReturnsTheSixColumnsOfTheAppsOwnRows) {
    // Creation and change get different times, so swapped columns would show below.
    const qint64 first = run(store().add(1, "orders", R"({"n":1})", 10, 20));
    add(2, "orders", R"({"n":2})");
    const qint64 third = add(1, "orders", R"({"n":3})");
    add(1, "menu", R"({"n":4})");
    const QList<DbRow> rows =
        run(store().query(1, {.table = QStringLiteral("orders"), .order = RowOrder::id}));
    ASSERT_EQ(idsOf(rows), (QList<qint64>{first, third}));
    QStringList columns;
    for (const auto& [name, value] : rows.first().columns())
        columns.append(name);
    EXPECT_EQ(columns, QStringList({"id", "app_id", "tbl", "data", "created_at", "updated_at"}));
    EXPECT_EQ(rows.first().integer("app_id"), 1);
    EXPECT_EQ(rows.first().text("tbl"), "orders");
    EXPECT_EQ(rows.first().text("data"), R"({"n":1})");
    EXPECT_EQ(rows.first().integer("created_at"), 10);
    EXPECT_EQ(rows.first().integer("updated_at"), 20);
    // nullopt counts across tables: two orders and one menu record of app 1, without app 2's.
    EXPECT_EQ(run(store().count(1, std::nullopt)), 3);
    EXPECT_EQ(run(store().count(3, std::nullopt)), 0);
}

TEST_F(RowStoreTest, FiltersSelectTheRecordsTheirSqlPromises) {
    const qint64 ann = add(1, "c", R"({"name":"Ann","tag":"a_b","status":"new"})");
    const qint64 bob = add(1, "c", R"({"name":"BOB","tag":"axb","status":"paid"})");
    // This record has a null status and neither name nor tag, so the cases meet both null and
    // missing fields.
    const qint64 none = add(1, "c", R"({"status":null})");
    const QList<qint64> all{ann, bob, none};
    // In SQLite an empty IN list is false and an empty NOT IN list true, even with a null on the
    // left, and the first two cases expect the same of the store. In LIKE, a_b matches axb because
    // _ stands for any one character; escaped as a\_b it matches the real underscore alone.
    const struct {
        const char* name;
        RowFilter filter;
        QList<qint64> ids;
    } cases[] = {
        {"one of nothing matches no record", fieldMatch("status", RowComparison::oneOf, QVariantList{}), {}},
        {"not one of nothing matches every record",
         fieldMatch("status", RowComparison::notOneOf, QVariantList{}), all},
        // A null or missing field is never equal to anything, nor unequal.
        {"one of skips null",
         fieldMatch("status", RowComparison::oneOf, QVariantList{"new", "paid"}),
         {ann, bob}},
        {"folded compares lower case",
         RowMatch{.value = RowValue{.key = QStringLiteral("name"), .folded = true},
                  .operand = QStringLiteral("bob")},
         {bob}},
        {"folded with or-empty on a missing field compares the empty text",
         RowMatch{.value = RowValue{.key = QStringLiteral("name"), .orEmpty = true, .folded = true},
                  .operand = QStringLiteral("")},
         {none}},
        {"escaped like takes _ literally",
         RowMatch{.value = RowValue{.key = QStringLiteral("tag")},
                  .comparison = RowComparison::like,
                  .operand = QStringLiteral("a\\_b"),
                  .escaped = true},
         {ann}},
        {"unescaped like takes _ as any character",
         fieldMatch("tag", RowComparison::like, QStringLiteral("a_b")),
         {ann, bob}},
        {"and of two",
         RowAnd{
             {fieldMatch("tag", RowComparison::like, "a%"), fieldMatch("name", RowComparison::equal, "Ann")}},
         {ann}},
        {"any of two",
         RowAny{{fieldMatch("name", RowComparison::equal, "BOB"),
                 fieldMatch("status", RowComparison::equal, "new")}},
         {ann, bob}},
        {"any of nothing matches no record", RowAny{}, {}},
        {"any inside and",
         RowAnd{{fieldMatch("tag", RowComparison::like, "a%"),
                 RowAny{{fieldMatch("name", RowComparison::equal, "Ann"),
                         fieldMatch("status", RowComparison::equal, "gone")}}}},
         {ann}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idsOf(run(store().query(1, {.filter = c.filter, .order = RowOrder::id}))), c.ids);
        // query() and count() build different statements, so each filter is checked through both.
        EXPECT_EQ(run(store().count(1, QStringLiteral("c"), c.filter)), c.ids.size());
    }
    // The limit applies after the ordering: ids fall from the newest, and the third, Ann's, is
    // cut.
    EXPECT_EQ(idsOf(run(store().query(1, {.order = RowOrder::idDescending, .limit = 2}))),
              (QList<qint64>{none, bob}));
}

// Filters seek their text in the record before decoding it. A record may hold the value so that its text
// does not show it: escaped, as a list written with other spacing, in other letter cases for a folded
// match. Each must still be found, and a record that shows the text elsewhere must not be.
TEST_F(RowStoreTest, SeekingTheTextFirstFindsWhatTheFilterFinds) {
    const qint64 plain = add(1, "c", R"({"status":"Waiting","name":"Zoë"})");
    const qint64 escaped = add(1, "c", R"({"status":"Wait\u0069ng","name":"Zo\u00eb"})");
    // Holds the sought text in other fields, so it may pass the first test on the raw text and
    // must then fail the exact comparison of status.
    const qint64 elsewhere = add(1, "c", R"({"status":"Done","note":"Waiting","name":"Waiting"})");
    // json_extract gives the list without spaces, [1,2], while the stored text has [1, 2]; seeking
    // the operand as it stands would miss the record.
    const qint64 upper = add(1, "c", R"({"status":"WAITING","tags":[1, 2]})");
    // SQLite does not hold the integer 5 from json_extract equal to the text 5, so the number
    // operand finds this record and the text operand does not.
    const qint64 number = add(1, "c", R"({"status":5,"who":{"a": 1}})");
    const qint64 gone = add(1, "c", R"({"status":"Waiting","_deleted":{"by":"Ann"}})");
    const qint64 cake = add(1, "c", R"({"status":"🍰"})");
    const qint64 quoted = add(1, "c", R"({"name":"Ann \"Jr\"","note":"a\tb"})");
    add(1, "other", R"({"status":"Waiting"})");
    add(2, "c", R"({"status":"Waiting"})");
    const RowFilter waiting = fieldMatch("status", RowComparison::equal, QStringLiteral("Waiting"));
    // LIKE ignores the case of ASCII letters, so in the case of a value or a pattern W% also takes
    // WAITING. A first test for the text Waiting would have dropped that record: an any can be
    // narrowed by text only when each of its branches has a text to seek.
    const struct {
        const char* name;
        RowFilter filter;
        QList<qint64> ids;
    } cases[] = {
        {"a plain value", waiting, {plain, escaped, gone}},
        {"live records with the value", notDeleted(waiting), {plain, escaped}},
        {"a value with a letter beyond ASCII",
         fieldMatch("name", RowComparison::equal, QStringLiteral("Zoë")),
         {plain, escaped}},
        {"a value in other letter cases",
         RowMatch{.value = RowValue{.key = QStringLiteral("status"), .folded = true},
                  .operand = QStringLiteral("waiting")},
         {plain, escaped, upper, gone}},
        {"a list compares as its JSON text",
         fieldMatch("tags", RowComparison::equal, QStringLiteral("[1,2]")),
         {upper}},
        {"an object compares as its JSON text",
         fieldMatch("who", RowComparison::equal, QStringLiteral(R"({"a":1})")),
         {number}},
        {"a value with quotes",
         fieldMatch("name", RowComparison::equal, QStringLiteral("Ann \"Jr\"")),
         {quoted}},
        {"a value with a tab", fieldMatch("note", RowComparison::equal, QStringLiteral("a\tb")), {quoted}},
        {"a number is no text", fieldMatch("status", RowComparison::equal, QStringLiteral("5")), {}},
        {"a number operand", fieldMatch("status", RowComparison::equal, 5), {number}},
        {"a value beyond the basic plane",
         fieldMatch("status", RowComparison::equal, QStringLiteral("🍰")),
         {cake}},
        {"either of two values",
         fieldMatch("status", RowComparison::oneOf,
                    QStringList{QStringLiteral("Done"), QStringLiteral("Waiting")}),
         {plain, escaped, elsewhere, gone}},
        {"or-empty with a value",
         RowMatch{.value = RowValue{.key = QStringLiteral("name"), .orEmpty = true},
                  .operand = QStringLiteral("Waiting")},
         {elsewhere}},
        {"any of a value and a pattern",
         RowAny{{waiting, fieldMatch("status", RowComparison::like, QStringLiteral("W%"))}},
         {plain, escaped, upper, gone}},
        {"any of two values",
         RowAny{{waiting, fieldMatch("status", RowComparison::equal, QStringLiteral("Done"))}},
         {plain, escaped, elsewhere, gone}},
        {"both of two values",
         RowAnd{{waiting, fieldMatch("name", RowComparison::equal, QStringLiteral("Zoë"))}},
         {plain, escaped}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RowQuery query{.table = QStringLiteral("c"), .filter = c.filter, .order = RowOrder::id};
        EXPECT_EQ(idsOf(run(store().query(1, query))), c.ids);
        EXPECT_EQ(run(store().count(1, QStringLiteral("c"), c.filter)), c.ids.size());
    }
}

// A one-of match looks for any number of values: a week's report asks for every phone number it saw.
TEST_F(RowStoreTest, AOneOfMatchTakesAnyNumberOfValues) {
    QList<qint64> evens;
    // The numbers end in 900000 to 901199. evens keeps the ids of the even ones in order, so
    // evens[k] belongs to 900000 + 2k.
    for (int n = 0; n < 1200; ++n) {
        const qint64 id = add(1, "c", QStringLiteral(R"({"phone":"07700 %1"})").arg(900000 + n));
        if (n % 2 == 0)
            evens.append(id);
    }
    // Found though its text hides the value behind an escape; not found for holding it in another field.
    const qint64 escaped = add(1, "c", R"({"phone":"07700 8\u00300001"})");
    add(1, "c", R"({"phone":"none","note":"07700 900000"})");
    add(2, "c", R"({"phone":"07700 900000"})");
    // From a single value to hundreds. With 33, the list holds 32 even numbers and the escaped
    // one, and 33 records must come back.
    for (const int values : {1, 32, 33, 127, 500}) {
        SCOPED_TRACE(values);
        QStringList phones;
        for (int n = 0; n < values - 1; ++n)
            phones.append(QStringLiteral("07700 %1").arg(900000 + 2 * n));
        phones.append(QStringLiteral("07700 800001"));
        // The escaped record was added after the 1200, so it has the highest id of those wanted
        // and goes last in id order.
        QList<qint64> wanted = evens.first(values - 1);
        wanted.append(escaped);
        const RowFilter many = fieldMatch("phone", RowComparison::oneOf, phones);
        const RowQuery query{.table = QStringLiteral("c"), .filter = many, .order = RowOrder::id};
        EXPECT_EQ(idsOf(run(store().query(1, query))), wanted);
        EXPECT_EQ(run(store().count(1, QStringLiteral("c"), many)), values);
    }
}

TEST_F(RowStoreTest, OnlyMissingNullOrEmptyDeletedMarksCountAsLive) {
    // Live means that coalesce(json_extract(data, '$._deleted'), '') equals the empty text.
    // Missing and null both become that; 0 and false come out as the number 0 and [] as the text
    // [], so they count as deleted.
    const struct {
        const char* data;
        bool live;
    } cases[] = {
        {R"({"n":1})", true},
        {R"({"_deleted":null})", true},
        {R"({"_deleted":""})", true},
        {R"({"_deleted":{"at":"2024-05-01T10:00:00Z","by":"Ann","batch":"b1"}})", false},
        {R"({"_deleted":"yes"})", false},
        {R"({"_deleted":0})", false},
        {R"({"_deleted":false})", false},
        {R"({"_deleted":[]})", false},
    };
    QList<qint64> live;
    for (const auto& c : cases) {
        const qint64 id = add(1, "t", QString::fromLatin1(c.data));
        if (c.live)
            live.append(id);
    }
    EXPECT_EQ(idsOf(run(store().query(1, {.filter = notDeleted(), .order = RowOrder::id}))), live);
    EXPECT_EQ(run(store().count(1, QStringLiteral("t"), notDeleted())), live.size());
}

TEST_F(RowStoreTest, AWriteKeyIsTakenOncePerAppAndTable) {
    const qint64 first = add(1, "orders", R"({"_key":"k1","n":1})");
    try {
        add(1, "orders", R"({"_key":"k1","n":2})");
        FAIL() << "a second record took the key";
    } catch (const DbError& error) {
        // A caller can tell a repeated key from other failures by this property.
        EXPECT_TRUE(error.isUniqueViolation()) << error.message();
    }
    // A key is taken for app and table together, so k1 is still free in another table and under
    // another app.
    add(1, "menu", R"({"_key":"k1"})");
    add(2, "orders", R"({"_key":"k1"})");
    // Null keys do not clash, since a unique index in SQLite treats nulls as distinct.
    add(1, "orders", R"({"_key":null})");
    add(1, "orders", R"({"_key":null})");
    add(1, "orders", R"({"n":3})");
    // A number and a text of the same digits are different keys.
    add(1, "orders", R"({"_key":1})");
    add(1, "orders", R"({"_key":"1"})");
    // Nine adds were tried and one was refused.
    EXPECT_EQ(rowCount(), 8);

    // Freed by storing null under it, as a soft deletion does.
    run(store().setField(1, "orders", first, "_key", nullptr, 2'000));
    const qint64 again = add(1, "orders", R"({"_key":"k1","n":4})");
    // The first record is still there, now with a null key, so the new one has a later id of its
    // own.
    EXPECT_GT(again, first);
    EXPECT_TRUE(store().hasWriteKeyIndex());
}

TEST_F(RowStoreTest, RowsThatBreakTheKeyRuleStillGetAStoreThatKeepsTheRule) {
    // Left so by a program that had no index: the index cannot be made on these rows.
    for (int i = 0; i < 2; ++i)
        db->execute(
            "INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) VALUES (1, 'o', ?, 0, 0)",
            {R"({"_key":"dup"})"});
    // Listening has to begin before the first store() call, since that is where the index is tried
    // and the warning written. The rows above went in through db because the store would have
    // refused the second.
    platform::testing::CategoryMessages warnings("harlune.store.rows", QtWarningMsg);
    SqliteRowStore& rows = store();
    EXPECT_FALSE(rows.hasWriteKeyIndex());
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines.first().contains("write-key index")) << warnings.lines.first();

    const qint64 fresh = add(1, "o", R"({"_key":"k2"})");
    // k2 was added through this store and dup was there before it. Both are refused with the kind
    // of error an index would give, so a caller need not know whether there is one.
    for (const char* taken : {R"({"_key":"k2"})", R"({"_key":"dup","n":1})"}) {
        SCOPED_TRACE(taken);
        try {
            add(1, "o", QString::fromLatin1(taken));
            FAIL() << "added";
        } catch (const DbError& error) {
            EXPECT_TRUE(error.isUniqueViolation()) << error.message();
        }
    }
    add(1, "other", R"({"_key":"k2"})");
    add(2, "o", R"({"_key":"k2"})");
    add(1, "o", R"({"_key":null})");
    add(1, "o", R"({"n":1})");
    // Storing null frees the key without the index as well, so k2 can be added again.
    run(rows.setField(1, "o", fresh, "_key", nullptr, 5));
    add(1, "o", R"({"_key":"k2"})");
    // Two old rows, the first k2, two k2s elsewhere, a null key, a record without a key and the
    // second k2 make eight.
    EXPECT_EQ(rowCount(), 8);
}

TEST_F(RowStoreTest, UpdateReachesOnlyTheNamedAppsRecord) {
    const qint64 id = run(store().add(1, "orders", R"({"n":1})", 10, 10));
    // Another app naming the id changes nothing.
    EXPECT_EQ(run(store().update(2, id, R"({"n":"stolen"})")), 0);
    // The result is the number of records changed, so a caller learns from 0 that the id is not in
    // that table.
    EXPECT_EQ(run(store().update(1, id, R"({"n":2})", {.table = QStringLiteral("menu")})), 0);
    EXPECT_EQ(dataOf(id), R"({"n":1})");

    EXPECT_EQ(run(store().update(1, id, R"({"n":3})")), 1);
    DbRow row = run(store().query(1, {.id = id})).first();
    EXPECT_EQ(row.text("data"), R"({"n":3})");
    // Without updatedAt the time of change stays as it was. Giving it below sets 99, and neither
    // update touches the creation time.
    EXPECT_EQ(row.integer("updated_at"), 10);
    EXPECT_EQ(run(store().update(1, id, R"({"n":4})", {.table = QStringLiteral("orders"), .updatedAt = 99})),
              1);
    row = run(store().query(1, {.id = id})).first();
    EXPECT_EQ(row.text("data"), R"({"n":4})");
    EXPECT_EQ(row.integer("updated_at"), 99);
    EXPECT_EQ(row.integer("created_at"), 10);
}

TEST_F(RowStoreTest, SetFieldKeepsTheKindOfTheJsonValue) {
    const qint64 id = add(1, "t", R"({"a":1,"_key":"k"})");
    // The fields are set one after another on the same record, so the comparison at the end also
    // shows that a later setField() keeps the earlier ones.
    const struct {
        const char* key;
        Json value;
        const char* kind; // what SQLite's json_type says
    } cases[] = {
        {"obj", Json{{"at", "x"}, {"n", 1}}, "object"},
        {"list", Json::array({1, "b"}), "array"},
        {"num", 2.5, "real"},
        {"int", 3, "integer"},
        {"text", "hi", "text"},
        {"flag", false, "false"},
        {"_key", nullptr, "null"},
        {"with-hyphen_and_9", "ok", "text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        run(store().setField(1, "t", id, QString::fromLatin1(c.key), c.value, 7));
        // json_type is asked because json_extract blurs kinds: it gives false as 0 and an object
        // as text.
        const DbRow row =
            db->select("SELECT json_type(data, '$.' || ?) AS kind, json_extract(data, '$.' || ?) AS v, "
                       "updated_at FROM app_rows WHERE id = ?",
                       {c.key, c.key, id})
                .first();
        EXPECT_EQ(row.text("kind"), c.kind);
        EXPECT_EQ(row.integer("updated_at"), 7);
    }
    // Compared as parsed JSON, so spacing does not matter. _key stays as a field that holds null
    // rather than vanishing.
    EXPECT_EQ(*platform::parseJson(dataOf(id)),
              Json::parse(R"({"a":1,"_key":null,"obj":{"at":"x","n":1},"list":[1,"b"],"num":2.5,"int":3,)"
                          R"("text":"hi","flag":false,"with-hyphen_and_9":"ok"})"));
    // Another app, table or id: nothing changes.
    run(store().setField(2, "t", id, "a", 9, 8));
    // A record that is not found is no error: the call ends without changing anything.
    run(store().setField(1, "u", id, "a", 9, 8));
    EXPECT_EQ(db->select("SELECT json_extract(data, '$.a') AS a FROM app_rows").first().integer("a"), 1);
}

TEST_F(RowStoreTest, SetFieldRefusesKeysThatAreNotPlainNames) {
    const QString data = R"({"a":{"b":1},"list":[1,2],"x":"y"})";
    const qint64 id = run(store().add(1, "t", data, 5, 5));
    // In a JSON path a.b means b inside a, and list[0] the first item, so such names would reach
    // other values than a field of that name. The record holds those very targets, and a change to
    // them would show.
    for (const char* key : {"a.b", "list[0]", "list[#]", "\"x\"", "$", "*", "", " ", "a b", "x'", "_key.x",
                            "a\"); DROP TABLE app_rows; --"}) {
        SCOPED_TRACE(key);
        try {
            run(store().setField(1, "t", id, QString::fromUtf8(key), "hacked", 6));
            FAIL() << "accepted";
        } catch (const RowStoreError& error) {
            EXPECT_TRUE(error.message().startsWith("A record field name may hold only letters, digits"))
                << error.message();
        }
        EXPECT_EQ(dataOf(id), data);
    }
    // The unchanged time shows that no update ran at all, not just that the text came out the
    // same.
    EXPECT_EQ(run(store().query(1, {.id = id})).first().integer("updated_at"), 5);
}

TEST_F(RowStoreTest, RemoveDeletesTheAppsRecordsOfTheTableAndIdGiven) {
    const qint64 a = add(1, "orders", "{}");
    const qint64 b = add(1, "orders", "{}");
    add(1, "menu", "{}");
    const qint64 other = add(2, "orders", "{}");
    // An id alone is not enough: app, table and id must all agree, so this call and the next
    // remove nothing.
    EXPECT_EQ(run(store().remove(2, QStringLiteral("orders"), a)), 0);
    EXPECT_EQ(run(store().remove(1, QStringLiteral("menu"), a)), 0);
    EXPECT_EQ(run(store().remove(1, QStringLiteral("orders"), a)), 1);
    EXPECT_EQ(run(store().remove(1, QStringLiteral("orders"))), 1);
    // dataOf() gives an empty text for a record that is gone.
    EXPECT_EQ(dataOf(b), QString());
    // Without a table or an id this clears the whole app; what is left of app 1 by now is its menu
    // record.
    EXPECT_EQ(run(store().remove(1)), 1);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(dataOf(other), "{}");
}

TEST_F(RowStoreTest, OneStorePerDatabaseObject) {
    SqliteRowStore& first = store();
    EXPECT_EQ(&SqliteRowStore::of(*db), &first);
    add(1, "t", R"({"_key":"k"})");
    // first refers to the store of the database closed here and must not be used after this.
    db.reset();
    // A new connection to the same file (possibly at the same address) gets a store of its own.
    db = Db::open();
    SqliteRowStore& second = store();
    EXPECT_TRUE(second.hasWriteKeyIndex());
    // Key k was stored through the old connection and is still taken for the new one.
    EXPECT_THROW(add(1, "t", R"({"_key":"k"})"), DbError);
    EXPECT_EQ(run(second.count(1, QStringLiteral("t"))), 1);
}

TEST_F(RowStoreTest, AWindowOnCreationTimeUsesTheCreationIndex) {
    // Even i go to app 1, multiples of 3 to menu. From 1'010 up to but not including 1'030, app 1
    // has the ten even i from 10 to 28; without 12, 18 and 24, seven orders remain.
    for (int i = 0; i < 50; ++i)
        add(1 + i % 2, i % 3 ? "orders" : "menu", QStringLiteral(R"({"n":%1})").arg(i), 1'000 + i);
    const RowFilter window = RowAnd{{
        RowMatch{.value = RowValue{.column = RowColumn::createdAt},
                 .comparison = RowComparison::atLeast,
                 .operand = 1'010},
        RowMatch{.value = RowValue{.column = RowColumn::createdAt},
                 .comparison = RowComparison::less,
                 .operand = 1'030},
    }};
    StatementLog log(db->handle());
    const QList<DbRow> rows = run(store().query(1, {.table = QStringLiteral("orders"), .filter = window}));
    for (const DbRow& row : rows) {
        EXPECT_GE(row.integer("created_at"), 1'010);
        EXPECT_LT(row.integer("created_at"), 1'030);
    }
    EXPECT_EQ(rows.size(), 7);
    ASSERT_EQ(log.prepared.size(), 1);

    QStringList plan;
    // The logged statement is explained with its parameters in the order of its placeholders: app,
    // table, lower bound, upper bound.
    for (const DbRow& step :
         db->select("EXPLAIN QUERY PLAN " + log.prepared.first(), {1, "orders", 1'010, 1'030}))
        plan.append(step.text("detail"));
    const QString steps = plan.join(" | ");
    // SQLite writes >? in a plan for >= as well. With both bounds in the index part, the search
    // stays inside the window instead of reading the table's other records and dropping them.
    EXPECT_TRUE(
        steps.contains("USING INDEX app_rows_created (app_id=? AND tbl=? AND created_at>? AND created_at<?)"))
        << steps;
    EXPECT_FALSE(steps.contains("SCAN")) << steps;
}

// Counts search the records of one app and table through app_rows_tbl, never a scan of other apps' or
// tables' rows; app_rows_created, which begins with the same two columns, only where the count bounds the
// creation time.
TEST_F(RowStoreTest, CountsSearchTheIndexOfTheAppAndTable) {
    // App 1 gets the 30 even i, 20 of them orders. Status is done where i divides by 4, so 15 of
    // its records are new, 10 of those orders. From 1'030 on it has 15 records, 10 of them orders.
    // The expected counts follow from this.
    for (int i = 0; i < 60; ++i)
        add(1 + i % 2, i % 3 ? "orders" : "menu",
            QStringLiteral(R"({"status":"%1"})").arg(i % 4 ? "new" : "done"), 1'000 + i);
    const RowFilter isNew = fieldMatch("status", RowComparison::equal, QStringLiteral("new"));
    const std::optional<QString> orders = QStringLiteral("orders");
    const struct {
        const char* name;
        // nullopt leaves tbl unbounded, so the index is searched by app_id alone.
        std::optional<QString> table;
        RowFilter filter;
        qint64 count;
        const char* index;
        const char* search;
    } cases[] = {
        {"every record", orders, RowFilter{}, 20, "app_rows_tbl", "(app_id=? AND tbl=?)"},
        {"a field's value", orders, isNew, 10, "app_rows_tbl", "(app_id=? AND tbl=?)"},
        {"live records with a value", orders, notDeleted(isNew), 10, "app_rows_tbl", "(app_id=? AND tbl=?)"},
        {"either of two values", orders,
         RowMatch{.value = RowValue{.key = QStringLiteral("status")},
                  .comparison = RowComparison::oneOf,
                  .operand = QStringList{QStringLiteral("new"), QStringLiteral("done")}},
         20, "app_rows_tbl", "(app_id=? AND tbl=?)"},
        {"every table of the app", std::nullopt, notDeleted(isNew), 15, "app_rows_tbl", "(app_id=?)"},
        {"live records since a time", orders,
         notDeleted(RowMatch{.value = RowValue{.column = RowColumn::createdAt},
                             .comparison = RowComparison::atLeast,
                             .operand = 1'030}),
         10, "app_rows_created", "(app_id=? AND tbl=? AND created_at>?)"},
    };
    // Group 2 is the index name and group 3 the columns the search bounds. COVERING may or may not
    // stand before INDEX and makes no difference here.
    static const QRegularExpression indexed(
        QStringLiteral(R"(^SEARCH app_rows USING (COVERING )?INDEX (\w+) (.*)  <-  )"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StatementLog log(db->handle());
        EXPECT_EQ(run(store().count(1, c.table, c.filter)), c.count);
        const QStringList plans = queryPlans(*db, log, QStringLiteral("COUNT(*)"));
        // Asserted rather than expected, since first() below needs an element.
        ASSERT_EQ(plans.size(), 1);
        const QRegularExpressionMatch match = indexed.match(plans.first());
        ASSERT_TRUE(match.hasMatch()) << plans.first().toStdString();
        EXPECT_EQ(match.captured(2), QString::fromLatin1(c.index)) << plans.first().toStdString();
        EXPECT_EQ(match.captured(3), QString::fromLatin1(c.search)) << plans.first().toStdString();
        EXPECT_FALSE(plans.first().contains("SCAN")) << plans.first().toStdString();
    }
}
