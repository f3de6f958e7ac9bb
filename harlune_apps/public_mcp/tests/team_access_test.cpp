/*
 * Checks how a grant's JSON, made of a kind "k", an id and a version "v", is turned into a
 * principal, and which tools that principal is then offered. The tests put customers, members or
 * an access setting into the fixture's database, resolve a grant against them, and in the last two
 * tests pass the result on to teamTools. Grants are plain values that stay the same while the
 * stored data changes, so a later refusal or a different set of rights comes from the stored side.
 */
#include "harlune_apps/public_mcp/team_access.h"

#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_server/mcp/tests/mcp_fixture.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_apps/staff_tools/staff_tools.h"
#include "harlune_core/data/db.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune::testing::team_access_test {
namespace {

using mcp_fixture::kRestaurant;
using platform::testing::runTask;

// Holds one JSON object for the whole team, with entries keyed by "m" plus the member's id, such
// as "m3" for Kim.
const QString kAccessKey = QStringLiteral("app.1.staffaccess");

// Kim is seeded at version 2 so that version 1 can serve as an outdated grant. Ina is inactive at
// version 1, so a grant with her correct version can fail only because of the active flag.
class TeamAccessTest : public mcp_fixture::McpTest {
protected:
    void SetUp() override {
        McpTest::SetUp();
        useLayout(kRestaurant);
        Json members = Json::array();
        members.push_back(member(3, "Kim", "kitchen", true, 2));
        members.push_back(member(4, "Max", "manager", true, 1));
        members.push_back(member(5, "Ina", "counter", false, 1));
        // The list is written straight into the setting, not through StaffStore::save, which lets
        // each member start with a chosen version and active flag.
        db->setSetting(StaffStore::settingKey(1), QString::fromStdString(members.dump()));
    }

    static Json member(qint64 id, const char* name, const char* role, bool active, qint64 version) {
        StaffMember made;
        made.id = id;
        made.name = QString::fromUtf8(name);
        made.email = QString::fromUtf8(name).toLower() + QStringLiteral("@example.com");
        made.role = QString::fromUtf8(role);
        made.sections = {made.role};
        made.active = active;
        made.version = version;
        return made.toJson();
    }

    // Waits for the lookup to finish and reads the stored state anew on each call, so a test can
    // resolve the same grant before and after a change.
    std::optional<McpPrincipal> resolve(const Json& who) { return runTask(principal(*server, who)); }

