// The website members of the hosted business and their loyalty points: "business.customers",
// "business.points" and "business.adjustPoints". The engine keeps no members, so they live in the stand-in's
// own SQLite file beside the engine's data, "standin-customers.sqlite":
//     standin_settings(key, value)  "points" "1"/"0" (points on unless "0"), "seeded" once filled
//     standin_members(id, name, email, phone, since, orders, bookings, points, offers)
//     standin_points(id, customer, at, points, kind, note)  the movements, newest the highest id
// A fresh file gets a few members; a test may write its own file first (with "seeded"), for example
// 10,000 members, or an "offers" stored as text, which goes out as text.

#include "tools/standins/cloud/rpc/rpc_methods.h"

#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/json/json.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <QDateTime>
#include <QDir>

#include <cmath>
#include <memory>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace customers_rows {

// The script runs each time the file is opened, so each statement has to tolerate tables that
// exist. In standin_members, points and offers may be null, which is a different state from 0.
// AUTOINCREMENT never hands out an old id again, so ordering movements by id stays ordering by
// insertion.
const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS standin_settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS standin_members(
    id INTEGER PRIMARY KEY, name TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '',
    phone TEXT NOT NULL DEFAULT '', since TEXT NOT NULL DEFAULT '', orders INTEGER NOT NULL DEFAULT 0,
    bookings INTEGER NOT NULL DEFAULT 0, points INTEGER, offers INTEGER);
CREATE TABLE IF NOT EXISTS standin_points(
    id INTEGER PRIMARY KEY AUTOINCREMENT, customer INTEGER NOT NULL, at TEXT NOT NULL,
    points INTEGER NOT NULL, kind TEXT NOT NULL, note TEXT NOT NULL DEFAULT '');
)";

const QString kUnknownCustomer = QStringLiteral("That customer isn’t a member of this business.");
const QString kPointsNotWhole = QStringLiteral("Points must be a whole number other than 0.");
const QString kPointsOff = QStringLiteral("This business doesn’t run loyalty points.");
const QString kBelowZero = QStringLiteral("That would take the member’s points below 0.");

// Qt writes a UTC time in this format to the second with a closing Z, as in 2024-05-01T12:00:00Z.
QString utcIso(const QDateTime& when) {
    return when.toUTC().toString(Qt::ISODate);
}

// The balances and the movements are written separately and have to agree by hand: member 1 has
// 120 - 40 + 60 + 10 - 10 = 140, and member 2 has 20. open runs this inside its transaction.
void seed(SqliteFile& db) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Seed {
        qint64 id;
        const char16_t* name;
        const char* email;
        const char* phone;
        int daysAgo;
        qint64 orders;
        qint64 bookings;
        QVariant points;
        QVariant offers;
    };
    // The four rows cover the gaps a client has to cope with: no name, no email, no phone, a
    // balance of 0, no balance at all and no answer about offers. An empty QVariant is stored as
    // null.
    const Seed members[] = {
        {1, u"Anna Fischer", "anna.fischer@example.test", "+44 7700 900101", 420, 12, 2, 140, true},
        {2, u"", "ann.lee@example.test", "", 90, 1, 0, 20, false},
        {3, u"Omid Rahimi", "", "+44 7700 900303", 30, 3, 1, 0, QVariant()},
        {4, u"", "", "+44 7700 900404", 5, 0, 0, QVariant(), QVariant()},
    };
    for (const Seed& member : members) {
        db.run("INSERT INTO standin_members(id, name, email, phone, since, orders, bookings, points, offers) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {member.id, QString::fromUtf16(member.name), QString::fromLatin1(member.email),
                QString::fromLatin1(member.phone), utcIso(now.addDays(-member.daysAgo)), member.orders,
                member.bookings, member.points, member.offers});
    }
    // Each member's movements are listed from oldest to newest, because the history is read back
    // by falling id.
    const struct {
        qint64 customer;
        int daysAgo;
        qint64 points;
        const char* kind;
        const char* note;
    } movements[] = {
        {1, 200, 120, "earn", ""},
        {1, 150, -40, "redeem", ""},
        {1, 100, 60, "earn", ""},
        {1, 60, 10, "adjust", "Birthday treat"},
        {1, 20, -10, "expire", "No orders for 6 months"},
        {2, 80, 20, "earn", ""},
    };
    for (const auto& movement : movements) {
        db.run("INSERT INTO standin_points(customer, at, points, kind, note) VALUES (?, ?, ?, ?, ?)",
               {movement.customer, utcIso(now.addDays(-movement.daysAgo)), movement.points,
                QString::fromLatin1(movement.kind), QString::fromLatin1(movement.note)});
    }
    // Replacing lets the seeding go through when the file already holds a "points" setting but no
    // "seeded" one; the setting then becomes "1".
    db.run("INSERT OR REPLACE INTO standin_settings(key, value) VALUES ('points', '1')");
}

