/*
 * Runs staff tools against the restaurant layout and checks the answer, the stored record and the
 * audit line. Calls go through one helper for answers and another for refusals, both using the
 * scope held by the fixture, so a test can change a right between two calls. Texts are mostly
 * compared in full, because they are what the model reads. Refusals are checked together with the
 * data, which must stay as it was.
 */
#include "harlune_apps/staff_tools/staff_tool_runner.h"

#include "harlune_apps/app_server/mcp/tests/mcp_fixture.h"
#include "harlune_apps/owner_tools/menu_tools.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <string>
#include <vector>

namespace harlune::testing::staff_tool_runner_test {
namespace {

using mcp_fixture::kRestaurant;
using platform::testing::runTask;

// Holds a curly apostrophe, so it has to be turned into a QString as UTF-8 to match the refusal.
const char* const kNoAccess = "You don’t have access to that. Ask the owner or an admin.";

// Gives each test the restaurant layout and a member, Ann, whose rights differ from table to
// table.
class StaffRunnerTest : public mcp_fixture::McpTest {
protected:
    void SetUp() override {
        McpTest::SetUp();
        useLayout(kRestaurant);
    }

    // The runner takes the scope by value, so each call works with the rights as they are at that
    // moment.
    QString staff(const char* name, const Json& arguments) {
        return runTask(runStaffTool(*server, QString::fromUtf8(name), arguments, scope));
    }
    QString staffRefused(const char* name, const Json& arguments) {
        return refusalOf(runStaffTool(*server, QString::fromUtf8(name), arguments, scope));
    }
    // Joins who and what in the order recorded, so one comparison checks the name a change is
    // recorded under, its wording and that there are no further lines.
    QStringList auditLines() {
        QStringList lines;
        for (const DbRow& row : db->select(QStringLiteral("SELECT who, what FROM audit ORDER BY id")))
            lines.append(row.text(QStringLiteral("who")) + QStringLiteral(" | ") +
                         row.text(QStringLiteral("what")));
        return lines;
    }
    // Given values win over these defaults. Status and guests have no default, so a plain booking
    // counts as "(none)" with 0 guests.
    qint64 booking(const Json& values) {
        return store(
            QStringLiteral("bookings"),
            with(Json{{"name", "Guest"}, {"phone", "07700900001"}, {"day", "2026-12-01"}, {"time", "19:00"}},
                 values));
    }
    // The record ids of a described list, in the order described.
    static std::vector<qint64> idsOf(const QString& answer) {
        // Each record starts its own line with its id. The multiline option lets ^ match at every
        // line start, so headings such as "Saved:" are passed over.
        static const QRegularExpression line(QStringLiteral("^id (\\d+) ·"),
                                             QRegularExpression::MultilineOption);
        std::vector<qint64> ids;
        for (auto it = line.globalMatch(answer); it.hasNext();)
            ids.push_back(it.next().captured(1).toLongLong());
        return ids;
    }

