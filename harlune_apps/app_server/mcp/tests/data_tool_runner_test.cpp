/*
 * Runs the table tools through runDataTool against a small restaurant and a guest house and checks
 * the sentences an assistant would get back. The fixtures fill the tables first, then a test adds
 * the bookings or closures its case needs and calls the tools by name. Rows are counted or read
 * back where a call must not save, or must save just once. The expected texts take today to be
 * Tuesday 2026-12-01, so the dates and weekdays in them belong together.
 */
#include "harlune_apps/app_server/mcp/data_tool_runner.h"

#include "harlune_apps/app_data/tests/slow_row_store.h"
#include "harlune_apps/app_server/mcp/add_checks.h"
#include "harlune_apps/app_server/mcp/tests/mcp_fixture.h"
#include "harlune_apps/app_server/mcp/tool_argument_error.h"
#include "harlune_apps/store/sqlite_row_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune::testing::data_tool_runner_test {
namespace {

using mcp_fixture::kGuestHouse;
using mcp_fixture::kRestaurant;
using platform::testing::runTask;

// Ends in "add_" so that a test can append the table's name and the rest of the sentence. It holds
// a dash outside ASCII, so it is read with fromUtf8.
const char* const kOnlyChecked =
    "This only checked — NOTHING IS BOOKED YET. Once you have the caller's name and "
    "phone and they agree, call add_";

// Four tables with opening hours from 12:00 to 22:00. The sizes matter to the tests: only T4 takes
// more than four, and T1 is the one that seats just two.
class RestaurantTest : public mcp_fixture::McpTest {
protected:
    void SetUp() override {
        McpTest::SetUp();
        useLayout(kRestaurant);
        store("hours", Json{{"opens", "12:00"}, {"closes", "22:00"}});
        t1 = store("dining", Json{{"name", "T1"}, {"seats", 2}, {"area", "Inside"}});
        t2 = store("dining", Json{{"name", "T2"}, {"seats", 4}, {"area", "Inside"}});
        t3 = store("dining", Json{{"name", "T3"}, {"seats", 4}, {"area", "Inside"}});
        t4 = store("dining", Json{{"name", "T4"}, {"seats", 6}, {"area", "Terrace"}});
    }
    // Puts a booking in place through the fixture's store, not through add_bookings. As a booking
    // lasts 90 minutes, one at 19:00 holds its table until 20:30.
    void book(qint64 table, const char* time, int guests = 2, const char* day = "2026-12-02") {
        store("bookings", Json{{"name", "Held"},
                               {"phone", "07700900001"},
                               {"day", day},
                               {"time", time},
                               {"guests", guests},
                               {"table", table},
                               {"status", "Booked"}});
    }
    QString check(const char* day, const char* time, std::optional<int> guests = std::nullopt) {
        Json arguments{{"date", day}, {"time", time}};
        if (guests)
            arguments["guests"] = *guests;
        return run("check_bookings", arguments);
    }

