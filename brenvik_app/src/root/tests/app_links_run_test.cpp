/*
 * Runs links through AppLinks against a fake host and checks what each one leaves behind: stored
 * preferences, recorded customer visits, growth events, links handed to the browser, and calls on
 * a recording session. Each test sets up the host first, then runs the handling to its end with
 * runTask before it looks at the results. The customer links come first, then a table of e-mail
 * link cases, and last the cases where the root is not mounted or goes away during the handling.
 */
#include "brenvik_app/src/root/app_links.h"
#include "brenvik_app/src/root/tests/fake_link_host.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brenvik;
using namespace brenvik::links_testing;
using platform::testing::runTask;

namespace {

const QString kRunSig = QStringLiteral("AbCdEfGhIjKlMnOpQrStU_");

// Gives a claim of 23 characters that differs from the others only in its repeated letter, so the
// expected lists below can be read by letter.
QString runClaim(char c) {
    return QStringLiteral("tq_") + QString(20, QLatin1Char(c));
}

class AppLinksRun : public PendingLinksTest {
protected:
    void open(const QString& link) { runTask(AppLinks::opened(host, link)); }
    // Reads the stored value by its raw key, so a renamed key or a changed text format fails the
    // tests.
    std::optional<QString> pref(const QString& key) const { return host.prefs.server().getString(key); }
    // Until this is called the host has no session, which is itself a case several tests rely on.
    void withSession() { host.session = std::make_shared<RecordingSession>(); }

