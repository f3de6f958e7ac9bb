/*
 * Checks the steps a ScenarioRunner takes through a test business's website: listing records,
 * posting as a visitor, and clearing test bookings that would block a new one. business() makes
 * the app and registers it with the runner under `key`, which the other helpers then use. Records
 * are added through the app's data and read back through websiteGet, so most checks pass through
 * the website itself. For answers a real website would not give, the app's stored port is pointed
 * at a scripted peer and put back afterwards.
 */
#include "harlune_apps/scenarios/scenario_runner.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/testing/bench_fixture.h"
#include "harlune_core/data/db.h"
#include "platform/core/user_error.h"
#include "platform/http/client_error.h"
#include "platform/json/json.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace harlune {
namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;

// The text must be valid JSON, since the result is taken without a check. It is meant for literals
// in the tests.
Json webJson(const char* text) {
    return *platform::parseJson(QByteArray(text));
}

// A lane with one test business made from a template, as a case runs it.
class WebsiteStepsTest : public testing::BenchTest {
protected:
    // The runner goes first, while the apps and the database it works on still exist in the base
    // fixture.
    void TearDown() override {
        lane.reset();
        testing::BenchTest::TearDown();
    }

    // Must run before the other helpers, which rely on `lane` and `key`. The template id serves as
    // the key, and the runner needs both the app id and the spec under it. A second call would
    // replace the runner, so a test has one business at a time.
    qint64 business(const std::string& templateId, const char* name) {
        const qint64 id = makeApp(templateId, name);
        lane = makeRunner();
        key = QString::fromStdString(templateId);
        lane->appIds.insert(key, id);
        lane->appSpecs.insert(key, apps().app(id)->spec());
        return id;
    }

    // Adds with the manager's rights and returns the new record's id. Links are given as record
    // ids, as the bookings below do with their table or room. `via` names the channel a record
    // came through, such as "phone" or "seed".
    qint64 add(const char* table, Json values, std::optional<QString> via = std::nullopt) {
        AppData data = lane->appData(key);
        AddOptions options;
        options.manager = true;
        options.ids = true;
        options.dedupe = false;
        options.via = std::move(via);
        return runTask(data.add(QString::fromLatin1(table), std::move(values), options));
    }

    // Record id to its status as the website lists it.
    std::map<qint64, std::string> statuses(const char* table) {
        // Keyed by id, so two snapshots can be compared whole, whatever order the records come in.
        // A record with no status shows as "(none)" instead of raising.
        std::map<qint64, std::string> found;
        const Json rows = runTask(lane->websiteGet(key, QString::fromLatin1(table)));
        for (const Json& row : rows)
            found[row.at("id").get<qint64>()] = row.value("status", std::string("(none)"));
        return found;
    }

    // Stored as they are, with no check: the many earlier records of a long-used table.
    void storeEarlier(const char* table, int count, const Json& values) {
        // Goes straight to the row store, below the checks that add() passes through. That lets a
        // test store hundreds of records which lack fields the table might ask for, such as a stay
        // without a room.
        AppData data = lane->appData(key);
        for (int i = 1; i <= count; ++i) {
            Json record = values;
            record["name"] = "Earlier " + std::to_string(i);
            runTask(data.rowStore().add(data.appId(), QString::fromLatin1(table),
                                        QString::fromStdString(record.dump()), 0, 0));
        }
    }

    // Points the app's row at another server, as a broken or foreign website would answer.
    void answerFrom(qint64 appId, quint16 port) {
        // Changes only the stored port; the app's real website keeps running on its old one. Tests
        // hold a copy of the app from before the change and use its port to put the row back.
        db().update(QStringLiteral("apps"), appId, DbRow{{QStringLiteral("port"), int(port)}});
    }

    std::unique_ptr<ScenarioRunner> lane;
    QString key;
};

