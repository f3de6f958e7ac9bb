/*
 * Checks when a takeaway accepts an order and what a customer is told when it does not.
 * Table-driven cases store opening hours and closures in a test database, set a clock to an
 * instant, and ask closedFor for a reason; no reason means the order is taken. The cases within a
 * test share that database and clock, so both are reset before each case is judged. Instants are
 * written in UTC, while hours, closures and wanted times count on the UK clock. The remaining
 * tests call the static closures and refusal functions directly, passing today's date as text
 * instead of using a clock.
 */
#include "harlune_apps/order_apps/ordering_hours.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"

#include <gtest/gtest.h>

using platform::testing::runTask;

namespace harlune::testing::ordering_hours_test {
namespace {

// A takeaway with opening hours, closures and orders with a wanted time (after a manager-only time that
// must not count as one).
constexpr char kLayout[] = R"({"name": "Mario's", "tables": [
  {"id": "opening_hours", "title": "Opening hours", "fields": [
     {"id": "day", "label": "Day", "type": "choice",
      "options": ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday", "Every day"]},
     {"id": "opens", "label": "Opens", "type": "time"},
     {"id": "closes", "label": "Closes", "type": "time"}]},
  {"id": "closures", "title": "Closures", "purpose": "Days we are closed", "fields": [
     {"id": "from_date", "label": "From", "type": "date"},
     {"id": "to_date", "label": "Until", "type": "date"},
     {"id": "reason", "label": "Reason", "type": "text"}]},
  {"id": "orders", "title": "Orders", "access": ["add"], "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "kitchen_slot", "label": "Kitchen slot", "type": "time", "manager_only": true},
     {"id": "ready_at", "label": "Ready at", "type": "time"}]}
]})";

// Gives an array holding one row, the shape that Case::hours expects. The values stay free text,
// so a case can pass any spelling of a time.
Json everyDay(const char* opens, const char* closes) {
    return Json::array({{{"day", "Every day"}, {"opens", opens}, {"closes", closes}}});
}

// The parameters are Json rather than strings so that a row can also hold null, an empty text or a
// number, as stored rows may.
Json closure(Json from, Json until, Json reason) {
    return {{"from_date", from}, {"to_date", std::move(until)}, {"reason", std::move(reason)}};
}

// An instant given as UTC "yyyy-MM-dd HH:mm", in ms.
qint64 utcMs(const char* text) {
    QDateTime time = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    // fromString gives the digits in the process's local zone. setTimeZone keeps the digits and
    // changes the zone they belong to, whereas a conversion such as toUTC would shift them by the
    // local offset.
    time.setTimeZone(QTimeZone::utc());
    EXPECT_TRUE(time.isValid()) << text;
    return time.toMSecsSinceEpoch();
}

// One judgement: what is stored, when the order arrives, what it contains and the expected answer.
// The case lists fill it by position, so a new or moved field must be matched in every list.
struct Case {
    const char* name;
    Json hours;      // rows of the hours table
    Json closures;   // rows of the closures table
    const char* now; // UTC; in winter the UK clock shows the same, in summer an hour more
    // Values keyed by the field ids of the orders table. An empty object means no wanted time, so
    // the order is judged at now.
    Json order;
    // No value means the order is taken; otherwise the exact text expected from closedFor.
    std::optional<QString> reason;
};

// Turns a Case into stored rows, a clock setting and a call of closedFor, using the database and
// clock inherited from AppDataTest.
class OrderingHoursTest : public AppDataTest {
protected:
    std::optional<QString> reasonFor(const Case& c) {
        // Without this, rows left by the previous case would add their hours or closures to this
        // one, and the result would depend on the order of the list.
        db->execute(QStringLiteral("DELETE FROM app_rows"));
        for (const Json& row : c.hours)
            store(QStringLiteral("opening_hours"), row);
        for (const Json& row : c.closures)
            store(QStringLiteral("closures"), row);
        // The instant is set before anything is judged, because an order without a usable wanted
        // time is measured against it.
        clock.setNowMs(utcMs(c.now));
        AppData data = dataOf(kLayout);
        OrderingHours hours(data);
        TableSpec orders = data.tableOf(QStringLiteral("orders"));
        // The result is fetched through runTask before returning, while data and hours, which the
        // call depends on, are still alive as locals.
        return runTask(hours.closedFor(std::move(orders), c.order));
    }
    void expectAll(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // All cases fail on the same EXPECT_EQ line, so the case name in the trace is what
            // tells them apart. The expectation does not stop the loop, and one run reports every
            // failing case.
            SCOPED_TRACE(c.name);
            EXPECT_EQ(reasonFor(c), c.reason);
        }
    }
};

