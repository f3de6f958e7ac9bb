/*
 * Tests StaffAssistantModel over a fake service that answers with access JSON built by each test's
 * staff function and records the saves. open() gives the model its app, which starts a load, and
 * waits for the outcome; the tests then read the pill, the lines per person and the panel's
 * visibility. Saves go through saveStaffAccess(), or through choose(), which works out the new map
 * from what was last loaded. A successful save loads the access again, while a failed one leaves
 * it as it was.
 */
#include "harlune_ui/ui/builder/staff_assistant_model.h"

#include "harlune_ui/ui/builder/tests/wizard_fixture.h"
#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

using platform::testing::runTask;

Json person(const char* key, const char* name, bool everything, Json access = Json::object(),
            bool custom = false, const char* role = "staff", const char* section = "") {
    Json p = {{"key", key},       {"name", name},    {"role", role}, {"everything", everything},
              {"custom", custom}, {"access", access}};
    // An empty section leaves the key out, so the person's line does not begin with a section.
    if (*section)
        p["section"] = section;
    return p;
}

class StaffAssistantTest : public ::testing::Test {
protected:
    void SetUp() override { model.appsService = &apps; }

    void open() {
        staff.setModel(&model);
        staff.setAppId(3);
        // A failed load hides the panel, so waiting for loaded() alone could run into the time
        // limit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return staff.loaded() || !staff.shown(); }));
    }

    QVariantMap personRow(int index) const { return staff.people().at(index).toMap(); }

    WizardAppModel model;
    WizardApps apps;
    StaffAssistantModel staff;
    Json tables = Json::array(
        {Json{{"id", "menu"}, {"title", "Menu"}}, Json{{"id", "bookings"}, {"title", "Bookings"}}});
};

// open() is not called, so the model has loaded nothing. It must not claim yet that there is
// nobody, which would look the same as an empty team.
TEST_F(StaffAssistantTest, WhileLoadingThePillSaysLoadingAndNoNobodyLine) {
    EXPECT_EQ(staff.pill(), QStringLiteral("Loading…"));
    EXPECT_EQ(staff.pillTone(), QStringLiteral("neutral"));
    EXPECT_FALSE(staff.nobodyElse());
}

TEST_F(StaffAssistantTest, OwnersAndAdminsOnly) {
    apps.staff = [&] {
        // The {} given as access makes a null value, not the empty object of the default argument.
        // The expected pills show role and "everything" alone, so access does not matter for these
        // two.
        return Json{{"tables", tables},
                    {"people", Json::array({person("o", "Olga", true, {}, false, "owner"),
                                            person("a", "Adam", true, {}, false, "admin")})}};
    };
    open();
    // Owners and admins are listed in everyone() but left out of the count, so two of them still
    // make "0 people", a neutral pill and the line saying there is nobody else.
    EXPECT_EQ(staff.pill(), QStringLiteral("0 people"));
    EXPECT_EQ(staff.pillTone(), QStringLiteral("neutral"));
    EXPECT_TRUE(staff.nobodyElse());
    ASSERT_EQ(staff.everyone().size(), 2);
    EXPECT_EQ(staff.everyone()[0].toMap()[QStringLiteral("pill")].toString(),
              QStringLiteral("Owner · everything"));
    EXPECT_EQ(staff.everyone()[1].toMap()[QStringLiteral("pill")].toString(),
              QStringLiteral("Admin · everything"));
}

TEST_F(StaffAssistantTest, PeopleAreCountedAndSummarised) {
    apps.staff = [&] {
        return Json{
            {"tables", tables},
            {"people",
             Json::array({person("s1", "Sam", false, Json::object(), false, "staff", "Kitchen"),
                          person("s2", "Tia", false, Json{{"menu", "change"}, {"gone", "see"}}, true)})}};
    };
    open();
    EXPECT_EQ(staff.pill(), QStringLiteral("2 people"));
    EXPECT_EQ(staff.pillTone(), QStringLiteral("green"));
    // Sam has no access of his own, so the line names the section, says that its usual applies and
    // adds that this is nothing yet.
    EXPECT_EQ(personRow(0)[QStringLiteral("line")].toString(),
              QStringLiteral("Kitchen · their section’s usual · Nothing yet"));
    // Tia's access is custom, so the word about the usual is gone. "change" adds "(can change)"
    // while "see" shows the title alone, and "gone", which is no longer among the tables, appears
    // under its id.
    EXPECT_EQ(personRow(1)[QStringLiteral("line")].toString(), QStringLiteral("Menu (can change), gone"));
    EXPECT_FALSE(staff.nobodyElse());
}