TEST_F(WebsiteStepsTest, WebsiteGetListsRecordsAndRaisesForEveryOtherAnswer) {
    const qint64 appId = business("restaurant", "Trattoria Web");
    ASSERT_NE(appId, 0);
    const qint64 window = add("dining_tables", webJson(R"({"number": "Window 4", "seats": 2})"));

    const Json rows = runTask(lane->websiteGet(key, QStringLiteral("dining_tables")));
    ASSERT_TRUE(rows.is_array());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("id"), window);
    EXPECT_EQ(rows[0].at("number"), "Window 4");
    // The manager's view: the channel and the time of making are listed too.
    EXPECT_TRUE(rows[0].contains("created_at"));

    try {
        runTask(lane->websiteGet(key, QStringLiteral("no_such_table")));
        ADD_FAILURE() << "no error";
    } catch (const platform::UserError& error) {
        // The message carries the table, the status code and the body as received, so a failed
        // case shows what the website said.
        EXPECT_EQ(error.message(), R"(website no_such_table: 404 {"error":"No such table."})");
    }
    // A key that was never registered with the runner raises as well.
    EXPECT_THROW(runTask(lane->websiteGet(QStringLiteral("nobody"), QStringLiteral("dining_tables"))),
                 platform::UserError);

    HttpPeer peer;
    // Taken before the port is changed, so it still has the real port for the last line of the
    // test.
    const std::optional<BuiltApp> app = apps().app(appId);
    answerFrom(appId, peer.port());
    // The peer gives these answers in the order they are queued, one per request, so the calls
    // below must keep the same order. The last, an empty list, is the only one that counts as a
    // good answer.
    peer.then(HttpPeer::raw("busy", 503));
    peer.then(HttpPeer::raw("<html>Welcome</html>", 200, "text/html"));
    peer.then(HttpPeer::json(webJson(R"({"rows": []})")));
    peer.then(HttpPeer::json(webJson(R"([{"id": 1}, 2])")));
    peer.then(HttpPeer::json(webJson(R"([])")));
    // Turns the outcome into text, so a call that wrongly succeeds fails the comparison with "(no
    // error)". Errors of another type are not caught and fail the test.
    const auto failure = [&](const QString& table) -> QString {
        try {
            runTask(lane->websiteGet(key, table));
        } catch (const platform::UserError& error) {
            return error.message();
        }
        return QStringLiteral("(no error)");
    };
    EXPECT_EQ(failure(QStringLiteral("tables and/or rooms")), "website tables and/or rooms: 503 busy");
    // These three use up the HTML page, the object holding a list, and the list with a bare number
    // in it. A single entry that is not a record spoils the whole answer.
    EXPECT_EQ(failure(QStringLiteral("orders")), "website orders: the answer is not a list of records");
    EXPECT_EQ(failure(QStringLiteral("orders")), "website orders: the answer is not a list of records");
    EXPECT_EQ(failure(QStringLiteral("orders")), "website orders: the answer is not a list of records");
    // An empty table is a normal result, not a failure.
    EXPECT_EQ(runTask(lane->websiteGet(key, QStringLiteral("orders"))), Json::array());
    // Five calls made five requests, so neither a failure nor a short list leads to another one.
    ASSERT_EQ(peer.seen().size(), 5u);
    // The table goes into the path encoded; the manager's PIN goes in "x-key".
    EXPECT_EQ(peer.seen()[0].method, "GET");
    // The slash is encoded too, as %2F, so the table name stays one part of the path. The error
    // message above keeps the name as it was given.
    EXPECT_EQ(peer.seen()[0].target, "/api/t/tables%20and%2For%20rooms");
    EXPECT_EQ(peer.seen()[0].header("x-key").toStdString(), app->pin());
    // Without this, the header check above would also pass if both were empty.
    EXPECT_FALSE(app->pin().empty());

    // A website that is not there at all.
    answerFrom(appId, platform::testing::freePort());
    // Nothing listens on the free port, so the connection itself fails; the type of the error is
    // left open.
    EXPECT_ANY_THROW(runTask(lane->websiteGet(key, QStringLiteral("orders"))));
    answerFrom(appId, quint16(app->port()));
}

// The website lists a table's first 500 records; a case is graded on every record, the newest too.
TEST_F(WebsiteStepsTest, ALongTableIsReadToItsEnd) {
    ASSERT_NE(business("restaurant", "Trattoria Long"), 0);
    // With the record added next there are 521, so the newest lies beyond the first 500.
    storeEarlier("dining_tables", 520, webJson(R"({"seats": 2})"));
    const qint64 newest = add("dining_tables", webJson(R"({"number": "Terrace 9", "seats": 6})"));

    const Json rows = runTask(lane->websiteGet(key, QStringLiteral("dining_tables")));
    ASSERT_EQ(rows.size(), 521u);
    // Strictly rising ids rule out a record read twice where one batch ends and the next begins.
    // Together with the count of 521, they show that each record came exactly once.
    for (std::size_t i = 1; i < rows.size(); ++i)
        ASSERT_LT(rows[i - 1].at("id"), rows[i].at("id")) << i;
    EXPECT_EQ(rows.back().at("id"), newest);
    EXPECT_EQ(rows.back().at("number"), "Terrace 9");
    EXPECT_TRUE(rows.back().contains("created_at")); // the manager's view past the first 500 too

    // Has to reach past the first 500 as well. A table's name here is its "number" field, even for
    // a record without a "name".
    const QMap<qint64, QString> names = runTask(lane->linkNames(key, QStringLiteral("dining_tables")));
    EXPECT_EQ(names.size(), 521);
    EXPECT_EQ(names.value(newest), "Terrace 9");
}