    // The rights cover each case the tests need: "change" on list tables and on the single hours
    // table, "see" on orders and closures, and none on dining.
    StaffScope scope{.name = QStringLiteral("Ann"),
                     .rights = {{"menu", "change"},
                                {"orders", "see"},
                                {"bookings", "change"},
                                {"hours", "change"},
                                {"closures", "see"}}};
};

TEST_F(StaffRunnerTest, APausedAppAnswersNothingElse) {
    // Ann may list bookings, so the refusal here comes from the pause and not from her rights.
    server->paused = true;
    EXPECT_EQ(staffRefused("staff_list_bookings", Json::object()),
              QStringLiteral("Bella Cucina is paused right now."));
}

TEST_F(StaffRunnerTest, ToolsOutsideTheMembersCatalogueAreRefused) {
    // A real order is stored so that a refusal cannot be put down to a missing record, and so the
    // end of the test can show that its status did not move.
    const qint64 order = store(QStringLiteral("orders"), Json{{"name", "Bo"}, {"status", "New"}});
    // The names cover different ways to be outside the catalogue: changing a table Ann only sees,
    // a table she has no right to, the owner's own tool names, a delete that staff tools do not
    // have, a get tool for a table that is not single, and a prefix with no table id.
    for (const char* name :
         {"staff_update_orders", "staff_add_orders", "staff_list_dining", "staff_set_closures",
          "list_bookings", "update_orders", "delete_bookings", "staff_delete_bookings",
          "staff_available_menu", "menu_set_available", "staff_get_bookings", "staff_list_"})
        EXPECT_EQ(staffRefused(name, Json{{"id", order}, {"status", "Done"}}), QString::fromUtf8(kNoAccess))
            << name;
    EXPECT_EQ(stored(order)["status"], "New");
    EXPECT_TRUE(auditLines().isEmpty());
}

TEST_F(StaffRunnerTest, ARightTakenAwayOrATableRemovedEndsAtOnce) {
    booking(Json::object());
    EXPECT_EQ(staff("staff_count_bookings", Json::object()),
              QStringLiteral("1 in all (0 guests): 1 (none)."));
    // The same member loses "change" between two calls, and the very next add is refused although
    // counting worked a moment before.
    scope.rights["bookings"] = "see";
    EXPECT_EQ(staffRefused("staff_add_bookings", Json{{"name", "Cy"}}), QString::fromUtf8(kNoAccess));
    Json layout = Json::parse(kRestaurant);
    // This is a reference into the layout, so erasing here removes the table from the layout that
    // is loaded next.
    Json& tables = layout["tables"];
    tables.erase(
        std::remove_if(tables.begin(), tables.end(), [](const Json& t) { return t["id"] == "bookings"; }),
        tables.end());
    // Ann's rights still name bookings, but the catalogue is built from the layout's tables, so
    // with the table gone the count tool is gone too.
    data->setSpec(AppSpec::fromJson(layout));
    EXPECT_EQ(staffRefused("staff_count_bookings", Json::object()), QString::fromUtf8(kNoAccess));
}

TEST_F(StaffRunnerTest, SingleRecordShownThenChangedWithOnlyItsFields) {
    // No hours are stored at first, so the set call below has to create the record, not just
    // change one.
    EXPECT_EQ(staff("staff_get_hours", Json::object()), QStringLiteral("Not set yet."));
    const QString saved = staff(
        "staff_set_hours", Json{{"opens", "11:00"}, {"closes", "23:00"}, {"stray", "x"}, {"_room", "5"}});
    const std::vector<qint64> ids = idsOf(saved);
    // Stops the test here if there is no id, because the lines below read ids[0].
    ASSERT_EQ(ids.size(), 1u) << saved.toStdString();
    const QString shown =
        QStringLiteral("id ") + QString::number(ids[0]) + QStringLiteral(" · Opens: 11:00 · Closes: 23:00");
    EXPECT_EQ(saved, QStringLiteral("Saved:\n") + shown);
    EXPECT_EQ(staff("staff_get_hours", Json::object()), shown);
    EXPECT_FALSE(stored(ids[0]).contains("stray"));
    EXPECT_FALSE(stored(ids[0]).contains("_room"));
    // The single record is named by its table title alone, with no number after it.
    EXPECT_EQ(auditLines(),
              QStringList{QStringLiteral("Assistant for Ann | changed Opening hours in Bella Cucina")});
}

TEST_F(StaffRunnerTest, ListShowsTheNewestFiftyOfAllThatMatch) {
    std::vector<qint64> ids;
    // Booking 7 gets the only different name. The list shows bookings 119 down to 70, so that one
    // lies outside the newest fifty and a later search finds it only by looking through all 120.
    for (int i = 0; i < 120; ++i)
        ids.push_back(
            booking(Json{{"name", i == 7 ? std::string("Zora Quill") : "Guest " + std::to_string(i)}}));
    const QString listed = staff("staff_list_bookings", Json::object());
    EXPECT_TRUE(listed.startsWith(QStringLiteral("120 found (the newest 50 shown):\nid ") +
                                  QString::number(ids[119]) + QStringLiteral(" · Name: Guest 119 · ")))
        << listed.left(200).toStdString();
    // Walking the ids backwards gives the expected order, newest first, cut at fifty.
    const std::vector<qint64> newest(ids.rbegin(), ids.rbegin() + 50);
    EXPECT_EQ(idsOf(listed), newest);

    // Fifty or fewer: no note, every one shown, newest first.
    const QString few = staff("staff_list_bookings", Json{{"search", "  zora  "}});
    EXPECT_TRUE(few.startsWith(QStringLiteral("1 found:\nid ") + QString::number(ids[7]) +
                               QStringLiteral(" · Name: Zora Quill · ")))
        << few.toStdString();
    EXPECT_EQ(staff("staff_list_bookings", Json{{"search", "nobody here"}}), QStringLiteral("None found."));
}

TEST_F(StaffRunnerTest, CountAndSearchReachPastTheFirstFiveThousandRecords) {
    const qint64 at = clock.nowMs();
    // One statement makes all 5010 rows, numbered by the recursive query. Rows 5001 to 5010 are
    // called Zebedee and each row has 2 guests, so the full count is 5010 with 10020 guests, and
    // the search gives 10 with 20 guests.
    db->execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5010) "
                       "INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) "
                       "SELECT 1, 'bookings', json_object('name', CASE WHEN i > 5000 THEN 'Zebedee' "
                       "ELSE 'Guest' END, 'day', '2026-12-01', 'time', '19:00', 'guests', 2, "
                       "'status', 'Booked'), ?, ? FROM n"),
        QVariantList{at, at});
    EXPECT_EQ(staff("staff_count_bookings", Json::object()),
              QStringLiteral("5010 in all (10020 guests): 5010 Booked."));
    EXPECT_EQ(staff("staff_count_bookings", Json{{"search", "zebedee"}}),
              QStringLiteral("10 in all (20 guests): 10 Booked."));
    EXPECT_TRUE(staff("staff_list_bookings", Json::object())
                    .startsWith(QStringLiteral("5010 found (the newest 50 shown):\n")));
}

