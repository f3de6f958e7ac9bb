/*
 * Prepares SQLite data and a hosted engine, then shows the customers screen against them in a
 * small QML host. A test that wants its own members calls `writeMembersFile` with `dataDir()`
 * first, then `startEngine`, which hands the same folder to the engine and waits until the model
 * on its link is ready. `showScreen` comes after that, because it passes the raw model pointer
 * into the QML context. The view therefore borrows the model and the model depends on the engine,
 * and teardown undoes them in that order.
 */
#pragma once

// The customers screen and the member sheet over a real engine: the cloud stand-in hosts a fresh engine
// behind its remote link, with its members file written by the test before the engine starts when a test
// wants members of its own.

#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace brenvik::customers_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;

// One row of the stand-in's members table; an empty `offers` or `points` is stored as null, a text
// offers as text.
struct StoredMember {
    // Bound as the primary key, so two members with the same id make the second insert fail.
    qint64 id = 0;
    QString name{};
    QString email{};
    QString phone{};
    QString since{};
    qint64 orders = 0;
    qint64 bookings = 0;
    // A default QVariant is invalid and becomes null, which differs from a stored 0: null means
    // the member has no points value at all.
    QVariant points{};
    QVariant offers{};
};

// A row of the points table. Its own id is left to the database, and `customer` is not a foreign
// key, so a movement may name a member that isn't in the list.
struct StoredMovement {
    qint64 customer = 0;
    QString at{};
    qint64 points = 0;
    QString kind{};
    QString note{};
};