TEST_F(WebsiteStepsTest, WebsiteStepPostsAsAVisitorAndReturnsEveryStatus) {
    const qint64 appId = business("restaurant", "Trattoria Visitors");
    ASSERT_NE(appId, 0);
    add("dining_tables", webJson(R"({"number": "Window 4", "seats": 4})"));
    const Json booking = webJson(
        R"({"name": "Olive Visitor", "phone": "+447700900123", "date": "2026-12-10", "time": "19:00", "guests": 2})");

    // This part runs against the app's real website, so the booking is really stored and can be
    // listed afterwards.
    const WebAnswer saved = runTask(lane->websiteStep(key, QStringLiteral("reservations"), booking));
    EXPECT_EQ(saved.code, 200) << saved.body.toStdString();
    EXPECT_TRUE(saved.body.contains("\"id\":")) << saved.body.toStdString();
    const Json listed = runTask(lane->websiteGet(key, QStringLiteral("reservations")));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].at("name"), "Olive Visitor");

    // A refusal comes back as it is, not as an error.
    const WebAnswer refused =
        runTask(lane->websiteStep(key, QStringLiteral("reservations"), webJson(R"({"name": "No Phone"})")));
    // The exact code is left to the website; what matters is that a refusal arrives as an answer
    // with its text.
    EXPECT_GE(refused.code, 400);
    EXPECT_FALSE(refused.body.isEmpty());

    const std::optional<BuiltApp> app = apps().app(appId);
    HttpPeer peer;
    answerFrom(appId, peer.port());
    peer.then(HttpPeer::raw(R"({"error": "Sorry, that time is taken."})", 422, "application/json"));
    const WebAnswer answer = runTask(lane->websiteStep(key, QStringLiteral("reservations"), booking));
    EXPECT_EQ(answer.code, 422);
    // Compared as raw text, spacing included: the body is handed on as it came, not parsed and
    // written again.
    EXPECT_EQ(answer.body, R"({"error": "Sorry, that time is taken."})");
    ASSERT_EQ(peer.seen().size(), 1u);
    const HttpPeer::Seen& seen = peer.seen()[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/api/t/reservations");
    // A visitor: the key is there and empty, never the manager's PIN.
    EXPECT_TRUE(seen.hasHeader("x-key"));
    EXPECT_EQ(seen.header("x-key"), "");
    EXPECT_TRUE(seen.header("content-type").startsWith("application/json"));
    EXPECT_EQ(seen.json(), booking);
    // Only no answer at all raises.
    answerFrom(appId, platform::testing::freePort());
    EXPECT_ANY_THROW(runTask(lane->websiteStep(key, QStringLiteral("reservations"), booking)));
    answerFrom(appId, quint16(app->port()));
}

