#include "brenvik_app/src/cloud/account/tests/settings_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::settings_testing {
namespace {

using harlune::ui::testing::waitUntil;

class AccountPageTest : public SettingsViewTest {
protected:
    AccountPageState* page() const { return modelOf<AccountPageState>("page", "pageState"); }
    bool visible(const char* key) const { return shown(QString::fromLatin1(key)) != nullptr; }
    QString subtitleOf(const char* key) const {
        return harness->property(QString::fromLatin1(key), "subtitle").toString();
    }
    QString titleOf(const char* key) const {
        return harness->property(QString::fromLatin1(key), "title").toString();
    }
};

// One sign-in of the cases below: an account (null: none restored, so Me is missing) and what its page shows.
struct RowsCase {
    // Becomes part of the test's name, where GoogleTest takes letters, digits and underscores, and
    // of the saved picture's name.
    const char* name;
    const char* account;
    // The account reaches its business, else only the person is loaded.
    bool ready;
    // Title of the workspace row, empty when no workspace is open.
    const char* workspace;
    // The row's whole subtitle. The prefix "Your role: " stays even when there is no role to
    // follow it.
    const char* role;
    // Covers the offer and its button, which must come and go together.
    bool createOwn;
    // Covers both the privacy item and the deletion item.
    bool privacy;
    bool confirmEmail;
};

class AccountPageRows : public AccountPageTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(AccountPageRows, FollowThePersonAndTheirWorkspace) {
    const RowsCase& c = GetParam();
    // Three depths of sign-in: a session with nothing restored, one that readyAs brings to its
    // business, and one restored but left at the stage it reached. The last cannot go through
    // readyAs, which expects CloudStage::ready at its end.
    if (!c.account) {
        makeSession();
    } else if (c.ready) {
        readyAs(QString::fromLatin1(c.account));
    } else {
        storeSignIn(QString::fromLatin1(c.account));
        makeSession();
        restore();
    }
    ASSERT_TRUE(show(QStringLiteral("AccountPage")));
    EXPECT_EQ(harness->property(QStringLiteral("account-head"), "title").toString(),
              QStringLiteral("Account"));
    EXPECT_EQ(titleOf("account-workspace-row"), QString::fromUtf8(c.workspace));
    // The table's text is UTF-8. Read as Latin-1, the middle dot in "Staff · Kitchen" would turn
    // into two characters and the comparison would fail.
    EXPECT_EQ(subtitleOf("account-workspace-row"), QString::fromUtf8(c.role));
    EXPECT_EQ(visible("create-own-business"), c.createOwn);
    EXPECT_EQ(visible("create-own-business-go"), c.createOwn);
    EXPECT_EQ(visible("account-privacy"), c.privacy);
    EXPECT_EQ(visible("account-delete"), c.privacy);
    EXPECT_EQ(visible("account-confirm-email"), c.confirmEmail);
    // None of these sign-ins is expected to have an invitation to show; the counted row has its
    // own test below.
    EXPECT_FALSE(visible("account-invitations"));
    EXPECT_TRUE(visible("sign-out"));
    EXPECT_TRUE(visible("legal-links"));
    EXPECT_TRUE(visible("account-connectors"));
    // Every person reads their own tip records, with or without a business open.
    EXPECT_TRUE(visible("account-staff-tips"));
    // The business's notification mute, only with a workspace open.
    EXPECT_EQ(visible("notification-mute"), c.ready);
    // Just the opening words and an @ are checked, so the address itself can change without
    // breaking this test.
    EXPECT_TRUE(textOf(QStringLiteral("account-support"))
                    .startsWith(QStringLiteral("Questions about your account? ")));
    EXPECT_TRUE(textOf(QStringLiteral("account-support")).contains(u'@'));
    // Underscores become dashes: section_staff is saved as account-page-section-staff.
    savePicture(QStringLiteral("account-page-") + QString::fromLatin1(c.name).replace(u'_', u'-'));
}

// The three flags that end a row are createOwn, privacy and confirmEmail. The lambda puts the
// case's name in place of GoogleTest's index, as in
// Fixtures/AccountPageRows.FollowThePersonAndTheirWorkspace/owner, so two rows must not share a
// name.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, AccountPageRows,
    ::testing::Values(
        RowsCase{"owner", "acct_owner", true, "Olivia's Bakery", "Your role: Owner", false, true, false},
        // A driver's business is not opened in the business app: no workspace here.
        RowsCase{"driver", "acct_driver", false, "", "Your role: ", true, true, false},
        RowsCase{"section_staff", "acct_section", true, "Olivia's Bakery", "Your role: Staff · Kitchen", true,
                 true, false},
        // Me not loaded: a business of one's own is offered, privacy and deletion wait for the person.
        RowsCase{"me_missing", nullptr, false, "", "Your role: ", true, false, false},
        RowsCase{"unconfirmed_address", "acct_unconfirmed", false, "", "Your role: ", true, true, true}),
    [](const ::testing::TestParamInfo<RowsCase>& row) { return std::string(row.param.name); });