// Writes "standin-customers.sqlite" into the engine's data folder, as the stand-in reads it.
inline void writeMembersFile(const QString& dataDir, const std::vector<StoredMember>& members,
                             const std::vector<StoredMovement>& movements = {}, bool pointsOn = true) {
    // SQLite creates a missing file but not a missing folder, and the engine hasn't run yet to
    // make one.
    QDir().mkpath(dataDir);
    sqlite3* db = nullptr;
    const QByteArray path = QDir(dataDir).filePath(QStringLiteral("standin-customers.sqlite")).toUtf8();
    // The ASSERTs in this function return from it alone; the calling test goes on unless it checks
    // for a fatal failure.
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    // The tables are created without IF NOT EXISTS, so a second call on the same folder fails. The
    // closing BEGIN leaves a transaction open over all the inserts until the settings are written.
    // `offers` is an INTEGER column, yet SQLite keeps a text that isn't a number as text: "yes"
    // stays "yes", whereas "1" would be stored as the integer 1.
    const char* schema = R"(
        CREATE TABLE standin_settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);
        CREATE TABLE standin_members(
            id INTEGER PRIMARY KEY, name TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '',
            phone TEXT NOT NULL DEFAULT '', since TEXT NOT NULL DEFAULT '', orders INTEGER NOT NULL DEFAULT 0,
            bookings INTEGER NOT NULL DEFAULT 0, points INTEGER, offers INTEGER);
        CREATE TABLE standin_points(
            id INTEGER PRIMARY KEY AUTOINCREMENT, customer INTEGER NOT NULL, at TEXT NOT NULL,
            points INTEGER NOT NULL, kind TEXT NOT NULL, note TEXT NOT NULL DEFAULT '');
        BEGIN;)";
    ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // `bytes` dies when the lambda returns, so SQLITE_TRANSIENT has SQLite take its own copy. An
    // empty QString still gives a non-null pointer and is bound as '' rather than NULL, which the
    // NOT NULL columns would refuse.
    const auto text = [](sqlite3_stmt* statement, int at, const QString& value) {
        const QByteArray bytes = value.toUtf8();
        sqlite3_bind_text(statement, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    };
    // The text case has to come before the integer one: `toLongLong` would turn "yes" into 0. A
    // bool takes the integer path, so true is stored as 1.
    const auto optional = [&](sqlite3_stmt* statement, int at, const QVariant& value) {
        if (!value.isValid() || value.isNull())
            sqlite3_bind_null(statement, at);
        else if (value.typeId() == QMetaType::QString)
            text(statement, at, value.toString());
        else
            sqlite3_bind_int64(statement, at, value.toLongLong());
    };
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO standin_members(id, name, email, phone, since, orders, bookings, points, "
                       "offers) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    for (const StoredMember& member : members) {
        sqlite3_bind_int64(insert, 1, member.id);
        text(insert, 2, member.name);
        text(insert, 3, member.email);
        text(insert, 4, member.phone);
        text(insert, 5, member.since);
        sqlite3_bind_int64(insert, 6, member.orders);
        sqlite3_bind_int64(insert, 7, member.bookings);
        optional(insert, 8, member.points);
        optional(insert, 9, member.offers);
        // An EXPECT lets the loop go on after a refused row, so the statement is still finalized
        // and the database closed.
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
        // A reset keeps the old bindings. Nothing leaks from one member into the next because all
        // nine parameters are bound again on each pass.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_prepare_v2(db,
                       "INSERT INTO standin_points(customer, at, points, kind, note) VALUES (?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    // Ids are handed out in the order of the vector, so the first movement in a fresh file gets 1.
    for (const StoredMovement& movement : movements) {
        sqlite3_bind_int64(insert, 1, movement.customer);
        text(insert, 2, movement.at);
        sqlite3_bind_int64(insert, 3, movement.points);
        text(insert, 4, movement.kind);
        text(insert, 5, movement.note);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_reset(insert);
    }
    // An unfinalized statement would make `sqlite3_close` answer SQLITE_BUSY and leave the file
    // open.
    sqlite3_finalize(insert);
    // The COMMIT at the end closes the transaction begun with the schema. Without it, closing the
    // database would roll back the members, movements and settings and leave empty tables.
    const std::string settings =
        std::string("INSERT INTO standin_settings(key, value) VALUES ('seeded', '1'), "
                    "('points', '") +
        (pointsOn ? "1" : "0") + "'); COMMIT;";
    EXPECT_EQ(sqlite3_exec(db, settings.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A hosted engine with one model on its link. `startEngine` after writing a members file, or without one
// for the stand-in's own few members.
class CustomersEngineTest : public ::testing::Test {
protected:
    // Users go before what they use: the scene holds a pointer to the model, and the model talks
    // over the engine's link.
    void TearDown() override {
        harness.reset();
        model.reset();
        remote.reset();
    }

    QString dataDir() const { return engineDir.filePath(QStringLiteral("engine")); }

    void startEngine() {
        testing::RemoteEngineOptions options;
        options.engineDataDir = dataDir();
        remote = std::make_unique<testing::RemoteEngine>(options);
        model = remote->makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*model));
    }

    // The customers screen in a host whose page opener shows a sheet over the whole window and records
    // its openings; closing it runs the screen's `closed`.
    QQuickItem* showScreen(const QString& wording = QStringLiteral("en"), Look look = {},
                           QSize size = {760, 900}) {
        // `openSheet` puts `hubSheet` first, so the given properties can override it. `close`
        // clears `pages.closed` before running the callback, so a callback that opens another
        // sheet keeps the new one's handler. The Binding holds the sheet to the body's width, 760
        // - 40 = 720 at the default size. The first `arg` fills `%1` with the height, 900 - 32 =
        // 868, and the second fills `%2` with the wording.
        const QString body = QStringLiteral(R"(Item {
    width: parent.width; height: %1
    QtObject {
        id: pages
        objectName: "pages"
        property var sheet: null
        property var closed: null
        property int opened: 0
        function openSheet(component, properties, closed) {
            opened += 1
            pages.closed = closed
            const given = Object.assign({"hubSheet": pages}, properties)
            pages.sheet = component.createObject(sheetBody, given)
        }
        function openHubPage(title, body, properties, maxWidth, closed) {}
        function close(result) {
            if (pages.sheet)
                pages.sheet.destroy()
            pages.sheet = null
            const done = pages.closed
            pages.closed = null
            if (done)
                done(result)
        }
    }
    CustomersScreen { objectName: "view"; anchors.fill: parent; pages: pages; model: engineModel; wording: "%2" }
    Rectangle {
        objectName: "sheet-frame"
        anchors.fill: parent
        visible: pages.sheet !== null
        color: Theme.colors.surface
        Item { id: sheetBody; x: 20; y: 20; width: parent.width - 40; height: parent.height - 20
            Binding { target: pages.sheet; property: "width"; value: sheetBody.width; when: pages.sheet !== null }
        }
    }
})")
                                 .arg(size.height() - 32)
                                 .arg(wording);
        // The context holds a bare pointer, so the model must outlive the loaded scene.
        QVariantMap context{{QStringLiteral("engineModel"), QVariant::fromValue<QObject*>(model.get())}};
        QQuickItem* root = harness->load(body, size, look, context);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return root ? harness->find(QStringLiteral("view")) : nullptr;
    }

    QQuickItem* item(const QString& name) { return harness->find(name); }
    QQuickItem* shown(const QString& name) {
        return harlune::ui::testing::findShownItem(harness->window()->contentItem(), name);
    }
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    // Declared first and so destroyed last: the folder is removed after the engine that works in
    // it has gone.
    QTemporaryDir engineDir;
    std::unique_ptr<testing::RemoteEngine> remote;
    std::unique_ptr<RemoteModel> model;
    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Hub")});
};

} // namespace brenvik::customers_testing