    qint64 t1 = 0;
    qint64 t2 = 0;
    qint64 t3 = 0;
    qint64 t4 = 0;
};

// 07:00 is before opening, but twelve hours later is 19:00, inside 12:00 to 22:00, so the answer
// speaks of 19:00. T2 being listed as booked shows that the evening was also the time looked up.
TEST_F(RestaurantTest, MorningTimeWithinTheEveningHoursIsCheckedForTheEvening) {
    book(t2, "19:00");
    EXPECT_EQ(
        check("2026-12-02", "07:00", 2),
        QStringLiteral(
            "Free tables at 19:00 on Wednesday 2026-12-02 for 2: T1 (2 seats, Inside), T3 (4 seats, "
            "Inside), T4 (6 seats, Terrace). Booked: T2 (4 seats, Inside). A booking lasts 90 minutes. ") +
            QString::fromUtf8(kOnlyChecked) +
            QStringLiteral("bookings to book (you may leave the table out: the best free one is given)."));
}

// Without a party size no table is ruled out, so all four appear, and the "for 2" part of the
// sentence is gone.
TEST_F(RestaurantTest, WithoutGuestsEveryFreeTableIsOfferedWithNoPartySize) {
    EXPECT_EQ(
        check("2026-12-02", "13:00"),
        QStringLiteral(
            "Free tables at 13:00 on Wednesday 2026-12-02: T1 (2 seats, Inside), T2 (4 seats, Inside), "
            "T3 (4 seats, Inside), T4 (6 seats, Terrace). A booking lasts 90 minutes. ") +
            QString::fromUtf8(kOnlyChecked) +
            QStringLiteral("bookings to book (you may leave the table out: the best free one is given)."));
}

// One check that finds the place shut. label becomes part of the test's name, so googletest needs
// it unique and made of letters, digits and underscores.
struct AnswerCase {
    const char* label;
    const char* day;
    const char* time;
    const char* answer;
};

class RestaurantAnswerTest : public RestaurantTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RestaurantAnswerTest, AnswersWithoutBooking) {
    // Both closures are stored for every case; they touch only their own days, so the cases for
    // 2026-12-02 are decided by the opening hours.
    store("closures", Json{{"day", "2026-12-07"}, {"reason", "staff training"}});
    store("closures", Json{{"day", "2026-12-08"}, {"reason", "closed"}});
    EXPECT_EQ(check(GetParam().day, GetParam().time, 2), QString::fromUtf8(GetParam().answer));
    EXPECT_EQ(rowCount("bookings"), 0);
}

// The closing time is itself too late to start, so 22:00 is refused. 11:30 stays a morning time,
// since 23:30 would be after closing. A closure's reason is put in brackets unless it is just
// "closed", which would say the same thing twice.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RestaurantAnswerTest,
    ::testing::Values(
        AnswerCase{
            "closing_time", "2026-12-02", "22:00",
            "We're open from 12:00 to 22:00, so 22:00 isn't possible: please choose a time between those."},
        AnswerCase{
            "before_opening", "2026-12-02", "11:30",
            "We're open from 12:00 to 22:00, so 11:30 isn't possible: please choose a time between those."},
        AnswerCase{
            "closed_with_reason", "2026-12-07", "19:00",
            "Sorry, we are closed on Monday 2026-12-07 (staff training), so nothing can be booked that day. "
            "Ask which other day suits them."},
        AnswerCase{"closed_plainly", "2026-12-08", "19:00",
                   "Sorry, we are closed on Tuesday 2026-12-08, so nothing can be booked that day. Ask which "
                   "other day "
                   "suits them."}),
    [](const ::testing::TestParamInfo<AnswerCase>& each) { return std::string(each.param.label); });

TEST_F(RestaurantTest, PartyNoTableSeatsIsOfferedTablesToJoin) {
    // With T4 taken, T1, T2 and T3 are left with 2, 4 and 4 seats. None takes 7 and T1 with a four
    // gives only 6, so T2 and T3 with 8 are offered.
    book(t4, "19:00");
    EXPECT_EQ(check("2026-12-02", "19:00", 7),
              QStringLiteral(
                  "No one tables seats 7 at 19:00 on Wednesday 2026-12-02, but these can be joined for them: "
                  "T2 (4 seats, Inside) + T3 (4 seats, Inside). A booking lasts 90 minutes. ") +
                  QString::fromUtf8(kOnlyChecked) +
                  QStringLiteral("bookings without a table: they are joined for it."));
}

TEST_F(RestaurantTest, FullTimeOffersUpToSixOtherTimesInOrder) {
    // All four tables are held from 19:00 to 20:30. A booking started at 18:00 would run to 19:30
    // and overlap, while one at 17:30 ends just as they begin, so the offers are the three half
    // hours up to 17:30 and the three from 20:30.
    for (const qint64 table : {t1, t2, t3, t4})
        book(table, "19:00");
    // 21:30 is offered though 90 minutes from then is past 22:00: the hours limit when a booking
    // starts, not when it ends.
    EXPECT_EQ(check("2026-12-02", "19:00", 2),
              QStringLiteral(
                  "Nothing is free at 19:00 on Wednesday 2026-12-02 for 2. Free that day at: 16:30, 17:00, "
                  "17:30, 20:30, 21:00, 21:30. Offer the nearest of these (nothing is booked yet)."));
}

