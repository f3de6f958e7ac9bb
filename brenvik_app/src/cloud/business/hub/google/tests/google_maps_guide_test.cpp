#include "brenvik_app/src/cloud/business/hub/google/tests/google_fixture.h"

#include <QGuiApplication>

namespace brenvik::google_testing {
namespace {

using namespace std::chrono_literals;

// Both waits turn the event loop until the condition holds and return false after ten seconds.
// They read `guide` without a null check, so makeGuide() has to come first.
class GoogleGuideState : public GoogleTest {
protected:
    bool waitProfile() {
        return QTest::qWaitFor([&] { return guide->profileLoaded(); }, 10'000);
    }
    bool waitMode(const char* mode) {
        return QTest::qWaitFor([&] { return guide->mode() == QLatin1String(mode); }, 10'000);
    }
};

// Walks one guide from "connect" through "choose" to "chosen"; each stage builds on what the one
// before it left.
TEST_F(GoogleGuideState, ConnectsThroughTheConsentPageAndChoosesAListingOnReturn) {
    enterAs(QStringLiteral("acct_owner"));
    GoogleMapsGuide& state = makeGuide();
    state.start();
    ASSERT_TRUE(waitProfile());
    EXPECT_EQ(state.mode(), QStringLiteral("connect"));
    EXPECT_EQ(state.connectLabel(), QStringLiteral("Connect Google"));
    EXPECT_TRUE(state.managerEnabled());
    // Nothing but the profile is asked before a connection.
    EXPECT_EQ(count("GET", QStringLiteral("/listings")), 0);
    EXPECT_EQ(count("GET", QStringLiteral("/analysis")), 0);

    state.connectGoogle();
    ASSERT_TRUE(waitIdle());
    // An ASSERT, since opened.front() below needs a list that isn't empty.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(count("POST", QStringLiteral("/connect")), 1);
    // lastBody() is null both when no request came and when one came without a body; the count of
    // 1 just before leaves only the second.
    EXPECT_TRUE(lastBody("POST", QStringLiteral("/connect")).is_null());
    // The fixture's opener merely records the link, so the test has to fetch the consent page
    // itself.
    EXPECT_EQ(visit(opened.front()), 200);

    // Coming back from the browser loads again, and the listings with it.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    // Emitted by hand, which leaves qGuiApp's own applicationState() as it was; it is the signal
    // that brings the guide to load again.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(waitMode("choose"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.listingsLoaded(); }, 10'000));
    ASSERT_EQ(state.listings().size(), 2);
    EXPECT_EQ(state.listings()[1].toMap()[QStringLiteral("address")].toString(), QString());

    state.chooseListing(QStringLiteral("locations/101"));
    // Checked before the event loop turns again, so busy has to be set within the call itself.
    EXPECT_TRUE(state.busy());
    ASSERT_TRUE(waitIdle());
    // No "website_choice" here: the member is sent only when there is a choice.
    EXPECT_EQ(lastBody("PUT", QStringLiteral("/listing")),
              (Json{{"listing", "locations/101"}, {"website", true}, {"ordering", true}}));
    EXPECT_EQ(state.mode(), QStringLiteral("chosen"));
    EXPECT_FALSE(state.listingsLoaded());
    EXPECT_EQ(state.statusLine(), QStringLiteral("“Olivia's Bakery”: Ready to put on Google."));
    EXPECT_EQ(state.publishLabel(), QStringLiteral("Put it on Google"));

    // The analysis comes with the next load, once a listing is chosen.
    state.load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.analysisShown(); }, 10'000));
    const QVariantList rows = state.analysisRows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].toMap()[QStringLiteral("state")].toString(), QStringLiteral("Present on Google"));
    EXPECT_EQ(rows[1].toMap()[QStringLiteral("state")].toString(), QStringLiteral("Missing on Google"));
    // Only the tail is compared, because the rating before it passes through isolatedNumber().
    EXPECT_TRUE(state.ratingLine().endsWith(QStringLiteral(" (12 reviews)")));
}

// The clock stands still while the test waits for the network, so the intervals are exact: 29
// seconds bring no request, one more brings the third, and another 30 the fourth.
TEST_F(GoogleGuideState, PollsEvery30SecondsOnlyWhileTheManagerInvitationWaits) {
    enterAs(QStringLiteral("acct_owner"));
    GoogleMapsGuide& state = makeGuide();
    state.start();
    ASSERT_TRUE(waitProfile());
    EXPECT_FALSE(state.polling());
    // Two full poll periods without a request, which leaves the count at the single load from
    // start(). An empty ending counts the base path only.
    advance(60s);
    EXPECT_EQ(count("GET", {}), 1);

    state.managerInvited();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(count("POST", QStringLiteral("/manager")), 1);
    EXPECT_EQ(state.mode(), QStringLiteral("waiting"));
    EXPECT_EQ(state.waitingText(),
              QStringLiteral("Waiting for your Google invitation. Brenvik checks it automatically."));
    ASSERT_TRUE(state.polling());
    EXPECT_EQ(pollTimers.activeCount(), 1);

    // A load that finds it still waiting keeps the one timer.
    state.load();
    ASSERT_TRUE(waitCount("GET", {}, 2));
    // waitCount() returns once the request has arrived, which can be before the guide has handled
    // the answer; the pause lets a second timer show up if one were started.
    QTest::qWait(50);
    EXPECT_EQ(pollTimers.activeCount(), 1);

    advance(29s);
    EXPECT_EQ(count("GET", {}), 2);
    advance(1s);
    ASSERT_TRUE(waitCount("GET", {}, 3));
    advance(30s);
    ASSERT_TRUE(waitCount("GET", {}, 4));
    EXPECT_EQ(pollTimers.activeCount(), 1);

    // Google's invitation arrives: the next tick finds the profile connected and stops polling.
    lay(Json{{"managerWaiting", false}});
    advance(30s);
    ASSERT_TRUE(waitCount("GET", {}, 5));
    ASSERT_TRUE(waitMode("choose"));
    EXPECT_FALSE(state.polling());
    EXPECT_EQ(pollTimers.activeCount(), 0);
    // Three more periods, so a timer that had merely skipped one tick would still be noticed.
    advance(90s);
    QTest::qWait(50);
    EXPECT_EQ(count("GET", {}), 5);

    // Waiting again starts it again; removing the guide ends it.
    lay(Json{{"managerWaiting", true}});
    // With polling stopped no tick would discover the new state, so the test has to load by hand.
    state.load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.polling(); }, 10'000));
    // The timers outlive the guide, so its destruction has to cancel the pending one; otherwise
    // the next tick would reach an object that is gone.
    guide.reset();
    EXPECT_EQ(pollTimers.activeCount(), 0);
}

