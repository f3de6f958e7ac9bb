#include "brenvik_app/src/market/growth_code.h"
#include "brenvik_app/src/market/growth_codes.h"
#include "brenvik_app/src/market/restaurant_touch.h"
#include "brenvik_app/src/market/tests/market_api_fixture.h"
#include "platform/testing/category_messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using brenvik::market::CodeOutcome;
using brenvik::market::GrowthCodes;
using brenvik::market::RestaurantTouch;
using brenvik::market::api_testing::MarketApiStandinTest;
using platform::testing::CloudStandin;
using platform::testing::runTask;

const QString growthCodePath = QStringLiteral("/api/market/me/restaurant-code");
const QString growthReferralPath = QStringLiteral("/api/market/me/referral/claim");
const QString growthEventsPath = QStringLiteral("/api/market/growth/events");
const QString growthArrivalPath = QStringLiteral("/api/market/attribution/arrival");

// Holds the preferences and the sign-in answer that the growth codes work with. The object from
// makeGrowth calls back into this fixture, so it must not outlive the test body.
class GrowthCodesStandinTest : public MarketApiStandinTest {
protected:
    // Read through the callback, so a test can change it after makeGrowth. It is separate from
    // signIn(), which gives the market client its session.
    bool signedInNow = true;

    // After signIn(): the market client changes with it.
    std::unique_ptr<GrowthCodes> makeGrowth(GrowthCodes::ReferrerSource referrer = {}) {
        return std::make_unique<GrowthCodes>(
            *market, prefs, [this] { return signedInNow; }, std::move(referrer));
    }

    void storeCode(const QString& code, bool silent = false) {
        runTask(brenvik::saveGrowthCode(prefs, code, silent));
    }

    std::optional<QString> waiting() const { return prefs.server().getString(brenvik::growthCodeKey); }

    std::vector<Json> bodies(const QString& path) {
        std::vector<Json> found;
        // A request without a body adds a null entry, so the size of the list is still the number
        // of requests.
        for (const Json& request : recorded("POST", path))
            found.push_back(request.value("body", Json()));
        return found;
    }

    void answerError(const QString& path, int status, const char* code, const char* message) {
        answerOnce("POST", path, Json{{"error", Json{{"code", code}, {"message", message}}}}, status);
    }

    // Cuts the connection instead of replying, so the client sees no status at all. Tests call
    // clearFaults before they expect an answer from the path again.
    void dropConnections(const QString& path) {
        CloudStandin::Fault fault;
        fault.method = "POST";
        fault.path = path;
        fault.kind = CloudStandin::FaultKind::reset;
        cloud->fault(fault);
    }
};

TEST_F(GrowthCodesStandinTest, ARestaurantCodeIsSentInItsNormalFormAndPublished) {
    signIn();
    auto growth = makeGrowth();
    int notified = 0;
    growth->addListener([&] { ++notified; });
    storeCode(QStringLiteral(" harbour-10 "));
    runTask(growth->applyPending());

    // The stand-in keeps no codes in its record; it knows only "HARBOUR10" itself.
    ASSERT_EQ(bodies(growthCodePath).size(), 1u);
    EXPECT_EQ(bodies(growthCodePath)[0], Json({{"code", "***"}, {"platform", "linux"}}));
    ASSERT_TRUE(growth->result().has_value());
    EXPECT_FALSE(growth->result()->problem.has_value());
    ASSERT_TRUE(growth->result()->result.has_value());
    EXPECT_EQ(growth->result()->result->answer["place"]["id"], "place_harbour");
    // One notification covers the whole run; turning busy and idle again adds none.
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(waiting().has_value());
    EXPECT_FALSE(growth->busy());
}