TEST_F(RestaurantTest, FullDayHasNothingElseToOffer) {
    // The shorter hours leave only starts from 19:00 until before 20:00, and all of those overlap
    // the bookings held until 20:30.
    runTask(data->put(QStringLiteral("hours"), Json{{"opens", "19:00"}, {"closes", "20:00"}}));
    for (const qint64 table : {t1, t2, t3, t4})
        book(table, "19:00");
    EXPECT_EQ(check("2026-12-02", "19:00", 2),
              QStringLiteral(
                  "Nothing is free at 19:00 on Wednesday 2026-12-02 for 2. Nothing else is free that day: "
                  "ask which other day suits them."));
}

struct RefusalCase {
    const char* label;
    Json arguments;
    const char* refusal;
};

class BookingCheckRefusalTest : public RestaurantTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BookingCheckRefusalTest, RefusesWhatItCannotRead) {
    EXPECT_EQ(refused("check_bookings", GetParam().arguments), QString::fromUtf8(GetParam().refusal));
}

// A missing value and one in words get the same sentence. It names the expected form, and for
// dates also today's, which gives the assistant a day to count from.
INSTANTIATE_TEST_SUITE_P(
    Unreadable, BookingCheckRefusalTest,
    ::testing::Values(RefusalCase{"no_date", Json{{"time", "19:00"}},
                                  "Give the date as YYYY-MM-DD (today is Tuesday 2026-12-01)."},
                      RefusalCase{"date_in_words", Json{{"date", "soonish"}, {"time", "19:00"}},
                                  "Give the date as YYYY-MM-DD (today is Tuesday 2026-12-01)."},
                      RefusalCase{"no_time", Json{{"date", "2026-12-02"}},
                                  "Give the time as HH:MM, 24-hour (7pm = 19:00)."},
                      RefusalCase{"time_in_words", Json{{"date", "2026-12-02"}, {"time", "after work"}},
                                  "Give the time as HH:MM, 24-hour (7pm = 19:00)."}),
    [](const ::testing::TestParamInfo<RefusalCase>& each) { return std::string(each.param.label); });

TEST_F(RestaurantTest, GuestsAsTextOrFractionAreWholeNumbers) {
    book(t1, "19:00");
    const QString asText =
        run("check_bookings", Json{{"date", "2026-12-02"}, {"time", "19:00"}, {"guests", "5"}});
    // 5.7 guests are cut to 5, not rounded to 6: the text must equal the one for "5", and that
    // names the party size.
    const QString asFraction =
        run("check_bookings", Json{{"date", "2026-12-02"}, {"time", "19:00"}, {"guests", 5.7}});
    EXPECT_TRUE(
        asText.startsWith(QStringLiteral("Free tables at 19:00 on Wednesday 2026-12-02 for 5: T4 (6 seats, "
                                         "Terrace). Booked: T1")))
        << asText.toStdString();
    EXPECT_EQ(asFraction, asText);
}

// Three rooms for different outcomes: Oak is free and takes a stay of one night or more, Elm needs
// five nights, and Ash gives no minimum and is held for the single night of 2026-12-11.
class GuestHouseTest : public mcp_fixture::McpTest {
protected:
    void SetUp() override {
        McpTest::SetUp();
        useLayout(kGuestHouse);
        oak = store("rooms", Json{{"name", "Oak"}, {"sleeps", 2}, {"min_nights", 1}});
        elm = store("rooms", Json{{"name", "Elm"}, {"sleeps", 4}, {"min_nights", 5}});
        ash = store("rooms", Json{{"name", "Ash"}, {"sleeps", 2}});
        store("stays", Json{{"name", "Held"},
                            {"phone", "07700900001"},
                            {"check_in", "2026-12-11"},
                            {"check_out", "2026-12-12"},
                            {"guests", 2},
                            {"room", ash}});
    }
    // Two guests fit every room, so size never decides and only dates and minimum nights do.
    QString stay(const char* in, const char* out) {
        return run("check_stays", Json{{"check_in", in}, {"check_out", out}, {"guests", 2}});
    }