const Json kNoRows = Json::array();
const Json kNoOrder = Json::object();
// The name for "no reason" in the case lists: the order goes through.
const std::optional<QString> kOpen = std::nullopt;
const QString kClosedNow = QStringLiteral("closed now");

// 2025-06-13 is a Friday in summer time (UK = UTC + 1); December is on UTC.
std::vector<Case> judgedCases() {
    // Closing before opening means the row runs past midnight. Saturday 00:30 UTC in June is 01:30
    // in the UK and still belongs to Friday's row, while the same time on Sunday would need a
    // Saturday row.
    const Json fridayNight = Json::array({{{"day", "Friday"}, {"opens", "18:00"}, {"closes", "02:00"}}});
    // Both end dates are closed days: the cases expect a refusal on the 26th, even at 03:00, and
    // an open shop on the 27th.
    const Json christmas = Json::array({closure("2025-12-24", "2025-12-26", "Christmas")});
    // The opening minute counts as open and the closing minute as closed: 21:00 UTC in June is
    // 22:00 in the UK, so hours until 22:00 refuse it. A readable wanted time later the same day
    // replaces now when the hours are judged: at 15:00 an order for 19:00 passes hours that start
    // at 17:00. A past or unreadable one falls back to now. Closures go by the UK date and win
    // over the hours, so their text is returned even when the hours are closed too. With no
    // readable hours and no closure, orders are taken.
    return {
        {"21:59 taken", everyDay("12:00", "22:00"), kNoRows, "2025-06-10 20:59", kNoOrder, kOpen},
        {"22:00 refused", everyDay("12:00", "22:00"), kNoRows, "2025-06-10 21:00", kNoOrder, kClosedNow},
        {"before opening refused", everyDay("12:00", "22:00"), kNoRows, "2025-12-02 11:59", kNoOrder,
         kClosedNow},
        {"Friday row runs into Saturday 01:30", fridayNight, kNoRows, "2025-06-14 00:30", kNoOrder, kOpen},
        {"Saturday 02:00 refused", fridayNight, kNoRows, "2025-06-14 01:00", kNoOrder, kClosedNow},
        {"Friday 23:00 taken", fridayNight, kNoRows, "2025-06-13 22:00", kNoOrder, kOpen},
        {"Friday 17:59 refused", fridayNight, kNoRows, "2025-06-13 16:59", kNoOrder, kClosedNow},
        {"Sunday 01:30 refused: Saturday has no row", fridayNight, kNoRows, "2025-06-15 00:30", kNoOrder,
         kClosedNow},
        {"opening equal to closing is open all day", everyDay("09:00", "09:00"), kNoRows, "2025-12-02 03:00",
         kNoOrder, kOpen},
        {"unreadable row skipped",
         Json::array({{{"day", "Every day"}, {"opens", "noon"}, {"closes", "22:00"}}}), kNoRows,
         "2025-12-02 13:00", kNoOrder, kOpen},
        {"wanted later today is judged then",
         everyDay("17:00", "23:00"),
         kNoRows,
         "2025-12-02 15:00",
         {{"ready_at", "19:00"}},
         kOpen},
        {"wanted 7pm", everyDay("17:00", "23:00"), kNoRows, "2025-12-02 15:00", {{"ready_at", "7pm"}}, kOpen},
        {"wanted 7:30pm is 19:30",
         everyDay("17:00", "23:00"),
         kNoRows,
         "2025-12-02 15:00",
         {{"ready_at", "7:30pm"}},
         kOpen},
        {"wanted 7:30 is morning, already past: now",
         everyDay("17:00", "23:00"),
         kNoRows,
         "2025-12-02 15:00",
         {{"ready_at", "7:30"}},
         kClosedNow},
        {"wanted earlier today: now",
         everyDay("17:00", "23:00"),
         kNoRows,
         "2025-12-02 15:00",
         {{"ready_at", "11:00"}},
         kClosedNow},
        {"wanted time that does not read: now",
         everyDay("17:00", "23:00"),
         kNoRows,
         "2025-12-02 15:00",
         {{"ready_at", "after work"}},
         kClosedNow},
        {"manager-only time is no wanted time",
         everyDay("17:00", "23:00"),
         kNoRows,
         "2025-12-02 15:00",
         {{"kitchen_slot", "19:00"}},
         kClosedNow},
        {"wanted after closing refused",
         everyDay("17:00", "23:00"),
         kNoRows,
         "2025-12-02 18:00",
         {{"ready_at", "23:15"}},
         kClosedNow},
        {"in summer the wanted time is on the UK clock",
         everyDay("17:00", "22:00"),
         kNoRows,
         "2025-06-10 20:30",
         {{"ready_at", "21:45"}},
         kOpen},
        {"closure with its reason", everyDay("12:00", "22:00"), christmas, "2025-12-25 13:00", kNoOrder,
         QStringLiteral("closed today (Christmas)")},
        {"closure without a reason", everyDay("12:00", "22:00"),
         Json::array({closure("2025-12-24", "2025-12-26", nullptr)}), "2025-12-25 13:00", kNoOrder,
         QStringLiteral("closed today")},
        {"closure over", everyDay("12:00", "22:00"), christmas, "2025-12-27 13:00", kNoOrder, kOpen},
        {"closure also within the hours' closed times", everyDay("12:00", "22:00"), christmas,
         "2025-12-24 08:00", kNoOrder, QStringLiteral("closed today (Christmas)")},
        {"closure on the UK date though the wanted time is later that day",
         everyDay("12:00", "22:00"),
         Json::array({closure("2025-12-25", nullptr, "Christmas")}),
         "2025-12-25 09:00",
         {{"ready_at", "19:00"}},
         QStringLiteral("closed today (Christmas)")},
        {"closure tomorrow does not reach the evening",
         everyDay("12:00", "23:59"),
         Json::array({closure("2025-12-25", nullptr, "Christmas")}),
         "2025-12-24 20:00",
         {{"ready_at", "23:30"}},
         kOpen},
        {"closure on the UK date just after midnight in summer", everyDay("00:00", "23:59"),
         Json::array({closure("2025-06-14", nullptr, "Wedding")}), "2025-06-13 23:30", kNoOrder,
         QStringLiteral("closed today (Wedding)")},
        {"closure ending before it starts is one day", kNoRows,
         Json::array({closure("2025-12-25", "2025-12-20", nullptr)}), "2025-12-25 10:00", kNoOrder,
         QStringLiteral("closed today")},
        {"closures without hours: closure day", kNoRows, christmas, "2025-12-26 03:00", kNoOrder,
         QStringLiteral("closed today (Christmas)")},
        {"closures without hours: other days", kNoRows, christmas, "2025-12-23 03:00", kNoOrder, kOpen},
        {"neither hours nor closures", kNoRows, kNoRows, "2025-12-23 03:00", {{"ready_at", "04:00"}}, kOpen},
    };
}