TEST_F(GrowthCodesStandinTest, ACodeNoRestaurantHasIsClaimedAsAReferralOnce) {
    signIn();
    auto growth = makeGrowth();
    storeCode(QStringLiteral("radmin"));
    runTask(growth->applyPending());
    // The restaurant route is asked first. Its refusal leads to one referral claim within the same
    // applyPending call.
    EXPECT_EQ(bodies(growthCodePath).size(), 1u);
    EXPECT_EQ(bodies(growthReferralPath).size(), 1u);
    ASSERT_TRUE(growth->result() && growth->result()->result);
    // A claimed referral answers with an empty object, so a reader of the result can't count on a
    // "place" being there.
    EXPECT_EQ(growth->result()->result->answer, Json::object());
    EXPECT_FALSE(waiting().has_value());

    // The code is spent: a second claim of the same code is refused and the refusal is the problem.
    storeCode(QStringLiteral("RADMIN"));
    runTask(growth->applyPending());
    ASSERT_TRUE(growth->result().has_value());
    EXPECT_EQ(growth->result()->problem, QStringLiteral("You have already used a friend's code."));
    EXPECT_FALSE(waiting().has_value());
}

TEST_F(GrowthCodesStandinTest, WhenTheReferralIsRefusedTooItsMessageIsTheProblem) {
    signIn();
    auto growth = makeGrowth();
    storeCode(QStringLiteral("NOPE1"));
    answerError(growthReferralPath, 404, "not_found", "No friend has this code.");
    runTask(growth->applyPending());
    EXPECT_EQ(bodies(growthCodePath).size(), 1u);
    EXPECT_EQ(bodies(growthReferralPath).size(), 1u);
    ASSERT_TRUE(growth->result().has_value());
    EXPECT_EQ(growth->result()->problem, QStringLiteral("No friend has this code."));
    // A published result carries either a problem or an answer, not both.
    EXPECT_FALSE(growth->result()->result.has_value());
    EXPECT_FALSE(waiting().has_value());
}

// One reply to the restaurant route and whether the code must still be waiting afterwards. Status
// 0 stands for a dropped connection.
struct GrowthStatusCase {
    const char* name = "";
    int status = 0;
    bool kept = false;
};

class GrowthStatusTest : public GrowthCodesStandinTest,
                         public ::testing::WithParamInterface<GrowthStatusCase> {};

TEST_P(GrowthStatusTest, OnlyAFinalRefusalRemovesTheCode) {
    signIn();
    auto growth = makeGrowth();
    storeCode(QStringLiteral("HARBOUR10"));
    if (GetParam().status == 0) {
        dropConnections(growthCodePath);
    } else {
        // The error code and message are the same for each status, so the status alone decides
        // whether the code is kept.
        answerError(growthCodePath, GetParam().status, "refused", "Not now.");
    }
    runTask(growth->applyPending());
    EXPECT_EQ(waiting().has_value(), GetParam().kept);
    // A kept code shows nothing yet; a refused one shows why.
    EXPECT_EQ(growth->result().has_value(), !GetParam().kept);
    EXPECT_FALSE(growth->busy());

    // Nothing is stored again here: the second run must find the kept code by itself. The faults
    // have to go first, or the path could still fail.
    if (GetParam().kept) {
        cloud->clearFaults();
        runTask(growth->applyPending());
        EXPECT_FALSE(waiting().has_value());
        ASSERT_TRUE(growth->result() && growth->result()->result);
    }
}