// Missing approval changes the sentence but not the polling, which goes on as for an ordinary
// wait.
TEST_F(GoogleGuideState, WithoutApprovedAccessTheWaitSaysGoogleMustEnableItFirst) {
    enterAs(QStringLiteral("acct_owner"));
    lay(Json{{"managerWaiting", true}, {"profile", Json{{"api_approved", false}}}});
    GoogleMapsGuide& state = makeGuide();
    state.start();
    ASSERT_TRUE(waitMode("waiting"));
    EXPECT_EQ(state.waitingText(), QStringLiteral("We’ll finish this as soon as Google enables our access."));
    EXPECT_TRUE(state.polling());
}

TEST_F(GoogleGuideState, AtLeastOneKindOfPublicationStaysOn) {
    enterAs(QStringLiteral("acct_owner"));
    // The first two flags and the preview are laid, the last three are expected. A switch is
    // locked when it is the only one on: with the website off, ordering can't be turned off. In
    // the last row ordering is asked for but has no link, so it shows as off and the website
    // becomes the locked one.
    const struct {
        const char* name;
        bool website;
        bool ordering;
        bool orderingPreview;
        bool websiteChangeable;
        bool orderingShownOn;
        bool orderingChangeable;
    } cases[] = {
        {"both on", true, true, true, true, true, true},
        {"website off, ordering on", false, true, true, true, true, false},
        {"website on, ordering off", true, false, true, false, false, true},
        {"no ordering link", true, true, false, false, false, false},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        Json more = Json::object();
        if (!one.orderingPreview) {
            more["preview"] = Json::object();
        }
        layChosen(one.website, one.ordering, more);
        // Replaces the guide of the previous case, so nothing it loaded carries over. The recorded
        // requests do add up across cases, which is why the PUT count is compared with a value
        // taken just before.
        GoogleMapsGuide& state = makeGuide();
        state.start();
        ASSERT_TRUE(waitMode("chosen"));
        EXPECT_EQ(state.websiteOn(), one.website);
        EXPECT_EQ(state.websiteChangeable(), one.websiteChangeable);
        EXPECT_EQ(state.orderingOn(), one.orderingShownOn);
        EXPECT_EQ(state.orderingChangeable(), one.orderingChangeable);
        EXPECT_EQ(state.orderingMissing(), !one.orderingPreview);
        if (!one.orderingPreview) {
            EXPECT_EQ(state.orderingText(),
                      QStringLiteral("Ordering and payments are off in Brenvik, so there’s no "
                                     "ordering link to put on Google yet."));
        }
        // A locked switch sends nothing when moved.
        const int puts = count("PUT", QStringLiteral("/listing"));
        if (!one.websiteChangeable)
            state.setWebsite(!one.website);
        // Asks for the opposite of what is shown, so that the call would be a real change if the
        // switch weren't locked.
        if (!one.orderingChangeable)
            state.setOrdering(!one.orderingShownOn);
        QTest::qWait(20);
        EXPECT_FALSE(state.busy());
        EXPECT_EQ(count("PUT", QStringLiteral("/listing")), puts);
    }
}