// Runs in whatever zone the process already has; the next test repeats the same list in chosen
// zones.
TEST_F(OrderingHoursTest, JudgesTheHoursClosuresAndWantedTimeOfAnOrder) {
    expectAll(judgedCases());
}

// The UK clock decides, whatever the computer's zone: every case again on two far-off zones.
TEST_F(OrderingHoursTest, TheProcessZoneChangesNothing) {
    // The zones lie on either side of the UK, so each exposes a different slip. 20:59 UTC on 10
    // June is 00:29 the next day in Tehran, which would wrongly refuse an order. 21:00 UTC is
    // 17:00 in New York, which would wrongly take one.
    for (const char* zone : {"Asia/Tehran", "America/New_York"}) {
        SCOPED_TRACE(zone);
        // It needs a name: an unnamed temporary would be destroyed at the end of this statement,
        // before the cases run.
        const ProcessZone far(zone);
        expectAll(judgedCases());
    }
}

// Hours 00:30 to 01:30 around both clock changes of 2025: 30 March (01:00 UTC the clocks go to 02:00)
// and 26 October (01:00 UTC, 02:00 summer time, the clocks go back to 01:00).
TEST_F(OrderingHoursTest, MinuteEdgesAtTheUkClockChanges) {
    // The window straddles 01:00, so each change cuts through it. In March the clock skips from
    // 00:59 to 02:00, leaving only 30 minutes open. In October 01:00 to 01:29 comes round twice,
    // so the shop closes at 01:30 summer time and opens again at 01:00 winter time, half an hour
    // later.
    const Json hours = everyDay("00:30", "01:30");
    const std::vector<Case> cases = {
        {"March, 00:29 UK", hours, kNoRows, "2025-03-30 00:29", kNoOrder, kClosedNow},
        {"March, 00:30 UK", hours, kNoRows, "2025-03-30 00:30", kNoOrder, kOpen},
        {"March, 00:59 UK", hours, kNoRows, "2025-03-30 00:59", kNoOrder, kOpen},
        {"March, 01:00 UTC is 02:00 UK", hours, kNoRows, "2025-03-30 01:00", kNoOrder, kClosedNow},
        {"October, 00:59 summer time", hours, kNoRows, "2025-10-25 23:59", kNoOrder, kOpen},
        {"October, 01:00 summer time", hours, kNoRows, "2025-10-26 00:00", kNoOrder, kOpen},
        {"October, 01:29 summer time", hours, kNoRows, "2025-10-26 00:29", kNoOrder, kOpen},
        {"October, 01:30 summer time", hours, kNoRows, "2025-10-26 00:30", kNoOrder, kClosedNow},
        {"October, 01:59 summer time", hours, kNoRows, "2025-10-26 00:59", kNoOrder, kClosedNow},
        {"October, 01:00 again in winter time", hours, kNoRows, "2025-10-26 01:00", kNoOrder, kOpen},
        {"October, 01:30 winter time", hours, kNoRows, "2025-10-26 01:30", kNoOrder, kClosedNow},
    };
    // London is included because there the process's own clock has the same skipped and repeated
    // hour; in the other two zones these instants are ordinary local times.
    for (const char* zone : {"Europe/London", "Asia/Tehran", "America/New_York"}) {
        SCOPED_TRACE(zone);
        const ProcessZone far(zone);
        expectAll(cases);
    }
}

