/*
 * Checks the views that tell callers how full a lodge is: free rooms for a stay, places left in a
 * class, the nights chart and the day's table plan. The fixture serves the lodge and stores three
 * rooms before each test; a test then adds the stays, closures or bookings it needs and compares
 * status and JSON. Who asks matters as much as what is asked, because a table's access setting
 * decides whether people other than the manager see an answer or a plain 404. Expected dates rest
 * on the fixture's clock, whose today is 2026-12-01, and the rate limit test moves that clock by
 * hand.
 */
#include "harlune_apps/app_server/availability_views.h"

#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/tests/family_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace harlune::testing::availability_views_test {
namespace {

using family_server::Answer;
using family_server::FamilyServerTest;
using family_server::Headers;
using family_server::Who;

// A lodge with rooms let by the night (one stays table open to the public, one kept for the office),
// closing days, classes with places (one public, one not) and table bookings (one public, one not).
const char* const kLodge = R"({"name": "Fell Lodge", "features": {"website": true}, "tables": [
  {"id": "rooms", "title": "Rooms", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "sleeps", "label": "Sleeps", "type": "number"},
     {"id": "min_nights", "label": "Minimum nights", "type": "number"}]},
  {"id": "stays", "title": "Stays", "access": "see+add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "room", "label": "Room", "type": "link", "link": "rooms"},
     {"id": "check_in", "label": "Check-in", "type": "date"},
     {"id": "check_out", "label": "Check-out", "type": "date"},
     {"id": "guests", "label": "Guests", "type": "number"}]},
  {"id": "office_stays", "title": "Office stays", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "room", "label": "Room", "type": "link", "link": "rooms"},
     {"id": "check_in", "label": "Check-in", "type": "date"},
     {"id": "check_out", "label": "Check-out", "type": "date"}]},
  {"id": "closures", "title": "Closures", "fields": [{"id": "starts", "label": "Starts", "type": "date"},
     {"id": "ends", "label": "Ends", "type": "date"}, {"id": "reason", "label": "Reason", "type": "text"}]},
  {"id": "classes", "title": "Classes", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "spots", "label": "Spots", "type": "number"}]},
  {"id": "retreats", "title": "Retreats", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "spots", "label": "Spots", "type": "number"}]},
  {"id": "signups", "title": "Sign-ups", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "class", "label": "Class", "type": "link", "link": "classes"},
     {"id": "people", "label": "People", "type": "number"}]},
  {"id": "retreat_places", "title": "Retreat places", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "retreat", "label": "Retreat", "type": "link", "link": "retreats"}]},
  {"id": "dining_tables", "title": "Tables", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "seats", "label": "Seats", "type": "number"}]},
  {"id": "bookings", "title": "Bookings", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "day", "label": "Day", "type": "date"}, {"id": "at", "label": "Time", "type": "time"},
     {"id": "table", "label": "Table", "type": "link", "link": "dining_tables"},
     {"id": "party", "label": "Party", "type": "number"}]},
  {"id": "private_dining", "title": "Private dining", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "day", "label": "Day", "type": "date"}, {"id": "at", "label": "Time", "type": "time"},
     {"id": "table", "label": "Table", "type": "link", "link": "dining_tables"}]}
]})";

// The access test runs each path as all seven of these, so a new kind of caller has to be added
// here to be covered by it.
const Who kEveryone[] = {Who::Pin,    Who::ManagerMember, Who::Kitchen, Who::Counter,
                         Who::Waiter, Who::Driver,        Who::Visitor};

// Splits the callers into the two columns of the access table. Kitchen, counter, waiter and driver
// fall on the same side as a visitor: working at the place gives no extra sight of these views.
bool isManager(Who who) {
    return who == Who::Pin || who == Who::ManagerMember;
}

