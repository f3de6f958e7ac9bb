#include "brenvik_app/src/cloud/account/tests/team_fixture.h"

#include "brenvik_environment/api_exception.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace brenvik::team_testing {
namespace {

using namespace std::chrono_literals;

// Recorded requests are compared with these paths as a whole. A single member or invitation has
// its id added after a slash.
const QString members = QStringLiteral("/api/t/biz_bakery/members");
const QString invites = QStringLiteral("/api/t/biz_bakery/invites");
const QString numbers = QStringLiteral("/api/t/biz_bakery/phone/numbers");

// The tests do not write invitation ids down, so they find an invitation by its address. An empty
// result means that none is listed, which the invitation test uses to see that a cancelled one has
// gone.
QString inviteIdOf(TeamPageModel& model, const QString& email) {
    for (const TeamInvite& invite : model.people()->invites()) {
        if (invite.email == email)
            return invite.id;
    }
    return QString();
}

TEST_F(TeamPageTest, AnOwnerSeesTheTeamInvitationsLinesAndRoles) {
    TeamPageModel* model = showAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(model);
    // In Warning mode the tester logs a broken model rule as a message and does not fail the test
    // by itself.
    QAbstractItemModelTester tester(model->people(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // One request for each of the three lists. Signing in and entering the workspace happened
    // before the record was cleared, so they do not count.
    EXPECT_EQ(countOf("GET", members), 1);
    EXPECT_EQ(countOf("GET", invites), 1);
    EXPECT_EQ(countOf("GET", numbers), 1);
    EXPECT_FALSE(model->loading());
    EXPECT_FALSE(shown(QStringLiteral("team-loading")));
    // Six members, then four invitations, in the server's order.
    EXPECT_EQ(model->people()->rowCount(), 10);
    EXPECT_EQ(model->people()->index(0).data(TeamPeopleModel::KeyRole).toString(), "member-acct_owner");
    // Rows 0 to 5 are the members, so row 6 is the first invitation.
    EXPECT_EQ(model->people()->index(6).data(TeamPeopleModel::KindRole).toString(), "invite");

    // My own row: a pill, no access and no removal; the calls switch is there.
    EXPECT_EQ(textOf(QStringLiteral("member-title-acct_owner")), "Olivia Owen (you)");
    EXPECT_TRUE(shown(QStringLiteral("role-pill-acct_owner")));
    EXPECT_FALSE(shown(QStringLiteral("remove-acct_owner")));
    EXPECT_FALSE(shown(QStringLiteral("access-acct_owner")));
    EXPECT_TRUE(shown(QStringLiteral("calls-acct_owner")));
    // Others: a role dropdown; access only for own lists.
    EXPECT_TRUE(shown(QStringLiteral("role-acct_admin")));
    EXPECT_TRUE(shown(QStringLiteral("access-acct_courier")));
    EXPECT_FALSE(shown(QStringLiteral("access-acct_baker")));
    EXPECT_TRUE(shown(QStringLiteral("remove-acct_baker")));
    // "doesn’t take calls" is the wording for the baker, whose row offers a calls switch, as the
    // test of changes shows. The courier and the viewer get the other wording, "takes no calls".
    EXPECT_EQ(textOf(QStringLiteral("member-sub-acct_baker")), "bea.baker@example.test · doesn’t take calls");
    EXPECT_EQ(textOf(QStringLiteral("member-sub-acct_courier")),
              "cole.courier@example.test · takes no calls · Delivery · own access");
    EXPECT_EQ(textOf(QStringLiteral("member-sub-acct_viewer")), "vera.viewer@example.test · takes no calls");

    const QString declined = inviteIdOf(*model, QStringLiteral("dora.declined@example.test"));
    EXPECT_EQ(textOf(QStringLiteral("invite-sub-") + declined), "Invited as staff · they declined");
    EXPECT_EQ(labelOf(QStringLiteral("invite-state-") + declined), "Declined");
    // The button's word follows the state: a declined invitation is removed, while one still
    // waiting for its answer is cancelled.
    EXPECT_EQ(labelOf(QStringLiteral("invite-cancel-") + declined), "Remove");
    const QString waiting = inviteIdOf(*model, QStringLiteral("new.starter@example.test"));
    EXPECT_EQ(textOf(QStringLiteral("invite-sub-") + waiting),
              "Invited as staff · Counter · waiting for them to join");
    EXPECT_EQ(labelOf(QStringLiteral("invite-cancel-") + waiting), "Cancel");

    // Two lines: the number without one is not listed.
    EXPECT_TRUE(shown(QStringLiteral("line-line_main")));
    EXPECT_EQ(model->lines().size(), 2);
    EXPECT_EQ(textOf(QStringLiteral("line-number-line_main")), "+44 20 7946 0123");
    EXPECT_EQ(textOf(QStringLiteral("line-summary-line_main")), "Rings everyone who takes calls.");
    EXPECT_EQ(textOf(QStringLiteral("line-number-line_delivery")), "+447700900555");
    EXPECT_EQ(textOf(QStringLiteral("line-summary-line_delivery")),
              "The assistant answers. Rings admins, Sam Kitchen.");
    EXPECT_EQ(model->inviteRoles().size(), 3);
}

TEST_F(TeamPageTest, AnInvitationNeedsAnAddressAndOnlyASentOneEmptiesTheField) {
    TeamPageModel* model = showAs(QStringLiteral("acct_admin"));
    ASSERT_TRUE(model);
    // This address is stopped on the page: the hint shows, and the count of 0 proves that nothing
    // was sent.
    harness->type(QStringLiteral("invite-email"), QStringLiteral("no-at-sign"));
    EXPECT_EQ(model->email(), "no-at-sign");
    click(QStringLiteral("invite-send"));
    EXPECT_EQ(snack(), "Type their email address.");
    EXPECT_EQ(countOf("POST", invites), 0);

    // Refused by the cloud: the message shows and the address stays to be corrected.
    model->setEmail(QStringLiteral(" bea.baker@example.test "));
    // A refusal need not start a reload. When no new load was started, afterAction() returns as
    // soon as the action has ended, instead of waiting for one.
    ASSERT_TRUE(afterAction(*model, [&] { click(QStringLiteral("invite-send")); }));
    EXPECT_EQ(snack(), "They are already in your team.");
    // The field keeps even the spaces around the address, although the cloud recognised the member
    // by it.
    EXPECT_EQ(model->email(), " bea.baker@example.test ");
    EXPECT_FALSE(model->sending());

    model->setEmail(QStringLiteral("new.cook@example.test"));
    model->setInviteSection(QStringLiteral("kitchen"));
    EXPECT_EQ(
        model->inviteNotes().last(),
        "On your website they see the kitchen screen, with web notifications and ringing while it is open.");
    ASSERT_TRUE(afterAction(*model, [&] { model->invite(); }));
    EXPECT_EQ(snack(), "Invitation sent to new.cook@example.test. The link works for 7 days.");
    EXPECT_TRUE(model->email().isEmpty());
    EXPECT_FALSE(inviteIdOf(*model, QStringLiteral("new.cook@example.test")).isEmpty());

    model->setEmail(QStringLiteral("no.screen@example.test"));
    // An empty section means no fixed screen. In an invitation it leaves the key out, while for an
    // existing member it is sent as an empty text, which clears the old section.
    model->setInviteSection(QString());
    model->setInviteRole(QStringLiteral("viewer"));
    ASSERT_TRUE(afterAction(*model, [&] { model->invite(); }));
    const std::vector<Json> sent = bodiesOf("POST", invites);
    // Four attempts, three requests: the address without an at sign stayed on the page, the
    // refused one is sent[0], and the two that went through are sent[1] and sent[2].
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1],
              (Json{{"email", "new.cook@example.test"}, {"role", "member"}, {"section", "kitchen"}}));
    // No screen: no "section" key at all.
    EXPECT_EQ(sent[2], (Json{{"email", "no.screen@example.test"}, {"role", "viewer"}}));

    // Send again and cancel, without a question.
    const QString expired = inviteIdOf(*model, QStringLiteral("eli.expired@example.test"));
    ASSERT_TRUE(afterAction(*model, [&] { click(QStringLiteral("invite-again-") + expired); }));
    EXPECT_EQ(snack(), "Sent again to eli.expired@example.test.");
    // The invitation is renewed in place: the id from before still finds its row, which now reads
    // like any waiting one.
    EXPECT_EQ(textOf(QStringLiteral("invite-sub-") + expired),
              "Invited as viewer · waiting for them to join");
    const QString cook = inviteIdOf(*model, QStringLiteral("new.cook@example.test"));
    ASSERT_TRUE(afterAction(*model, [&] { click(QStringLiteral("invite-cancel-") + cook); }));
    EXPECT_EQ(snack(), "Invitation cancelled.");
    EXPECT_TRUE(inviteIdOf(*model, QStringLiteral("new.cook@example.test")).isEmpty());
    EXPECT_EQ(countOf("DELETE", invites + "/" + cook), 1);
}

TEST_F(TeamPageTest, ChangesOfAPersonAreSentAndReloadedRowByRow) {
    TeamPageModel* model = showAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(model);
    QAbstractItemModelTester tester(model->people(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // A reload has to be merged into the rows that are there. The spies watch for that: one
    // changed member may tell of one row only, and the model must not be reset up to and including
    // the removal further down. After a reset the view would have to build its rows anew.
    QSignalSpy resets(model->people(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(model->people(), &QAbstractItemModel::dataChanged);

    ASSERT_TRUE(afterAction(
        *model, [&] { model->changeRole(QStringLiteral("acct_viewer"), QStringLiteral("member")); }));
    EXPECT_EQ(snack(), "Vera Viewer is now staff.");
    EXPECT_EQ(model->people()->member(QStringLiteral("acct_viewer"))->role, "member");
    // Only the changed row told its change.
    ASSERT_EQ(changes.size(), 1);
    // The viewer is the sixth member, hence row 5.
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 5);

    ASSERT_TRUE(afterAction(
        *model, [&] { model->changeSection(QStringLiteral("acct_baker"), QStringLiteral("driver")); }));
    EXPECT_EQ(snack(), "Bea Baker needs Brenvik Delivery. The install link was emailed.");
    ASSERT_TRUE(afterAction(*model, [&] { model->changeSection(QStringLiteral("acct_baker"), QString()); }));
    EXPECT_EQ(snack(), "Bea Baker has no fixed screen now.");
    // Earlier changes to the baker were recorded under the same path, so back() picks the latest
    // one.
    EXPECT_EQ(bodiesOf("PATCH", members + "/acct_baker").back(), (Json{{"section", ""}}));

    ASSERT_TRUE(shown(QStringLiteral("calls-acct_baker")));
    ASSERT_TRUE(afterAction(*model, [&] { model->setRing(QStringLiteral("acct_baker"), true); }));
    EXPECT_TRUE(model->people()->member(QStringLiteral("acct_baker"))->ring);
    // The body holds only the field that changed; it says nothing about the role or the section.
    EXPECT_EQ(bodiesOf("PATCH", members + "/acct_baker").back(), (Json{{"ring", true}}));

    // Access: turn "Contacts" on for the courier and save, then back to the role's usual access.
    click(QStringLiteral("access-acct_courier"));
    // The dialog may not be up yet when the click returns, so its controls are awaited before they
    // are used.
    ASSERT_TRUE(until([&] { return shown(QStringLiteral("grant-switch-contacts")); }));
    EXPECT_EQ(textOf(QStringLiteral("access-title")), "What Cole Courier can use");
    click(QStringLiteral("grant-switch-contacts"));
    ASSERT_TRUE(afterAction(*model, [&] { click(QStringLiteral("access-save")); }));
    EXPECT_EQ(snack(), "Saved what Cole Courier can use.");
    // The whole list is sent, not the difference: the courier already had website_orders, and
    // contacts joins it.
    EXPECT_EQ(bodiesOf("PATCH", members + "/acct_courier").back(),
              (Json{{"permissions", Json::array({"contacts", "website_orders"})}}));
    click(QStringLiteral("access-acct_courier"));
    ASSERT_TRUE(until([&] { return shown(QStringLiteral("access-defaults")); }));
    ASSERT_TRUE(afterAction(*model, [&] { click(QStringLiteral("access-defaults")); }));
    EXPECT_EQ(snack(), "Cole Courier has their role’s usual access again.");
    // Null gives up the person's own list in favour of what the role allows. The access button is
    // there only for people with a list of their own, so it goes too.
    EXPECT_EQ(bodiesOf("PATCH", members + "/acct_courier").back(), (Json{{"permissions", nullptr}}));
    EXPECT_FALSE(shown(QStringLiteral("access-acct_courier")));

    // Removing asks first.
    click(QStringLiteral("remove-acct_baker"));
    ASSERT_TRUE(until([&] { return shown(QStringLiteral("remove-confirm")); }));
    ASSERT_TRUE(afterAction(*model, [&] { click(QStringLiteral("remove-confirm")); }));
    EXPECT_EQ(snack(), "Bea Baker was removed.");
    // The model has dropped the member once the reload has ended. The row's item on screen may
    // last a little longer, which is why the next check polls.
    EXPECT_EQ(model->people()->member(QStringLiteral("acct_baker")), nullptr);
    EXPECT_TRUE(until([&] { return !shown(QStringLiteral("member-acct_baker")); }));
    EXPECT_EQ(resets.size(), 0);

    // Whom the main line rings: tick the admins.
    click(QStringLiteral("line-change-line_main"));
    ASSERT_TRUE(until([&] { return shown(QStringLiteral("ring-role-admin-box")); }));
    // The title has the number without spaces, while the row of the same line groups it as +44 20
    // 7946 0123.
    EXPECT_EQ(textOf(QStringLiteral("ring-title")), "Who +442079460123 rings");
    click(QStringLiteral("ring-role-admin-box"));
    ASSERT_TRUE(afterAction(*model, [&] { click(QStringLiteral("ring-save")); }));
    EXPECT_EQ(snack(), "Saved.");
    // The body carries the answer mode along with the targets. With only the admins ticked, the
    // users are sent as an empty list and not left out.
    EXPECT_EQ(bodiesOf("PUT", QStringLiteral("/api/t/biz_bakery/phone/lines/line_main/answer")).back(),
              (Json{{"mode", "ring_then_ai"},
                    {"ringTo", Json{{"roles", Json::array({"admin"})}, {"users", Json::array()}}}}));
    // The line rang everyone who takes calls before. Ticking one role narrows that to the role and
    // does not add to it.
    EXPECT_EQ(textOf(QStringLiteral("line-summary-line_main")), "Rings admins.");
}

TEST_F(TeamPageTest, StaffWithoutTheTeamPermissionSeeThePeopleOnly) {
    TeamPageModel* model = showAs(QStringLiteral("acct_section"));
    ASSERT_TRUE(model);
    // The page does not even ask for lists this person may not read. The last check of this test
    // shows that the cloud would refuse the invitations.
    EXPECT_EQ(countOf("GET", members), 1);
    EXPECT_EQ(countOf("GET", invites), 0);
    EXPECT_EQ(countOf("GET", numbers), 0);
    EXPECT_FALSE(shown(QStringLiteral("invite-card")));
    EXPECT_FALSE(shown(QStringLiteral("team-lines")));
    // Six members and no invitation rows, against 10 rows for the owner.
    EXPECT_EQ(model->people()->rowCount(), 6);
    // The five members other than the one signed in. "role-" names the dropdown and "role-pill-"
    // the plain label, so a row can have the pill and still fail the search for the dropdown.
    for (const char* id : {"acct_owner", "acct_admin", "acct_baker", "acct_courier", "acct_viewer"}) {
        const QString key = QString::fromLatin1(id);
        EXPECT_TRUE(shown(QStringLiteral("role-pill-") + key)) << id;
        for (const char* control : {"access-", "screen-", "calls-", "remove-", "role-"})
            EXPECT_FALSE(shown(QString::fromLatin1(control) + key)) << control << id;
    }
    // The stand-in refuses what the page does not offer.
    MemberChange change;
    change.ring = false;
    // The call goes past the page, straight to the API. EXPECT_THROW could not look into the
    // exception, and here its status and message matter.
    try {
        runTask(
            changeMember(session->api(), QStringLiteral("biz_bakery"), QStringLiteral("acct_baker"), change));
        ADD_FAILURE() << "the change went through";
    } catch (const ApiException& refused) {
        EXPECT_EQ(refused.status(), 403);
        EXPECT_EQ(refused.message(), "You need the team permission to change the team.");
    }
    EXPECT_THROW(runTask(listInvites(session->api(), QStringLiteral("biz_bakery"))), ApiException);
}

TEST_F(TeamPageTest, AReloadStartedBeforeANewerOneIsDropped) {
    TeamPageModel* model = showAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(model);
    CloudStandin::Fault slow = holdAnswers(members, 1500ms);
    // Only the first request for the members is held, for 1.5 s. The second reload overtakes it,
    // so the older answer comes in last.
    slow.count = 1;
    cloud->fault(slow);
    QSignalSpy loads(model, &TeamPageModel::loadEnded);
    model->reload();
    model->reload();
    // The load that ends here is the newer one; the older is still being held.
    ASSERT_TRUE(loads.wait(10'000));
    ASSERT_NE(model->people()->member(QStringLiteral("acct_viewer")), nullptr);
    // The older load reads the team after this change; it must not show.
    runTask(removeMember(session->api(), QStringLiteral("biz_bakery"), QStringLiteral("acct_viewer")));
    // The older load may have ended while the removal ran, and wait() notices only signals that
    // come after it starts, so the spy's size is asked first. A load whose result is dropped still
    // emits loadEnded, or this would time out.
    ASSERT_TRUE(loads.size() >= 2 || loads.wait(10'000));
    EXPECT_NE(model->people()->member(QStringLiteral("acct_viewer")), nullptr);
    // A failed load keeps the lists and shows its message.
    cloud->fault(
        answerWith(members, 500, Json{{"error", Json{{"code", "boom"}, {"message", "The team is away."}}}}));
    model->reload();
    ASSERT_TRUE(loads.wait(10'000));
    EXPECT_EQ(textOf(QStringLiteral("team-error")), "The team is away.");
    EXPECT_TRUE(shown(QStringLiteral("team-error")));
    // Still 6 members and 4 invitations. The viewer removed at the cloud is among them, because no
    // load since then was taken over.
    EXPECT_EQ(model->people()->rowCount(), 10);
}

TEST_F(TeamPageTest, NamesAndIdsFromTheCloudStayPlainText) {
    const std::string longName(10'000, 'x');
    // Seeded before the page opens, so that the first load already brings both people. One has a
    // slash in the id, and markup and U+202E, which forces text right to left, in the name; the
    // other has a name of 10,000 characters.
    cloud->seed(
        Json{{"accounts",
              Json::array(
                  {Json{{"id", "odd/one"}, {"email", "odd@example.test"}, {"name", "<b>Bold</b> \u202Eevil"}},
                   Json{{"id", "long"}, {"email", "long@example.test"}, {"name", longName}}})},
             {"memberships",
              Json::array({Json{{"account", "odd/one"},
                                {"business", "biz_bakery"},
                                {"role", "member"},
                                {"permissions", Json::array({"calls_answer"})}},
                           Json{{"account", "long"}, {"business", "biz_bakery"}, {"role", "viewer"}}})}},
        false);
    TeamPageModel* model = showAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(model);
    QQuickItem* title = item(QStringLiteral("member-title-odd/one"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), QString::fromUtf8("<b>Bold</b> \u202Eevil"));
    // With its default format a Text item would detect the tags and draw the name in bold. Plain
    // text shows them as characters.
    EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText));
    ASSERT_TRUE(item(QStringLiteral("member-title-long")));
    // The limit on the height shows that the long name does not wrap into line after line and
    // stretch its row.
    EXPECT_LT(item(QStringLiteral("member-title-long"))->height(), 60);
    // The id is one encoded segment: the change reaches that member.
    ASSERT_TRUE(afterAction(*model, [&] { model->setRing(QStringLiteral("odd/one"), false); }));
    EXPECT_FALSE(model->people()->member(QStringLiteral("odd/one"))->ring);
    // A refused change would have left its message here.
    EXPECT_TRUE(snack().isEmpty());
}

TEST_F(TeamPageTest, Pictures) {
    struct Shot {
        const char* name;
        const char* account;
        QSize size;
        Look look;
        const char* wording;
    };
    // The two flags of a look are dark and right to left, in that order.
    const Shot shots[] = {
        {"team_owner_light", "acct_owner", {1200, 1500}, {}, "en"},
        {"team_owner_dark", "acct_owner", {1200, 1500}, {true, false}, "en"},
        {"team_owner_fa_rtl", "acct_owner", {1200, 1500}, {false, true}, "fa"},
        {"team_admin_block", "acct_admin", {860, 1600}, {}, "en"},
        {"team_narrow", "acct_owner", {560, 2200}, {}, "en"},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        // Each round opens the page again, so the model belongs to the current shot only.
        TeamPageModel* model = showAs(QString::fromLatin1(shot.account), shot.size, shot.look,
                                      QString::fromLatin1(shot.wording));
        ASSERT_TRUE(model);
        savePicture(QString::fromLatin1(shot.name));
        if (QLatin1String(shot.name) == QLatin1String("team_narrow")) {
            // The width is 560 - 48 = 512 here, which has to fall into the stacked arrangement.
            EXPECT_EQ(TeamPageModel::arrangementFor(shot.size.width() - 48), "stacked");
        }
        // The dialogs are pictured only for the owner at full width, which is the first three
        // shots. The admin's shot and the one 560 wide end here.
        if (QLatin1String(shot.account) != QLatin1String("acct_owner") || shot.size.width() < 1000)
            continue;
        click(QStringLiteral("access-acct_section"));
        ASSERT_TRUE(until([&] { return shown(QStringLiteral("access-save")); }));
        savePicture(QString::fromLatin1(shot.name) + QStringLiteral("_access"));
        click(QStringLiteral("access-cancel"));
        // The first dialog has to be gone before the next click, or it could still cover the
        // line's button.
        ASSERT_TRUE(until([&] { return !shown(QStringLiteral("access-save")); }));
        click(QStringLiteral("line-change-line_delivery"));
        ASSERT_TRUE(until([&] { return shown(QStringLiteral("ring-save")); }));
        savePicture(QString::fromLatin1(shot.name) + QStringLiteral("_ring"));
        click(QStringLiteral("ring-cancel"));
        ASSERT_TRUE(until([&] { return !shown(QStringLiteral("ring-save")); }));
    }
    EXPECT_EQ(countOf("PATCH", members + "/acct_section"), 0);
}

} // namespace
} // namespace brenvik::team_testing
