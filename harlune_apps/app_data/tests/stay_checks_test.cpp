/*
 * Tests how StayChecks reads bookings out of plain app records: which tables hold stays, which
 * rooms are free over a run of nights, how many places an event has left, and the sentence a
 * refused booking gets. Two fixtures store the rooms of a lodge or the events of a venue; a test
 * then builds AppData and StayChecks from the matching layout and adds its bookings. Those rows
 * often arrive after the checks object exists, so the tests rely on rows being read at each call.
 * A refusal comes as an AppDataError, whose message is compared word for word.
 */
#include "harlune_apps/app_data/stay_checks.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

using platform::testing::runTask;

namespace harlune::testing::stay_checks_test {
namespace {

// A lodge letting rooms by the night, with closing days.
const char* const kLodge = R"({"name": "Fell Lodge", "tables": [
  {"id": "rooms", "title": "Rooms", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "sleeps", "label": "Sleeps", "type": "number"},
     {"id": "min_nights", "label": "Minimum nights", "type": "number"}]},
  {"id": "stays", "title": "Stays", "access": "see+add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "room", "label": "Room", "type": "link", "link": "rooms"},
     {"id": "check_in", "label": "Check-in", "type": "date"},
     {"id": "check_out", "label": "Check-out", "type": "date"},
     {"id": "guests", "label": "Guests", "type": "number"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["Booked", "Cancelled", "No-show"],
      "manager_only": true}]},
  {"id": "closures", "title": "Closures", "fields": [{"id": "starts", "label": "Starts", "type": "date"},
     {"id": "ends", "label": "Ends", "type": "date"}, {"id": "reason", "label": "Reason", "type": "text"}]},
  {"id": "visits", "title": "Visits", "fields": [{"id": "room", "label": "Room", "type": "link", "link": "rooms"},
     {"id": "day", "label": "Day", "type": "date"}, {"id": "until", "label": "Until", "type": "date"},
     {"id": "time", "label": "Time", "type": "time"}]},
  {"id": "guests", "title": "Guests", "fields": [{"id": "name", "label": "Name", "type": "text"}]},
  {"id": "loans", "title": "Loans", "fields": [{"id": "guest", "label": "Guest", "type": "link", "link": "guests"},
     {"id": "out", "label": "Out", "type": "date"}, {"id": "back", "label": "Back", "type": "date"}]}
]})";

// A pub selling quiz tickets per date, and a studio with classes of limited places.
const char* const kVenue = R"({"name": "The Crown", "tables": [
  {"id": "events", "title": "Events", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "capacity", "label": "Capacity", "type": "number"},
     {"id": "day", "label": "Day", "type": "choice",
      "options": ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]}]},
  {"id": "tickets", "title": "Tickets", "access": "see+add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "event", "label": "Event", "type": "link", "link": "events"},
     {"id": "date", "label": "Date", "type": "date"},
     {"id": "quantity", "label": "Quantity", "type": "number"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["Paid", "Refunded"], "manager_only": true}]},
  {"id": "classes", "title": "Classes", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "spots", "label": "Spots", "type": "number"}]},
  {"id": "signups", "title": "Sign-ups", "access": "see+add", "fields": [
     {"id": "name", "label": "Name", "type": "text"},
     {"id": "class", "label": "Class", "type": "link", "link": "classes"},
     {"id": "people", "label": "People", "type": "number"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["Booked", "Declined"], "manager_only": true}]}
]})";

const QString kStays = QStringLiteral("stays");

// The refusal's sentence, or "" when the check passes.
QString refusalOf(QCoro::Task<void> check) {
    // A coroutine's exception is kept in its task and rethrown when the result is taken, so a
    // refusal raised while the argument was being evaluated still surfaces here, inside the try.
    // Other exception types escape and fail the test.
    try {
        runTask(std::move(check));
        return {};
    } catch (const AppDataError& error) {
        return error.message();
    }
}

QStringList namesOf(const std::vector<Json>& rooms) {
    QStringList names;
    for (const Json& room : rooms)
        names << QString::fromStdString(room.value("name", std::string()));
    return names;
}