    qint64 oak = 0;
    qint64 elm = 0;
    qint64 ash = 0;
};

TEST_F(GuestHouseTest, OffersRoomsFreeForEveryNightAndNotesTheRest) {
    // The nights are those of the 10th, 11th and 12th. Ash is booked for the 11th, which is enough
    // to rule it out for the stay; Elm's five nights are more than three, so it is listed apart
    // from the booked ones.
    EXPECT_EQ(stay("2026-12-10", "2026-12-13"),
              QStringLiteral(
                  "Free for all 3 nights, Thursday 2026-12-10 to Sunday 2026-12-13 for 2: Oak. Booked then: "
                  "Ash. Only for longer stays: Elm (at least 5 nights). ") +
                  QString::fromUtf8(kOnlyChecked) + QStringLiteral("stays with one of the free ones."));
}

TEST_F(GuestHouseTest, NothingFreeAsksForOtherDates) {
    // Holds Oak, the one room left, from before the stay until after it. Elm stays under longer
    // stays rather than booked.
    store("stays", Json{{"name", "Held"},
                        {"phone", "07700900002"},
                        {"check_in", "2026-12-01"},
                        {"check_out", "2026-12-20"},
                        {"room", oak}});
    EXPECT_EQ(stay("2026-12-10", "2026-12-13"),
              QStringLiteral(
                  "Nothing is free for all 3 nights, Thursday 2026-12-10 to Sunday 2026-12-13 for 2. Booked "
                  "then: Oak, Ash. Only for longer stays: Elm (at least 5 nights). Ask whether other dates "
                  "suit them."));
}

TEST_F(GuestHouseTest, SixtyNightsAreCheckedAndSixtyOneRefused) {
    // 31 nights in January, 28 in February and the night of 1 March make 60, the most allowed.
    // Leaving a day later makes 61.
    EXPECT_TRUE(stay("2027-01-01", "2027-03-02").startsWith(QStringLiteral("Free for all 60 nights, ")));
    EXPECT_EQ(refusalOf(runDataTool(*server, QStringLiteral("check_stays"),
                                    Json{{"check_in", "2027-01-01"}, {"check_out", "2027-03-03"}}, false)),
              QStringLiteral("Stays longer than 60 nights are arranged by phone with the owner."));
}

TEST_F(GuestHouseTest, ClosedNightInsideTheStayIsAnswered) {
    // The closure falls on the last night of the first stay, the 12th. A single closed night turns
    // down the whole stay, although Oak is free.
    store("closures", Json{{"day", "2026-12-12"}, {"reason", "closed"}});
    EXPECT_EQ(stay("2026-12-10", "2026-12-13"),
              QStringLiteral(
                  "Sorry, we are closed on Saturday 2026-12-12, so nothing can be booked that day. Ask which "
                  "other day suits them."));
    // The night of check-out is not a night of the stay.
    EXPECT_TRUE(stay("2026-12-10", "2026-12-12").startsWith(QStringLiteral("Free for all 2 nights")));
}

struct StayRefusalCase {
    const char* label;
    Json arguments;
    const char* refusal;
};

class StayRefusalTest : public GuestHouseTest, public ::testing::WithParamInterface<StayRefusalCase> {};

TEST_P(StayRefusalTest, RefusesDatesThatMakeNoStay) {
    EXPECT_EQ(refused("check_stays", GetParam().arguments), QString::fromUtf8(GetParam().refusal));
}

