/*
 * Tests which settings tabs a person may open, how the page shows and switches them, and how
 * protected tabs wait for a confirmation. The rule tests call the tab functions directly on
 * workspaces parsed from JSON; the page tests load CloudSettings over a signed-in session. The
 * chosen tab, the region and the server's capabilities are process-wide, so the fixtures reset the
 * ones they touch before and after a test. The page reads the chosen tab but may show another when
 * the role forbids it, which is why tests look at both cloudTab() and shownTab().
 */
#include "brenvik_app/src/cloud/account/tests/settings_fixture.h"
#include "brenvik_app/src/cloud/sign_in/stepup.h"

#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::settings_testing {
namespace {

using harlune::ui::testing::typeInto;
using harlune::ui::testing::waitUntil;

// Takes the answer by value, so the coroutine's own frame holds it. The lambda in offerInIr
// returns this task instead of being a coroutine itself, because a coroutine lambda reads its
// captures from the lambda object, which may be gone by the time it resumes.
QCoro::Task<Json> regionAnswer(Json answer) {
    co_return answer;
}

Workspace workspaceOf(const char* json) {
    return Workspace::fromJson(Json::parse(json));
}

// Keeps the order of the tabs, so comparing two lists checks their order too, and a failure prints
// names instead of numbers.
QStringList namesOf(const std::vector<CloudTab>& tabs) {
    QStringList names;
    for (CloudTab tab : tabs)
        names << cloudTabName(tab);
    return names;
}

// Needs no session or view: the rules depend on the workspace, the region and the loaded
// capabilities.
class SettingsTabRules : public ::testing::Test {
protected:
    void SetUp() override {
        ServerCapabilities::resetForTesting();
        setCurrentRegion(ServerRegion::uk);
    }
    void TearDown() override {
        ServerCapabilities::resetForTesting();
        clearCurrentRegionForTesting();
    }
    // The ir region with exactly these services.
    static void offerInIr(const Json& services) {
        // The region is chosen before the load, and the answer carries the same code. The loader
        // ignores its argument and hands back this answer, and runTask waits until it has been
        // taken in.
        setCurrentRegion(ServerRegion::ir);
        const Json answer = Json{{"code", "ir"}, {"services", services}};
        runTask(ServerCapabilities::load([answer](QString) { return regionAnswer(answer); }));
    }
};

TEST_F(SettingsTabRules, TabsFollowTheRoleThePermissionsAndTheRegion) {
    const Workspace owner = workspaceOf(R"({"role": "owner"})");
    const Workspace admin = workspaceOf(R"({"role": "admin"})");
    const Workspace staff = workspaceOf(R"({"role": "member"})");
    // In the expected list below, settings goes with general and ai, and takings with transactions
    // and sales.
    const Workspace bookkeeper = workspaceOf(R"({"role": "member", "permissions": ["settings", "takings"]})");
    const Workspace payer = workspaceOf(R"({"role": "viewer", "permissions": ["billing", "payments"]})");
    // An empty list is not the same as no list. Without the key an admin has six tabs; with [] the
    // role's usual permissions are gone and just account and backups remain.
    const Workspace bareAdmin = workspaceOf(R"({"role": "admin", "permissions": []})");
    // Holds every permission named in this test and still lacks backups, since the role is member:
    // nine of the ten tabs.
    const Workspace allButRole = workspaceOf(
        R"({"role": "member", "permissions": ["settings", "team", "billing", "payments", "numbers", "takings"]})");
    struct Case {
        const char* name;
        const Workspace* workspace;
        // nullopt runs the case in the uk region. A value, even an empty array, switches to ir
        // with just those services.
        std::optional<Json> irServices;
        QStringList tabs;
    };
    // All ten tabs in the order allowedCloudTabs gives them. The shorter lists below keep this
    // order and leave tabs out.
    const QStringList every{"general",      "account", "team",    "billing", "payments",
                            "transactions", "ai",      "numbers", "backups", "sales"};
    // The last three cases show what a region takes from an owner. With no services, billing,
    // payments, transactions and numbers go, which leaves six tabs. With stripe the first three
    // return, making nine; with twilio just numbers returns, making seven.
    const std::vector<Case> cases = {
        {"owner", &owner, std::nullopt, every},
        {"admin", &admin, std::nullopt, {"general", "account", "team", "ai", "numbers", "backups"}},
        {"staff", &staff, std::nullopt, {"account"}},
        {"bookkeeper", &bookkeeper, std::nullopt, {"general", "account", "transactions", "ai", "sales"}},
        {"payer", &payer, std::nullopt, {"account", "billing", "payments", "transactions"}},
        // Backups follow the role alone.
        {"admin without permissions", &bareAdmin, std::nullopt, {"account", "backups"}},
        {"member with every permission",
         &allButRole,
         std::nullopt,
         {"general", "account", "team", "billing", "payments", "transactions", "ai", "numbers", "sales"}},
        // Without a workspace only the Account tab.
        {"no workspace", nullptr, std::nullopt, {"account"}},
        {"owner, region without services",
         &owner,
         Json::array(),
         {"general", "account", "team", "ai", "backups", "sales"}},
        {"owner, region with the payment provider only",
         &owner,
         Json::array({"stripe"}),
         {"general", "account", "team", "billing", "payments", "transactions", "ai", "backups", "sales"}},
        {"owner, region with Twilio only",
         &owner,
         Json::array({"twilio"}),
         {"general", "account", "team", "ai", "numbers", "backups", "sales"}},
    };
    for (const Case& c : cases) {
        // The region is set in every round, so a case that left it at ir cannot change the result
        // of the next, whatever their order.
        if (c.irServices)
            offerInIr(*c.irServices);
        else
            setCurrentRegion(ServerRegion::uk);
        EXPECT_EQ(namesOf(allowedCloudTabs(c.workspace)), c.tabs) << c.name;
    }
}

TEST(SettingsTabNames, TextFormsKeysAndStepUpAreas) {
    // Adding or removing a tab fails here, a reminder to go through the lists in this file.
    EXPECT_EQ(allCloudTabs().size(), 10u);
    EXPECT_EQ(cloudTabText(CloudTab::transactions), QStringLiteral("CloudTab.transactions"));
    EXPECT_EQ(cloudTabKey(CloudTab::backups), QStringLiteral("tab.backups"));
    for (CloudTab tab : allCloudTabs())
        EXPECT_EQ(cloudTabNamed(cloudTabName(tab)), tab);
    // Lookup takes the bare name, such as general. The text form with its prefix is a different
    // string and must find nothing.
    EXPECT_FALSE(cloudTabNamed(QStringLiteral("CloudTab.general")));
    QStringList protectedTabs;
    for (CloudTab tab : allCloudTabs()) {
        // Tabs without an area are left out, so the comparison below settles both which tabs are
        // protected and under which area.
        if (const std::optional<QString> area = cloudTabStepUpArea(tab))
            protectedTabs << cloudTabName(tab) + u'=' + *area;
    }
    EXPECT_EQ(protectedTabs, (QStringList{"team=team", "billing=billing", "payments=payments",
                                          "transactions=transactions"}));
}

class SettingsPageTest : public SettingsViewTest {
protected:
    // Looked up on each call rather than kept, as a later show() loads the page again. Null when
    // the page is missing or its state has another type.
    CloudSettingsState* settings() const { return modelOf<CloudSettingsState>("page", "settingsState"); }
    bool underlined(const QString& tab) const {
        QQuickItem* item = harness->find(QStringLiteral("tab-") + tab);
        QQuickItem* line =
            item ? harlune::ui::testing::findItem(item, QStringLiteral("tab-underline")) : nullptr;
        // The underline item may exist on a tab that is not open, so its colour decides: an alpha
        // of 0 means not underlined. A missing tab or line also counts as not underlined.
        return line && line->property("color").value<QColor>().alpha() > 0;
    }
    qreal scrolled() const { return scroller()->property("contentY").toReal(); }
};

TEST_F(SettingsPageTest, AForbiddenTabShowsTheAccountTabWhileTheProcessWideTabKeepsItsValue) {
    readyAs(QStringLiteral("acct_admin"), std::nullopt, QStringLiteral("biz_bakery"));
    // billing is not among an admin's tabs, so the page has to fall back while this value stays as
    // it was set.
    cloudTab().set(CloudTab::billing);
    ASSERT_TRUE(show(QStringLiteral("CloudSettings")));
    // The lines after this one use the pointer, so a page that failed to load has to end the test
    // here.
    ASSERT_NE(settings(), nullptr);
    EXPECT_EQ(settings()->shownTab(), QStringLiteral("account"));
    EXPECT_EQ(cloudTab().value(), CloudTab::billing);
    EXPECT_TRUE(waitShown(QStringLiteral("account-page")));
    EXPECT_TRUE(underlined(QStringLiteral("account")));
    EXPECT_FALSE(underlined(QStringLiteral("general")));
    // An admin never sees the owners' money tabs.
    for (const char* tab : {"tab-billing", "tab-payments", "tab-transactions", "tab-sales"})
        EXPECT_EQ(harness->find(QString::fromLatin1(tab)), nullptr) << tab;
    savePicture(QStringLiteral("settings-forbidden-shows-account"));

    // Another page sends the person to a tab they may open: it shows at once.
    cloudTab().set(CloudTab::ai);
    // The page is not loaded again: it has to follow the process-wide value by itself, without a
    // click on a tab.
    EXPECT_TRUE(waitShown(QStringLiteral("ai-provider-page")));
    EXPECT_TRUE(underlined(QStringLiteral("ai")));
    EXPECT_EQ(shown(QStringLiteral("account-page")), nullptr);
}

TEST_F(SettingsPageTest, TheAccountTabEndsWithTheOnDeviceAiLinkWhichOpensThatPageOverTheWindow) {
    readyAs(QStringLiteral("acct_owner"));
    cloudTab().set(CloudTab::account);
    // Tall enough for the end of the account tab to lie in view, so that its link can be clicked
    // without scrolling.
    ASSERT_TRUE(show(QStringLiteral("CloudSettings"), {760, 3000}));
    ASSERT_TRUE(waitShown(QStringLiteral("ai-on-device")));
    EXPECT_EQ(harness->property(QStringLiteral("ai-on-device-title"), "text").toString(),
              QStringLiteral("AI on this device"));
    // After the account's own sections, before the support line.
    ASSERT_TRUE(waitShown(QStringLiteral("account-delete")));
    // Scene coordinates put the items on one scale, whatever parents they have, so their heights
    // on the page can be compared.
    const auto top = [&](const char* name) {
        return shown(QString::fromLatin1(name))->mapToScene(QPointF(0, 0)).y();
    };
    EXPECT_GT(top("ai-on-device"), top("account-delete"));
    EXPECT_LT(top("ai-on-device"), top("account-support"));

    ASSERT_TRUE(click(QStringLiteral("ai-on-device")));
    // The page may be loading, may find the device unsupported or may list its models, depending
    // on where the test runs. Any of the three means that it is open, and none of them that it has
    // closed.
    const auto onDevice = [&] {
        QQuickItem* content = harness->window()->contentItem();
        for (const char* part : {"local-ai-loading", "local-ai-unsupported", "local-ai-models"}) {
            if (harlune::ui::testing::findShownItem(content, QString::fromLatin1(part)))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(waitUntil(onDevice));
    savePicture(QStringLiteral("settings-account-ai-on-device"));
    QQuickItem* back =
        harlune::ui::testing::findShownItem(harness->window()->contentItem(), QStringLiteral("page-back"));
    ASSERT_NE(back, nullptr);
    harlune::ui::testing::clickItem(harness->window(), back);
    EXPECT_TRUE(waitUntil([&] { return !onDevice(); }));
    EXPECT_TRUE(shown(QStringLiteral("ai-on-device")));
}

TEST_F(SettingsPageTest, BelowSixHundredPointsTheTabsAreADropDownOfTheAllowedTabs) {
    readyAs(QStringLiteral("acct_admin"), std::nullopt, QStringLiteral("biz_bakery"));
    struct Case {
        int width;
        bool dropDown;
    };
    // The two widths stand on either side of the limit: 599 still has the drop-down, 600 already
    // has the row of tabs.
    for (const Case& c : {Case{599, true}, Case{600, false}}) {
        ASSERT_TRUE(show(QStringLiteral("CloudSettings"), {c.width, 900}));
        EXPECT_EQ(shown(QStringLiteral("settings-pick")) != nullptr, c.dropDown) << c.width;
        EXPECT_EQ(shown(QStringLiteral("settings-tabs")) != nullptr, !c.dropDown) << c.width;
        EXPECT_EQ(shown(QStringLiteral("tab-general")) != nullptr, !c.dropDown) << c.width;
    }
    // The loop ended with the wide page, so the narrow one is loaded again for the checks on the
    // drop-down.
    ASSERT_TRUE(show(QStringLiteral("CloudSettings"), {599, 900}));
    // Compared with the rule itself and not with a fixed number, so a change to the admin's tabs
    // does not break this check.
    EXPECT_EQ(harness->property(QStringLiteral("settings-pick"), "count").toInt(),
              int(allowedCloudTabs(&*session->workspace()).size()));
    EXPECT_EQ(harness->property(QStringLiteral("settings-pick"), "displayText").toString(),
              QStringLiteral("General"));
    savePicture(QStringLiteral("settings-narrow-drop-down"));
    // Choosing an entry opens its tab.
    QQuickItem* pick = harness->find(QStringLiteral("settings-pick"));
    // Sends the signal of a chosen entry without opening the list. Entry 1 is account, as the
    // admin's tabs begin with general and account.
    ASSERT_TRUE(QMetaObject::invokeMethod(pick, "activated", Q_ARG(int, 1)));
    EXPECT_TRUE(waitUntil([&] { return settings()->shownTab() == QStringLiteral("account"); }));
    // Sending the signal does not move the box's own selection, so the new text shows that the box
    // follows the page's tab.
    EXPECT_EQ(harness->property(QStringLiteral("settings-pick"), "displayText").toString(),
              QStringLiteral("Account"));
}

TEST_F(SettingsPageTest, OnlyAChangeOfTabScrollsBackToTheStart) {
    readyAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(show(QStringLiteral("CloudSettings")));
    // Any offset other than 0 would do: it tells a page that kept its place from one that went
    // back to the start.
    scroller()->setProperty("contentY", 10);
    ASSERT_TRUE(click(QStringLiteral("tab-general")));
    // Nothing is expected to happen, so there is no condition to wait for; the pause gives an
    // unwanted scroll time to show.
    QTest::qWait(50);
    EXPECT_EQ(scrolled(), 10) << "the open tab chosen again";
    ASSERT_TRUE(click(QStringLiteral("tab-account")));
    EXPECT_TRUE(waitUntil([&] { return cloudTab().value() == CloudTab::account; }));
    // Read with no further wait, so the scroll back must have happened by the time the chosen tab
    // has changed.
    EXPECT_EQ(scrolled(), 0);
    EXPECT_TRUE(waitShown(QStringLiteral("account-page")));
}

TEST_F(SettingsPageTest, EachTabLooksItsPartInBothThemesAndRightToLeft) {
    readyAs(QStringLiteral("acct_owner"));
    struct Shot {
        CloudTab tab;
        const char* name;
        Look look;
        const char* wording;
        // Shown once the tab's content has loaded; none: drawn at once.
        const char* content = nullptr;
    };
    const Shot shots[] = {
        {CloudTab::general, "settings-general", {}, "en"},
        {CloudTab::account, "settings-account", {}, "en"},
        {CloudTab::team, "settings-team", {}, "en"},
        {CloudTab::billing, "settings-billing", {}, "en"},
        {CloudTab::payments, "settings-payments", {}, "en", "payments-status"},
        {CloudTab::transactions, "settings-transactions-fa", {.rtl = true}, "fa", "tx-website"},
        {CloudTab::general, "settings-general-dark", {.dark = true}, "en"},
        {CloudTab::sales, "settings-sales-dark", {.dark = true}, "en", "sales-head"},
        {CloudTab::general, "settings-general-fa", {.rtl = true}, "fa"},
        {CloudTab::numbers, "settings-numbers-fa", {.rtl = true}, "fa", "numbers-section"},
        // Last: the checks after the shots read the backups tab.
        {CloudTab::backups, "settings-backups-fa", {.rtl = true}, "faDigits"},
    };
    for (const Shot& s : shots) {
        // Set before show(), so the page loads with this tab already open and no click is needed.
        cloudTab().set(s.tab);
        ASSERT_TRUE(
            show(QStringLiteral("CloudSettings"), {900, 900}, s.look, QString::fromLatin1(s.wording)));
        // The underline proves that the wanted tab is open. If the tab were forbidden, the account
        // tab would be underlined instead and the picture would show the wrong page.
        EXPECT_TRUE(underlined(cloudTabName(s.tab))) << s.name << harness->errors().toStdString();
        if (s.content) {
            EXPECT_TRUE(waitShown(QString::fromLatin1(s.content))) << s.name;
        }
        if (s.tab == CloudTab::sales) {
            EXPECT_EQ(harness->property(QStringLiteral("sales-head"), "title").toString(),
                      QStringLiteral("Sales summary"));
        }
        savePicture(QString::fromLatin1(s.name));
    }
    EXPECT_EQ(harness->property(QStringLiteral("tab-backups"), "objectName").toString(),
              QStringLiteral("tab-backups"));
    // The page of the last shot is still loaded, so this reads its Persian title.
    EXPECT_EQ(textOf(QStringLiteral("backups-title")), QStringLiteral("پشتیبان‌گیری"));
}

// The general tab's mode panel speaks the page's wording, as the tabs above it do.
TEST_F(SettingsPageTest, TheGeneralTabsModePanelSpeaksThePagesWording) {
    readyAs(QStringLiteral("acct_owner"));
    cloudTab().set(CloudTab::general);
    // Both Persian wordings expect the same title, as it has no digits that could differ.
    const struct {
        const char* wording;
        QString title;
    } cases[] = {
        {"en", QStringLiteral("Use Brenvik to")},
        {"fa", QStringLiteral("با برنویک")},
        {"faDigits", QStringLiteral("با برنویک")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wording);
        ASSERT_TRUE(show(QStringLiteral("CloudSettings"), {900, 900}, {}, QString::fromLatin1(c.wording)));
        EXPECT_EQ(harness->property(QStringLiteral("mode-panel"), "title").toString(), c.title);
    }
}

// Signs in an account with two-step on and leaves it without a current confirmation, on the
// general tab, with a dialog ready to ask for the code.
class SettingsStepUpTest : public SettingsPageTest {
protected:
    void SetUp() override {
        // The base resets the region and the chosen tab, so it runs before the sign-in that
        // depends on them.
        SettingsPageTest::SetUp();
        // Confirmed while it signs in, so that opening the business reads its billing; the confirmation
        // has ended before the test opens a tab.
        cloud->control("POST", QStringLiteral("/_standin/step-up"),
                       Json{{"account", lockedId.toStdString()}, {"minutes", 5}});
        readyAs(lockedId, lockedTotp);
        // Six minutes outlast the five granted above, so the first protected tab has to ask again.
        advanceBoth(std::chrono::minutes(6));
        ASSERT_TRUE(show(QStringLiteral("CloudSettings"), {900, 900}));
        // The root is read when the session asks and not now, so the dialog opens over the page
        // loaded at that time.
        session->stepUpPrompt = [this](StepUpChallenge challenge) {
            return showStepUpDialog(harness->root(), *session, std::move(challenge));
        };
    }
};

TEST_F(SettingsStepUpTest, TheMoneyAndTeamTabsOpenOnlyAfterTheAuthenticatorCode) {
    for (const char* name : {"team", "billing", "payments", "transactions"}) {
        const QString tab = QString::fromLatin1(name);
        SCOPED_TRACE(name);
        // An offset of 10 separates the two outcomes below: a refused tab leaves it at 10, an
        // opened one brings it to 0.
        scroller()->setProperty("contentY", 10);

        // Refused: the tab stays as it was and nothing scrolls.
        ASSERT_TRUE(click(QStringLiteral("tab-") + tab));
        ASSERT_TRUE(waitShown(QStringLiteral("stepup-code")));
        EXPECT_EQ(shown(QStringLiteral("stepup-send")), nullptr) << "the authenticator comes first";
        ASSERT_TRUE(click(QStringLiteral("stepup-cancel")));
        ASSERT_TRUE(waitGone(QStringLiteral("stepup-code")));
        // The refusal should change nothing, so the test pauses before reading the values instead
        // of waiting for one of them to change.
        QTest::qWait(50);
        EXPECT_EQ(settings()->shownTab(), QStringLiteral("general"));
        EXPECT_EQ(cloudTab().value(), CloudTab::general);
        EXPECT_EQ(scrolled(), 10);

        // Confirmed with the code: the tab opens at its start.
        ASSERT_TRUE(click(QStringLiteral("tab-") + tab));
        ASSERT_TRUE(waitShown(QStringLiteral("stepup-code")));
        // The dialog was awaited above, so the field exists by now; typing needs the item itself
        // and not just its name.
        typeInto(harness->window(), shown(QStringLiteral("stepup-code")), lockedTotp);
        if (tab == QStringLiteral("team"))
            savePicture(QStringLiteral("settings-step-up"));
        ASSERT_TRUE(click(QStringLiteral("stepup-confirm")));
        ASSERT_TRUE(waitUntil([&] { return settings()->shownTab() == tab; }, std::chrono::seconds(10)));
        EXPECT_FALSE(shown(QStringLiteral("stepup-code")));
        EXPECT_EQ(scrolled(), 0);
        // The cancelled attempt must not have sent a code, so the confirmed one is the single
        // request of this round.
        EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/stepup/verify")), 1);
        // Each tab is known by an item of its own content, which shows that the content opened and
        // not just the tab's heading.
        if (tab == QStringLiteral("team"))
            EXPECT_TRUE(waitShown(QStringLiteral("team-page")));
        else if (tab == QStringLiteral("billing"))
            EXPECT_TRUE(waitShown(QStringLiteral("billing-refresh")));
        else if (tab == QStringLiteral("payments"))
            EXPECT_TRUE(waitShown(QStringLiteral("payments-refresh")));
        else
            EXPECT_TRUE(waitShown(QStringLiteral("tx-title")));

        // Back to an unprotected tab, and past the confirmation's end before the next one.
        ASSERT_TRUE(click(QStringLiteral("tab-general")));
        ASSERT_TRUE(waitUntil([&] { return cloudTab().value() == CloudTab::general; }));
        // Without this jump the confirmation could still hold in the next round, the tab would
        // open at once and the wait for stepup-code would fail.
        advanceBoth(std::chrono::minutes(11));
        // The next round again expects exactly one verification, so those of this round are
        // dropped.
        cloud->clearRequests();
    }
}

} // namespace
} // namespace brenvik::settings_testing