// No answer, 429 and the 5xx statuses are temporary and keep the code; 400, 409 and 410 are final.
// The names become part of the test names, so they may hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    GrowthCodes, GrowthStatusTest,
    ::testing::Values(GrowthStatusCase{"NoAnswer", 0, true}, GrowthStatusCase{"TooMany", 429, true},
                      GrowthStatusCase{"ServerDown", 503, true}, GrowthStatusCase{"ServerError", 500, true},
                      GrowthStatusCase{"BadRequest", 400, false}, GrowthStatusCase{"Conflict", 409, false},
                      GrowthStatusCase{"Gone", 410, false}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(GrowthCodesStandinTest, ASilentCodeIsRedeemedWithoutAResult) {
    signIn();
    auto growth = makeGrowth();
    storeCode(QStringLiteral("HARBOUR10"), true);
    runTask(growth->applyPending());
    // Silence changes only what is published: the request is still sent and the code is still
    // spent.
    EXPECT_EQ(bodies(growthCodePath).size(), 1u);
    EXPECT_FALSE(growth->result().has_value());
    EXPECT_FALSE(waiting().has_value());

    // Refused silently too.
    storeCode(QStringLiteral("ab"), true);
    runTask(growth->applyPending());
    EXPECT_FALSE(growth->result().has_value());
    EXPECT_FALSE(waiting().has_value());
}

TEST_F(GrowthCodesStandinTest, ACodeStoredWhileAnotherIsRedeemedIsRedeemedNext) {
    signIn();
    auto growth = makeGrowth();
    int notified = 0;
    growth->addListener([&] { ++notified; });
    storeCode(QStringLiteral("HARBOUR10"));
    // A QCoro task starts running when it is called and stops at its first real wait, so the run
    // is already busy on the next line although nothing has awaited it yet.
    QCoro::Task<void> applying = growth->applyPending();
    ASSERT_TRUE(growth->busy());
    // A link stores another code while the first request is under way; a second run returns at once.
    QCoro::Task<void> storing = brenvik::saveGrowthCode(prefs, QStringLiteral("NOODLE5"));
    runTask(growth->applyPending());
    runTask(std::move(applying));
    runTask(std::move(storing));

    // One request for each code, both made by the first run: after its answer it must look at the
    // stored code again. If it simply cleared the key, the second code would be lost and this
    // would be 1.
    EXPECT_EQ(bodies(growthCodePath).size(), 2u);
    EXPECT_FALSE(waiting().has_value());
    // The last result is the second code's place.
    ASSERT_TRUE(growth->result() && growth->result()->result);
    EXPECT_EQ(growth->result()->result->answer["place"]["id"], "place_noodle");
    // Each redeemed code notifies once; the call that returned at once adds nothing.
    EXPECT_EQ(notified, 2);
    EXPECT_FALSE(growth->busy());
}

TEST_F(GrowthCodesStandinTest, AResultThatArrivesAfterAResetIsDropped) {
    signIn();
    auto growth = makeGrowth();
    storeCode(QStringLiteral("HARBOUR10"));
    QCoro::Task<void> applying = growth->applyPending();
    // The run has already started and is waiting for its answer, so the reset falls between the
    // request and the reply.
    growth->reset();
    runTask(std::move(applying));
    EXPECT_EQ(bodies(growthCodePath).size(), 1u);
    EXPECT_FALSE(growth->result().has_value());
    // The service took the code: it is not sent again.
    EXPECT_FALSE(waiting().has_value());
}

TEST_F(GrowthCodesStandinTest, SignedOutTheCodeWaits) {
    signIn();
    // The market client has a session here, so it is the callback's answer alone that holds the
    // code back.
    signedInNow = false;
    auto growth = makeGrowth();
    storeCode(QStringLiteral("HARBOUR10"));
    runTask(growth->applyPending());
    EXPECT_TRUE(bodies(growthCodePath).empty());
    EXPECT_EQ(waiting(), QStringLiteral("HARBOUR10"));
}

TEST_F(GrowthCodesStandinTest, AnArrivalReplacesTheSitesTouchAndKeepsTheNewestTen) {
    signedInNow = false;
    auto growth = makeGrowth();
    storeCode(QStringLiteral("NOODLE5"));
    QStringList stored{QStringLiteral("place|s0|x"), QStringLiteral("junk"),
                       QStringLiteral("place|noodle-bar|old")};
    // Together with the three above this makes eleven entries, oldest first. The arrival removes
    // the old noodle-bar entry (10), appends the new one (11) and drops the oldest, s0 (10). That
    // leaves "junk" in front: a text that can't be read still counts as an entry and is not tidied
    // away.
    for (int i = 1; i < 9; ++i)
        stored.append(QStringLiteral("place|s%1|x").arg(i));
    // Written straight to the key, because saving through RestaurantTouch would already cut the
    // list to ten.
    runTask(prefs.server().setStringList(QStringLiteral("brenvik.place.touches"), stored));

    platform::testing::CategoryMessages logged("brenvik.market.growth");
    runTask(growth->attributionArrival());
    const std::vector<Json> sent = recorded("POST", growthArrivalPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["body"], Json({{"code", "***"}, {"via", "code"}}));
    // An arrival is reported for an app that is signed out, so it must go out without an account's
    // authorization.
    EXPECT_FALSE(hasAuthorization(sent[0]));

    const QStringList touches = RestaurantTouch::stored(prefs);
    ASSERT_EQ(touches.size(), 10);
    EXPECT_EQ(touches.front(), QStringLiteral("junk"));
    const std::optional<RestaurantTouch> added = RestaurantTouch::read(touches.back());
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->via, QStringLiteral("place"));
    EXPECT_EQ(added->site, QStringLiteral("noodle-bar"));
    EXPECT_EQ(added->sig, QStringLiteral("sig-noodle-22c1"));
    EXPECT_TRUE(added->arrivalToken && added->arrivalToken->startsWith(QStringLiteral("at_")));
    EXPECT_FALSE(added->silent);
    EXPECT_FALSE(touches.contains(QStringLiteral("place|noodle-bar|old")));
    // Reporting an arrival doesn't spend the code; it still waits to be redeemed after sign-in.
    EXPECT_EQ(waiting(), QStringLiteral("NOODLE5"));
    EXPECT_TRUE(logged.lines.isEmpty()) << logged.lines.join(u'\n').toStdString();
}