// Leaving on the day of arrival is no night at all, so it gets the same refusal as a check-out
// before the check-in.
INSTANTIATE_TEST_SUITE_P(
    Dates, StayRefusalTest,
    ::testing::Values(
        StayRefusalCase{"no_check_out", Json{{"check_in", "2026-12-10"}},
                        "Give check-in and check-out as YYYY-MM-DD (today is Tuesday 2026-12-01)."},
        StayRefusalCase{"same_day", Json{{"check_in", "2026-12-10"}, {"check_out", "2026-12-10"}},
                        "Check-out must be after check-in."},
        StayRefusalCase{"backwards", Json{{"check_in", "2026-12-10"}, {"check_out", "2026-12-09"}},
                        "Check-out must be after check-in."}),
    [](const ::testing::TestParamInfo<StayRefusalCase>& each) { return std::string(each.param.label); });

TEST_F(RestaurantTest, ListDescribesTheHundredLowestIdsAndSearchesTheWholeTable) {
    EXPECT_EQ(run("list_menu", Json::object()), QStringLiteral("No menu yet."));
    // Dishes are stored in order, so number 100 is the hundredth lowest id and number 600 lies far
    // outside the list. Its name alone holds the word searched for.
    for (int i = 1; i <= 600; ++i)
        store("menu", Json{{"name", i == 600 ? std::string("Saffron risotto") : "Dish " + std::to_string(i)},
                           {"price", 5}});
    const QString all = run("list_menu", Json::object());
    // One line per record with no newline at the end, so the count of newlines plus one is the
    // number of dishes.
    EXPECT_EQ(all.count(u'\n') + 1, 100) << all.left(300).toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Dish 100"))) << all.right(200).toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Dish 101")));
    // Searching looks beyond the first hundred and ignores case: "saffron" finds "Saffron
    // risotto".
    const QString found = run("list_menu", Json{{"search", "saffron"}});
    EXPECT_TRUE(found.contains(QStringLiteral("Saffron risotto"))) << found.toStdString();
    EXPECT_EQ(found.count(u'\n'), 0);
}

TEST_F(RestaurantTest, GetShowsTheSingleRecordOrSaysItIsNotSet) {
    const QString hours = run("get_hours", Json::object());
    EXPECT_TRUE(hours.contains(QStringLiteral("12:00"))) << hours.toStdString();
    // SetUp stored the hours, so the row is removed straight from the database to reach the empty
    // state.
    db->execute(QStringLiteral("DELETE FROM app_rows WHERE tbl = 'hours'"));
    EXPECT_EQ(run("get_hours", Json::object()), QStringLiteral("Not set yet."));
}

// values go over the base booking, and heard is what the caller is taken to have said. The refusal
// "(no refusal)" marks a case that must be saved.
struct CallerValueCase {
    const char* label;
    Json values;
    std::vector<const char*> heard;
    const char* refusal;
};

class AddCheckTest : public RestaurantTest, public ::testing::WithParamInterface<CallerValueCase> {};

TEST_P(AddCheckTest, RefusesWhatTheCallerDidNotGiveAndSavesNothing) {
    Json arguments =
        Json{{"phone", "0113 496 0000"}, {"day", "2026-12-02"}, {"time", "19:00"}, {"guests", 2}};
    // Replaces keys that are already there, so short_phone swaps out the good number, and the name
    // is added because the base has none.
    arguments.update(GetParam().values);
    Json heard = Json::array();
    for (const char* each : GetParam().heard)
        heard.push_back(each);
    arguments["_heard"] = heard;
    const QString refusal = refused("add_bookings", arguments);
    EXPECT_EQ(refusal, QString::fromUtf8(GetParam().refusal));
    // Ties the answer to the table: an accepted call leaves one row and a refused one leaves none.
    EXPECT_EQ(rowCount("bookings"), refusal == QStringLiteral("(no refusal)") ? 1 : 0);
}