TEST_F(GoogleGuideState, EachOptionChangeSendsTheWholeChoiceFallingBackToTheProfile) {
    enterAs(QStringLiteral("acct_owner"));
    layChosen(true, true, Json{{"website_choice", "food"}});
    GoogleMapsGuide& state = makeGuide();
    state.start();
    ASSERT_TRUE(waitMode("chosen"));
    const QVariantList options = state.websiteOptions();
    ASSERT_EQ(options.size(), 2);
    // The first option is the fallback when no choice matches, so finding it unselected shows that
    // "food" was really matched by key.
    EXPECT_FALSE(options[0].toMap()[QStringLiteral("selected")].toBool());
    EXPECT_TRUE(options[1].toMap()[QStringLiteral("selected")].toBool());
    EXPECT_EQ(options[1].toMap()[QStringLiteral("link")].toString(),
              QStringLiteral("food.brenvik.example/o/bakery"));

    // Only the website changes; the listing, ordering and choice in the body come from the loaded
    // profile.
    state.setWebsite(false);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(lastBody("PUT", QStringLiteral("/listing")), (Json{{"listing", "locations/101"},
                                                                 {"website", false},
                                                                 {"ordering", true},
                                                                 {"website_choice", "food"}}));
    // With the website off the ordering is locked on.
    EXPECT_FALSE(state.orderingChangeable());
    // The website has to be on again before ordering can be turned off at the end. With the option
    // change in between, that makes the four PUTs counted last.
    state.setWebsite(true);
    ASSERT_TRUE(waitIdle());
    state.chooseWebsiteOption(QStringLiteral("site"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(lastBody("PUT", QStringLiteral("/listing")), (Json{{"listing", "locations/101"},
                                                                 {"website", true},
                                                                 {"ordering", true},
                                                                 {"website_choice", "site"}}));
    state.setOrdering(false);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(lastBody("PUT", QStringLiteral("/listing"))["ordering"], false);
    EXPECT_EQ(count("PUT", QStringLiteral("/listing")), 4);
}

TEST_F(GoogleGuideState, ChangingTheListingAsksForTheListingsAndSendsNothingElse) {
    enterAs(QStringLiteral("acct_owner"));
    layChosen();
    lay(Json{{"listings", Json::array()}});
    GoogleMapsGuide& state = makeGuide();
    state.start();
    ASSERT_TRUE(waitMode("chosen"));
    // The mode switches at once, without waiting for the cloud. The laid list is empty, so
    // listingsLoaded() is what tells "not asked yet" from "this account has none".
    state.changeListing();
    EXPECT_EQ(state.mode(), QStringLiteral("choose"));
    EXPECT_FALSE(state.listingsLoaded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.listingsLoaded(); }, 10'000));
    EXPECT_TRUE(state.listings().isEmpty());
    EXPECT_EQ(count("PUT", QStringLiteral("/listing")), 0);
    EXPECT_EQ(state.managerEmail(), QStringLiteral("maps-manager@brenvik.example"));
}

TEST_F(GoogleGuideState, AFailedActionKeepsTheProfileAndAnUnsafeConsentLinkIsNeverOpened) {
    enterAs(QStringLiteral("acct_owner"));
    layChosen();
    GoogleMapsGuide& state = makeGuide();
    state.start();
    ASSERT_TRUE(waitMode("chosen"));
    platform::testing::CloudStandin::Fault refusal;
    refusal.method = "PUT";
    refusal.path = kBase + QStringLiteral("/listing");
    refusal.kind = platform::testing::CloudStandin::FaultKind::answer;
    refusal.status = 402;
    refusal.body = R"({"error": {"code": "wallet_exhausted", "message": "Top up first."}})";
    refusal.count = 1;
    cloud->fault(refusal);
    // The refusal must leave the loaded profile as it was, so ordering still shows as on.
    state.setOrdering(false);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(state.orderingOn());
    EXPECT_EQ(state.mode(), QStringLiteral("chosen"));

    // Each link fails isConsentLink() in its own way: plain http on a host that isn't loopback, a
    // scheme that is neither http nor https, and no link at all.
    for (const char* url : {"http://accounts.google.example/consent", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(url);
        platform::testing::CloudStandin::Fault answer;
        answer.method = "POST";
        answer.path = kBase + QStringLiteral("/connect");
        answer.kind = platform::testing::CloudStandin::FaultKind::answer;
        answer.body = QByteArray(R"({"url": ")") + url + R"("})";
        answer.count = 1;
        cloud->fault(answer);
        state.connectGoogle();
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(GoogleGuideState, ListingsWithoutAListReadAsNoneAndAMalformedElementFailsTheRead) {
    enterAs(QStringLiteral("acct_owner"));
    lay(Json{{"profile", Json{{"connected", true}, {"status", "choose_listing"}}}});
    // Two listings come back first, so the empty result below is due to the answer without
    // "listings" and not to an empty account.
    EXPECT_TRUE(runTask(loadListings(session->api(), kTenant)).size() == 2);
    platform::testing::CloudStandin::Fault answer;
    answer.method = "GET";
    answer.path = kBase + QStringLiteral("/listings");
    answer.kind = platform::testing::CloudStandin::FaultKind::answer;
    answer.body = R"({"ok": true})";
    answer.count = 1;
    cloud->fault(answer);
    EXPECT_TRUE(runTask(loadListings(session->api(), kTenant)).empty());
    // The first element is valid and the second is a string; the read has to throw instead of
    // returning the one good listing.
    answer.body = R"({"listings": [{"name": "a"}, "b"]})";
    cloud->fault(answer);
    EXPECT_THROW(runTask(loadListings(session->api(), kTenant)), platform::UserError);
}

TEST_F(GoogleGuideState, WhereGoogleMapsIsNotOfferedNothingIsAsked) {
    enterAs(QStringLiteral("acct_owner"));
    setCurrentRegion(ServerRegion::ir);
    GoogleMapsGuide& state = makeGuide();
    ASSERT_FALSE(state.offered());
    state.start();
    state.load();
    QTest::qWait(100);
    EXPECT_EQ(count("GET", {}), 0);
    // No load was even begun, which the request count alone couldn't tell from one still on its
    // way.
    EXPECT_EQ(state.loadsStarted(), 0);
}

TEST_F(GoogleGuideState, WithoutATenantNothingIsLoadedAndTheManualLinkComesFromTheAddress) {
    enterAs(QStringLiteral("acct_owner"));
    GoogleMapsGuide& state = makeGuide();
    // Undoes the tenant makeGuide() has set, and has to come before start() so that no load begins
    // with it.
    state.setTenant({});
    state.start();
    QTest::qWait(50);
    EXPECT_EQ(count("GET", {}), 0);
    EXPECT_EQ(state.mode(), QStringLiteral("manual"));
    // The addresses use the domain of one region while the fixture's current region is another:
    // the business name comes from the address, but the link is built for the current region. The
    // scheme is optional and the path is dropped, so "bakery." plus the domain gives
    // "/o/bakery?ch=google". The bare domain, one merely contained in a longer host, and a foreign
    // domain give no link.
    const QString domain = regionDomain(ServerRegion::ir);
    const struct {
        QString address;
        QString link;
    } cases[] = {
        {QStringLiteral("https://bakery.") + domain + "/menu",
         currentRegionUrl(QStringLiteral("food")) + "/o/bakery?ch=google"},
        {QStringLiteral("bakery.") + domain,
         currentRegionUrl(QStringLiteral("food")) + "/o/bakery?ch=google"},
        {QStringLiteral("https://") + domain, QString()},
        {QStringLiteral("https://bakery.") + domain + ".evil.example", QString()},
        {QStringLiteral("https://bakery.example.co.uk"), QString()},
        {QString(), QString()},
    };
    // One guide takes all addresses in turn, so the later cases also show that an earlier link
    // doesn't linger.
    for (const auto& one : cases) {
        state.setWebsiteAddress(one.address);
        EXPECT_EQ(state.orderLink(), one.link) << one.address.toStdString();
    }
}

} // namespace
} // namespace brenvik::google_testing