    // Keeps the order of the tools, so comparisons with a list check their sequence as well as
    // their presence.
    std::vector<std::string> namesOf(const std::vector<AppTool>& tools) {
        std::vector<std::string> names;
        for (const AppTool& tool : tools)
            names.push_back(tool.name.toStdString());
        return names;
    }
};

struct WhoCase {
    const char* label;
    Json who;
};

TEST_F(TeamAccessTest, ACustomerResolvesOnlyAtTheVersionTheGrantWasMadeAt) {
    // Version 2 leaves room for a wrong version on either side. It also shows that 2.9 is cut to
    // 2: rounding would give 3, which is refused below.
    const qint64 cara =
        store(QStringLiteral("_customers"), Json{{"name", "Cara"}, {"email", "cara@example.com"}, {"v", 2}});
    const qint64 dev =
        store(QStringLiteral("_customers"), Json{{"name", "Dev"}, {"email", "dev@example.com"}});

    const std::optional<McpPrincipal> found = resolve(Json{{"k", "c"}, {"id", cara}, {"v", 2}});
    ASSERT_TRUE(found);
    ASSERT_TRUE(found->customer);
    EXPECT_EQ(found->customer->id, cara);
    EXPECT_EQ(found->name, QStringLiteral("Cara"));
    EXPECT_FALSE(found->manages);
    EXPECT_FALSE(found->scope);
    // Numbers are taken as whole numbers; an account without a version is at version 1.
    EXPECT_TRUE(resolve(Json{{"k", "c"}, {"id", double(cara) + 0.5}, {"v", 2.9}}));
    EXPECT_TRUE(resolve(Json{{"k", "c"}, {"id", dev}, {"v", 1}}));

    // An account without a version counts as version 1, but a grant without one is not given that
    // default: Dev resolves with "v" 1 and is refused with no "v".
    const std::vector<WhoCase> nobody = {
        {"an older version", Json{{"k", "c"}, {"id", cara}, {"v", 1}}},
        {"a later version", Json{{"k", "c"}, {"id", cara}, {"v", 3}}},
        {"no version at all", Json{{"k", "c"}, {"id", dev}}},
        {"a version as text", Json{{"k", "c"}, {"id", cara}, {"v", "2"}}},
        {"no such account", Json{{"k", "c"}, {"id", 999}, {"v", 1}}},
        {"an id as text", Json{{"k", "c"}, {"id", std::to_string(cara)}, {"v", 2}}},
        {"another kind", Json{{"k", "a"}, {"id", cara}, {"v", 2}}},
        {"no kind", Json{{"id", cara}, {"v", 2}}},
        {"not an object", Json::array({"c", cara, 2})},
    };
    for (const WhoCase& each : nobody)
        EXPECT_FALSE(resolve(each.who)) << each.label;
}

TEST_F(TeamAccessTest, ANewPasswordEndsEveryGrantOfTheCustomer) {
    const qint64 cara =
        store(QStringLiteral("_customers"), Json{{"name", "Cara"}, {"email", "cara@example.com"}});
    const Json who{{"k", "c"}, {"id", cara}, {"v", 1}};
    ASSERT_TRUE(resolve(who));
    std::optional<Customer> account = runTask(server->customers().get(cara));
    ASSERT_TRUE(account);
    // The grant still says version 1 afterwards, so its refusal has to come from what endSessions
    // changed in the stored account.
    runTask(server->customers().endSessions(*account));
    EXPECT_FALSE(resolve(who));
}

TEST_F(TeamAccessTest, AnActiveMemberAtTheirVersionGetsTheirRolesRights) {
    const std::optional<McpPrincipal> kim = resolve(Json{{"k", "m"}, {"id", 3}, {"v", 2}});
    ASSERT_TRUE(kim);
    EXPECT_FALSE(kim->customer);
    EXPECT_FALSE(kim->manages);
    EXPECT_EQ(kim->name, QStringLiteral("Kim"));
    ASSERT_TRUE(kim->scope);
    EXPECT_EQ(kim->scope->name, QStringLiteral("Kim"));
    EXPECT_EQ(kim->scope->rights, roleRights(data->spec(), QStringLiteral("kitchen")));
    // Pins one concrete right, so the test doesn't rest only on comparing the result with
    // roleRights.
    EXPECT_EQ(kim->scope->rights.at("orders"), "change");

    const std::vector<WhoCase> nobody = {
        {"an old version", Json{{"k", "m"}, {"id", 3}, {"v", 1}}},
        {"no version", Json{{"k", "m"}, {"id", 3}}},
        {"an inactive member", Json{{"k", "m"}, {"id", 5}, {"v", 1}}},
        {"no such member", Json{{"k", "m"}, {"id", 6}, {"v", 1}}},
        {"a customer's kind", Json{{"k", "c"}, {"id", 3}, {"v", 2}}},
        {"the owner's kind", Json{{"k", "a"}, {"id", 3}, {"v", 2}}},
    };
    for (const WhoCase& each : nobody)
        EXPECT_FALSE(resolve(each.who)) << each.label;
}

TEST_F(TeamAccessTest, AMemberSetInactiveIsRefusedAtOnce) {
    const Json who{{"k", "m"}, {"id", 3}, {"v", 2}};
    ASSERT_TRUE(resolve(who));
    StaffStore::SaveOptions inactive;
    // The id makes this a save of the existing member 3. The result is empty on success and
    // otherwise holds the reason, which is read only if the assertion fails.
    inactive.id = 3;
    inactive.active = false;
    const std::optional<QString> refused = runTask(server->team().save(
        QStringLiteral("kim@example.com"), QStringLiteral("Kim"), QStringLiteral("kitchen"), inactive));
    ASSERT_FALSE(refused) << refused->toStdString();
    EXPECT_FALSE(resolve(who));
}

struct AccessCase {
    const char* label;
    std::optional<const char*> setting;
    // No value means there is no usable entry and the role's rights apply. An empty map is a
    // different result: the entry exists and grants nothing.
    std::optional<TableRights> rights;
};

TEST_F(TeamAccessTest, TheOwnersEntryForAMemberIsReadAsRights) {
    // Unusable parts are dropped one by one without voiding the entry. In the last case "gone"
    // disappears while "bookings" and "menu" stay; if nothing usable is left, the result is an
    // empty map, not a missing one.
    const std::vector<AccessCase> cases = {
        {"no setting", std::nullopt, std::nullopt},
        {"not JSON", "{not json", std::nullopt},
        {"not an object", R"j(["m3"])j", std::nullopt},
        {"another member's entry", R"j({"m4": {"menu": "see"}})j", std::nullopt},
        {"an entry that is no object", R"j({"m3": "change"})j", std::nullopt},
        {"an empty entry", R"j({"m3": {}})j", TableRights{}},
        {"an entry of nothing usable", R"j({"m3": {"nowhere": "see", "menu": "own"}})j", TableRights{}},
        {"rights kept as given", R"j({"m3": {"bookings": "see", "menu": "change", "gone": "see"}})j",
         TableRights{{"bookings", "see"}, {"menu", "change"}}},
    };
    // The setting is written or cleared in every round, so no case sees the value of the one
    // before.
    for (const AccessCase& each : cases) {
        if (each.setting)
            db->setSetting(kAccessKey, QString::fromUtf8(*each.setting));
        else
            db->setSetting(kAccessKey, std::nullopt);
        EXPECT_EQ(staffAccessOf(*server, QStringLiteral("m3")), each.rights) << each.label;
        const std::optional<McpPrincipal> kim = resolve(Json{{"k", "m"}, {"id", 3}, {"v", 2}});
        ASSERT_TRUE(kim && kim->scope) << each.label;
        // Text that isn't JSON gives no value, so Kim falls back to the kitchen rights, while
        // {"m3": {}} gives an empty map that replaces them.
        EXPECT_EQ(kim->scope->rights,
                  each.rights.value_or(roleRights(data->spec(), QStringLiteral("kitchen"))))
            << each.label;
    }
}

TEST_F(TeamAccessTest, AnEmptyEntryReachesNoTableWhateverTheRoleGives) {
    db->setSetting(kAccessKey, QStringLiteral(R"j({"m3": {}})j"));
    const std::optional<McpPrincipal> kim = resolve(Json{{"k", "m"}, {"id", 3}, {"v", 2}});
    ASSERT_TRUE(kim);
    EXPECT_TRUE(teamTools(*server, *kim).empty());

    // Kim's grant stays at version 2, so a changed entry takes effect at the next resolve without
    // a new grant.
    db->setSetting(kAccessKey, QStringLiteral(R"j({"m3": {"hours": "see", "bookings": "see"}})j"));
    const std::optional<McpPrincipal> limited = resolve(Json{{"k", "m"}, {"id", 3}, {"v", 2}});
    ASSERT_TRUE(limited);
    // "see" yields only counting and reading tools. Their order doesn't follow the entry, which
    // names hours before bookings.
    EXPECT_EQ(namesOf(teamTools(*server, *limited)),
              (std::vector<std::string>{"staff_count_bookings", "staff_list_bookings", "staff_get_hours"}));
}

TEST_F(TeamAccessTest, AManagerGetsTheDataToolsWithoutAnyDeletion) {
    // Whatever the owner's entry for them says.
    db->setSetting(kAccessKey, QStringLiteral(R"j({"m4": {}})j"));
    const std::optional<McpPrincipal> max = resolve(Json{{"k", "m"}, {"id", 4}, {"v", 1}});
    ASSERT_TRUE(max);
    EXPECT_TRUE(max->manages);
    EXPECT_EQ(max->name, QStringLiteral("Max"));
    // The match is exact, so an additional tool, such as one that deletes, would fail the test,
    // and so would a change of order.
    const std::vector<std::string> expected = {
        "add_menu",        "update_menu", "list_orders",   "update_orders", "list_bookings",
        "update_bookings", "add_dining",  "update_dining", "set_hours",     "add_closures",
        "update_closures", "list_notes",  "add_notes",     "update_notes",  "list_menu",
        "check_bookings",  "list_dining", "get_hours",     "list_closures"};
    EXPECT_EQ(namesOf(teamTools(*server, *max)), expected);
}

} // namespace
} // namespace harlune::testing::team_access_test