// One name word close to one heard word is enough: "Jon" is one edit from John, and Smith need not
// be heard. The longer Katharine may be two edits off (a to e, and the last e dropped), but Jonas
// is three from Joe and is refused. A name such as "Guest 2" is turned down even with nothing
// heard to hold against it. Speech in another script or an empty list gives nothing to compare
// with, so an ordinary name passes.
INSTANTIATE_TEST_SUITE_P(
    CallerValues, AddCheckTest,
    ::testing::Values(
        CallerValueCase{
            "the_customer",
            Json{{"name", "the customer"}},
            {},
            R"(Ask the caller for their name first ("the customer" is not a name), then save it.)"},
        CallerValueCase{"guest_with_digit",
                        Json{{"name", "Guest 2"}},
                        {},
                        R"(Ask the caller for their name first ("Guest 2" is not a name), then save it.)"},
        CallerValueCase{"question_marks",
                        Json{{"name", "???"}},
                        {"hello"},
                        R"(Ask the caller for their name first ("???" is not a name), then save it.)"},
        CallerValueCase{
            "never_said",
            Json{{"name", "Margaret Oduya"}},
            {"Hi, a table for two please", "it's Maggie"},
            R"(Ask the caller for their name first ("Margaret Oduya" was never said), then save it.)"},
        CallerValueCase{
            "misheard_by_one", Json{{"name", "John Smith"}}, {"I'm Jon, a table please"}, "(no refusal)"},
        CallerValueCase{
            "long_word_misheard_by_two", Json{{"name", "Katharine"}}, {"this is Katherin"}, "(no refusal)"},
        CallerValueCase{"short_word_misheard_by_two",
                        Json{{"name", "Jonas"}},
                        {"this is Joe"},
                        R"(Ask the caller for their name first ("Jonas" was never said), then save it.)"},
        CallerValueCase{"spelled_out", Json{{"name", "Ann Smith"}}, {"Ann", "S M I T H"}, "(no refusal)"},
        CallerValueCase{"non_latin_heard", Json{{"name", "Ali Rezaei"}}, {"اسم من علی است"}, "(no refusal)"},
        CallerValueCase{"nothing_heard", Json{{"name", "Zed Quinn"}}, {}, "(no refusal)"},
        CallerValueCase{
            "short_phone",
            Json{{"name", "Ann"}, {"phone", "12345"}},
            {},
            R"(Ask the caller for their phone number first ("12345" is not one), then save it.)"}),
    [](const ::testing::TestParamInfo<CallerValueCase>& each) { return std::string(each.param.label); });

TEST_F(RestaurantTest, RequiredTextThatIsAPlaceholderWordIsRefused) {
    // The other fields are good, so the address is the only thing to refuse. "n/a" is text and not
    // empty, yet counts as not given.
    const QString refusal =
        refused("add_orders", Json{{"name", "Ann"},
                                   {"phone", "07700900123"},
                                   {"order_type", "Delivery"},
                                   {"address", "n/a"},
                                   {"items", Json::array({Json{{"item", "Pizza"}, {"qty", 1}}})}});
    EXPECT_EQ(refusal,
              QStringLiteral(R"(Ask the caller for the address first ("n/a" is not one), then save it.)"));
}

TEST_F(RestaurantTest, ManagerAddRunsNoCallerChecks) {
    // The note is worded like a refused name and is nothing like what _heard holds, yet with the
    // manager flag it is saved.
    const QString answer =
        run("add_notes", Json{{"note", "the customer"}, {"_heard", Json::array({"nothing"})}}, true);
    EXPECT_TRUE(answer.startsWith(QStringLiteral("Done. Added to staff notes with id ")))
        << answer.toStdString();
}