// The stand-in's file of the hosted engine, with its tables, filled on first use.
std::unique_ptr<SqliteFile> open(RpcCall& call) {
    // The data folder is known through EngineTestModel alone, so a call on another kind of model
    // is refused.
    auto* engine = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (!engine)
        throw platform::UserError(QStringLiteral("The business’s members aren’t available."));
    auto db = std::make_unique<SqliteFile>(
        QDir(engine->dataDir()).filePath(QStringLiteral("standin-customers.sqlite")));
    db->script(kSchema);
    // Looking for the mark, filling the tables and setting the mark belong to one transaction. The
    // mark is written last, so a seeding that throws never reaches it. A file that brings its own
    // "seeded" row, whatever its value, is left as it is.
    db->transaction([&] {
        if (db->row("SELECT 1 FROM standin_settings WHERE key = 'seeded'"))
            return;
        seed(*db);
        db->run("INSERT INTO standin_settings(key, value) VALUES ('seeded', '1')");
    });
    return db;
}

// A missing setting counts as on, and so does any value other than exactly "0".
bool pointsOn(SqliteFile& db) {
    const std::optional<QVariantList> row = db.row("SELECT value FROM standin_settings WHERE key = 'points'");
    return !row || row->value(0).toString() != u"0";
}

Json textJson(const QVariant& value) {
    return Json(platform::toStdString(value.toString()));
}

// The columns are read by position, so this order and the SELECT in customers have to change
// together. A null balance leaves "points" out, while a balance of 0 is sent as 0.
Json memberJson(const QVariantList& row) {
    Json member{{"id", row.value(0).toLongLong()},      {"name", textJson(row.value(1))},
                {"email", textJson(row.value(2))},      {"phone", textJson(row.value(3))},
                {"since", textJson(row.value(4))},      {"orders", row.value(5).toLongLong()},
                {"bookings", row.value(6).toLongLong()}};
    if (!row.value(7).isNull())
        member["points"] = row.value(7).toLongLong();
    // A stored text goes out as it is, so a test can hand the client a consent of the wrong type.
    const QVariant offers = row.value(8);
    // The type is looked at first: an offers value stored as "yes" goes out as the text "yes", and
    // a stored 1 goes out as true.
    if (offers.typeId() == QMetaType::QString)
        member["offers"] = textJson(offers);
    else if (!offers.isNull())
        member["offers"] = offers.toLongLong() != 0;
    return member;
}

// The member's balance; a refusal for one who is not a member.
qint64 requireBalance(SqliteFile& db, qint64 customer) {
    // COALESCE turns a null balance into 0, so a member without points is still found, and no row
    // at all can only mean an unknown id.
    const std::optional<QVariantList> row =
        db.row("SELECT COALESCE(points, 0) FROM standin_members WHERE id = ?", {customer});
    if (!row)
        throw platform::UserError(kUnknownCustomer);
    return row->value(0).toLongLong();
}

// Reading the balance first refuses an unknown member, who would otherwise get an empty history.
// The balance comes from the member's row and isn't added up from the movements.
Json pointsInfo(SqliteFile& db, qint64 customer) {
    const qint64 balance = requireBalance(db, customer);
    Json history = Json::array();
    for (const QVariantList& row :
         db.rows("SELECT at, points, kind, note FROM standin_points WHERE customer = ? ORDER BY id DESC",
                 {customer})) {
        history.push_back(Json{{"at", textJson(row.value(0))},
                               {"points", row.value(1).toLongLong()},
                               {"kind", textJson(row.value(2))},
                               {"note", textJson(row.value(3))}});
    }
    return Json{{"balance", balance}, {"history", std::move(history)}};
}