TEST_F(WebsiteStepsTest, FreeSlotCancelsOverlappingTestBookingsOnly) {
    ASSERT_NE(business("restaurant", "Trattoria Slots"), 0);
    // Today is Tuesday 1 December 2026; Thursday is the 3rd and, a week on, the 10th.
    const auto booking = [&](const char* phone, const char* name, const char* day, const char* time,
                             std::optional<QString> via = QStringLiteral("phone")) {
        // Each booking gets a table of its own, so several can be stored for the same evening
        // without competing for one.
        const qint64 table = add("dining_tables", Json{{"number", std::string("T ") + name}, {"seats", 4}});
        return add("reservations",
                   Json{{"name", name},
                        {"phone", phone},
                        {"date", day},
                        {"time", time},
                        {"guests", 2},
                        {"table", table},
                        {"status", "Confirmed"}},
                   std::move(via));
    };
    // These twelve bookings differ in caller, channel, day or time, so each tests one reason to
    // cancel or to keep. The table of expected results further down gives the reason for each.
    const qint64 earlier = booking("+447700900311", "Drama Caller", "2026-12-10", "19:00");
    const qint64 sameDay = booking("+442079460333", "London Drama", "2026-12-10", "20:00");
    const qint64 thisWeek = booking("+447700900344", "Early Drama", "2026-12-03", "21:15");
    const qint64 ownPerson = booking("+447700900101", "Person A", "2026-12-10", "20:00");
    const qint64 ownPersonWritten = booking("07700 900101", "Person A Again", "2026-12-10", "20:15");
    const qint64 seededHere =
        booking("+15550100201", "Seeded Here", "2026-12-10", "20:00", QStringLiteral("seed"));
    const qint64 seededBefore =
        booking("+15550100202", "Seeded Before", "2026-12-10", "20:00", QStringLiteral("seed"));
    const qint64 namedCaller = booking("+15550100203", "Olive Tester", "2026-12-10", "20:30");
    const qint64 caseNumber = booking("+15550100777", "Case Number", "2026-12-10", "20:45");
    const qint64 customer = booking("+15550100999", "Real Customer", "2026-12-10", "20:30");
    const qint64 otherDay = booking("+447700900355", "Other Day", "2026-12-11", "20:30");
    const qint64 laterStill = booking("+447700900366", "Late Drama", "2026-12-10", "23:00");
    // Three facts the runner goes by. Ids in madeIds belong to this case and are kept. callerNames
    // holds lower-case names, so "Olive Tester" matches whatever its capitals. caseNumbers holds
    // the last nine digits: +15550100777 gives 550100777.
    lane->madeIds.insert(seededHere);
    lane->callerNames.insert(QStringLiteral("olive tester"));
    lane->caseNumbers.insert(QStringLiteral("550100777"));
    // The caller is person A, so bookings under that number belong to the case and must survive,
    // even when the number is written as 07700 900101.
    const People people{{"A", "+447700900101"}, {"B", "+447700900102"}, {"CALLER", "+447700900101"}};

    // Taken once before the loop: each of the five requests must leave all twelve bookings exactly
    // as they were.
    const auto before = statuses("reservations");
    // Nothing is cleared unless the call is meant to make one new record with a readable time.
    for (const char* expect : {
             R"({"table": "reservations", "new": 0, "fields": {"date": "2026-12-10", "time": "20:30"}})",
             R"({"table": "reservations", "fields": {"date": "2026-12-10", "time": "20:30"}})",
             R"({"table": "reservations", "new": 1})",
             R"({"table": "no_such_table", "new": 1, "fields": {"date": "2026-12-10", "time": "20:30"}})",
             R"({"table": "reservations", "new": 1, "fields": {"date": "2026-12-10", "time": "whenever"}})",
         }) {
        SCOPED_TRACE(expect);
        // The request for an unknown table has to pass without raising too, since an error here
        // would end the test.
        runTask(lane->freeSlot(key, webJson(expect), people));
        EXPECT_EQ(statuses("reservations"), before);
    }

    // 19:00 with the default 120 minutes ends at 21:00: a request at 21:00 does not clash with it.
    runTask(lane->freeSlot(
        key,
        webJson(R"({"table": "reservations", "new": 1, "fields": {"date": "2026-12-10", "time": "9pm"}})"),
        people));
    // Only this booking is checked at this point. The same request runs from 21:00 to 23:00 and
    // does clash with others, such as the one from 20:00 to 22:00.
    EXPECT_EQ(statuses("reservations").at(earlier), "Confirmed");

    // The request names a weekday instead of a date and covers 20:30 to 22:30. Both coming
    // Thursdays are cleared, so the booking at 21:15 on the 3rd goes as well as those on the 10th.
    runTask(lane->freeSlot(
        key,
        webJson(
            R"({"table": "reservations", "new": 1, "fields": {"date": {"weekday": 4}, "time": "20:30"}})"),
        people));
    // The result of both requests together. Cancelled bookings keep their record and only change
    // status, so all twelve are still listed.
    const auto after = statuses("reservations");
    const std::map<qint64, std::string> expected{
        {earlier, "Cancelled"},          // 19:00 to 21:00 holds 20:30
        {sameDay, "Cancelled"},          // a London drama number
        {thisWeek, "Cancelled"},         // the other Thursday the weekday stands for
        {ownPerson, "Confirmed"},        // this case's own person
        {ownPersonWritten, "Confirmed"}, // the same person's number written another way
        {seededHere, "Confirmed"},       // seeded in this case
        {seededBefore, "Cancelled"},     // seeded by an earlier case
        {namedCaller, "Cancelled"},      // a caller named in the case files
        {caseNumber, "Cancelled"},       // a number written in the case files
        {customer, "Confirmed"},         // not a test record
        {otherDay, "Confirmed"},         // another day
        {laterStill, "Confirmed"},       // begins as the later request ends
    };
    EXPECT_EQ(after, expected);
}