TEST_F(RestaurantTest, AddBooksAndNeverStoresHiddenKeys) {
    // The underscore keys travel with the call but are not fields of the booking. _heard holds the
    // full name, so the caller checks pass.
    const QString answer = run("add_bookings", Json{{"name", "Ann Smith"},
                                                    {"phone", "07700900123"},
                                                    {"day", "2026-12-02"},
                                                    {"time", "19:00"},
                                                    {"guests", 2},
                                                    {"_heard", Json::array({"Ann Smith"})},
                                                    {"_room", "room-1"},
                                                    {"_caller", "07700900123"},
                                                    {"_by", "someone"},
                                                    {"_deleted", "x"}});
    ASSERT_TRUE(answer.startsWith(QStringLiteral("Done. Added to bookings with id ")))
        << answer.toStdString();
    // Read from the stored JSON itself, since a tool's answer could leave out a key that had been
    // saved.
    const QList<DbRow> rows =
        db->select(QStringLiteral("SELECT id, data FROM app_rows WHERE tbl = 'bookings'"), QVariantList{});
    ASSERT_EQ(rows.size(), 1);
    const QString stored = rows.first().text(QStringLiteral("data"));
    for (const char* hidden : {"_heard", "_room", "_caller", "_by", "_deleted", "room-1"})
        EXPECT_FALSE(stored.contains(QString::fromUtf8(hidden))) << hidden << " in " << stored.toStdString();
    EXPECT_TRUE(
        answer.contains(QStringLiteral("with id %1:\n").arg(rows.first().integer(QStringLiteral("id")))));
}

TEST_F(RestaurantTest, SecondAddWithTheSameKeyUpdatesTheFirstRecord) {
    // The key has spaces around it here and none in the second call, so the two match only if it
    // is trimmed.
    const Json first{{"name", "Ann Smith"}, {"phone", "07700900123"},
                     {"day", "2026-12-02"}, {"time", "19:00"},
                     {"guests", 2},         {"_key", " chat-7 "}};
    const QString added = run("add_bookings", first);
    ASSERT_TRUE(added.startsWith(QStringLiteral("Done. Added to bookings with id "))) << added.toStdString();
    Json second = first;
    second["guests"] = 3;
    second["_key"] = "chat-7";
    const QString updated = run("add_bookings", second);
    EXPECT_TRUE(updated.startsWith(
        QStringLiteral("Done. Updated the one saved earlier in this conversation (not a second one):\n")))
        << updated.toStdString();
    EXPECT_EQ(rowCount("bookings"), 1);
}

TEST_F(RestaurantTest, RacingAddsWithOneKeyLeaveOneRecord) {
    // The race is between looking for the key and writing the row: two calls that both find
    // nothing would both add one.
    SlowRowStore slow(SqliteRowStore::of(*db));
    useData(dataOver(slow, kRestaurant));
    const Json booking{{"name", "Ann Smith"}, {"phone", "07700900123"},
                       {"day", "2026-12-02"}, {"time", "19:00"},
                       {"guests", 2},         {"_key", "chat-9"}};
    auto both = [](AppServer* target, Json arguments) -> QCoro::Task<std::vector<QString>> {
        // A QCoro::Task starts running when it is created, so both calls are under way before the
        // first is awaited. Awaiting each call where it is made would run them one after the
        // other.
        QCoro::Task<QString> a = runDataTool(*target, QStringLiteral("add_bookings"), arguments, false);
        QCoro::Task<QString> b = runDataTool(*target, QStringLiteral("add_bookings"), arguments, false);
        std::vector<QString> answers;
        answers.push_back(co_await std::move(a));
        answers.push_back(co_await std::move(b));
        co_return answers;
    };
    const std::vector<QString> answers = runTask(both(server.get(), booking));
    EXPECT_EQ(rowCount("bookings"), 1) << answers[0].toStdString() << " / " << answers[1].toStdString();
}

TEST_F(RestaurantTest, UpdateAndDeleteNeedANumericId) {
    const qint64 note = store("notes", Json{{"note", "Boiler check"}});
    // A missing id is a refusal with words for the assistant, while an id of the wrong type, or
    // too large for a record id, throws ToolArgumentError.
    EXPECT_EQ(refused("update_notes", Json{{"note", "x"}}, true), QStringLiteral("Give the record id."));
    EXPECT_EQ(refused("delete_notes", Json::object(), true), QStringLiteral("Give the record id."));
    for (const Json& id : {Json("1"), Json::array({1}), Json(true), Json(1e308)})
        EXPECT_THROW(run("delete_notes", Json{{"id", id}}, true), ToolArgumentError) << id.dump();
    EXPECT_EQ(rowCount("notes"), 1);
    // Numbers come from JSON and may carry a fraction: note plus 0.4 still means the record note.
    const QString saved =
        run("update_notes", Json{{"id", double(note) + 0.4}, {"note", "Boiler fixed"}}, true);
    EXPECT_TRUE(saved.startsWith(QStringLiteral("Saved:\n"))) << saved.toStdString();
    EXPECT_EQ(stored(note).value("note", ""), "Boiler fixed");
    EXPECT_EQ(run("delete_notes", Json{{"id", note}}, true),
              QStringLiteral("Deleted record %1 from staff notes.").arg(note));
    EXPECT_EQ(refused("delete_notes", Json{{"id", note}}, true),
              QStringLiteral("No staff notes record with id %1.").arg(note));
}

