#include "brenvik_app/src/cloud/pages/home/tests/business_home_fixture.h"
#include "platform/testing/checkout_paths.h"

#include <gtest/gtest.h>

namespace brenvik::home_testing {
namespace {

// sectionOnly has three states: true, false, and nullopt for "not told", in which case rolesOf
// decides from the role and the number of sections.
Workspace workspace(const char* id, const char* role, QStringList sections = {},
                    std::optional<bool> sectionOnly = std::nullopt) {
    Workspace made;
    made.id = QString::fromLatin1(id);
    made.name = made.id;
    made.role = QString::fromLatin1(role);
    made.sections = sections;
    if (!sections.isEmpty())
        made.section = sections.first();
    made.sectionOnly = sectionOnly;
    return made;
}

// An id is the business, a colon and the section, with nothing after the colon for the whole
// business. An admin with "kitchen" gets "biz_a:" and "biz_a:kitchen"; a member with sectionOnly
// true loses the first of these.
TEST(RolesOf, WholeBusinessFirstThenEverySectionUnlessSectionOnly) {
    const struct {
        const char* name;
        std::vector<Workspace> workspaces;
        QStringList ids;
    } cases[] = {
        {"nothing", {}, {}},
        {"an owner", {workspace("biz_a", "owner")}, {"biz_a:"}},
        {"an admin naming a section",
         {workspace("biz_a", "admin", {"kitchen"})},
         {"biz_a:", "biz_a:kitchen"}},
        {"section-only sections in order",
         {workspace("biz_a", "member", {"kitchen", "driver"}, true)},
         {"biz_a:kitchen", "biz_a:driver"}},
        // A member with a single section is section-only without being told.
        {"a member of one section", {workspace("biz_a", "member", {"counter"})}, {"biz_a:counter"}},
        {"a member told otherwise",
         {workspace("biz_a", "member", {"counter"}, false)},
         {"biz_a:", "biz_a:counter"}},
        {"workspaces in their order",
         {workspace("biz_b", "viewer"), workspace("biz_a", "owner", {"waiter"})},
         {"biz_b:", "biz_a:", "biz_a:waiter"}},
    };
    for (const auto& c : cases) {
        QStringList ids;
        for (const AppRole& role : rolesOf(c.workspaces))
            ids << role.id();
        EXPECT_EQ(ids, c.ids) << c.name;
    }
}

class RootHome : public BusinessHomeTest {};

TEST_F(RootHome, OwnersAndAdminsGetTheFrameEverybodyElseTheStaffPage) {
    // Seeded before the loop, because the account must exist with its membership when the loop
    // signs in as it.
    seedPeople(
        {QStringLiteral("acct_t_settings")},
        Json::array({membership("acct_t_settings", kBakery, "member",
                                {{"permissions", Json::array({"settings", "chats", "calls_answer"})}})}));
    const struct {
        const char* account;
        bool staff;
    } cases[] = {
        {"acct_owner", false},
        {"acct_admin", false},
        {"acct_baker", true},
        {"acct_viewer", true},
        {"acct_section", true},
        // Whatever a member may do, the business is run by its owners and admins.
        {"acct_t_settings", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        enterAs(QString::fromLatin1(c.account), kBakery);
        ASSERT_TRUE(showRoot());
        ASSERT_NE(rootState(), nullptr);
        EXPECT_EQ(rootState()->staffOnly(), c.staff);
        // The two pages exclude each other, and the one not shown is absent from the item tree,
        // not merely hidden.
        EXPECT_EQ(rootItem(QStringLiteral("owner-frame")) != nullptr, !c.staff);
        EXPECT_EQ(rootItem(QStringLiteral("staff-website")) != nullptr, c.staff);
    }
    // The loop ended with another account, so the person of one section signs in again for the
    // picture.
    enterAs(QStringLiteral("acct_section"), kBakery);
    ASSERT_TRUE(showRoot());
    rootWindow->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR "/root-staff.png")));
}