TEST_F(GrowthCodesStandinTest, AnArrivalThatFailsOrAnswersBadlyStoresNothingAndLogsNoCode) {
    signedInNow = false;
    auto growth = makeGrowth();
    storeCode(QStringLiteral("NOODLE5"));
    platform::testing::CategoryMessages logged("brenvik.market.growth");
    answerError(growthArrivalPath, 503, "down", "Try again later.");
    runTask(growth->attributionArrival());
    // Here "s" is a number where a text is needed. The answer must be turned down as a whole,
    // although its token and site are readable.
    answerOnce("POST", growthArrivalPath, Json{{"arrival_token", "at_1"}, {"site", "noodle-bar"}, {"s", 5}});
    runTask(growth->attributionArrival());
    EXPECT_TRUE(RestaurantTouch::stored(prefs).isEmpty());
    // Two failed arrivals leave a single line in this category, and that line must not show the
    // code.
    ASSERT_EQ(logged.lines.size(), 1);
    EXPECT_FALSE(logged.lines[0].contains(QStringLiteral("NOODLE5")));

    // Signed in, the code is redeemed instead: no arrival is asked for.
    cloud->clearRequests();
    signedInNow = true;
    runTask(growth->attributionArrival());
    EXPECT_TRUE(recorded("POST", growthArrivalPath).empty());
}

TEST_F(GrowthCodesStandinTest, TheFirstOpenClaimsTheInstallAndIsReportedOnce) {
    // The install claim is answered for a signed-in client; the growth codes still see a signed-out app.
    signIn();
    signedInNow = false;
    // Stands in for the platform's install referrer. "%7C" is an encoded "|": the claim sends the
    // text as it came, while the touch stored from it is decoded to "harbour-cafe|sig".
    auto growth = makeGrowth([]() -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("utm_source=brenvik&brenvik_at=harbour-cafe%7Csig");
    });
    answerOnce("POST", QStringLiteral("/api/market/growth/install"),
               Json{{"code", "harbour 10"}, {"verified", true}});
    runTask(growth->firstOpen());
    EXPECT_EQ(bodies(QStringLiteral("/api/market/growth/install")),
              std::vector<Json>{Json({{"referrer", "utm_source=brenvik&brenvik_at=harbour-cafe%7Csig"}})});

    EXPECT_EQ(waiting(), QStringLiteral("HARBOUR10"));
    // A missing flag would not equal false, so this also checks that the flag was written along
    // with the code.
    EXPECT_EQ(prefs.server().getBool(brenvik::growthCodeSilentKey), false);
    EXPECT_EQ(prefs.server().getString(QStringLiteral("brenvik.growth.reward_touch")),
              QStringLiteral("harbour-cafe|sig"));
    // No test step stores a code here, so the arrival depends on the one the install claim has
    // just saved. The claim must therefore finish first.
    EXPECT_EQ(recorded("POST", growthArrivalPath).size(), 1u);
    EXPECT_EQ(RestaurantTouch::stored(prefs).size(), 1);
    const std::vector<Json> events = bodies(growthEventsPath);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], Json({{"kind", "first_open"},
                               {"platform", "linux"},
                               {"via", "link"},
                               {"device", platform::toStdString(prefs.growthInstallId())},
                               {"touch", "harbour-cafe|sig"}}));
    EXPECT_EQ(prefs.server().getBool(QStringLiteral("brenvik.growth.first_open")), true);

    // The stored first_open mark must stop the second run before any request, including the
    // install claim and the arrival.
    cloud->clearRequests();
    runTask(growth->firstOpen());
    EXPECT_TRUE(cloud->requests().empty());
}