TEST_F(StaffRunnerTest, CountGroupsByStatusAsFirstMetNewestFirstAndSumsTheParty) {
    // Read newest first, the groups are met as booked, Booked, (none), Cancelled, and spellings
    // that differ in case stay apart. The party adds up as 0 + 3 + 5 + 4 + 2 = 14: the text "5"
    // counts as a number and "lots" adds nothing.
    booking(Json{{"status", "Booked"}, {"guests", 2}});
    booking(Json{{"status", "Cancelled"}, {"guests", 4}});
    booking(Json{{"guests", "5"}});
    booking(Json{{"status", "Booked"}, {"guests", 3}});
    booking(Json{{"status", "booked"}, {"guests", "lots"}});
    EXPECT_EQ(staff("staff_count_bookings", Json::object()),
              QStringLiteral("5 in all (14 guests): 1 booked, 2 Booked, 1 (none), 1 Cancelled."));
    // The filter ignores case and outer spaces, so it takes both spellings, with 0 + 3 + 2 = 5
    // guests, while the breakdown still lists them apart.
    EXPECT_EQ(staff("staff_count_bookings", Json{{"status", " BOOKED "}}),
              QStringLiteral("3 in all (5 guests): 1 booked, 2 Booked."));
    // With no match the answer is the bare number, without guests or a breakdown.
    EXPECT_EQ(staff("staff_count_bookings", Json{{"status", "Seated"}}), QStringLiteral("0."));
}

TEST_F(StaffRunnerTest, CountWithoutAStatusFieldIsTheNumberAlone) {
    // Days that are not plain dates are stored on purpose: without a date filter they count like
    // the others.
    for (const char* day : {"2026-12-24", "2026-12-25", "2026-12-26 all day", "Dec 25"})
        store(QStringLiteral("closures"), Json{{"day", day}, {"reason", "Christmas"}});
    EXPECT_EQ(staff("staff_count_closures", Json::object()), QStringLiteral("4."));
    EXPECT_EQ(staff("staff_count_closures", Json{{"search", "easter"}}), QStringLiteral("0."));
}

