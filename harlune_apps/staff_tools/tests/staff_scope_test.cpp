/*
 * Checks how a member's table rights are read from stored JSON, looked up by table and worked out
 * from a role. The tests build their layouts from the shared restaurant, one of them with other
 * order statuses. They compare whole maps of rights, so an extra table fails as surely as a
 * missing one.
 */
#include "harlune_apps/staff_tools/staff_scope.h"

#include "harlune_apps/app_server/mcp/tests/mcp_fixture.h"
#include "harlune_model/apps/app_spec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune::testing::staff_scope_test {
namespace {

using mcp_fixture::kRestaurant;

// Swaps the first place where `from` stands for `to`. The text must be in the layout exactly as
// given, because replace throws when find comes back with nothing.
AppSpec restaurant(const std::string& from = {}, const std::string& to = {}) {
    std::string layout = kRestaurant;
    if (!from.empty())
        layout.replace(layout.find(from), from.size(), to);
    return AppSpec::fromJson(Json::parse(layout));
}

TEST(StaffScopeTest, StoredRightsKeepOnlyKnownTablesWithSeeOrChange) {
    const AppSpec spec = restaurant();
    // One bad entry does not spoil the others: "edit" is not a right, and 1 and ["see"] are not
    // text, yet menu and orders are kept.
    const Json stored =
        Json::parse(R"j({"menu": "see", "orders": "change", "nowhere": "see", "bookings": "edit",
        "hours": 1, "dining": ["see"], "notes": "Change"})j");
    EXPECT_EQ(rightsFrom(spec, stored), (TableRights{{"menu", "see"}, {"orders", "change"}}));
    for (const char* notAnObject : {"[]", "\"see\"", "null", "7"})
        EXPECT_TRUE(rightsFrom(spec, Json::parse(notAnObject)).empty()) << notAnObject;
}

TEST(StaffScopeTest, RightOfIsEmptyOutsideTheScope) {
    // The "delete" right is put into the scope directly, past the reading of stored rights, and
    // the lookup still answers empty.
    const StaffScope scope{.name = QStringLiteral("Ann"), .rights = {{"menu", "see"}, {"orders", "delete"}}};
    EXPECT_EQ(scope.rightOf("menu"), "see");
    EXPECT_EQ(scope.rightOf("orders"), "");
    EXPECT_EQ(scope.rightOf("bookings"), "");
}

struct RoleCase {
    const char* role;
    TableRights rights;
};

TEST(StaffScopeTest, RolesGiveTheTablesTheirSectionsReach) {
    const AppSpec spec = restaurant();
    // Built from the layout, so the accountant is expected to see whatever tables the restaurant
    // has and to change none.
    TableRights everything;
    for (const TableSpec& table : spec.tables)
        everything[table.id] = "see";
    const std::vector<RoleCase> cases = {
        // The kitchen moves orders on and looks at the bookings to plan.
        {"kitchen", {{"menu", "see"}, {"orders", "change"}, {"bookings", "see"}, {"dining", "see"}}},
        {"driver", {{"menu", "see"}, {"orders", "change"}, {"dining", "see"}}},
        {"waiter", {{"menu", "see"}, {"orders", "change"}, {"bookings", "change"}, {"dining", "see"}}},
        {"counter", {{"menu", "see"}, {"orders", "change"}, {"bookings", "change"}, {"dining", "see"}}},
        {"accountant", everything},
        {"manager", {}},
        {"", {}},
        {"chef", {}},
    };
    for (const RoleCase& each : cases)
        EXPECT_EQ(roleRights(spec, QString::fromUtf8(each.role)), each.rights) << each.role;
}

TEST(StaffScopeTest, ASectionWithNoStatusItMaySetOnlySeesTheOrders) {
    // With these options none of New, Cooking or Done is left, so the kitchen falls from "change"
    // to "see" on orders while its other rights stay the same.
    const AppSpec spec =
        restaurant(R"j("options": ["New", "Cooking", "Done"])j", R"j("options": ["Paid", "Sent"])j");
    EXPECT_EQ(roleRights(spec, QStringLiteral("kitchen")),
              (TableRights{{"menu", "see"}, {"orders", "see"}, {"bookings", "see"}, {"dining", "see"}}));
    // The counter's statuses are not limited, so it still changes them.
    EXPECT_EQ(roleRights(spec, QStringLiteral("counter")).at("orders"), "change");
}

} // namespace
} // namespace harlune::testing::staff_scope_test