TEST_F(RootHome, RolesLeaveOutDrivingAndFollowTheSession) {
    // One person in three positions: kitchen and driver in the bakery without the whole business,
    // admin of the cafe with a kitchen, and driver alone in the third business.
    seedPeople(
        {QStringLiteral("acct_t_roles")},
        Json::array(
            {membership("acct_t_roles", kBakery, "member",
                        {{"section", "kitchen"},
                         {"sections", Json::array({"kitchen", "driver"})},
                         {"sectionOnly", true}}),
             membership("acct_t_roles", kCafe, "admin", {{"sections", Json::array({"kitchen"})}}),
             membership(
                 "acct_t_roles", QStringLiteral("biz_steps"), "member",
                 {{"section", "driver"}, {"sections", Json::array({"driver"})}, {"sectionOnly", true}})}));
    enterAs(QStringLiteral("acct_t_roles"), kCafe);
    ASSERT_TRUE(showRoot());
    BusinessHome* home = rootState();
    ASSERT_NE(home, nullptr);
    // The session's order of businesses; the business where the person only drives gives none.
    QStringList expected;
    // Built from the session's own order, so the test holds whichever business comes first.
    for (const Workspace& managed : session->managedWorkspaces()) {
        if (managed.id == kBakery)
            expected << QStringLiteral("biz_bakery:kitchen");
        if (managed.id == kCafe)
            expected << QStringLiteral("biz_cafe:") << QStringLiteral("biz_cafe:kitchen");
        EXPECT_NE(managed.id, QStringLiteral("biz_steps"));
    }
    // Three ids mean that both businesses were met: one from the bakery, whose driver section is
    // left out, and two from the cafe. The lookups by index below need them.
    EXPECT_EQ(expected.size(), 3);
    EXPECT_EQ(idsOf(home->roles()->roles()), expected);
    EXPECT_EQ(home->roles()->currentId(), QStringLiteral("biz_cafe:"));
    EXPECT_FALSE(home->staffOnly());

    // Picking the cafe's kitchen keeps the business and moves the section.
    QSignalSpy rebuilt(home->roles(), &platform::Notifier::changed);
    // The roles were found equal to `expected` above, so a position in one list fits the other.
    AppRole kitchen = home->roles()->roles().at(expected.indexOf(QStringLiteral("biz_cafe:kitchen")));
    runTask(home->roles()->select(kitchen), std::chrono::seconds(20));
    EXPECT_EQ(session->sectionText(), QStringLiteral("kitchen"));
    EXPECT_EQ(home->roles()->currentId(), QStringLiteral("biz_cafe:kitchen"));
    // At least one signal is asked for, since a switch may announce itself more than once.
    EXPECT_GE(rebuilt.count(), 1);

    // Into the bakery, where the person is staff of the kitchen: the staff page.
    AppRole bakery = home->roles()->roles().at(expected.indexOf(QStringLiteral("biz_bakery:kitchen")));
    // This role lies in another business, so the session has to change its workspace as well as
    // the section. The page follows in its own time, hence the waits.
    runTask(home->roles()->select(bakery), std::chrono::seconds(20));
    ASSERT_TRUE(waitUntil([&] { return session->workspaceId() == kBakery; }));
    EXPECT_EQ(home->roles()->currentId(), QStringLiteral("biz_bakery:kitchen"));
    ASSERT_TRUE(waitUntil([&] { return rootItem(QStringLiteral("staff-website")) != nullptr; }));
    EXPECT_TRUE(home->staffOnly());
    EXPECT_EQ(rootItem(QStringLiteral("owner-frame")), nullptr);
}

TEST_F(RootHome, AFailedSwitchShowsItsSentence) {
    enterAs(QStringLiteral("acct_owner"), kBakery);
    ASSERT_TRUE(showRoot());
    BusinessHome* home = rootState();
    ASSERT_NE(home, nullptr);
    const QStringList ids = idsOf(home->roles()->roles());
    // Stops here if the owner has no role in the cafe, as indexOf would then give -1 and the
    // lookup below would be out of range.
    ASSERT_TRUE(ids.contains(QStringLiteral("biz_cafe:"))) << ids.join(u' ').toStdString();
    // Laid before the switch, which meets this 503 on its way into the cafe. The snack bar must
    // show the message of the answer, not its code "resting".
    cloud->fault(answerWith(QStringLiteral("/api/t/biz_cafe/billing"), 503,
                            Json{{"error", {{"code", "resting"}, {"message", "Billing is resting."}}}}));
    runTask(home->roles()->select(home->roles()->roles().at(ids.indexOf(QStringLiteral("biz_cafe:")))),
            std::chrono::seconds(20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rootSnack() == QStringLiteral("Billing is resting."); }, 10'000))
        << rootSnack().toStdString();
    rootWindow->grab().save(
        platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR "/root-switch-failed.png")));
}

} // namespace
} // namespace brenvik::home_testing