// Holds the lodge and its three rooms. Tests compare against the stored ids, not fixed numbers, so
// they do not depend on how ids are handed out.
class AvailabilityViewsTest : public FamilyServerTest {
protected:
    // The order matters: the base fixture has to be up before the lodge can be served, and the
    // rooms table exists only once it is.
    void SetUp() override {
        FamilyServerTest::SetUp();
        serve(kLodge);
        // The three rooms differ in both size and minimum stay: Oak takes one night as a number,
        // Ash three nights as the text "3", and Elm has no minimum. The text value shows that a
        // minimum typed as a string still counts, and Elm that a missing one holds no stay back.
        oak = store(QStringLiteral("rooms"), {{"name", "Oak"}, {"sleeps", 2}, {"min_nights", 1}});
        ash = store(QStringLiteral("rooms"), {{"name", "Ash"}, {"sleeps", 4}, {"min_nights", "3"}});
        elm = store(QStringLiteral("rooms"), {{"name", "Elm"}, {"sleeps", 6}});
    }

    // Asks as a visitor unless told otherwise, so a test that forgets to name a caller gets the
    // public view, not the manager's.
    Answer get(const std::string& target, Who who = Who::Visitor) {
        return send("GET", QString::fromStdString(target), who);
    }

    // Filled in by SetUp for each test, since the test framework builds a new fixture object every
    // time.
    qint64 oak = 0;
    qint64 ash = 0;
    qint64 elm = 0;
};

// An answer gives the number of nights, the ids of rooms that can be taken, and the rooms held
// back by their minimum stay together with that minimum. A room that is taken or too small appears
// in neither list.
TEST_F(AvailabilityViewsTest, StaysAnswerTheirNightsFreeRoomsAndMinimums) {
    // Takes Oak for the nights of the 20th and 21st; the check-out day itself stays free for the
    // next guest.
    store(QStringLiteral("stays"), {{"room", oak}, {"check_in", "2026-12-20"}, {"check_out", "2026-12-22"}});
    // Room ids are keys in `too_short`, and JSON object keys are strings, while `free` lists the
    // same ids as numbers.
    const std::string ashId = std::to_string(ash);
    struct Case {
        const char* query;
        int status;
        Json answer;
    };
    // One message covers equal, reversed, missing and unreadable days alike. The 60-night limit is
    // tested from both sides: 1 January to 2 March 2027 is 31 + 28 + 1 = 60 nights and passes, one
    // day more is 61 and is refused.
    const Json badDays = {{"error", "Choose a check-out day after the check-in day."}};
    const Json tooLong = {{"error", "For stays longer than 60 nights, please call us."}};
    const Case cases[] = {
        {"from=2026-12-10&to=2026-12-10", 400, badDays},
        {"from=2026-12-10&to=2026-12-09", 400, badDays},
        {"to=2026-12-10", 400, badDays},
        {"from=2026-12-10", 400, badDays},
        {"from=soon&to=2026-12-10", 400, badDays},
        {"from=%zz&to=2026-12-10", 400, badDays},
        {"from=2027-01-01&to=2027-03-03", 400, tooLong},
        {"from=2027-01-01&to=2027-03-02",
         200,
         {{"nights", 60}, {"free", {oak, ash, elm}}, {"too_short", Json::object()}}},
        // A two-night stay is too short for Ash; three nights are not.
        {"from=2026-12-05&to=2026-12-07",
         200,
         {{"nights", 2}, {"free", {oak, elm}}, {"too_short", {{ashId, 3}}}}},
        {"from=2026-12-05&to=2026-12-08",
         200,
         {{"nights", 3}, {"free", {oak, ash, elm}}, {"too_short", Json::object()}}},
        // Day-first dates and words read as days; the taken room is left out.
        {"from=21/12/2026&to=24.12.2026",
         200,
         {{"nights", 3}, {"free", {ash, elm}}, {"too_short", Json::object()}}},
        {"from=today&to=tomorrow", 200, {{"nights", 1}, {"free", {oak, elm}}, {"too_short", {{ashId, 3}}}}},
        // A stay ending on the day the other begins does not overlap it.
        {"from=2026-12-19&to=2026-12-20",
         200,
         {{"nights", 1}, {"free", {oak, elm}}, {"too_short", {{ashId, 3}}}}},
        // Guests pick rooms big enough; a guest count that is no number counts as none.
        {"from=2026-12-05&to=2026-12-08&guests=5",
         200,
         {{"nights", 3}, {"free", {elm}}, {"too_short", Json::object()}}},
        {"from=2026-12-05&to=2026-12-08&guests=lots",
         200,
         {{"nights", 3}, {"free", {oak, ash, elm}}, {"too_short", Json::object()}}},
        {"from=2026-12-05&to=2026-12-08&guests=1e308",
         200,
         {{"nights", 3}, {"free", {oak, ash, elm}}, {"too_short", Json::object()}}},
    };
    // Whole answers are compared, so an extra key such as `closed` fails a case as surely as a
    // wrong number. `free` is an array, so its order counts too: the rooms come back in the order
    // SetUp stored them.
    for (const Case& c : cases) {
        const Answer answer = get(std::string("/api/_stay/stays?") + c.query);
        EXPECT_EQ(answer.status, c.status) << c.query;
        EXPECT_EQ(answer.json(), c.answer) << c.query << " " << answer.body.toStdString();
    }
}