// Many copies of a record written in one transaction, as a long-running app leaves them.
void storeMany(Db& db, const QString& table, const Json& data, int copies, qint64 at) {
    // Outside a transaction SQLite commits each insert on its own, so one transaction spares
    // hundreds of commits. The copies share one timestamp, which leaves only the row id to tell
    // older from newer.
    db.transaction([&] {
        for (int copy = 0; copy < copies; ++copy)
            db.insert(QStringLiteral("app_rows"), {{QStringLiteral("app_id"), 1},
                                                   {QStringLiteral("tbl"), table},
                                                   {QStringLiteral("data"), platform::toQString(data.dump())},
                                                   {QStringLiteral("created_at"), at},
                                                   {QStringLiteral("updated_at"), at}});
    });
}

// Stores three rooms that differ in size and minimum, so the names in a result tell which rule
// left a room out: Oak sleeps 2, Ash sleeps 4 and is let from 3 nights, Elm sleeps 6 and has no
// minimum stored. The expected lists keep the order in which they are stored.
class StayChecksTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        oak = store(QStringLiteral("rooms"), {{"name", "Oak"}, {"sleeps", 2}, {"min_nights", 1}});
        ash = store(QStringLiteral("rooms"), {{"name", "Ash"}, {"sleeps", 4}, {"min_nights", 3}});
        elm = store(QStringLiteral("rooms"), {{"name", "Elm"}, {"sleeps", 6}});
    }

    // Stores a stay with the dates exactly as given, so a test can also leave the check-out empty.
    // The room and dates replace the same keys in more. The returned id is what a test passes as
    // the stay to ignore.
    qint64 stay(qint64 room, const char* from, const char* to, Json more = Json::object()) {
        more["room"] = room;
        more["check_in"] = from;
        more["check_out"] = to;
        return store(kStays, more);
    }

    // Moves the clock forward to a UTC instant.
    void setClock(const QDateTime& at) {
        clock.advance(std::chrono::milliseconds(at.toMSecsSinceEpoch() - clock.nowMs()));
    }

    qint64 oak = 0;
    qint64 ash = 0;
    qint64 elm = 0;
};

