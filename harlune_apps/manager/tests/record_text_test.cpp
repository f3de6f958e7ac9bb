/*
 * Checks the line of text that the manager's recordText gives for one stored record, as a caller
 * would hear it. Each test writes records straight into the row store of a stopped app, then asks
 * for the text by app, table and record id. The layout below sets tables with similar private
 * fields side by side, so that the rule for which of them is heard can be told apart.
 */
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace harlune::testing::record_text_test {
namespace {

using platform::testing::runTask;

// Orders with a private note; visits that book a room with a private state; requests whose private
// state is not a booking's.
const char* const kLayout = R"({"name": "Harbour Inn", "tables": [
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "note", "label": "Kitchen note", "type": "text", "manager_only": true},
     {"id": "status", "label": "Status", "type": "choice", "manager_only": true, "options": ["New", "Done"]}]},
  {"id": "rooms", "title": "Rooms", "fields": [{"id": "name", "label": "Name", "type": "text"}]},
  {"id": "visits", "title": "Visits", "access": "add", "fields": [
     {"id": "guest", "label": "Guest", "type": "text"},
     {"id": "room", "label": "Room", "type": "link", "link": "rooms"},
     {"id": "date", "label": "Date", "type": "date"},
     {"id": "time", "label": "Time", "type": "time"},
     {"id": "state", "label": "State", "type": "choice", "manager_only": true, "options": ["Held", "Confirmed"]},
     {"id": "note", "label": "Note", "type": "text", "manager_only": true}]},
  {"id": "requests", "title": "Requests", "access": "add", "fields": [
     {"id": "topic", "label": "Topic", "type": "text"},
     {"id": "state", "label": "State", "type": "choice", "manager_only": true, "options": ["Open", "Shut"]}]}
]})";

class RecordTextTest : public ManagerFixture {
protected:
    // The base SetUp has to run first, as addApp works on what it prepares. The app is added as
    // stopped, so the texts cannot depend on a running server.
    void SetUp() override {
        ManagerFixture::SetUp();
        app = addApp(QStringLiteral("Harbour Inn"), firstPort, QStringLiteral("stopped"),
                     QString::fromUtf8(kLayout));
    }
    // Goes around AppData and its field rules, so a test can store manager-only values and keys
    // that are no field of the table, such as _pay. Returns the new record's id.
    qint64 store(const char* table, const Json& data) {
        return runTask(SqliteRowStore::of(*db).add(app, QString::fromLatin1(table),
                                                   QString::fromStdString(data.dump()), clock.nowMs(),
                                                   clock.nowMs()));
    }
    std::optional<QString> text(qint64 appId, const char* table, qint64 id) {
        return runTask(manager->recordText(appId, QString::fromLatin1(table), id));
    }
    qint64 app = 0;
};

TEST_F(RecordTextTest, ACallerHearsTheIdThePublicFieldsAndTheStatusOfAStoppedApp) {
    const qint64 room = store("rooms", {{"name", "Sea View"}});
    // The payment entry is not a field of the layout and must not turn up in the text.
    const qint64 order = store(
        "orders",
        {{"name", "Sam Lee"}, {"note", "Ring twice"}, {"status", "New"}, {"_pay", {{"state", "paid"}}}});
    // The room is stored as an id but has to be heard by its name, Sea View.
    const qint64 visit = store("visits", {{"guest", "Ana"},
                                          {"room", room},
                                          {"date", "2026-12-02"},
                                          {"time", "19:00"},
                                          {"state", "Confirmed"},
                                          {"note", "Owes a deposit"}});
    const qint64 request = store("requests", {{"topic", "Parking"}, {"state", "Shut"}});

    struct Case {
        const char* table;
        qint64 id;
        QString expected;
    };
    // Status is heard on orders because of its id. Visits calls the same kind of field state, and
    // it is heard because the table has a date and time to book. Requests has a state too but no
    // booking, so only the topic is left. The date gains its weekday.
    const std::vector<Case> cases{
        // A private note is never heard; the private status is.
        {"orders", order, QStringLiteral("id %1 · Name: Sam Lee · Status: New").arg(order)},
        // A booking's status field is heard whatever its id; its other private fields are not.
        {"visits", visit,
         QStringLiteral("id %1 · Guest: Ana · Room: Sea View · Date: Wednesday 2026-12-02 · Time: 19:00 · "
                        "State: Confirmed")
             .arg(visit)},
        // The same kind of field on a table that takes no bookings stays private.
        {"requests", request, QStringLiteral("id %1 · Topic: Parking").arg(request)},
    };
    for (const Case& c : cases) {
        const std::optional<QString> heard = text(app, c.table, c.id);
        // Stops before the empty optional is dereferenced below.
        ASSERT_TRUE(heard) << c.table;
        EXPECT_EQ(*heard, c.expected) << c.table;
    }
}

TEST_F(RecordTextTest, AnUnknownAppTableOrRecordGivesNone) {
    const qint64 order = store("orders", {{"name", "Sam Lee"}});
    // Has the same layout as the first app, so a lookup that ignored the app id would find the
    // order here.
    const qint64 elsewhere =
        addApp(QStringLiteral("Other"), firstPort + 1, QStringLiteral("stopped"), QString::fromUtf8(kLayout));
    const qint64 unreadable = addApp(QStringLiteral("Broken"), firstPort + 2, QStringLiteral("stopped"),
                                     QStringLiteral("{not json"));
    // Shows that the order can be found at all; without it the refusals below could pass for the
    // wrong reason. Each of the next three changes just one of app, table and record id.
    EXPECT_TRUE(text(app, "orders", order));
    EXPECT_FALSE(text(app + 100, "orders", order));
    EXPECT_FALSE(text(app, "tickets", order));
    EXPECT_FALSE(text(app, "orders", order + 100));
    // The same table of another app does not hold the record, and an app whose layout does not read tells
    // nothing.
    EXPECT_FALSE(text(elsewhere, "orders", order));
    EXPECT_FALSE(text(unreadable, "orders", order));
}

} // namespace
} // namespace harlune::testing::record_text_test