// A closure inside the stay empties the list of rooms and gives the reason with the first closed
// night, and the `too_short` key is gone from the answer.
TEST_F(AvailabilityViewsTest, AStayOverAClosedNightSaysWhichNightWithoutRooms) {
    // Both ends of a closure are closed nights, unlike a stay, whose last day is not slept in.
    store(QStringLiteral("closures"),
          {{"starts", "2026-12-12"}, {"ends", "2026-12-13"}, {"reason", "Boiler repair"}});
    const Answer third = get("/api/_stay/stays?from=2026-12-10&to=2026-12-15");
    // A closed stay is still a good question with an answer, hence 200 and not an error status.
    EXPECT_EQ(third.status, 200);
    // The parentheses around the braces are needed: without them the macro would take the commas
    // inside the JSON as separators between its own arguments. The five nights run from the 10th
    // to the 14th, and the 12th is the first closed one.
    EXPECT_EQ(third.json(), (Json{{"nights", 5},
                                  {"free", Json::array()},
                                  {"closed", "Boiler repair"},
                                  {"closed_on", "2026-12-12"}}));
    // Checking out on the closed day spends no night there.
    const Answer before = get("/api/_stay/stays?from=2026-12-10&to=2026-12-12");
    // The nights are the 10th and 11th, so the closure is not touched. Ash is absent for another
    // reason: two nights are below its minimum of three.
    EXPECT_EQ(before.json()["free"], (Json{oak, elm})) << before.body.toStdString();
    EXPECT_FALSE(before.json().contains("closed"));
}

// A table that exists but is closed to the caller answers exactly like one that does not exist, so
// the reply does not give away its name. The occupancy chart differs: people other than the
// manager get 403 whatever table they name, even one that is missing, so the caller is judged
// before the table.
TEST_F(AvailabilityViewsTest, EachCallerLooksOnlyWhereTheTableLetsThem) {
    const std::string stay = "?from=2026-12-05&to=2026-12-08";
    struct Case {
        std::string path;
        // Status for the manager (PIN or member) and for everybody else.
        int manager;
        int others;
    };
    // A view also needs a table of the right shape. `bookings` has no check-in and check-out, so
    // it is 404 under `_stay` even for the manager, and `stays` is 404 under `_plan` for the same
    // kind of reason.
    const Case cases[] = {
        {"_places/classes", 200, 200},
        {"_places/retreats", 200, 404},
        {"_places/nothing", 404, 404},
        {"_stay/stays" + stay, 200, 200},
        {"_stay/office_stays" + stay, 200, 404},
        {"_stay/bookings" + stay, 404, 404},
        {"_stay/nothing" + stay, 404, 404},
        {"_occupancy/stays", 200, 403},
        {"_occupancy/office_stays", 200, 403},
        {"_occupancy/bookings", 404, 403},
        {"_occupancy/nothing", 404, 403},
        {"_plan/bookings", 200, 200},
        {"_plan/private_dining", 200, 404},
        {"_plan/stays", 404, 404},
        {"_plan/nothing", 404, 404},
        {"_plan", 404, 404},
    };
    for (const Case& c : cases) {
        for (const Who who : kEveryone) {
            // GET and POST must give the same answer, so the method neither opens nor closes a
            // view. Sixteen paths, seven callers and two methods make 224 requests.
            for (const QByteArray& method : {QByteArray("GET"), QByteArray("POST")}) {
                const Answer answer = send(method, QString::fromStdString("/api/" + c.path), who);
                const int expected = isManager(who) ? c.manager : c.others;
                EXPECT_EQ(answer.status, expected)
                    << c.path << " " << nameOf(who) << " " << method.constData();
                if (expected == 404) {
                    EXPECT_EQ(answer.json(), (Json{{"error", "Not found"}})) << c.path << " " << nameOf(who);
                }
                if (expected == 403) {
                    EXPECT_EQ(answer.json(), (Json{{"error", "Only the manager can do that."}})) << c.path;
                }
            }
        }
    }
}