// One set of filters and the count expected for it; the label tells which case failed.
struct DayCase {
    const char* label;
    Json arguments;
    const char* answer;
};

TEST_F(StaffRunnerTest, DaysFilterByTheFirstTenCharactersOfTheDayField) {
    // Today is Tuesday 1 December 2026.
    for (const char* day : {"2026-11-30", "2026-12-01", "2026-12-01", "2026-12-02", "2026-12-03", "1 Dec"})
        store(QStringLiteral("closures"), Json{{"day", day}});
    // The seventh record has no day at all, so it is counted only when no date filter applies.
    store(QStringLiteral("closures"), Json{{"reason", "no day"}});
    // "3/12/2026" is read as 3 December. The records with "1 Dec" and with no day drop out of
    // every real date filter, even an open-ended one: up to 2026-12-01 gives 3, the one of 30
    // November and the two of 1 December. From 1 December to tomorrow also gives 3, and blank
    // dates leave all 7.
    const std::vector<DayCase> cases = {
        {"today", Json{{"date", "today"}}, "2."},
        {"an ISO date", Json{{"date", " 2026-12-02 "}}, "1."},
        {"a day-first date", Json{{"date", "3/12/2026"}}, "1."},
        {"from, inclusive", Json{{"from", "2026-12-02"}}, "2."},
        {"up to and including", Json{{"to", "2026-12-01"}}, "3."},
        {"from and to", Json{{"from", "2026-12-01"}, {"to", "tomorrow"}}, "3."},
        {"blank dates are no filter", Json{{"date", "  "}, {"from", ""}}, "7."},
    };
    for (const DayCase& each : cases)
        EXPECT_EQ(staff("staff_count_closures", each.arguments), QString::fromUtf8(each.answer))
            << each.label;
    // A date that cannot be read is refused under each of the three keys. Ignoring it would answer
    // with a count of everything, which looks like a real answer.
    for (const char* key : {"date", "from", "to"})
        EXPECT_EQ(staffRefused("staff_count_closures", Json{{key, "next blue moon"}}),
                  QStringLiteral("Give dates as YYYY-MM-DD."))
            << key;
    // The shape is right but there is no such day, so checking the pattern alone would not be
    // enough.
    EXPECT_EQ(staffRefused("staff_list_closures", Json{{"to", "2026-13-45"}}),
              QStringLiteral("Give dates as YYYY-MM-DD."));
}

TEST_F(StaffRunnerTest, UpdateReadsTheIdAsANumberOrText) {
    const qint64 first = booking(Json{{"status", "Booked"}});
    const qint64 second = booking(Json{{"status", "Booked"}});
    // The id arrives as text here, and "_room" is dropped without a refusal because the status is
    // still a real change.
    const QString saved =
        staff("staff_update_bookings",
              Json{{"id", QString::number(first).toStdString()}, {"status", "Cancelled"}, {"_room", "9"}});
    EXPECT_EQ(saved,
              QStringLiteral("Saved:\nid ") + QString::number(first) +
                  QStringLiteral(" · Name: Guest · Phone: 07700900001 · Date: Tuesday 2026-12-01 · Time: "
                                 "19:00 · Status: Cancelled"));
    EXPECT_EQ(stored(first)["status"], "Cancelled");
    EXPECT_FALSE(stored(first).contains("_room"));
    // A number with a fraction is cut down, not rounded: for id 2 the call sends 2.75 and must
    // still reach record 2, not 3.
    staff("staff_update_bookings", Json{{"id", double(second) + 0.75}, {"guests", 6}, {"time", "20:00"}});
    EXPECT_EQ(stored(second)["guests"], 6);
    EXPECT_EQ(stored(second)["time"], "20:00");
    // The audit names the changed fields but neither the id nor the dropped "_room".
    EXPECT_EQ(auditLines(),
              (QStringList{QStringLiteral("Assistant for Ann | changed Bookings #") + QString::number(first) +
                               QStringLiteral(" in Bella Cucina: status"),
                           QStringLiteral("Assistant for Ann | changed Bookings #") +
                               QString::number(second) + QStringLiteral(" in Bella Cucina: guests, time")}));
}

