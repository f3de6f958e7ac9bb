/*
 * Tests the devices screen from its rules up to the shown page. A scope, made of a workspace or
 * session, an overview and some flags, decides which groups a person sees; the groups decide what
 * the fill asks for, and the answers become the lines of the rows. The rules, the parsing of card
 * readers and the wording are tested on their own, then the screen runs against a server that the
 * fixture controls. The region and the server capabilities are shared by the whole process, so the
 * fixtures that set them also clear them. The scanner kind is kept in preferences, separately for
 * each region.
 */
#include "brenvik_app/src/cloud/business/hub/devices_screen.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/hub/devices_access.h"
#include "brenvik_app/src/cloud/business/hub/tests/calls_fixture.h"
#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "brenvik_app/src/workspace.h"
#include "brenvik_environment/server_capabilities.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brenvik::calls_testing {
namespace {

// A person in the bakery with that role and, when given, exactly those permissions.
std::shared_ptr<const Workspace> person(const char* role,
                                        std::optional<QStringList> permissions = std::nullopt) {
    auto workspace = std::make_shared<Workspace>();
    workspace->id = kTenant;
    workspace->name = QStringLiteral("Olivia's Bakery");
    workspace->role = QString::fromLatin1(role);
    // Without a list the field stays unset and the role alone decides. A given list, even an empty
    // one, is stored as the person's whole set.
    if (permissions)
        workspace->permissions = QSet<QString>(permissions->begin(), permissions->end());
    return workspace;
}

// An empty app stands for a business without one. That is not the same as having no overview at
// all, which the cases use for the time before it has loaded.
BusinessOverview overviewWith(std::optional<qint64> app, bool orders) {
    BusinessOverview overview;
    overview.app = app;
    overview.orders = orders;
    return overview;
}

// Clears the shared region and capabilities on both sides of each test, so that neither a value
// left by an earlier test nor one set here changes the result of another.
class DevicesRules : public ::testing::Test {
protected:
    void SetUp() override {
        ServerCapabilities::resetForTesting();
        setCurrentRegion(ServerRegion::uk);
    }
    void TearDown() override {
        ServerCapabilities::resetForTesting();
        clearCurrentRegionForTesting();
    }
};

// Each row is checked twice, through the free rule functions and through a DevicesScreen with the
// same scope, so the two cannot drift apart.
TEST_F(DevicesRules, EachGroupShowsOnlyWhereItApplies) {
    // The defaults describe a business in the uk with nothing switched on. A null workspace means
    // that no rights are known, and no group may show then.
    struct Case {
        const char* name;
        std::shared_ptr<const Workspace> workspace;
        ServerRegion region = ServerRegion::uk;
        std::optional<BusinessOverview> overview{};
        bool printStation = false;
        bool rewards = false;
        // accounts, printers, cards, scanner, screens
        std::array<bool, 5> groups{};
        // True as soon as one of the five groups is. The owner with every other group hidden still
        // gets the screen for the accounts.
        bool shows = false;
    };
    const std::optional<BusinessOverview> noApp = overviewWith(std::nullopt, true);
    const std::optional<BusinessOverview> app = overviewWith(12, true);
    const std::optional<BusinessOverview> noOrders = overviewWith(12, false);
    // Printers need the permission and a print station, and go away when the overview says that
    // orders are off; an overview still missing does not hide them. Cards need "payments" and a
    // region with card payments, so uk shows them and ir does not. Screens need an app and
    // "website_manage", so a missing overview does hide them. The scanner shows only in rows with
    // rewards on, and neither "payments" nor "website_manage" is enough for it.
    const std::vector<Case> cases{
        {"owner with everything",
         person("owner"),
         ServerRegion::uk,
         app,
         true,
         true,
         {true, true, true, true, true},
         true},
        {"owner with every group hidden",
         person("owner"),
         ServerRegion::ir,
         overviewWith(std::nullopt, false),
         true,
         false,
         {true, false, false, false, false},
         true},
        {"owner before the overview: printers need only the station",
         person("owner"),
         ServerRegion::uk,
         std::nullopt,
         true,
         false,
         {true, true, true, false, false},
         true},
        {"owner without a print station",
         person("owner"),
         ServerRegion::uk,
         app,
         false,
         true,
         {true, false, true, true, true},
         true},
        {"orders off hide the printers",
         person("owner"),
         ServerRegion::uk,
         noOrders,
         true,
         false,
         {true, false, true, false, true},
         true},
        // An admin holds every permission but the money ones.
        {"admin", person("admin"), ServerRegion::uk, app, true, true, {true, true, false, true, true}, true},
        {"staff member of an ir business with no app and no station",
         person("member"),
         ServerRegion::ir,
         noApp,
         false,
         true,
         {false, false, false, false, false},
         false},
        {"staff member by default",
         person("member"),
         ServerRegion::uk,
         app,
         true,
         true,
         {false, false, false, false, false},
         false},
        {"member who takes payments",
         person("member", QStringList{"payments"}),
         ServerRegion::uk,
         app,
         false,
         true,
         {false, false, true, false, false},
         true},
        {"payments in a region without card payments",
         person("member", QStringList{"payments"}),
         ServerRegion::ir,
         app,
         false,
         false,
         {false, false, false, false, false},
         false},
        {"member who manages printers",
         person("member", QStringList{"printers"}),
         ServerRegion::uk,
         noApp,
         true,
         false,
         {false, true, false, false, false},
         true},
        {"printer permission without a station",
         person("member", QStringList{"printers"}),
         ServerRegion::uk,
         noApp,
         false,
         false,
         {false, false, false, false, false},
         false},
        {"website manager with the app",
         person("member", QStringList{"website_manage"}),
         ServerRegion::uk,
         app,
         false,
         true,
         {false, false, false, false, true},
         true},
        {"website manager without an app",
         person("member", QStringList{"website_manage"}),
         ServerRegion::uk,
         noApp,
         false,
         false,
         {false, false, false, false, false},
         false},
        {"no workspace",
         nullptr,
         ServerRegion::uk,
         app,
         true,
         true,
         {false, false, false, false, false},
         false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // The region is not part of the scope: the rules read the shared one, so it has to be set
        // again for each row.
        setCurrentRegion(item.region);
        HubScope scope;
        // Hands the workspace to the rules directly, so no session or server is needed here.
        scope.seenWorkspace = item.workspace;
        scope.overview = item.overview;
        scope.hasPrintStation = item.printStation;
        scope.rewardsOn = item.rewards;
        const std::array<bool, 5> groups{hubIsAdmin(scope), canManagePrinters(scope), canTakeCards(scope),
                                         canUseScanner(scope), canUseScreens(scope)};
        EXPECT_EQ(groups, item.groups);
        EXPECT_EQ(devicesScreenShows(scope), item.shows);

        // Setting the scope alone has to settle the groups; the screen is neither filled nor
        // shown.
        DevicesScreen screen;
        screen.setScope(scope);
        EXPECT_EQ((std::array<bool, 5>{screen.accountsShown(), screen.printersShown(), screen.cardsShown(),
                                       screen.scannerShown(), screen.screensShown()}),
                  item.groups);
    }
}

// The text "true", the number 1 and null all leave a flag off, and so does a missing one. A loose
// reading could offer card payments that the answer did not clearly allow.
TEST(CardReadersAnswer, ReadsFlagsOnlyWhenExactlyTrueAndReadersInOrder) {
    struct Case {
        const char* name;
        Json answer;
        std::array<bool, 5> flags;
        std::vector<CardReader> readers;
    };
    // In the last case the id 7 becomes the text "7", online "yes" counts as offline and a missing
    // label stays empty. The order tmr_b, 7, tmr_a shows that the readers are not sorted.
    const std::vector<Case> cases{
        {"every flag on",
         Json{{"enabled", true},
              {"available", true},
              {"test", true},
              {"android_tap_to_pay_enabled", true},
              {"ios_tap_to_pay_enabled", true},
              {"readers", Json::array()}},
         {true, true, true, true, true},
         {}},
        {"flags that are not exactly true",
         Json{
             {"enabled", "true"}, {"available", 1}, {"test", nullptr}, {"android_tap_to_pay_enabled", false}},
         {false, false, false, false, false},
         {}},
        {"nothing but an empty object", Json::object(), {false, false, false, false, false}, {}},
        {"readers keep their order; numbers as text, labels empty when absent",
         Json{{"enabled", true},
              {"readers",
               Json::array(
                   {Json{{"id", "tmr_b"}, {"label", "Patio"}, {"online", true}, {"device_type", "stripe_m2"}},
                    Json{{"id", 7}, {"online", "yes"}}, Json{{"id", "tmr_a"}, {"label", "Till"}}})}},
         {true, false, false, false, false},
         {CardReader{QStringLiteral("tmr_b"), QStringLiteral("Patio"), true},
          CardReader{QStringLiteral("7"), {}, false},
          CardReader{QStringLiteral("tmr_a"), QStringLiteral("Till"), false}}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const CardReaders read = CardReaders::fromJson(item.answer);
        EXPECT_EQ((std::array<bool, 5>{read.enabled, read.available, read.test, read.androidTapToPay,
                                       read.iosTapToPay}),
                  item.flags);
        EXPECT_EQ(read.readers, item.readers);
    }
}

// A wrong flag is only read as off, but a wrong shape throws: an answer that is an array or a bare
// string, or "readers" given as an object. One entry that is not an object refuses the whole
// answer, even next to a good reader.
TEST(CardReadersAnswer, AnAnswerItCannotUseIsRefused) {
    for (const Json& answer : {Json::array(), Json("readers"), Json{{"readers", Json{{"id", "tmr_a"}}}},
                               Json{{"readers", Json::array({Json{{"id", "tmr_a"}}, Json("tmr_b")})}}}) {
        SCOPED_TRACE(answer.dump());
        EXPECT_THROW(CardReaders::fromJson(answer), ApiException);
    }
}

// Three readers of which one is online give "3 connected · 1 online". The separator follows the
// language and the digits the wording, so "fa" and "faDigits" differ in their digits alone. With
// no readers the counts give way to an invitation to connect one.
TEST(DevicesLines, ReadersAndScannerLinesInEachWording) {
    CardReaders three;
    three.readers = {CardReader{QStringLiteral("a"), {}, false}, CardReader{QStringLiteral("b"), {}, true},
                     CardReader{QStringLiteral("c"), {}, false}};
    EXPECT_EQ(readersLine(three, QStringLiteral("en")), QStringLiteral("3 connected · 1 online"));
    EXPECT_EQ(readersLine(three, QStringLiteral("fa")), QStringLiteral("3 متصل ، 1 آنلاین"));
    EXPECT_EQ(readersLine(three, QStringLiteral("faDigits")), QStringLiteral("۳ متصل ، ۱ آنلاین"));
    EXPECT_EQ(readersLine(CardReaders{}, QStringLiteral("en")),
              QStringLiteral("None yet: connect a reader to take cards in person"));

    struct Case {
        std::optional<QString> kind;
        const char* english;
        const char* persian;
    };
    // No stored kind means that the scanner is not set up. A kind without words of its own, such
    // as "usb-wedge", reads as a keyboard scanner and is not shown raw.
    for (const Case& item :
         {Case{std::nullopt, "Not set up on this device",
               "روی این دستگاه راه‌اندازی نشده"},
          Case{QStringLiteral("camera"), "This device: camera", "این دستگاه: دوربین"},
          Case{QStringLiteral("keyboard"), "This device: keyboard scanner", "این دستگاه: اسکنر صفحهکلیدی"},
          Case{QStringLiteral("usb-wedge"), "This device: keyboard scanner",
               "این دستگاه: اسکنر صفحهکلیدی"}}) {
        SCOPED_TRACE(item.english);
        EXPECT_EQ(scannerLine(item.kind, QStringLiteral("en")), QString::fromUtf8(item.english));
        EXPECT_EQ(scannerLine(item.kind, QStringLiteral("fa")), QString::fromUtf8(item.persian));
    }
}

// Slashes, spaces and question marks in the id are percent-encoded, so the id can neither add path
// segments nor start a query. The two dots stay as they are: between encoded slashes they are not
// a segment by themselves.
TEST(DevicesLines, TheTenantIsOnePathSegment) {
    EXPECT_EQ(tenantApiPath(QStringLiteral("biz_bakery")), QStringLiteral("/api/t/biz_bakery"));
    EXPECT_EQ(tenantApiPath(QStringLiteral("a/../b c?d")), QStringLiteral("/api/t/a%2F..%2Fb%20c%3Fd"));
}

// The scanner kind of this device, in preferences on a file of the test's own.
class ScannerPreference : public ::testing::Test {
protected:
    // Makes a new Prefs over the one store each time, so a value written through one is read back
    // through another, as it would be after the settings are opened again.
    Prefs inRegion(const char* region) { return Prefs(store, QLatin1String(region)); }
    // Reading can also write: the first load in a region may take over the old value, as the
    // second test of this fixture shows. The order of the loads in a test therefore matters.
    std::optional<QString> load(const char* region) {
        return runTask(loadRewardsScanner(inRegion(region), kTenant));
    }

    // The directory must be declared before the store, which opens a file inside it. Members are
    // built in this order and destroyed in reverse, so the store also goes before its directory
    // does.
    QTemporaryDir dir;
    std::shared_ptr<KeyValueStore> store = KeyValueStore::open(dir.filePath(QStringLiteral("prefs.json")));
    // Written out in full and not taken from rewardsScannerKey, so a change to the key's form,
    // which would lose the kinds already stored, makes a test fail.
    const QString oldKey = QStringLiteral("brenvik.rewards.scanner.biz_bakery");
};

// After each write both regions are read, since a write that leaked would show only in the other
// one.
TEST_F(ScannerPreference, EachRegionKeepsItsOwnKind) {
    EXPECT_EQ(rewardsScannerKey(kTenant), oldKey);
    EXPECT_EQ(load("uk"), std::nullopt);
    runTask(storeRewardsScanner(inRegion("ir"), kTenant, QStringLiteral("camera")));
    EXPECT_EQ(load("ir"), QStringLiteral("camera"));
    EXPECT_EQ(load("uk"), std::nullopt);
    runTask(storeRewardsScanner(inRegion("uk"), kTenant, QStringLiteral("keyboard")));
    EXPECT_EQ(load("uk"), QStringLiteral("keyboard"));
    EXPECT_EQ(load("ir"), QStringLiteral("camera"));
    // "uk" keeps its values under the plain key.
    EXPECT_EQ(store->getString(oldKey), QStringLiteral("keyboard"));

    // Storing std::nullopt removes the kind for "uk", which reads as never set up, and leaves the
    // one for "ir" in place.
    runTask(storeRewardsScanner(inRegion("uk"), kTenant, std::nullopt));
    EXPECT_EQ(load("uk"), std::nullopt);
    EXPECT_EQ(load("ir"), QStringLiteral("camera"));
}

TEST_F(ScannerPreference, TheOldUnscopedKindIsTakenOnceIntoTheRegion) {
    // What an earlier version left, in no region.
    runTask(store->setString(oldKey, QStringLiteral("camera")));
    // Nothing has been stored for "ir" yet, so this load itself brings the old value in. The next
    // line checks that it was copied under the region's own key and not merely passed through.
    EXPECT_EQ(load("ir"), QStringLiteral("camera"));
    EXPECT_EQ(inRegion("ir").server().getString(oldKey), QStringLiteral("camera"));

    // Set up afresh in the region, then turned off: the old value is not read again.
    runTask(storeRewardsScanner(inRegion("ir"), kTenant, QStringLiteral("keyboard")));
    EXPECT_EQ(load("ir"), QStringLiteral("keyboard"));
    runTask(storeRewardsScanner(inRegion("ir"), kTenant, std::nullopt));
    // The plain key still holds "camera", yet "ir" stays empty. A kind that was turned off must be
    // told apart from one that was never set, or the scanner would come back by itself on the next
    // read.
    EXPECT_EQ(load("ir"), std::nullopt);
    // The plain key is "uk"'s own and stays as it was.
    EXPECT_EQ(load("uk"), QStringLiteral("camera"));
}

// The screen of a bakery's person over the stand-in.
class DevicesScreenTest : public CallsTest {
protected:
    void SetUp() override {
        ServerCapabilities::resetForTesting();
        setCurrentRegion(ServerRegion::uk);
    }
    // The base is torn down first, while the region and capabilities it ran with are still in
    // place; the shared values are cleared last.
    void TearDown() override {
        CallsTest::TearDown();
        ServerCapabilities::resetForTesting();
        clearCurrentRegionForTesting();
    }

    // Call it after enterAs(), because the session is read here. The scope holds a plain pointer
    // and does not own the session, so it must not outlive it. The overview has an app and orders
    // on, which leaves the person's rights, the rewards and the print station to decide the
    // groups.
    HubScope scopeOf(bool rewards = true, bool printStation = true) {
        HubScope scope;
        scope.session = session.get();
        scope.overview = overviewWith(12, true);
        scope.rewardsOn = rewards;
        scope.hasPrintStation = printStation;
        return scope;
    }
    // The screen's fill, run to its end.
    void fill(DevicesScreen& screen) { runTask(screen._fill(), std::chrono::seconds(20)); }

    // Used both to place a fault on the request and to count how often it was made.
    const QString readersPath = QStringLiteral("/api/t/biz_bakery/card-readers");
};

TEST_F(DevicesScreenTest, TheOwnerSeesTheReadersAndThisDevicesScanner) {
    enterAs(QStringLiteral("acct_owner"));
    DevicesScreen screen;
    // Setting the scope does not fetch anything by itself, so the lines that stand before the fill
    // can be read here.
    screen.setScope(scopeOf());
    // Before the fill the rows show their standing lines.
    EXPECT_EQ(screen.readersText(), QStringLiteral("Connect a reader to take cards in person"));
    EXPECT_EQ(screen.scannerText(), QStringLiteral("A keyboard scanner or this device’s camera"));
    fill(screen);
    EXPECT_EQ(screen.readersText(), QStringLiteral("3 connected · 1 online"));
    EXPECT_EQ(screen.scannerText(), QStringLiteral("Not set up on this device"));

    // Changes both sources behind the screen, the preference and the server's list, and fills the
    // same screen again. The second fill must replace the lines of the first and not keep them.
    runTask(storeRewardsScanner(prefs, kTenant, QStringLiteral("camera")));
    cloud->control("POST", QStringLiteral("/_standin/hub"),
                   Json{{"business", "biz_bakery"}, {"cardReaders", Json{{"readers", Json::array()}}}});
    fill(screen);
    EXPECT_EQ(screen.readersText(), QStringLiteral("None yet: connect a reader to take cards in person"));
    EXPECT_EQ(screen.scannerText(), QStringLiteral("This device: camera"));
    // The emptied list was set on the server and not in this test, so the change is taken back
    // there at the end.
    cloud->control("POST", QStringLiteral("/_standin/hub"),
                   Json{{"business", "biz_bakery"}, {"cardReaders", nullptr}});
}

// The fill gets its lines from two places: the readers from the server and the scanner from the
// preferences. A failure of the first must not stop the second, and the readers row keeps its
// invitation instead of showing a count it does not have.
TEST_F(DevicesScreenTest, AFailedReadersRequestKeepsTheLineAndTheScannerStillFills) {
    enterAs(QStringLiteral("acct_owner"));
    runTask(storeRewardsScanner(prefs, kTenant, QStringLiteral("keyboard")));
    // The fault has to be in place before the fill, whose request is the one it answers with
    // status 500.
    cloud->fault(
        answerWith(readersPath, 500, Json{{"error", {{"code", "server_error"}, {"message", "Down."}}}}));
    DevicesScreen screen;
    screen.setScope(scopeOf());
    fill(screen);
    EXPECT_EQ(screen.readersText(), QStringLiteral("Connect a reader to take cards in person"));
    EXPECT_FALSE(screen.readersLoaded());
    EXPECT_EQ(screen.scannerText(), QStringLiteral("This device: keyboard scanner"));
}

// A group that is hidden must cost no request, so the request count is checked as well as the
// state.
TEST_F(DevicesScreenTest, WhatThePersonMayNotSeeIsNotAskedFor) {
    // The admin holds no "payments": no card readers; rewards off: no scanner either.
    enterAs(QStringLiteral("acct_admin"));
    // A kind is stored so that there is something to find. That the scanner is still not loaded
    // then comes from rewards being off and not from an empty preference.
    runTask(storeRewardsScanner(prefs, kTenant, QStringLiteral("camera")));
    DevicesScreen screen;
    screen.setScope(scopeOf(false));
    fill(screen);
    EXPECT_EQ(countOf("GET", readersPath), 0);
    EXPECT_FALSE(screen.readersLoaded());
    EXPECT_FALSE(screen.scannerLoaded());
    // The other groups still show for the admin, so the missing requests do not come from a scope
    // without any rights.
    EXPECT_TRUE(screen.accountsShown());
    EXPECT_TRUE(screen.printersShown());
}

TEST_F(DevicesScreenTest, TheCardReadersRowOpensTheReadersPageAndItsLineIsReadAgainWhenItCloses) {
    enterAs(QStringLiteral("acct_owner"));
    // The lambda below holds this scope by reference, so it must live until the view is set up.
    // The view itself gets a copy through the QVariant.
    const HubScope scope = scopeOf();
    ASSERT_TRUE(
        showView(QStringLiteral("DevicesScreen"), {}, QStringLiteral("en"), {}, {720, 900},
                 [&scope](QQuickItem* shown) { shown->setProperty("scope", QVariant::fromValue(scope)); }));
    DevicesScreen* state = stateOf<DevicesScreen>();
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitOn(*state, [state] { return state->readersLoaded(); }));
    // Taken once the first load is over and compared with later, so the test does not depend on
    // how many requests it took to show the screen.
    const int asked = countOf("GET", readersPath);
    ASSERT_TRUE(pressShown(QStringLiteral("devices-card-readers")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openedTitles().isEmpty(); }, 5000));
    EXPECT_EQ(openedTitles(), QStringList{QStringLiteral("Card readers")});
    // The page that opens works with what the row hands over: the tenant, the app and the very
    // same session object, compared here by pointer.
    const QVariantMap given = harness->property(QStringLiteral("host"), "lastProperties").toMap();
    EXPECT_EQ(given.value(QStringLiteral("tenant")).toString(), kTenant);
    EXPECT_EQ(given.value(QStringLiteral("app")).toLongLong(), 12);
    EXPECT_EQ(given.value(QStringLiteral("session")).value<QObject*>(), session.get());
    closeLastPage();
    // Any further request after the closing is enough, so the count is compared with "greater
    // than". The request comes some time after the page closes, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return countOf("GET", readersPath) > asked; }, 10'000));
}

// Shows the screen in a light, a dark and a Persian look, and checks before each picture that the
// rows carry the texts held by the state.
TEST_F(DevicesScreenTest, Pictures) {
    enterAs(QStringLiteral("acct_owner"));
    runTask(storeRewardsScanner(prefs, kTenant, QStringLiteral("camera")));
    struct Shot {
        const char* name;
        const char* wording;
        Look look;
    };
    for (const Shot& shot : {Shot{"devices", "en", {}}, Shot{"devices_dark", "en", {true, false}},
                             Shot{"devices_fa", "faDigits", {false, true}}}) {
        SCOPED_TRACE(shot.name);
        const HubScope scope = scopeOf();
        QQuickItem* view = showView(
            QStringLiteral("DevicesScreen"), {}, QLatin1String(shot.wording), shot.look, {720, 900},
            [&scope](QQuickItem* shown) { shown->setProperty("scope", QVariant::fromValue(scope)); });
        ASSERT_TRUE(view);
        DevicesScreen* state = stateOf<DevicesScreen>();
        ASSERT_TRUE(state);
        // The scanner and the readers are loaded separately, and each gets its own wait. Without
        // both, a picture could catch a row that still has its standing line.
        ASSERT_TRUE(waitOn(*state, [state] { return state->scannerLoaded(); }));
        ASSERT_TRUE(waitVisible(QStringLiteral("devices-scanner")));
        EXPECT_TRUE(shownItem(QStringLiteral("devices-printers")));
        EXPECT_EQ(shownItem(QStringLiteral("devices-scanner"))->property("subtitle").toString(),
                  state->scannerText());
        // The expected line is built with the wording of this shot, which shows that the view
        // passed its wording on to the state.
        EXPECT_EQ(state->scannerText(), scannerLine(QStringLiteral("camera"), QLatin1String(shot.wording)));
        ASSERT_TRUE(waitOn(*state, [state] { return state->readersLoaded(); }));
        EXPECT_EQ(shownItem(QStringLiteral("devices-card-readers"))->property("subtitle").toString(),
                  state->readersText());
        // The dining-room screen sheet is not part of this build: no row would open it.
        EXPECT_FALSE(shownItem(QStringLiteral("devices-screen")));
        // Lets the window draw the lines that have just arrived before the picture is taken.
        runFrames();
        savePicture(QLatin1String(shot.name));
    }
}

} // namespace
} // namespace brenvik::calls_testing