TEST_F(AccountPageTest, InvitationsCountTheListAndAPendingLinkForAnotherBusiness) {
    readyAs(QStringLiteral("acct_admin"), std::nullopt, QStringLiteral("biz_bakery"));
    // Loaded here and run to its end, so that the list holds its one invitation before the page
    // counts it.
    runTask(session->loadInvites());
    ASSERT_EQ(session->invites.size(), 1u);
    ASSERT_TRUE(show(QStringLiteral("AccountPage")));
    EXPECT_EQ(titleOf("account-invitations"), QStringLiteral("Invitations (1)"));

    // A link for the business already listed adds nothing; one for another business adds one.
    InviteInfo link;
    // Nothing but the business is filled in, so the two counts below differ through that field
    // alone: the listed name keeps 1, another name gives 2.
    link.business = session->invites.front().business;
    session->inviteInfo = link;
    // The field was assigned directly, so this call has to tell the page before the title is read
    // again.
    session->notifyChanged();
    EXPECT_EQ(titleOf("account-invitations"), QStringLiteral("Invitations (1)"));
    link.business = QStringLiteral("Terms Deli");
    session->inviteInfo = link;
    session->notifyChanged();
    EXPECT_EQ(titleOf("account-invitations"), QStringLiteral("Invitations (2)"));
    EXPECT_EQ(subtitleOf("account-invitations"),
              QStringLiteral("Businesses that invited you to join their team."));
    savePicture(QStringLiteral("account-page-invitations"));

    // The Persian wordings, digits included.
    ASSERT_TRUE(show(QStringLiteral("AccountPage"), {760, 900}, {.rtl = true}, QStringLiteral("faDigits")));
    // The link for Terms Deli is still pending in the session, so the count is again 2, written
    // here with the Persian digit.
    EXPECT_EQ(titleOf("account-invitations"), QStringLiteral("دعوت‌ها (۲)"));
    EXPECT_EQ(subtitleOf("account-workspace-row"), QStringLiteral("نقش شما: مدیر"));
    EXPECT_EQ(harness->property(QStringLiteral("account-head"), "title").toString(), QStringLiteral("حساب"));
    const QString support = textOf(QStringLiteral("account-support"));
    // U+2066 opens a left-to-right isolate and U+2069 closes it. Between them the address keeps
    // its own order inside the right-to-left sentence.
    EXPECT_TRUE(support.startsWith(QStringLiteral("پرسشی دربارهٔ حسابتان دارید؟ ") + QChar(0x2066)))
        << support.toStdString();
    EXPECT_TRUE(support.endsWith(QChar(0x2069)));
    savePicture(QStringLiteral("account-page-invitations-fa"));

    ASSERT_TRUE(show(QStringLiteral("AccountPage")));
    ASSERT_TRUE(click(QStringLiteral("show-invitations")));
    // readyAs leaves this stage by setting invitesSkipped when a sign-in lands on it, so the
    // button has to lead back to a stage the person had put off.
    EXPECT_TRUE(waitUntil([&] { return session->stage() == CloudStage::joinInvite; }));
}

TEST_F(AccountPageTest, TheConnectorsRowOpensTheConnectedAppsOverThePageAndBackLeavesThem) {
    readyAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(show(QStringLiteral("AccountPage")));
    EXPECT_EQ(titleOf("account-connectors"), QStringLiteral("Connectors"));
    EXPECT_EQ(subtitleOf("account-connectors"),
              QStringLiteral("Use Brenvik Business from ChatGPT, Claude and other AI"));
    ASSERT_TRUE(click(QStringLiteral("account-connectors")));
    // Searched from the window's contentItem, because the connected apps open over the account
    // page and not inside it. A null result later shows that they have closed.
    const auto page = [&] {
        return harlune::ui::testing::findShownItem(harness->window()->contentItem(),
                                                   QStringLiteral("connected-apps"));
    };
    ASSERT_TRUE(waitUntil([&] { return page() != nullptr; }));
    // The page loads the person's connections and, for the owner, the business's switches.
    EXPECT_TRUE(
        waitUntil([&] { return countOf("GET", QStringLiteral("/api/t/biz_bakery/connectors")) == 1; }));
    // Read without a wait of its own, so it relies on the person's list being requested no later
    // than the business's switches awaited above.
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/me/connectors")), 1);
    savePicture(QStringLiteral("account-page-connectors"));
    QQuickItem* back =
        harlune::ui::testing::findShownItem(harness->window()->contentItem(), QStringLiteral("page-back"));
    ASSERT_NE(back, nullptr);
    harlune::ui::testing::clickItem(harness->window(), back);
    EXPECT_TRUE(waitUntil([&] { return page() == nullptr; }));
    EXPECT_TRUE(visible("account-connectors"));
}