// A call that must be refused, with the exact sentence expected for it.
struct RefusalCase {
    const char* label;
    Json arguments;
    QString refusal;
};

TEST_F(StaffRunnerTest, UpdateRefusalsChangeNothing) {
    const qint64 id = booking(Json{{"status", "Booked"}});
    const QString noId = QStringLiteral("Give its id (from staff_list_bookings).");
    // The first six cases carry a valid status, so only the id can be the reason for the refusal.
    // A fraction is refused as text although it is accepted as a number. The last two have a good
    // id but no field of the table to change.
    const std::vector<RefusalCase> cases = {
        {"no id", Json{{"status", "Cancelled"}}, noId},
        {"a null id", Json{{"id", nullptr}, {"status", "Cancelled"}}, noId},
        {"a word", Json{{"id", "seven"}, {"status", "Cancelled"}}, noId},
        {"a fraction as text", Json{{"id", "1.5"}, {"status", "Cancelled"}}, noId},
        {"a flag", Json{{"id", true}, {"status", "Cancelled"}}, noId},
        {"a list", Json{{"id", {id}}, {"status", "Cancelled"}}, noId},
        {"no such record", Json{{"id", 99999}, {"status", "Cancelled"}},
         QStringLiteral("There is no bookings with id 99999.")},
        {"only the id", Json{{"id", id}}, QStringLiteral("Say what to change.")},
        {"only keys that are no fields", Json{{"id", id}, {"colour", "red"}, {"_key", "k"}},
         QStringLiteral("Say what to change.")},
    };
    for (const RefusalCase& each : cases)
        EXPECT_EQ(staffRefused("staff_update_bookings", each.arguments), each.refusal) << each.label;
    // Checked once after all the cases, so a change slipping through in any of them would show
    // here or in the audit.
    EXPECT_EQ(stored(id)["status"], "Booked");
    EXPECT_TRUE(auditLines().isEmpty());
}

TEST_F(StaffRunnerTest, AllergensAreNotWrittenAsWordsIntoTheMenu) {
    const qint64 dish = store(QStringLiteral("menu"), Json{{"name", "Margherita"}, {"price", 9}});
    // The price in the same call is refused along with the allergens, so no half of the update is
    // saved.
    EXPECT_EQ(
        staffRefused("staff_update_menu", Json{{"id", dish}, {"allergens", "milk"}, {"price", 10}}),
        QStringLiteral("Allergens are saved with staff_dietary_menu (the checklist of the 14, or none of "
                       "them, and diets), not as words: call staff_dietary_menu with the dishes. Nothing "
                       "was changed."));
    EXPECT_EQ(stored(dish)["price"], 9);
    // The same price goes through once the allergens are left out, which shows that they were the
    // only obstacle.
    staff("staff_update_menu", Json{{"id", dish}, {"price", 10}});
    EXPECT_EQ(stored(dish)["price"], 10);
}