// Both 1 and 1.0 name customer 1. The bound of 9e15 lies below 2^53, where a double still holds
// each whole number exactly, and it keeps the cast within qint64. NaN fails the trunc comparison
// and infinity fails the bound. Whatever doesn't qualify gets the same refusal as an id nobody
// has.
qint64 customerOf(const RpcCall& call) {
    const Json& value = named(call, "customer");
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float() && std::trunc(value.get<double>()) == value.get<double>() &&
        std::abs(value.get<double>()) < 9e15)
        return static_cast<qint64>(value.get<double>());
    throw platform::UserError(kUnknownCustomer);
}

// A whole number of points other than 0 (an integral double as JavaScript clients send it).
qint64 changeOf(const RpcCall& call) {
    const Json& value = named(call, "points");
    // Zero doubles as the mark for "not usable": "5" as text, 2.5 and a missing value all leave it
    // at 0 and meet the same refusal as a real 0.
    qint64 points = 0;
    if (value.is_number_integer())
        points = value.get<qint64>();
    else if (value.is_number_float() && std::trunc(value.get<double>()) == value.get<double>() &&
             std::abs(value.get<double>()) < 9e15)
        points = static_cast<qint64>(value.get<double>());
    if (points == 0)
        throw platform::UserError(kPointsNotWhole);
    return points;
}

// Members are listed even when points are off; the "points" flag in the answer tells the client
// which case it has.
QCoro::Task<Json> customers(RpcCall& call) {
    std::unique_ptr<SqliteFile> db = open(call);
    Json members = Json::array();
    for (const QVariantList& row : db->rows("SELECT id, name, email, phone, since, orders, bookings, points, "
                                            "offers FROM standin_members ORDER BY id"))
        members.push_back(memberJson(row));
    co_return Json{{"members", std::move(members)}, {"points", pointsOn(*db)}};
}

// The setting is tested before the member is looked up, so with points off an unknown id is told
// about the points, not about the member.
QCoro::Task<Json> points(RpcCall& call) {
    std::unique_ptr<SqliteFile> db = open(call);
    const qint64 customer = customerOf(call);
    if (!pointsOn(*db))
        throw platform::UserError(kPointsOff);
    co_return pointsInfo(*db, customer);
}

// The parameters are read and refused before the transaction starts, so a malformed request writes
// no change.
QCoro::Task<Json> adjustPoints(RpcCall& call) {
    std::unique_ptr<SqliteFile> db = open(call);
    const qint64 customer = customerOf(call);
    const qint64 change = changeOf(call);
    const QString note = optNamedString(call, "note").value_or(QString());
    if (!pointsOn(*db))
        throw platform::UserError(kPointsOff);
    // The balance is read in the same transaction that writes it, and both refusals come before
    // the first write. Taking 21 from a balance of 20 gives -1 and is refused; taking 20 gives 0
    // and passes.
    db->transaction([&] {
        const qint64 balance = requireBalance(*db, customer);
        if (balance + change < 0)
            throw platform::UserError(kBelowZero);
        // The new balance and its movement have to be written together, or the history would stop
        // explaining the balance. A member whose points were null has a number from here on.
        db->run("UPDATE standin_members SET points = ? WHERE id = ?", {balance + change, customer});
        db->run("INSERT INTO standin_points(customer, at, points, kind, note) VALUES (?, ?, ?, 'adjust', ?)",
                {customer, utcIso(QDateTime::currentDateTimeUtc()), change, note});
    });
    // The answer is read back after the transaction, so the new movement is the first entry of its
    // history.
    co_return pointsInfo(*db, customer);
}

} // namespace customers_rows

void addCustomersMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.customers")] = customers_rows::customers;
    methods[QStringLiteral("business.points")] = customers_rows::points;
    methods[QStringLiteral("business.adjustPoints")] = customers_rows::adjustPoints;
}

} // namespace cloud_standin