// Follows stored rows through to the three views that take no stay: sign-ups reduce places, the
// chart falls back to its defaults, and a booking shows up on the plan.
TEST_F(AvailabilityViewsTest, PlacesOccupancyAndPlanAnswerTheDataLayersViews) {
    // One sign-up row brings five people, so 12 - 5 = 7 places are left. Counting rows instead of
    // people would give 11.
    const qint64 yoga = store(QStringLiteral("classes"), {{"name", "Yoga"}, {"spots", 12}});
    store(QStringLiteral("signups"), {{"class", yoga}, {"people", 5}});
    EXPECT_EQ(
        get("/api/_places/classes").json(),
        (Json{{"word", "places"}, {"items", {{std::to_string(yoga), {{"left", 7}, {"capacity", 12}}}}}}));

    // Fourteen nights from the business's today without parameters; the chart's own limits hold.
    const Json fortnight = get("/api/_occupancy/stays", Who::Pin).json();
    // Checked with ASSERT because the size and first element mean nothing if the chart is not an
    // array.
    ASSERT_TRUE(fortnight["nights"].is_array()) << fortnight.dump();
    EXPECT_EQ(fortnight["nights"].size(), 14u);
    EXPECT_EQ(fortnight["nights"].front(), Json("2026-12-01")) << fortnight["nights"].dump();
    struct Case {
        const char* query;
        std::size_t nights;
        const char* first;
    };
    // A start or length that cannot be read falls back to today and 14 nights, while a readable
    // but extreme length is pulled into range: -5 becomes 1 and 9999999999999 becomes 62.
    const Case cases[] = {
        {"?from=2026-12-24&days=3", 3, "2026-12-24"}, {"?from=24/12/2026&days=2", 2, "2026-12-24"},
        {"?from=never&days=lots", 14, "2026-12-01"},  {"?days=-5", 1, "2026-12-01"},
        {"?days=9999999999999", 62, "2026-12-01"},
    };
    for (const Case& c : cases) {
        const Json chart = get(std::string("/api/_occupancy/stays") + c.query, Who::Pin).json();
        EXPECT_EQ(chart["nights"].size(), c.nights) << c.query << chart.dump();
        EXPECT_EQ(chart["nights"].front(), Json(c.first)) << c.query;
    }

    // Booked for 2026-12-01, the clock's today, so that the visitor's request without a date finds
    // it as well as the manager's request that names the day.
    const qint64 window = store(QStringLiteral("dining_tables"), {{"name", "Window"}, {"seats", 4}});
    store(QStringLiteral("bookings"),
          {{"name", "Priya"}, {"day", "2026-12-01"}, {"at", "19:00"}, {"table", window}, {"party", 2}});
    // The manager's sheet says who booked; the public one only what is busy.
    const Json visitorSheet = get("/api/_plan/bookings").json();
    const Json managerSheet = get("/api/_plan/bookings?date=2026-12-01", Who::Pin).json();
    ASSERT_EQ(visitorSheet["busy"].size(), 1u) << visitorSheet.dump();
    EXPECT_FALSE(visitorSheet["busy"][0].contains("who"));
    ASSERT_EQ(managerSheet["busy"].size(), 1u) << managerSheet.dump();
    EXPECT_EQ(managerSheet["busy"][0]["who"], "Priya");
    EXPECT_TRUE(get("/api/_plan/bookings?date=2026-12-02").json()["busy"].empty());
    // A date that is no date is taken as given and simply has no bookings.
    const Answer odd = get("/api/_plan/bookings?date=%27%20OR%201%3D1--");
    EXPECT_EQ(odd.status, 200);
    EXPECT_TRUE(odd.json()["busy"].empty());
}