// The result is signed and counts calendar days, not hours. On 2026-03-29 the UK day has 23 hours,
// and 82800 seconds divided by 86400 would give 0 nights where 1 is due. An unreadable day gives
// 0, the same as two equal days, so the number alone does not tell them apart; 2025-02-30 and a
// date with a time count as unreadable.
TEST(StayDays, CountsWholeDaysAcrossMonthEndsAndClockChanges) {
    struct Case {
        const char* from;
        const char* to;
        qint64 days;
    };
    const Case cases[] = {
        {"2025-07-01", "2025-07-03", 2},
        {"2025-07-03", "2025-07-01", -2},
        {"2025-07-01", "2025-07-01", 0},
        {"2025-12-31", "2026-01-01", 1},
        {"2024-02-28", "2024-03-01", 2},
        // The UK's spring and autumn clock changes: a night of 23 or 25 hours is still one night.
        {"2026-03-28", "2026-03-30", 2},
        {"2026-03-29", "2026-03-30", 1},
        {"2026-10-24", "2026-10-26", 2},
        {"2026-10-25", "2026-10-26", 1},
        // Unreadable days give no nights.
        {"", "2025-07-01", 0},
        {"2025-07-01", "soon", 0},
        {"2025-02-30", "2025-03-02", 0},
        {"2025-07-01T10:00", "2025-07-03", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StayChecks::daysBetween(QString::fromLatin1(c.from), QString::fromLatin1(c.to)), c.days)
            << c.from << " to " << c.to;
}

// One table fits and the others are near misses: visits has the room link and two dates but also a
// time, loans has two dates but links to guests, and closures has two dates and no link. No stays
// are stored, since the shape comes from the fields.
TEST_F(StayChecksTest, RecognisesStayTablesByTheirDatesAndRoomLink) {
    AppData data = dataOf(kLodge);
    StayChecks checks(data);
    const std::optional<StayShape> shape = checks.stayOf(data.tableOf(kStays));
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(shape->checkIn.id, "check_in");
    EXPECT_EQ(shape->checkOut.id, "check_out");
    EXPECT_EQ(shape->roomLink.id, "room");
    EXPECT_EQ(shape->roomTable.id, "rooms");
    ASSERT_TRUE(shape->guestsField.has_value());
    EXPECT_EQ(shape->guestsField->id, "guests");

    // A time field makes bookings; a link to something not let one at a time makes no stay; one date is
    // no run of nights.
    EXPECT_FALSE(checks.stayOf(data.tableOf(QStringLiteral("visits"))).has_value());
    EXPECT_FALSE(checks.stayOf(data.tableOf(QStringLiteral("loans"))).has_value());
    EXPECT_FALSE(checks.stayOf(data.tableOf(QStringLiteral("closures"))).has_value());

    // The minimum is looked for on the room table, not on the stays. The sleeps field is a number
    // too, so being a number is not enough to be picked.
    ASSERT_TRUE(StayChecks::minStayField(data.tableOf(QStringLiteral("rooms"))).has_value());
    EXPECT_EQ(StayChecks::minStayField(data.tableOf(QStringLiteral("rooms")))->id, "min_nights");
    EXPECT_FALSE(StayChecks::minStayField(data.tableOf(QStringLiteral("guests"))).has_value());
}

// Two stays overlap when each begins before the other ends, and the check-out day is not held. Oak
// is held from 07-01 to 07-03, so a request from 07-03 finds it free, while Ash, held from that
// same day, is taken.
TEST_F(StayChecksTest, RoomsAreTakenOnlyByOverlappingStaysThatStillHoldThem) {
    AppData data = dataOf(kLodge);
    StayChecks checks(data);
    const qint64 oakStay = stay(oak, "2025-07-01", "2025-07-03", {{"status", "Booked"}});
    stay(ash, "2025-07-03", "2025-07-05");
    // Four stays in Elm that must hold nothing: cancelled, a no-show spelt unlike the layout's
    // option, deleted, and one without a check-out. Elm is therefore expected free in each case
    // below.
    stay(elm, "2025-07-01", "2025-07-10", {{"status", "Cancelled"}});
    stay(elm, "2025-07-01", "2025-07-10", {{"status", "no show"}});
    stay(elm, "2025-07-01", "2025-07-10", {{"_deleted", {{"by", "Sam"}}}});
    stay(elm, "2025-07-01", "");

    struct Case {
        const char* from;
        const char* to;
        qint64 guests;
        std::optional<qint64> ignore;
        QStringList free;
        QStringList taken;
    };
    // Guests of 0 asks for no size. With 5 guests only Elm is free and the smaller rooms are in
    // neither list, so free and taken need not add up to all the rooms. Ignoring oakStay frees Oak
    // for that stay's own nights.
    const Case cases[] = {
        {"2025-07-03", "2025-07-04", 0, {}, {"Oak", "Elm"}, {"Ash"}},
        // A stay ending on the day another begins does not overlap it.
        {"2025-06-29", "2025-07-01", 0, {}, {"Oak", "Ash", "Elm"}, {}},
        {"2025-07-05", "2025-07-06", 0, {}, {"Oak", "Ash", "Elm"}, {}},
        {"2025-07-02", "2025-07-04", 0, {}, {"Elm"}, {"Oak", "Ash"}},
        {"2025-06-01", "2025-08-01", 0, {}, {"Elm"}, {"Oak", "Ash"}},
        {"2025-07-01", "2025-07-03", 0, oakStay, {"Oak", "Ash", "Elm"}, {}},
        // Too small for the guests is not free; a taken room is listed whatever its size.
        {"2025-07-06", "2025-07-08", 5, {}, {"Elm"}, {}},
        {"2025-07-02", "2025-07-04", 3, {}, {"Elm"}, {"Oak", "Ash"}},
    };
    for (const Case& c : cases) {
        const StayChecks::FreeAndTaken found = runTask(checks.freeAndTaken(
            kStays, QString::fromLatin1(c.from), QString::fromLatin1(c.to), c.guests, c.ignore));
        EXPECT_EQ(namesOf(found.free), c.free) << c.from << " to " << c.to << " for " << c.guests;
        EXPECT_EQ(namesOf(found.taken), c.taken) << c.from << " to " << c.to << " for " << c.guests;
    }
}

// More than 500 cancelled rows come before the live stay. A read that stopped at the 500 oldest
// would miss it and call Oak free.
TEST_F(StayChecksTest, TheNewestStayCountsBehindMoreThanFiveHundredOthers) {
    AppData data = dataOf(kLodge);
    StayChecks checks(data);
    storeMany(
        *db, kStays,
        {{"room", oak}, {"check_in", "2025-07-01"}, {"check_out", "2025-07-03"}, {"status", "Cancelled"}},
        520, clock.nowMs());
    stay(oak, "2025-07-01", "2025-07-03");
    const StayChecks::FreeAndTaken found =
        runTask(checks.freeAndTaken(kStays, QStringLiteral("2025-07-02"), QStringLiteral("2025-07-03"), 0));
    EXPECT_EQ(namesOf(found.taken), QStringList{"Oak"});
    EXPECT_EQ(
        refusalOf(checks.checkStay(kStays,
                                   {{"room", oak}, {"check_in", "2025-07-02"}, {"check_out", "2025-07-04"}})),
        "Oak is already booked for some of those nights (2025-07-02 to 2025-07-04). Free then: Ash, Elm.");
}

// The manager may go below the minimum nights and above a room's size, but wrong dates and a taken
// room are refused to the manager too. A record still without its room passes even with its dates
// the wrong way round, and so does one without a check-out.
TEST_F(StayChecksTest, StaysThatCannotBeHonouredAreRefusedWithTheirSentence) {
    AppData data = dataOf(kLodge);
    StayChecks checks(data);
    // A room without a name is listed by its id.
    const qint64 nameless = store(QStringLiteral("rooms"), {{"sleeps", 2}, {"min_nights", 2}});
    // The nameless room is stored last, so it ends the lists it appears in: with id 4 the sentence
    // would close with "Elm, 4."
    const QString alsoFree = QStringLiteral(", ") + QString::number(nameless) + QStringLiteral(".");
    const qint64 oakStay = stay(oak, "2025-07-01", "2025-07-03");
    stay(ash, "2025-07-03", "2025-07-05");
    stay(elm, "2025-07-01", "2025-07-10", {{"status", "Cancelled"}});
    stay(elm, "2025-07-01", "2025-07-10", {{"_deleted", {{"by", "Sam"}}}});
    // With the four rooms taken for the same August nights there is nothing to offer. The October
    // stay does the same for a party of 5, because Elm is the one room that sleeps so many.
    for (qint64 room : {oak, ash, elm, nameless})
        stay(room, "2025-08-01", "2025-08-05");
    stay(elm, "2025-10-01", "2025-10-05");

    struct Case {
        const char* what;
        Json record;
        bool manager;
        std::optional<qint64> ignore;
        QString refusal;
    };
    // Ash for 3 nights from 09-01 meets its minimum, so 5 guests are refused for size alone. From
    // 2026-03-27 to 03-30 there are 71 hours, which cut to whole days would be 2 and fail Ash's
    // minimum of 3; from 10-24 to 10-26 there are 49, which rounded up would wrongly pass as 3.
    const Case cases[] = {
        {"a stay of no nights",
         {{"room", oak}, {"check_in", "2025-09-01"}, {"check_out", "2025-09-01"}},
         false,
         {},
         "Check-out must be after check-in."},
        {"dates the wrong way round",
         {{"room", oak}, {"check_in", "2025-09-03"}, {"check_out", "2025-09-01"}},
         true,
         {},
         "Check-out must be after check-in."},
        {"too few nights",
         {{"room", ash}, {"check_in", "2025-09-01"}, {"check_out", "2025-09-03"}},
         false,
         {},
         "Ash is let for at least 3 nights (this stay is 2). Ask whether they can stay longer, or offer "
         "another room."},
        {"too few nights by the manager",
         {{"room", ash}, {"check_in", "2025-09-01"}, {"check_out", "2025-09-03"}},
         true,
         {},
         ""},
        {"too few nights in a room without a name",
         {{"room", nameless}, {"check_in", "2025-09-01"}, {"check_out", "2025-09-02"}},
         false,
         {},
         "That room is let for at least 2 nights (this stay is 1). Ask whether they can stay longer, or "
         "offer another room."},
        // Three nights over the spring clock change, the shortest night of the year.
        {"three nights over the clock change",
         {{"room", ash}, {"check_in", "2026-03-27"}, {"check_out", "2026-03-30"}},
         false,
         {},
         ""},
        {"two nights over the autumn clock change",
         {{"room", ash}, {"check_in", "2026-10-24"}, {"check_out", "2026-10-26"}},
         false,
         {},
         "Ash is let for at least 3 nights (this stay is 2). Ask whether they can stay longer, or offer "
         "another room."},
        {"a taken room",
         {{"room", oak}, {"check_in", "2025-07-02"}, {"check_out", "2025-07-03"}},
         false,
         {},
         "Oak is already booked for some of those nights (2025-07-02 to 2025-07-03). Free then: Ash, Elm" +
             alsoFree},
        {"a taken room for the manager",
         {{"room", ash}, {"check_in", "2025-07-04"}, {"check_out", "2025-07-06"}},
         true,
         {},
         "Ash is already booked for some of those nights (2025-07-04 to 2025-07-06). Free then: Oak, Elm" +
             alsoFree},
        {"nothing else free",
         {{"room", oak}, {"check_in", "2025-08-02"}, {"check_out", "2025-08-03"}},
         false,
         {},
         "Oak is already booked for some of those nights (2025-08-02 to 2025-08-03). Nothing else is free "
         "then."},
        {"the stay being changed",
         {{"room", oak}, {"check_in", "2025-07-01"}, {"check_out", "2025-07-04"}},
         false,
         oakStay,
         ""},
        {"a cancelled and a deleted stay hold nothing",
         {{"room", elm}, {"check_in", "2025-07-02"}, {"check_out", "2025-07-04"}, {"guests", 6}},
         false,
         {},
         ""},
        {"a room too small for the guests",
         {{"room", ash}, {"check_in", "2025-09-01"}, {"check_out", "2025-09-04"}, {"guests", 5}},
         false,
         {},
         "Ash sleeps at most 4 (this stay is for 5). Free then: Elm."},
        {"too small, nothing larger free",
         {{"room", oak}, {"check_in", "2025-10-02"}, {"check_out", "2025-10-03"}, {"guests", 5}},
         false,
         {},
         "Oak sleeps at most 2 (this stay is for 5). Nothing large enough is free then."},
        {"too small, by the manager",
         {{"room", ash}, {"check_in", "2025-09-01"}, {"check_out", "2025-09-04"}, {"guests", 5}},
         true,
         {},
         ""},
        {"a room that fits",
         {{"room", ash}, {"check_in", "2025-09-01"}, {"check_out", "2025-09-04"}, {"guests", 4}},
         false,
         {},
         ""},
        {"no room named yet", {{"check_in", "2025-07-02"}, {"check_out", "2025-07-01"}}, false, {}, ""},
        {"no check-out yet", {{"room", oak}, {"check_in", "2025-07-02"}}, false, {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusalOf(checks.checkStay(kStays, c.record, c.ignore, c.manager)), c.refusal) << c.what;
}

// Three nights from 07-01 end with the night of 07-03. Di leaves on 07-01 and Ed arrives on 07-04,
// so neither has a night on the sheet. Bo still has the night of 07-01, and the sheet gives the
// real check-in of 06-28, not the edge of the window.
TEST_F(StayChecksTest, TheNightSheetShowsClosedNightsRoomsAndStaysThatHoldThem) {
    AppData data = dataOf(kLodge);
    StayChecks checks(data);
    // A closure without an end closes its first day alone, and so does one that ends before it
    // starts. The reason loses the spaces around it, and a missing reason shows as "closed".
    store(QStringLiteral("closures"), {{"starts", "2025-07-02"}, {"reason", " Staff training "}});
    store(QStringLiteral("closures"), {{"starts", "2025-07-03"}, {"ends", "2025-07-01"}});
    const qint64 first =
        stay(oak, "2025-07-01", "2025-07-03", {{"name", "Ann"}, {"guests", 2}, {"status", "Booked"}});
    const qint64 second = stay(ash, "2025-06-28", "2025-07-02", {{"name", "Bo"}, {"status", "No-show"}});
    stay(elm, "2025-07-01", "2025-07-03", {{"name", "Cy"}, {"status", "Cancelled"}});
    stay(elm, "2025-06-20", "2025-07-01", {{"name", "Di"}});
    stay(elm, "2025-07-04", "2025-07-06", {{"name", "Ed"}});
    stay(elm, "2025-07-02", "2025-07-03", {{"name", "Fay"}, {"_deleted", {{"by", "Sam"}}}});

    const Json sheet = runTask(checks.stays(kStays, QStringLiteral("2025-07-01"), 3));
    // The pairs under "closed" form an object from night to reason, while rooms and stays are
    // arrays, so their order counts. Ann comes before Bo, who checked in earlier, so the list is
    // not sorted by check-in. A missing guest count is written as null, not left out.
    const Json expected = {
        {"nights", {"2025-07-01", "2025-07-02", "2025-07-03"}},
        {"closed", {{"2025-07-02", "Staff training"}, {"2025-07-03", "closed"}}},
        {"rooms",
         {{{"id", oak}, {"name", "Oak"}}, {{"id", ash}, {"name", "Ash"}}, {{"id", elm}, {"name", "Elm"}}}},
        {"stays",
         {{{"id", first},
           {"room", oak},
           {"from", "2025-07-01"},
           {"to", "2025-07-03"},
           {"who", "Ann"},
           {"status", "Booked"},
           {"guests", 2}},
          {{"id", second},
           {"room", ash},
           {"from", "2025-06-28"},
           {"to", "2025-07-02"},
           {"who", "Bo"},
           {"status", "No-show"},
           {"guests", nullptr}}}}};
    EXPECT_EQ(sheet, expected) << sheet.dump(1);
}

// The count is held between 1 and 62: 100 nights from 2025-07-01 stop after the 31 of July and the
// 31 of August, and 0 becomes 1. A start that cannot be read falls back to today.
TEST_F(StayChecksTest, TheNightSheetRunsOneToSixtyTwoCalendarNightsFromTheLocalToday) {
    AppData data = dataOf(kLodge);
    StayChecks checks(data);
    struct Case {
        const char* start;
        qint64 days;
        std::size_t nights;
        const char* first;
        const char* last;
    };
    // Half past midnight in summer time, while it is still Saturday in UTC.
    setClock(QDateTime(QDate(2027, 10, 30), QTime(23, 30), QTimeZone::utc()));
    // UK clocks read 00:30 on 31 October at the instant set above, so the fallback must be the
    // 31st, where a UTC date would give the 30th. That day has 25 hours, so stepping on by 24
    // hours from its midnight would land on the same date again instead of 2027-11-01.
    const Case cases[] = {
        {"2026-02-27", 3, 3, "2026-02-27", "2026-03-01"},    {"2026-03-28", 3, 3, "2026-03-28", "2026-03-30"},
        {"2025-07-01", 100, 62, "2025-07-01", "2025-08-31"}, {"2025-07-01", 0, 1, "2025-07-01", "2025-07-01"},
        {"soon", 2, 2, "2027-10-31", "2027-11-01"},          {"", 1, 1, "2027-10-31", "2027-10-31"},
    };
    for (const Case& c : cases) {
        const Json sheet = runTask(checks.stays(kStays, QString::fromLatin1(c.start), c.days));
        ASSERT_EQ(sheet["nights"].size(), c.nights) << c.start;
        EXPECT_EQ(sheet["nights"].front(), c.first) << c.start;
        EXPECT_EQ(sheet["nights"].back(), c.last) << c.start;
    }
    try {
        runTask(checks.stays(QStringLiteral("closures"), QStringLiteral("2025-07-01"), 3));
        // FAIL marks the test as failed and returns, so a call that throws nothing cannot pass
        // unnoticed. The sentence below names the table by its title, not its id.
        FAIL() << "no refusal";
    } catch (const AppDataError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Closures is not a list of stays."));
    }
}

// Events have a capacity and a weekday and are booked per date through tickets. Classes call their
// limit spots, and their sign-ups have no date, so one total covers the whole class. Open mic has
// no capacity and stands for an event without a limit.
class PlacesTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        quiz =
            store(QStringLiteral("events"), {{"name", "Quiz night"}, {"capacity", 10}, {"day", "Thursday"}});
        open = store(QStringLiteral("events"), {{"name", "Open mic"}, {"day", "Friday"}});
        yoga = store(QStringLiteral("classes"), {{"name", "Yoga"}, {"spots", 20}});
        pilates = store(QStringLiteral("classes"), {{"name", "Pilates"}, {"spots", 18}});
    }

    qint64 ticket(const char* date, Json more = Json::object()) {
        more["event"] = quiz;
        more["date"] = date;
        return store(QStringLiteral("tickets"), more);
    }
    qint64 signup(qint64 lesson, Json more) {
        more["class"] = lesson;
        return store(QStringLiteral("signups"), more);
    }

    qint64 quiz = 0;
    qint64 open = 0;
    qint64 yoga = 0;
    qint64 pilates = 0;
};

TEST_F(PlacesTest, PlacesLeftCountEveryLiveBookingOfTheEvent) {
    AppData data = dataOf(kVenue);
    StayChecks checks(data);
    // Yoga has 12 + 6 = 18 of 20 taken, so 2 are left. The declined and the deleted sign-up add
    // nothing, nor does "CANCELLED by phone": the status is matched inside a longer text and
    // whatever its case.
    signup(yoga, {{"people", 12}});
    signup(yoga, {{"people", 6}});
    signup(yoga, {{"people", 4}, {"status", "Declined"}});
    signup(yoga, {{"people", 4}, {"status", "CANCELLED by phone"}});
    signup(yoga, {{"people", 4}, {"_deleted", {{"by", "Sam"}}}});
    signup(pilates, {{"people", 18}});
    // The quiz has 10 tickets for each date. On 06-05, 6 + 4 fill it and the refunded 3 do not
    // count. On 06-12, 7 and a quantity of 0 that counts as 1 leave 2. On 06-19 the text link
    // takes 9 and leaves 1.
    const qint64 six = ticket("2025-06-05", {{"quantity", 6}});
    ticket("2025-06-05", {{"quantity", 4}});
    ticket("2025-06-05", {{"quantity", 3}, {"status", "Refunded"}});
    ticket("2025-06-12", {{"quantity", 7}});
    ticket("2025-06-12", {{"quantity", 0}});
    // A link written as text names the event as the record view reads it.
    store(QStringLiteral("tickets"),
          {{"event", QString::number(quiz).toStdString()}, {"date", "2025-06-19"}, {"quantity", 9}});

    struct Case {
        const char* what;
        QString table;
        Json record;
        std::optional<qint64> ignore;
        QString refusal;
    };
    const QString signups = QStringLiteral("signups");
    const QString tickets = QStringLiteral("tickets");
    // A booking that gives no number asks for one place. When the booking of 6 is changed it is
    // left out of the count, so 4 are taken and its 6 fit again. An event that has no row or no
    // capacity refuses nothing.
    const Case cases[] = {
        {"two left, three asked",
         signups,
         {{"class", yoga}, {"people", 3}},
         {},
         "Only 2 places left for Yoga (asked for 3). Ask whether 2 will do."},
        {"two left, two asked", signups, {{"class", yoga}, {"people", 2}}, {}, ""},
        {"one asked when none is said", signups, {{"class", yoga}}, {}, ""},
        {"a full class",
         signups,
         {{"class", pilates}, {"people", 1}},
         {},
         "Sorry, Pilates is full (all 18 places are taken). Tell the caller, and offer another one."},
        {"sold out on the day",
         tickets,
         {{"event", quiz}, {"date", "2025-06-05"}},
         {},
         "Sorry, Quiz night is sold out on Thursday 2025-06-05: no tickets are left. Tell the caller, and "
         "offer another "
         "event."},
        {"the booking being changed",
         tickets,
         {{"event", quiz}, {"date", "2025-06-05"}, {"quantity", 6}},
         six,
         ""},
        {"a nought counts as one ticket",
         tickets,
         {{"event", quiz}, {"date", "2025-06-12"}, {"quantity", 5}},
         {},
         "Only 2 tickets left for Quiz night on Thursday 2025-06-12 (asked for 5). Ask whether 2 will do."},
        {"a link stored as text",
         tickets,
         {{"event", quiz}, {"date", "2025-06-19"}, {"quantity", 2}},
         {},
         "Only 1 tickets left for Quiz night on Thursday 2025-06-19 (asked for 2). Ask whether 1 will do."},
        {"another date is free",
         tickets,
         {{"event", quiz}, {"date", "2025-06-26"}, {"quantity", 10}},
         {},
         ""},
        {"an event without a capacity has no limit",
         tickets,
         {{"event", open}, {"date", "2025-06-06"}, {"quantity", 500}},
         {},
         ""},
        {"an event that is gone", tickets, {{"event", 999}, {"date", "2025-06-06"}}, {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusalOf(checks.checkPlaces(c.table, c.record, c.ignore)), c.refusal) << c.what;

    const FieldSpec& link = *data.tableOf(tickets).fieldNamed("event");
    const std::optional<Json> event = runTask(data.row(QStringLiteral("events"), quiz, true));
    ASSERT_TRUE(event.has_value());
    const auto onDay = runTask(checks.placesOf(tickets, link, *event, QStringLiteral("2025-06-05")));
    ASSERT_TRUE(onDay.has_value());
    EXPECT_EQ(onDay->capacity, 10);
    EXPECT_EQ(onDay->taken, 10);
    // Without a day the tickets of all dates are added up, so taken comes to 27 and may exceed the
    // capacity of 10. An event without a capacity gives no result at all, which is not the same as
    // a result with nothing taken.
    const auto everyDay = runTask(checks.placesOf(tickets, link, *event, std::nullopt));
    ASSERT_TRUE(everyDay.has_value());
    EXPECT_EQ(everyDay->taken, 6 + 4 + 7 + 1 + 9);
    const std::optional<Json> mic = runTask(data.row(QStringLiteral("events"), open, true));
    EXPECT_FALSE(runTask(checks.placesOf(tickets, link, *mic, std::nullopt)).has_value());
}

TEST_F(PlacesTest, TheNewestPlacesCountBehindMoreThanFiveHundredOthers) {
    AppData data = dataOf(kVenue);
    StayChecks checks(data);
    storeMany(*db, QStringLiteral("signups"), {{"class", yoga}, {"people", 1}, {"status", "Declined"}}, 520,
              clock.nowMs());
    // This one row fills the 20 places. A read that stopped at the first 500 rows would find only
    // declined sign-ups and let the booking through.
    signup(yoga, {{"people", 20}});
    EXPECT_EQ(refusalOf(checks.checkPlaces(QStringLiteral("signups"), {{"class", yoga}})),
              "Sorry, Yoga is full (all 20 places are taken). Tell the caller, and offer another one.");
}

TEST_F(PlacesTest, TheManagerSeesPlacesLeftForTheNextDayEachEventRuns) {
    AppData data = dataOf(kVenue);
    StayChecks checks(data);
    // Half past midnight on Sunday in summer time, while it is still Saturday in UTC.
    clock.advance(std::chrono::milliseconds(
        QDateTime(QDate(2027, 10, 30), QTime(23, 30), QTimeZone::utc()).toMSecsSinceEpoch() - clock.nowMs()));
    // An event is counted for the next day it runs, today included. Today is Sunday, so "sat"
    // leads to 2027-11-06, where 40 - 3 = 37 are left; a UTC today would pick 10-30 and give 31.
    // Roast runs today with 9 sold of 5, and its left stops at 0 instead of -4.
    const qint64 saturday =
        store(QStringLiteral("events"), {{"name", "Ceilidh"}, {"capacity", 40}, {"day", "sat"}});
    const qint64 sunday =
        store(QStringLiteral("events"), {{"name", "Roast"}, {"capacity", 5}, {"day", "Sunday"}});
    // Tickets are sold per date, so an event without a weekday has no next date to count and stays
    // out of the items. Open mic, with a day but no capacity, is left out as well.
    store(QStringLiteral("events"), {{"name", "Any day"}, {"capacity", 5}});
    store(QStringLiteral("tickets"), {{"event", sunday}, {"date", "2027-10-31"}, {"quantity", 9}});
    store(QStringLiteral("tickets"), {{"event", saturday}, {"date", "2027-10-30"}, {"quantity", 9}});
    store(QStringLiteral("tickets"), {{"event", saturday}, {"date", "2027-11-06"}, {"quantity", 3}});
    ticket("2027-11-04", {{"quantity", 4}});

    const Json expected = {
        {"word", "tickets"},
        {"items",
         {{std::to_string(quiz), {{"left", 6}, {"capacity", 10}, {"date", "2027-11-04"}}},
          {std::to_string(saturday), {{"left", 37}, {"capacity", 40}, {"date", "2027-11-06"}}},
          {std::to_string(sunday), {{"left", 0}, {"capacity", 5}, {"date", "2027-10-31"}}}}}};
    EXPECT_EQ(runTask(checks.places(QStringLiteral("events"))), expected);

    signup(yoga, {{"people", 12}});
    signup(yoga, {{"people", 4}, {"status", "Declined"}});
    // Sign-ups have no date, so classes are listed without a weekday and their items carry no
    // date. Yoga has 20 - 12 = 8 left, and Pilates, with no sign-ups, its full 18.
    const Json classes = {{"word", "places"},
                          {"items",
                           {{std::to_string(yoga), {{"left", 8}, {"capacity", 20}}},
                            {std::to_string(pilates), {{"left", 18}, {"capacity", 18}}}}}};
    EXPECT_EQ(runTask(checks.places(QStringLiteral("classes"))), classes);
}

} // namespace
} // namespace harlune::testing::stay_checks_test