TEST_F(StaffRunnerTest, AddSavesOnlyFieldsAsTheMembersAssistantOnceForAConversation) {
    // A status is the manager's own field: a customer's add would drop it.
    const Json values{
        {"name", "Dee"},   {"phone", "07700900123"}, {"day", "2026-12-05"}, {"time", "19:30"},
        {"guests", 3},     {"status", "Booked"},     {"_room", "7"},        {"_key", " talk-1 "},
        {"bogus", "value"}};
    // The call mixes real fields with "_room", "_key" and "bogus". Only the key is kept among
    // those three, trimmed from " talk-1 " to "talk-1".
    const QString added = staff("staff_add_bookings", values);
    const std::vector<qint64> ids = idsOf(added);
    ASSERT_EQ(ids.size(), 1u) << added.toStdString();
    const qint64 id = ids[0];
    const QString shown =
        QStringLiteral("id ") + QString::number(id) +
        QStringLiteral(" · Name: Dee · Phone: 07700900123 · Date: Saturday 2026-12-05 · Time: "
                       "19:30 · Guests: 3 · Status: Booked");
    EXPECT_EQ(added, QStringLiteral("Done. Added:\n") + shown);
    const Json saved = stored(id);
    EXPECT_EQ(saved["status"], "Booked");
    EXPECT_EQ(saved["_via"], "Assistant for Ann");
    EXPECT_EQ(saved["_key"], "talk-1");
    EXPECT_FALSE(saved.contains("_room"));
    EXPECT_FALSE(saved.contains("bogus"));
    // Makes sure there is a first log entry before the next lines read it.
    ASSERT_TRUE(saved["_log"].is_array() && !saved["_log"].empty()) << saved.dump();
    EXPECT_EQ(saved["_log"][0]["by"], "Assistant for Ann");
    EXPECT_EQ(saved["_log"][0]["role"], "assistant");

    // The key is the same, so a second add in the conversation changes the saved booking from 3
    // guests to 4 instead of making another.
    Json again = values;
    again["guests"] = 4;
    EXPECT_EQ(
        staff("staff_add_bookings", again),
        QStringLiteral("Done. Updated the one saved earlier in this conversation (not a second one):\n") +
            QString(shown).replace(QStringLiteral("Guests: 3"), QStringLiteral("Guests: 4")));
    EXPECT_EQ(rowCount("bookings"), 1);
    // Still one line after two calls: the repeated add leaves no audit line of its own.
    EXPECT_EQ(auditLines(), QStringList{QStringLiteral("Assistant for Ann | added Bookings #") +
                                        QString::number(id) + QStringLiteral(" in Bella Cucina")});
}

TEST_F(StaffRunnerTest, MenuFixingAndDietaryGoThroughTheMenuTools) {
    const qint64 dish = store(QStringLiteral("menu"), Json{{"name", "Margherita"}, {"price", 9}});
    const QString fix = staff("staff_fix_menu", Json{{"ignored", true}});
    // The staff tool must give the very text the menu tools give, and the stray argument must make
    // no difference.
    EXPECT_EQ(fix, runTask(MenuTools::needsFixing(*server)));
    EXPECT_TRUE(fix.contains(QStringLiteral("Margherita"))) << fix.toStdString();

    const Json dishes{
        {"dishes", {{{"dish", "Margherita"}, {"contains", {"gluten", "milk"}}, {"diets", {"vegetarian"}}}}}};
    // Only a JSON true confirms. The null stands for leaving the key out, and the text "true",
    // false and the number 1 each bring back the preview.
    for (const Json& confirm : {Json(), Json("true"), Json(false), Json(1)}) {
        Json arguments = dishes;
        if (!confirm.is_null())
            arguments["confirm"] = confirm;
        EXPECT_TRUE(
            staff("staff_dietary_menu", arguments)
                .startsWith(QStringLiteral("Would save, as Bella Cucina’s own allergy information:\n")))
            << arguments.dump();
    }
    // After four previews the dish still has no allergy data and the audit is empty, so a preview
    // writes nothing.
    EXPECT_FALSE(stored(dish).contains("_allergy"));
    EXPECT_TRUE(auditLines().isEmpty());

    Json confirmed = dishes;
    confirmed["confirm"] = true;
    EXPECT_TRUE(staff("staff_dietary_menu", confirmed).startsWith(QStringLiteral("Done: saved for 1 dish")));
    EXPECT_TRUE(stored(dish).contains("_allergy"));
    EXPECT_TRUE(auditLines().contains(
        QStringLiteral("Assistant for Ann | saved allergy info and diets in Bella Cucina")))
        << auditLines().join(u'\n').toStdString();

    // A member who only sees the menu may look at what needs fixing but not save allergens.
    scope.rights["menu"] = "see";
    // Looking for what needs fixing stays open with "see", while the dietary call that was just
    // accepted is now refused even though it is confirmed.
    EXPECT_EQ(staff("staff_fix_menu", Json::object()), runTask(MenuTools::needsFixing(*server)));
    EXPECT_EQ(staffRefused("staff_dietary_menu", confirmed), QString::fromUtf8(kNoAccess));
}

} // namespace
} // namespace harlune::testing::staff_tool_runner_test