// Ids that are malformed, climb out of the path or name no table must end as a client error and
// leave nothing in the log.
TEST_F(AvailabilityViewsTest, HostileTableIdsAnswerNotFound) {
    const char* const targets[] = {
        "/api/_places/%zz",
        "/api/_places/..%2F..%2Fclasses",
        "/api/_places/../classes",
        "/api/_stay/1234567890123",
        "/api/_plan/-1",
        "/api/_places/classes%00",
        "/api/_occupancy/%E0%A4%A",
        "/api/_plan/%ff%fe",
    };
    for (const char* target : targets) {
        const Answer answer = sendRaw("GET", target, {{"x-key", "4321"}});
        // The range is checked instead of 404 alone, so a target may be refused before or after
        // its id is read; a 5xx would mean the id upset the server.
        EXPECT_GE(answer.status, 400) << target;
        EXPECT_LT(answer.status, 500) << target << " " << answer.body.toStdString();
    }
    // `logged.front()` is evaluated only when the check fails, because the macro skips the
    // streamed message on success. That is why calling it on an empty list does no harm here.
    EXPECT_TRUE(logged.empty()) << logged.front().toStdString();
}

// The three public views draw on one shared count of 120 looks. A separate count for each view
// would let this loop pass but would not refuse the 121st request.
TEST_F(AvailabilityViewsTest, LooksFromOutsideShareOneBucketToItsEdge) {
    // These headers make the request count as coming from outside; `get` sends none of them.
    const Headers outside = {{"x-visitor", "1"}, {"x-hl-host", "lodge.example"}};
    const std::string stay = "?from=2026-12-05&to=2026-12-08";
    // The remainder of three rotates through the views, 40 requests each, so no single view comes
    // near 120 by itself.
    for (int look = 0; look < 120; ++look) {
        const std::string path = look % 3 == 0   ? "/api/_places/classes"
                                 : look % 3 == 1 ? "/api/_stay/stays" + stay
                                                 : "/api/_plan/bookings";
        // ASSERT stops at the first refusal, since the checks after the loop rely on exactly 120
        // looks having been let through.
        ASSERT_EQ(send("GET", QString::fromStdString(path), outside).status, 200) << look;
    }
    const Answer over = send("GET", QStringLiteral("/api/_places/classes"), outside);
    EXPECT_EQ(over.status, 429);
    EXPECT_EQ(over.json(),
              (Json{{"error", "That’s a lot of looking just now. Please wait a minute and try again."}}));
    // The manager's chart is not a look, and this computer is never counted.
    EXPECT_EQ(send("GET", QStringLiteral("/api/_occupancy/stays"), outside).status, 403);
    EXPECT_EQ(get("/api/_places/classes").status, 200);

    // The extra millisecond puts the clock past 300 seconds instead of right on the edge. The 404
    // is the ordinary answer for a plan without a table; a caller still held back would get 429.
    clock.advance(std::chrono::seconds(300) + std::chrono::milliseconds(1));
    EXPECT_EQ(send("GET", QStringLiteral("/api/_plan"), outside).status, 404);
}

} // namespace
} // namespace harlune::testing::availability_views_test