TEST_F(StaffAssistantTest, ChoosingNoSendsAnEmptyMapAndBackToUsualSendsNone) {
    apps.staff = [&] {
        return Json{{"tables", Json::array({Json{{"id", "menu"}, {"title", "Menu"}}})},
                    {"people", Json::array({person("s1", "Sam", false, Json{{"menu", "see"}}, true)})}};
    };
    open();
    EXPECT_EQ(staff.pill(), QStringLiteral("1 person"));
    staff.toggle(QStringLiteral("s1"));
    EXPECT_TRUE(personRow(0)[QStringLiteral("open")].toBool());
    // The two saves differ in meaning: an empty map is a choice of no access at all, while nullopt
    // drops the custom access and returns the person to the usual.
    runTask(staff.saveStaffAccess(QStringLiteral("s1"), Json::object()));
    runTask(staff.saveStaffAccess(QStringLiteral("s1"), std::nullopt));
    ASSERT_EQ(apps.staffSaves.size(), 2u);
    ASSERT_TRUE(apps.staffSaves[0].second.has_value());
    EXPECT_EQ(*apps.staffSaves[0].second, Json::object());
    EXPECT_FALSE(apps.staffSaves[1].second.has_value());
    // Each save reads the access again.
    EXPECT_EQ(apps.calls.count(QStringLiteral("staffAccess=3")), 3);
    EXPECT_FALSE(staff.saving());

    // choose() builds the map: every other entry kept, the chosen one replaced or left out.
    apps.staffSaves.clear();
    apps.staff = [&] {
        return Json{{"tables", tables},
                    {"people", Json::array({person("s1", "Sam", false,
                                                   Json{{"menu", "see"}, {"bookings", "see"}}, true)})}};
    };
    // choose() starts from the access the model holds, so the new two-entry map has to be loaded
    // first.
    runTask(staff.loadStaffAccess());
    // An empty choice removes the entry: from menu and bookings, both "see", only bookings is left
    // in the map that is sent.
    staff.choose(QStringLiteral("s1"), QStringLiteral("menu"), QString());
    // choose() returns no task that could be run to its end, so the test polls until the save is
    // recorded and the model is no longer saving.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !apps.staffSaves.empty() && !staff.saving(); }));
    EXPECT_EQ(*apps.staffSaves[0].second, (Json{{"bookings", "see"}}));
}

TEST_F(StaffAssistantTest, AFailedSaveShowsTheSentenceAndKeepsTheOldAccess) {
    apps.staff = [&] {
        return Json{{"tables", tables},
                    {"people", Json::array({person("s1", "Sam", false, Json{{"menu", "see"}}, true)})}};
    };
    open();
    apps.failStaffSave = [] { throw platform::UserError(QStringLiteral("StateError: The team is locked.")); };
    runTask(staff.saveStaffAccess(QStringLiteral("s1"), Json{{"menu", "change"}}));
    // The "StateError: " in front of the thrown sentence is cut off before the user sees it.
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("The team is locked.")});
    // Still the single read from open(): a failed save does not load again, so the line below
    // shows the access held before.
    EXPECT_EQ(apps.calls.count(QStringLiteral("staffAccess=3")), 1);
    EXPECT_EQ(personRow(0)[QStringLiteral("line")].toString(), QStringLiteral("Menu"));
    EXPECT_FALSE(staff.saving());
}

TEST_F(StaffAssistantTest, AFailedLoadHidesThePanel) {
    // No staff function is set in this test, and the load then ends with the panel hidden.
    open();
    EXPECT_FALSE(staff.shown());
}

} // namespace
} // namespace harlune::ui::testing