TEST(OrderingHoursClosures, ReadsThePeriodsStillToComeInDateOrder) {
    const AppSpec spec = AppSpec::fromJson(Json::parse(kLayout));
    // Longer than the 200 characters the expected list keeps, so the cut shows.
    const QString longReason = QString(250, u'x');
    // With today as 2025-07-20, eight of these thirteen rows survive. A period stays while its
    // last day is today or later, and a missing, unreadable or earlier end makes it one day long.
    // A row is dropped when its start does not have the form of a date, even if its end is
    // readable, but 2025-02-30 passes because the calendar is not consulted. Reasons are trimmed,
    // lose control characters, and become null when empty; the number 12.0 becomes the text "12".
    const Json rows = Json::array({
        closure("2025-12-24", "2025-12-26", "Christmas"),
        closure("2025-08-01", "2025-08-14", "  Summer break  "),
        closure("2025-07-01", "2025-07-01", "Gone"),        // over
        closure("2025-07-10", "2025-07-02", "Backwards"),   // until before from: one day, over
        closure("2025-07-20", nullptr, ""),                 // today, no reason
        closure("2025-09-01", "not a date", nullptr),       // one day
        closure("2025-02-30", "2025-12-31", "No such day"), // read for its day text alone
        closure("", "2025-12-31", "No start"),
        closure("2025-10-01", "2025-10-02", platform::toStdString(longReason)),
        Json("not a map"),
        closure("2025-11-05T00:00", "2025-11-06T23:59", "Bonfire\x01 night"), // a day and a time
        closure("24/12/2025", "2025-12-31", "Not a day"),
        closure(" 2025-10-20 ", "", 12.0),
    });
    // Rows are looked up by table id, so this key must match the id in kLayout.
    const Json rowsByTable = {{"closures", rows}};
    const Json periods = OrderingHours::closures(spec, rowsByTable, QStringLiteral("2025-07-20"));
    // The raw string is closed and reopened around the 200 letters, which are joined in before the
    // whole text is parsed.
    const Json expected = Json::parse(R"([
        {"from": "2025-02-30", "until": "2025-12-31", "reason": "No such day"},
        {"from": "2025-07-20", "until": "2025-07-20", "reason": null},
        {"from": "2025-08-01", "until": "2025-08-14", "reason": "Summer break"},
        {"from": "2025-09-01", "until": "2025-09-01", "reason": null},
        {"from": "2025-10-01", "until": "2025-10-02", "reason": ")" +
                                      std::string(200, 'x') + R"("},
        {"from": "2025-10-20", "until": "2025-10-20", "reason": "12"},
        {"from": "2025-11-05", "until": "2025-11-06", "reason": "Bonfire night"},
        {"from": "2025-12-24", "until": "2025-12-26", "reason": "Christmas"}])");
    EXPECT_EQ(periods.dump(), expected.dump());

    // Stored newest first: the order comes from the dates.
    Json many = Json::array();
    // Gives 70 one-day closures, from 2026-03-12 back to 2026-01-02, ten more than the list may
    // hold.
    for (int day = 70; day >= 1; --day)
        many.push_back(closure(platform::toStdString(QDate(2026, 1, 1).addDays(day).toString(Qt::ISODate)),
                               nullptr, nullptr));
    const Json capped = OrderingHours::closures(spec, Json{{"closures", many}}, QStringLiteral("2026-01-01"));
    // An assertion that stops the test, since front and back on an empty array would be undefined.
    ASSERT_EQ(capped.size(), 60u);
    EXPECT_EQ(capped.front()["from"], "2026-01-02");
    // Day 60 after 1 January. Sorting has to come before the cut: keeping the first 60 rows as
    // stored would leave days 70 to 11 and start the list at 2026-01-12.
    EXPECT_EQ(capped.back()["from"], "2026-03-02");

    // A table without an entry for its rows gives an empty array, not null or an error.
    EXPECT_EQ(OrderingHours::closures(spec, Json::object(), QStringLiteral("2025-01-01")), Json::array());
}

