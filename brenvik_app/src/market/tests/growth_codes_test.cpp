/*
 * Checks the reading and storing rules beneath the growth codes, with no service running. Tables
 * of cases cover the normal form of a code, the text form of a restaurant touch and the reward of
 * a referral. The remaining tests write through Prefs to a file in a temporary directory and look
 * at the keys that result. The last one shows that a malformed code is turned down before the
 * network is used.
 */
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/market/growth_code.h"
#include "brenvik_app/src/market/growth_codes.h"
#include "brenvik_app/src/market/market_api.h"
#include "brenvik_app/src/market/referred_by.h"
#include "brenvik_app/src/market/restaurant_touch.h"
#include "brenvik_environment/api_exception.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using brenvik::ApiException;
using brenvik::KeyValueStore;
using brenvik::Prefs;
using brenvik::market::RestaurantTouch;
using platform::testing::runTask;

// An empty normal form means that the text is not a code.
struct GrowthNormalCase {
    const char* name = "";
    QString raw{};
    QString normal{};
};

class GrowthNormalForm : public ::testing::TestWithParam<GrowthNormalCase> {};

TEST_P(GrowthNormalForm, IsTheCodeOrEmpty) {
    EXPECT_EQ(brenvik::normaliseCode(GetParam().raw), GetParam().normal);
}

// Dashes and white space, including tab, new line and no-break space, are removed, letters are
// raised, and 4 to 20 ASCII letters and digits must remain. The length counts after the removal:
// "a-b-c-d" has seven characters but passes as the four of "ABCD", while "abc" fails. Other
// characters make the whole text invalid; they are not dropped or converted, so an accented letter
// or Arabic digits give an empty result.
INSTANTIATE_TEST_SUITE_P(
    GrowthCodes, GrowthNormalForm,
    ::testing::Values(GrowthNormalCase{"SpacedAndDashed", "  ab-12 cd ", "AB12CD"},
                      GrowthNormalCase{"ThreeCharacters", "abc", ""},
                      GrowthNormalCase{"Underscore", "AB_12", ""},
                      GrowthNormalCase{"OnlyDashesBetween", "a-b-c-d", "ABCD"},
                      GrowthNormalCase{"TwentyCharacters", QString(20, 'z'), QString(20, 'Z')},
                      GrowthNormalCase{"TwentyOneCharacters", QString(21, 'z'), ""},
                      GrowthNormalCase{"TabAndNewLine", "ab\t1\n2", "AB12"},
                      GrowthNormalCase{"NoBreakSpace", QStringLiteral("ab\u00a012"), "AB12"},
                      GrowthNormalCase{"AccentedLetter", QStringLiteral("ab12\u00e9"), ""},
                      GrowthNormalCase{"ArabicDigits", QStringLiteral("AB\u0661\u0662\u0663"), ""},
                      GrowthNormalCase{"Empty", "", ""}, GrowthNormalCase{"DashesOnly", "----", ""}),
    [](const auto& named) { return std::string(named.param.name); });

// A touch of nullopt means that the text must be refused.
struct GrowthTouchCase {
    const char* name = "";
    QString text{};
    std::optional<RestaurantTouch> touch{};
};

class GrowthTouchRead : public ::testing::TestWithParam<GrowthTouchCase> {};

TEST_P(GrowthTouchRead, ReadsOnlyWellFormedTexts) {
    const std::optional<RestaurantTouch> read = RestaurantTouch::read(GetParam().text);
    EXPECT_EQ(read, GetParam().touch);
    // What reads writes back as the same text.
    if (read) {
        // This holds because an empty fourth part is refused when it comes last. Otherwise
        // "place|harbour-cafe|sig1|" and the same text without its final bar would read as one
        // touch and could not both be written back.
        EXPECT_EQ(read->text(), GetParam().text);
    }
}

// Fixes the three required parts, so that the cases below differ only in the token and the silent
// flag.
RestaurantTouch growthTouch(std::optional<QString> token, bool silent) {
    return RestaurantTouch{"place", "harbour-cafe", "sig1", std::move(token), silent};
}

// The parts are via, site, sig, then an optional token and an optional "silent". The position
// gives the meaning, so a silent touch without a token keeps an empty fourth part. Five parts is
// the limit, and the fifth can only be the word "silent".
INSTANTIATE_TEST_SUITE_P(
    GrowthCodes, GrowthTouchRead,
    ::testing::Values(
        GrowthTouchCase{"ThreeParts", "place|harbour-cafe|sig1", growthTouch(std::nullopt, false)},
        GrowthTouchCase{"WithToken", "place|harbour-cafe|sig1|at_9", growthTouch("at_9", false)},
        GrowthTouchCase{"EmptyFourthPart", "place|harbour-cafe|sig1|", std::nullopt},
        GrowthTouchCase{"SilentWithoutToken", "place|harbour-cafe|sig1||silent",
                        growthTouch(std::nullopt, true)},
        GrowthTouchCase{"SilentWithToken", "place|harbour-cafe|sig1|at_9|silent", growthTouch("at_9", true)},
        GrowthTouchCase{"FifthPartNotSilent", "place|harbour-cafe|sig1|at_9|loud", std::nullopt},
        GrowthTouchCase{"SixParts", "place|harbour-cafe|sig1|at_9|silent|x", std::nullopt},
        GrowthTouchCase{"TwoParts", "place|harbour-cafe", std::nullopt},
        GrowthTouchCase{"EmptyVia", "|harbour-cafe|sig1", std::nullopt},
        GrowthTouchCase{"EmptySite", "place||sig1", std::nullopt},
        GrowthTouchCase{"EmptySig", "place|harbour-cafe|", std::nullopt}),
    [](const auto& named) { return std::string(named.param.name); });