TEST_F(GrowthCodesStandinTest, AFirstOpenWithoutAnAnswerIsTriedAgainOneWithAnAnswerIsNot) {
    auto growth = makeGrowth();
    // Without a reply nobody knows whether the event arrived, so the mark must stay unset and a
    // later start tries again.
    dropConnections(growthEventsPath);
    runTask(growth->firstOpen());
    EXPECT_FALSE(prefs.server().getBool(QStringLiteral("brenvik.growth.first_open")).has_value());

    cloud->clearFaults();
    // An error status is still a reply. It sets the mark, so the event is not sent at each start
    // while the service is failing.
    answerError(growthEventsPath, 500, "down", "Down.");
    runTask(growth->firstOpen());
    EXPECT_EQ(prefs.server().getBool(QStringLiteral("brenvik.growth.first_open")), true);
    // Without a referrer: no install claim, and "via" is "none" without a touch.
    const std::vector<Json> events = bodies(growthEventsPath);
    ASSERT_FALSE(events.empty());
    // The last event is the one to look at, since the dropped attempt may be recorded before it.
    EXPECT_EQ(events.back().value("via", std::string()), "none");
    EXPECT_FALSE(events.back().contains("touch"));
    EXPECT_TRUE(recorded("POST", QStringLiteral("/api/market/growth/install")).empty());
}

TEST_F(GrowthCodesStandinTest, AfterSignInTheRegistrationCarriesTheRewardTouchOnceThenTheCodeIsRedeemed) {
    signIn();
    auto growth = makeGrowth();
    // Puts the touch where a first open would leave it, so that this test needs no install claim.
    runTask(prefs.server().setString(QStringLiteral("brenvik.growth.reward_touch"), QStringLiteral("t1")));
    storeCode(QStringLiteral("HARBOUR10"));
    answerError(growthEventsPath, 500, "down", "Down.");
    runTask(growth->afterSignIn());
    // The event failed: the code is still redeemed and the touch waits for the next registration.
    EXPECT_FALSE(waiting().has_value());
    EXPECT_EQ(prefs.server().getString(QStringLiteral("brenvik.growth.reward_touch")), QStringLiteral("t1"));

    cloud->clearRequests();
    // No code is waiting any more, so this run is about the registration event alone.
    runTask(growth->afterSignIn());
    const std::vector<Json> events = bodies(growthEventsPath);
    ASSERT_EQ(events.size(), 1u);
    // "via" is "none" beside a touch: the reward touch travels in its own field and doesn't set
    // "via".
    EXPECT_EQ(events[0], Json({{"kind", "registration"},
                               {"platform", "linux"},
                               {"via", "none"},
                               {"device", platform::toStdString(prefs.growthInstallId())},
                               {"touch", "t1"}}));
    // The touch is removed only once a registration carrying it has been accepted; removing it
    // before the reply would have lost it in the failed run above.
    EXPECT_FALSE(prefs.server().getString(QStringLiteral("brenvik.growth.reward_touch")).has_value());
}

} // namespace