// Uses a layout with other ids and a single date field, so the periods must be found through the
// field types rather than the names in kLayout.
TEST(OrderingHoursClosures, OneDateFieldMakesOneDayPeriods) {
    // The reason is the first public text field: the manager's note is not told to customers.
    const AppSpec spec = AppSpec::fromJson(Json::parse(R"({"name": "Cafe", "tables": [
      {"id": "holidays", "title": "Holidays", "fields": [
         {"id": "note", "label": "Note", "type": "text", "manager_only": true},
         {"id": "day", "label": "Day", "type": "date"},
         {"id": "why", "label": "Why", "type": "longtext"},
         {"id": "noted", "label": "Noted", "type": "text"}]}]})"));
    // The second row has a manager's note but no "why", so its reason must come out as null rather
    // than "family". Its time of day is dropped from the date. The rows are stored out of date
    // order, and the third is over by 2025-12-20.
    const Json rows = Json::array({
        {{"day", "2025-12-26"}, {"note", "staff party"}, {"why", "Boxing Day"}, {"noted", "x"}},
        {{"day", "2025-12-25T09:00"}, {"note", "family"}},
        {{"day", "2025-12-01"}, {"why", "over"}},
    });
    EXPECT_EQ(OrderingHours::closures(spec, Json{{"holidays", rows}}, QStringLiteral("2025-12-20")).dump(),
              Json::parse(R"([{"from": "2025-12-25", "until": "2025-12-25", "reason": null},
                  {"from": "2025-12-26", "until": "2025-12-26", "reason": "Boxing Day"}])")
                  .dump());
}

TEST(OrderingHoursRefusal, NamesTheSiteAndTheReason) {
    // The reason is placed straight after "is", so any text closedFor returns has to read on from
    // there, as "closed now" does. The match is exact: the name keeps its straight apostrophe
    // while the sentence uses curly ones.
    EXPECT_EQ(
        OrderingHours::refusal(QStringLiteral("Mario's"), QStringLiteral("closed today (Christmas)")),
        QStringLiteral("Mario's is closed today (Christmas), so it isn’t taking orders for then. Please try "
                       "again when it’s open."));
}

} // namespace
} // namespace harlune::testing::ordering_hours_test