    // Declared before the host, which is built on its path: members are made in this order and
    // destroyed in reverse, so the folder outlasts the host.
    QTemporaryDir dir;
    FakeLinkHost host{dir.path()};
};

TEST_F(AppLinksRun, PlaceArrivalRecordsEverythingThenHandsTheLinkOver) {
    runTask(host.prefs.setTableClaims({runClaim('a'), runClaim('c')}));
    const QString link = "https://food.example.test/open/place/cafe?s=" + kRunSig +
                         "&ch=website&claim=" + runClaim('a') + "," + runClaim('b');
    open(link);

    // A claim already stored moves to the end.
    EXPECT_EQ(host.prefs.tableClaims(), (QStringList{runClaim('c'), runClaim('a'), runClaim('b')}));
    // The stored entry is the time, a bar and the link's text form, which drops the host name and
    // the claims but keeps the signature and the channel.
    EXPECT_EQ(pref("brenvik.table.last"), "1700000000000|/open/place/cafe?s=" + kRunSig + "&ch=website");
    ASSERT_TRUE(host.customerVisits.values().placeArrival);
    EXPECT_EQ(host.customerVisits.values().placeArrival->place, "cafe");
    ASSERT_EQ(host.growthEvents.size(), 1u);
    // The whole object is compared, so an extra field in the event fails the test as much as a
    // missing one.
    const Json expected = {
        {"kind", "link_click"}, {"site", "cafe"}, {"s", kRunSig.toStdString()},
        {"platform", "linux"},  {"via", "link"},  {"device", host.prefs.growthInstallId().toStdString()}};
    EXPECT_EQ(host.growthEvents[0], expected);
    // The received link itself goes to the browser, not its text form.
    ASSERT_EQ(host.handedOver.size(), 1u);
    EXPECT_EQ(host.handedOver[0], QUrl(link));
}

// Claims a to j fill the list; adding z makes eleven, so a, the oldest, drops out and b becomes
// the first.
TEST_F(AppLinksRun, StoredClaimsKeepTheNewestTen) {
    QStringList stored;
    for (char c = 'a'; c <= 'j'; ++c)
        stored.append(runClaim(c));
    runTask(host.prefs.setTableClaims(stored));
    open("/open/table/cafe/T1?claim=" + runClaim('z'));
    const QStringList claims = host.prefs.tableClaims();
    ASSERT_EQ(claims.size(), 10);
    EXPECT_EQ(claims.first(), runClaim('b'));
    EXPECT_EQ(claims.last(), runClaim('z'));
}

// A link without a host name is handled too, and the browser gets it just as it came, still
// relative.
TEST_F(AppLinksRun, RewardsIsHandedOverBeforeItsHandlingEnds) {
    open("/?rewards=1");
    EXPECT_TRUE(host.customerVisits.values().rewardsVisit);
    ASSERT_EQ(host.handedOver.size(), 1u);
    EXPECT_EQ(host.handedOver[0], QUrl("/?rewards=1"));
}

TEST_F(AppLinksRun, OrdersOpenNoBrowserAndRefusedLinksDoNothing) {
    open("/orders/");
    EXPECT_TRUE(host.customerVisits.values().ordersVisit);
    // The same link without the encoded line break is accepted in the test above, so here that one
    // character must refuse the whole link, its valid rewards part included.
    open("/?rewards=1&x=%0A");
    open("javascript:alert(1)");
    EXPECT_TRUE(host.handedOver.empty());
    EXPECT_FALSE(host.customerVisits.values().rewardsVisit);
}

TEST_F(AppLinksRun, ReferralCodeWaitsSilently) {
    open("/open/ref/ab-12%20cd");
    // The code is decoded, stripped of its dash and space and put in capitals: "ab-12%20cd"
    // becomes "AB12CD".
    EXPECT_EQ(pref("brenvik.growth.code"), "AB12CD");
    EXPECT_EQ(host.prefs.server().getBool("brenvik.growth.code.silent"), true);
    EXPECT_EQ(host.customerVisits.values().inviteArrival, "AB12CD");
    EXPECT_EQ(host.handedOver.size(), 1u);
}

TEST_F(AppLinksRun, BookingLinkStoresItsOwnShortLink) {
    const QString id = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    host.now = 42;
    open("https://food.example.test/book/cafe?booking_food=" + id + "&utm=mail");
    // Only the booking id survives in the stored link: the host name, the "/book/cafe" path and
    // the "utm" value are left out, and the time is the one set on the host.
    EXPECT_EQ(pref("brenvik.table.last"), "42|/?booking_food=" + id);
    EXPECT_EQ(host.customerVisits.values().bookingFoodVisit, id);
}

TEST_F(AppLinksRun, AddBusinessReachesOnlyAnExistingSession) {
    open("/?business_ref=abCD23");
    EXPECT_EQ(host.prefs.server().getString("brenvik.business.referral"), "abCD23");
    withSession();
    // The code "ab" is not stored and leaves the earlier "abCD23" in place, yet the request to add
    // a business in the same link still reaches the session.
    open("/?business_ref=ab&add=business");
    EXPECT_EQ(host.session->addBusiness, 1);
    EXPECT_EQ(host.prefs.server().getString("brenvik.business.referral"), "abCD23");
    EXPECT_TRUE(host.handedOver.empty());
}

TEST_F(AppLinksRun, HandleLinkRunsOnlyTheRecordingCustomerRows) {
    EXPECT_TRUE(runTask(AppLinks::handleLink(host, "/open/menu/cafe")));
    EXPECT_EQ(pref("brenvik.table.last"), "1700000000000|/open/menu/cafe");
    // opened() does act on rewards and orders links, as the tests above show; handleLink must
    // return false for them and record no visit.
    EXPECT_FALSE(runTask(AppLinks::handleLink(host, "/?rewards=1")));
    EXPECT_FALSE(runTask(AppLinks::handleLink(host, "/orders")));
    EXPECT_FALSE(host.customerVisits.values().rewardsVisit);
    EXPECT_FALSE(host.customerVisits.values().ordersVisit);
}

// One row of the e-mail link table. The defaults of the expected results stand for "nothing
// happened", so a row names only what its link must change. Designated initialisers must follow
// the order of the fields, so a new field's place matters to the rows.
struct EmailRunCase {
    const char* name;
    QString link;
    FakeMode mode;
    bool session;
    bool signInFails = false;
    // What the handling must leave behind.
    int switches = 0;
    bool shown = false;
    // Unset means that no sign-in link may be pending; a set value means that one must be pending
    // with exactly this token.
    std::optional<QString> pendingSignInToken{};
    bool pendingTransfer = false;
    QStringList signIns{};
    QStringList accepted{};
    std::optional<QString> storedInvite{};
    int notified = 0;
};

class EmailLinkRun : public AppLinksRun, public ::testing::WithParamInterface<EmailRunCase> {};

// A switch to cloud mode is expected exactly in the rows that start with no mode chosen; the local
// and cloud rows stay where they are. Pairs of rows show what a session changes: the same
// invitation token is stored without one and accepted at once with one.
std::vector<EmailRunCase> emailRunCases() {
    return {
        {.name = "PlainSignInIsShownWithoutSwitching",
         .link = "/sign-in?token=one",
         .mode = FakeMode::local,
         .session = false,
         .shown = true},
        {.name = "SignInErrorWithoutSessionSwitchesAndWaits",
         .link = "/sign-in?error=denied",
         .mode = FakeMode::none,
         .session = false,
         .switches = 1,
         .pendingSignInToken = ""},
        {.name = "SignInErrorInCloudWaitsForRestore",
         .link = "/sign-in?error=denied",
         .mode = FakeMode::cloud,
         .session = true,
         .pendingSignInToken = ""},
        {.name = "BrowserBusinessSignInCompletesAtOnce",
         .link = "/sign-in?transfer=done",
         .mode = FakeMode::cloud,
         .session = true,
         .signIns = {"business:browser"}},
        {.name = "FailedSignInIsLeftPending",
         .link = "/sign-in?oauth=done",
         .mode = FakeMode::cloud,
         .session = true,
         .signInFails = true,
         .pendingSignInToken = "oauth:browser",
         .signIns = {"oauth:browser"}},
        {.name = "TransferNotifiesTheSession",
         .link = "/transfer?id=tr_1&token=t",
         .mode = FakeMode::cloud,
         .session = true,
         .pendingTransfer = true,
         .notified = 1},
        {.name = "TransferFromTheChooserSwitches",
         .link = "/transfer?id=tr_1",
         .mode = FakeMode::none,
         .session = false,
         .switches = 1,
         .pendingTransfer = true},
        {.name = "InviteWithoutSessionIsStored",
         .link = "/invite?token=inv",
         .mode = FakeMode::none,
         .session = false,
         .switches = 1,
         .storedInvite = "inv"},
        {.name = "InviteWithSessionIsAccepted",
         .link = "/open/invite?token=inv",
         .mode = FakeMode::cloud,
         .session = true,
         .accepted = {"inv"}},
        {.name = "VerifyIsShownAfterTheSwitch",
         .link = "/verify-email?token=v",
         .mode = FakeMode::none,
         .session = false,
         .switches = 1,
         .shown = true},
    };
}

TEST_P(EmailLinkRun, HandlesTheLink) {
    const EmailRunCase& c = GetParam();
    host.mode = c.mode;
    if (c.session) {
        // Must come before the next line, which writes to the session this call creates.
        withSession();
        host.session->signInFails = c.signInFails;
    }
    open(c.link);
    EXPECT_EQ(host.switches, c.switches);
    EXPECT_EQ(host.shown.size(), c.shown ? 1u : 0u);
    EXPECT_EQ(pendingSignInLink() ? std::optional<QString>(pendingSignInLink()->token) : std::nullopt,
              c.pendingSignInToken);
    EXPECT_EQ(pendingTransferLink().has_value(), c.pendingTransfer);
    EXPECT_EQ(host.prefs.server().getString("brenvik.invite"), c.storedInvite);
    // Rows without a session have no recorder to ask, so any sign-in, acceptance or notification
    // expected in such a row would go unchecked.
    if (host.session) {
        EXPECT_EQ(host.session->signInTokens, c.signIns);
        EXPECT_EQ(host.session->invites, c.accepted);
        EXPECT_EQ(host.session->notified, c.notified);
    }
    // Holds for the whole table: none of these links may end up in the browser.
    EXPECT_TRUE(host.handedOver.empty());
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(AppLinks, EmailLinkRun, ::testing::ValuesIn(emailRunCases()),
                         [](const auto& named) { return std::string(named.param.name); });

// Neither link may show a page, switch the mode or become pending while the host reports itself as
// not mounted.
TEST_F(AppLinksRun, EmailLinksWaitWhileTheRootIsNotMounted) {
    host.mounted = false;
    open("/verify-email?token=v");
    open("/sign-in?error=denied");
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(host.switches, 0);
    EXPECT_FALSE(pendingSignInLink());
}

TEST_F(AppLinksRun, BrowserReturnSignsInWithTheTokenItGives) {
    host.mode = FakeMode::cloud;
    withSession();
    // The host has no browser token yet, so the return link alone must sign nobody in. The same
    // link does so below, once a token is there, and passes it on unchanged.
    open("brenvik-business://signed-in");
    EXPECT_TRUE(host.session->signInTokens.isEmpty());

    host.browserToken = QStringLiteral("oauth:app:code:verifier");
    open("brenvik-business://signed-in");
    EXPECT_EQ(host.session->signInTokens, QStringList{"oauth:app:code:verifier"});
}

TEST_F(AppLinksRun, HandlingStopsWhenTheRootGoesAway) {
    // The root is rebuilt while the browser sign-in is still answering: its token reaches no session.
    platform::Wakeup gate;
    // Kept on the heap, apart from the fixture's own host, so that it can be destroyed in the
    // middle of the handling.
    auto root = std::make_unique<FakeLinkHost>(dir.path(), FakeMode::cloud);
    root->session = std::make_shared<RecordingSession>();
    root->browserToken = QStringLiteral("oauth:app:code:verifier");
    root->tokenGate = &gate;
    // This second owner keeps the recorder alive after the root is gone, so it can still be asked
    // at the end.
    const std::shared_ptr<RecordingSession> session = root->session;
    // The task starts running at the call and stops at the gate, so the handling is already under
    // way when the root is destroyed.
    QCoro::Task<void> handling = AppLinks::opened(*root, "brenvik-business://signed-in");
    // The root must go before the gate opens. The other way round, the handling could go on with a
    // live root and the test would prove nothing.
    root.reset();
    gate.wake();
    runTask(std::move(handling));
    EXPECT_TRUE(session->signInTokens.isEmpty());
}

} // namespace