TEST_F(WebsiteStepsTest, FreeSlotCancelsClashingTestStays) {
    ASSERT_NE(business("hotel", "Seaview Test"), 0);
    const auto stay = [&](const char* phone, const char* name, const char* in, const char* out,
                          const char* status = "Confirmed") {
        // A room for each stay, so that stays over the same nights can be stored side by side.
        const qint64 room = add("rooms", Json{{"name", std::string("Room ") + name}, {"guests", 4}});
        return add("bookings",
                   Json{{"name", name},
                        {"phone", phone},
                        {"room", room},
                        {"check_in", in},
                        {"check_out", out},
                        {"guests", 2},
                        {"status", status}},
                   QStringLiteral("phone"));
    };
    // The request below runs from the 10th to the 12th. The two edges are treated differently: a
    // stay that begins on the 12th is cancelled, while one that ends on the 10th is kept.
    const qint64 fromLastDay = stay("+447700900411", "From The 12th", "2026-12-12", "2026-12-14");
    const qint64 fromNextDay = stay("+447700900412", "From The 13th", "2026-12-13", "2026-12-15");
    const qint64 endsOnFirst = stay("+447700900413", "Ends The 10th", "2026-12-08", "2026-12-10");
    const qint64 inside = stay("+447700900414", "Inside", "2026-12-10", "2026-12-11");
    const qint64 ownPerson = stay("+447700900101", "Person A", "2026-12-10", "2026-12-12");
    const qint64 customer = stay("+15550100999", "Real Guest", "2026-12-11", "2026-12-13");
    // Overlaps the request but is cancelled from the start, and has to stay so.
    const qint64 cancelled = stay("+447700900415", "Gone Already", "2026-12-09", "2026-12-11", "Cancelled");
    const People people{{"A", "+447700900101"}, {"CALLER", "+447700900101"}};

    runTask(lane->freeSlot(
        key,
        webJson(
            R"({"table": "bookings", "new": 1, "fields": {"check_in": "2026-12-10", "check_out": "2026-12-12"}})"),
        people));
    const std::map<qint64, std::string> expected{
        {fromLastDay, "Cancelled"},                             // begins on the last day: counted as a clash
        {fromNextDay, "Confirmed"}, {endsOnFirst, "Confirmed"}, // leaves the day the new stay begins
        {inside, "Cancelled"},      {ownPerson, "Confirmed"},
        {customer, "Confirmed"},    {cancelled, "Cancelled"},
    };
    EXPECT_EQ(statuses("bookings"), expected);
}

TEST_F(WebsiteStepsTest, FreeSlotFindsAClashingStayBehindFiveHundredOthers) {
    ASSERT_NE(business("hotel", "Seaview Long"), 0);
    // These stays fill the first 500 places. They lie in November and carry a number that is not a
    // test number, so none of them should be touched.
    storeEarlier(
        "bookings", 500,
        webJson(
            R"({"phone": "+15550100999", "check_in": "2026-11-01", "check_out": "2026-11-02", "status": "Confirmed"})"));
    const qint64 room = add("rooms", Json{{"name", "Room Late"}, {"guests", 4}});
    // Added last, so it has the highest id and comes after the 500 others. It is a test number and
    // overlaps the request on the night of the 10th, so it is cancelled only if the search reads
    // on.
    const qint64 clash = add("bookings",
                             Json{{"name", "Late Test"},
                                  {"phone", "+447700900416"},
                                  {"room", room},
                                  {"check_in", "2026-12-10"},
                                  {"check_out", "2026-12-11"},
                                  {"guests", 2},
                                  {"status", "Confirmed"}},
                             QStringLiteral("phone"));
    runTask(lane->freeSlot(
        key,
        webJson(
            R"({"table": "bookings", "new": 1, "fields": {"check_in": "2026-12-10", "check_out": "2026-12-12"}})"),
        People{{"CALLER", "+447700900101"}}));
    const std::map<qint64, std::string> after = statuses("bookings");
    // Shows that the listing itself reached the last record, which the lookup below needs: at()
    // raises for an id that is not there.
    ASSERT_EQ(after.size(), 501u);
    EXPECT_EQ(after.at(clash), "Cancelled");
}

} // namespace
} // namespace harlune