// When fails is set, reading must throw and pence is not looked at.
struct GrowthReferralCase {
    const char* name = "";
    const char* json = "";
    qint64 pence = 0;
    bool fails = false;
};

class GrowthReferralRead : public ::testing::TestWithParam<GrowthReferralCase> {};

TEST_P(GrowthReferralRead, TakesTheRewardAsAWholeNumber) {
    const Json referral = Json::parse(GetParam().json);
    if (GetParam().fails) {
        EXPECT_THROW(brenvik::market::ReferredBy::read(referral), ApiException);
        return;
    }
    const brenvik::market::ReferredBy read = brenvik::market::ReferredBy::read(referral);
    EXPECT_EQ(read.rewardPence, GetParam().pence);
}

// The own reward comes before the friend's, and neither gives 0. A fraction is cut, not rounded:
// 250.9 becomes 250. A missing value is harmless, but one of the wrong type throws, so a text
// "500" is not quietly read as no reward.
INSTANTIATE_TEST_SUITE_P(
    GrowthCodes, GrowthReferralRead,
    ::testing::Values(GrowthReferralCase{"Own", R"({"reward_pence": 500, "friend_reward_pence": 300})", 500},
                      GrowthReferralCase{"FriendsWhenOwnMissing", R"({"friend_reward_pence": 300})", 300},
                      GrowthReferralCase{"FractionCut", R"({"reward_pence": 250.9})", 250},
                      GrowthReferralCase{"NeitherIsZero", R"({"status": "pending"})", 0},
                      GrowthReferralCase{"NotAnObjectIsEmpty", R"([1, 2])", 0},
                      GrowthReferralCase{"TextFails", R"({"reward_pence": "500"})", 0, true},
                      GrowthReferralCase{"FriendsTextFails", R"({"friend_reward_pence": true})", 0, true}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(GrowthReferralTexts, AreEmptyWhenMissing) {
    const brenvik::market::ReferredBy read = brenvik::market::ReferredBy::read(
        Json::parse(R"({"status": "pending", "conditions": "After an order."})"));
    EXPECT_EQ(read.status, QStringLiteral("pending"));
    EXPECT_EQ(read.conditions, QStringLiteral("After an order."));
    EXPECT_TRUE(brenvik::market::ReferredBy::read(Json::object()).status.isEmpty());
}

// The order of the members matters: the store needs the directory's path and the preferences need
// the store. They are destroyed in reverse, so the directory goes last.
class GrowthPrefsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<KeyValueStore> store = KeyValueStore::open(dir.path() + QStringLiteral("/prefs.json"));
    Prefs prefs{store};
};

TEST_F(GrowthPrefsTest, TouchesKeepTheNewestTenAndAnEmptyListRemovesTheKey) {
    QStringList eleven;
    for (int i = 0; i < 11; ++i)
        eleven.append(QStringLiteral("place|site%1|sig").arg(i));
    runTask(RestaurantTouch::saveAll(prefs, eleven));
    // Index 0 is the oldest entry. Of site0 to site10 only site0 is dropped, and the order of the
    // rest is kept.
    EXPECT_EQ(RestaurantTouch::stored(prefs), eleven.mid(1));
    runTask(RestaurantTouch::saveAll(prefs, {}));
    // Checked on the store itself, because reading the touches gives an empty list both for a
    // missing key and for an empty one.
    EXPECT_FALSE(store->containsKey(QStringLiteral("brenvik.place.touches")));
}

TEST_F(GrowthPrefsTest, TheWaitingCodeIsRegionScopedAndItsSilentFlagGoesWithIt) {
    Prefs other = prefs.forRegion(QStringLiteral("ir"));
    runTask(brenvik::saveGrowthCode(other, QStringLiteral("HARBOUR10"), true));
    // The region becomes part of the stored key, in front of the code's own key. That is why the
    // preferences without this region see no code below.
    EXPECT_EQ(store->getString(QStringLiteral("brenvik.server.ir.brenvik.growth.code")),
              QStringLiteral("HARBOUR10"));
    EXPECT_EQ(store->getBool(QStringLiteral("brenvik.server.ir.brenvik.growth.code.silent")), true);
    EXPECT_FALSE(prefs.server().getString(brenvik::growthCodeKey).has_value());

    // None clears the code and the flag, whatever silent says.
    runTask(brenvik::saveGrowthCode(other, std::nullopt, true));
    EXPECT_FALSE(other.server().getString(brenvik::growthCodeKey).has_value());
    // The flag is stored as false here, not removed, so the true passed with the empty code must
    // not get through.
    EXPECT_EQ(other.server().getBool(brenvik::growthCodeSilentKey), false);
}

TEST_F(GrowthPrefsTest, ACodeThatIsNotLettersAndDigitsFailsBeforeAnyRequest) {
    // Nothing listens there: a request would fail with status 0 instead.
    brenvik::ControlApi control(QUrl(QStringLiteral("http://127.0.0.1:9")));
    brenvik::market::MarketApi market(control, prefs);
    // The callback says signed in, so being signed out can't be the reason for the failure.
    brenvik::market::GrowthCodes growth(market, prefs, [] { return true; });
    try {
        runTask(growth.redeem(QStringLiteral("ab_12")));
        // Without this line the test would pass if redeem returned normally, since the checks are
        // all in the handler.
        ADD_FAILURE() << "the code was accepted";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.status(), 400);
        EXPECT_EQ(error.code(), QStringLiteral("no_code"));
        EXPECT_EQ(error.message(), QStringLiteral("Please check the code: letters and numbers only."));
        EXPECT_EQ(error.details(), Json::object());
    }
}

} // namespace