TEST_F(AccountPageTest, TheStaffTipsRowOpensTheWorkersOwnRecordsAndBackLeavesThem) {
    readyAs(QStringLiteral("acct_section"));
    // Sent before the row is opened, since the records are asked for when their page opens. The
    // wait below looks for the record rec_2.
    cloud->control("POST", QStringLiteral("/_standin/my-staff-tips"),
                   Json{{"account", "acct_section"}, {"generate", 2}});
    ASSERT_TRUE(show(QStringLiteral("AccountPage")));
    EXPECT_EQ(titleOf("account-staff-tips"), QStringLiteral("Your staff tip records"));
    EXPECT_EQ(subtitleOf("account-staff-tips"),
              QStringLiteral("Allocations and payments, including former workplaces"));
    ASSERT_TRUE(click(QStringLiteral("account-staff-tips")));
    const auto record = [&] {
        return harlune::ui::testing::findShownItem(harness->window()->contentItem(),
                                                   QStringLiteral("tip-record-rec_2"));
    };
    // The page asks for the person's own records, not a business's, from the first one.
    ASSERT_TRUE(waitUntil([&] { return record() != nullptr; }));
    const std::vector<Json> asked = recorded("GET", QStringLiteral("/api/me/staff-tips"));
    // Stops the test before asked[0] is read from an empty list, and rules out a second load.
    ASSERT_EQ(asked.size(), 1u);
    // A request without an offset reads as an empty string, so it fails the comparison and the
    // request is printed.
    EXPECT_EQ(asked[0]["query"].value("offset", std::string()), "0") << asked[0].dump();
    QQuickItem* back =
        harlune::ui::testing::findShownItem(harness->window()->contentItem(), QStringLiteral("page-back"));
    ASSERT_NE(back, nullptr);
    harlune::ui::testing::clickItem(harness->window(), back);
    EXPECT_TRUE(waitUntil([&] { return record() == nullptr; }));
    EXPECT_TRUE(visible("account-staff-tips"));
}

TEST_F(AccountPageTest, CreateLeadsToANewBusiness) {
    // A staff member, because the table above expects no such button on the owner's page.
    readyAs(QStringLiteral("acct_section"));
    ASSERT_TRUE(show(QStringLiteral("AccountPage")));
    ASSERT_TRUE(click(QStringLiteral("create-own-business-go")));
    EXPECT_TRUE(waitUntil([&] { return session->stage() == CloudStage::addBusiness; }));
}

TEST_F(AccountPageTest, SignOutActsAtOnce) {
    readyAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(show(QStringLiteral("AccountPage")));
    ASSERT_TRUE(click(QStringLiteral("sign-out")));
    // One click must be enough: no question is answered between it and the signed-out stage.
    EXPECT_TRUE(waitUntil([&] { return session->stage() == CloudStage::signedOut; }));
    // Read after the stage has changed, so the logout request must have been recorded by then, and
    // just once.
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/logout")), 1);
}

TEST_F(AccountPageTest, TheOwnersPageInLightDarkAndPersian) {
    readyAs(QStringLiteral("acct_owner"));
    struct Shot {
        const char* name;
        Look look;
        const char* wording;
        // UTF-16, so that the Persian role can stand in the table and be turned into a QString
        // without a codec choice.
        const char16_t* role;
    };
    const Shot shots[] = {
        {"account-page-owner-light", {}, "en", u"Your role: Owner"},
        {"account-page-owner-dark", {.dark = true}, "en", u"Your role: Owner"},
        {"account-page-owner-fa", {.rtl = true}, "fa", u"نقش شما: صاحب کسب‌وکار"},
    };
    for (const Shot& s : shots) {
        // The same session serves all three shots; show loads the page again with another look and
        // wording. The height is 1700 against the default 900, so more of the page fits into the
        // picture.
        ASSERT_TRUE(show(QStringLiteral("AccountPage"), {760, 1700}, s.look, QString::fromLatin1(s.wording)));
        EXPECT_EQ(subtitleOf("account-workspace-row"), QString::fromUtf16(s.role)) << s.name;
        EXPECT_TRUE(visible("account-privacy")) << s.name;
        savePicture(QString::fromLatin1(s.name));
    }
}

} // namespace
} // namespace brenvik::settings_testing