TEST_F(RestaurantTest, AllergensAreNotWrittenIntoTheMenuAsWords) {
    const qint64 dish = store("menu", Json{{"name", "Pizza"}, {"price", 9}});
    // A good change of name rides along with the refused allergens, to show that nothing of the
    // call is applied.
    EXPECT_EQ(refused("update_menu", Json{{"id", dish}, {"allergens", "nuts"}, {"name", "Nut pizza"}}, true),
              QStringLiteral(
                  "Allergens are saved with menu_set_dietary (the checklist of the 14, or none of them, and "
                  "diets), not as words: call menu_set_dietary with the dishes. Nothing was changed."));
    EXPECT_EQ(stored(dish).value("name", ""), "Pizza");
}

TEST_F(RestaurantTest, SetSavesTheSingleRecord) {
    // Only closes is given. A table with a single record takes no id, unlike the update tools.
    const QString saved = run("set_hours", Json{{"closes", "23:00"}}, true);
    EXPECT_TRUE(saved.startsWith(QStringLiteral("Saved:\n"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("23:00"))) << saved.toStdString();
}

struct UnknownCase {
    const char* name;
    bool manager;
};

class UnknownToolTest : public RestaurantTest, public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(UnknownToolTest, RefusesNamesOutsideTheSet) {
    EXPECT_EQ(refused(GetParam().name, Json::object(), GetParam().manager),
              QStringLiteral("Unknown tool ") + QString::fromUtf8(GetParam().name) + QStringLiteral("."));
}

// The flag is part of each case: list_menu is unknown to the manager and add_notes to a caller,
// though each works for the other. team_list is an owner's tool, which localMcpRun takes out only
// for a manager, so here it is unknown. googletest numbers these cases, as an empty name could not
// be part of a test's name.
INSTANTIATE_TEST_SUITE_P(Names, UnknownToolTest,
                         ::testing::Values(UnknownCase{"list_menu", true}, UnknownCase{"add_notes", false},
                                           UnknownCase{"delete_orders", true},
                                           UnknownCase{"drop_menu", false}, UnknownCase{"team_list", false},
                                           UnknownCase{"list_", false}, UnknownCase{"", false}));

TEST_F(RestaurantTest, SearchThatIsNotTextIsAWrongArgument) {
    // A wrong JSON type throws, where a text that cannot be read is refused with a sentence:
    // 20261202 as a number fails differently from "soonish".
    EXPECT_THROW(run("list_menu", Json{{"search", Json::array({"pizza"})}}), ToolArgumentError);
    EXPECT_THROW(run("check_bookings", Json{{"date", 20261202}, {"time", "19:00"}}), ToolArgumentError);
}

TEST(WordDistance, CountsEditsAndNeverComparesOverlongWords) {
    EXPECT_EQ(wordDistance(QStringLiteral("kitten"), QStringLiteral("sitting")), 3);
    EXPECT_EQ(wordDistance(QStringLiteral("jon"), QStringLiteral("john")), 1);
    EXPECT_EQ(wordDistance(QString(), QStringLiteral("abc")), 3);
    // Two equal words have distance 0, but at 65 letters the result is above 2 all the same, so
    // they count as further apart than the two edits accepted for Katharine.
    EXPECT_GT(wordDistance(QString(65, u'a'), QString(65, u'a')), 2);
}

} // namespace
} // namespace harlune::testing::data_tool_runner_test
