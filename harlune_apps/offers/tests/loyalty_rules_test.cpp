/*
 * Pins down how loyalty rules are read, written and worded. Strict reading through fromJson()
 * either gives rules or refuses with a sentence for the owner, and the tests fold both outcomes
 * into one text to compare. Lenient reading through read() takes the same JSON but answers
 * anything refused with the default rules. The remaining tests fix the key order of the JSON and
 * the exact customer texts, including the summary that exists only while the programme is on. No
 * state is shared between tests.
 */
#include "harlune_apps/offers/loyalty_rules.h"
#include "harlune_apps/offers/offer_error.h"

#include <gtest/gtest.h>

#include <limits>

namespace harlune::testing::loyalty_rules_test {
namespace {

// Malformed text throws, so a typing slip in a test's JSON fails that test and is not mistaken for
// an empty object.
Json jsonOf(const char* text) {
    return Json::parse(text);
}

// The rules' JSON text, or the sentence they were refused with.
QString strictOutcomeOf(const Json& object) {
    // Rules are written back to JSON before the comparison, so a passing case covers fromJson()
    // and toJson() together. Only OfferError is turned into text; another exception still fails
    // the test.
    try {
        return platform::dumpJsonQ(LoyaltyRules::fromJson(object).toJson());
    } catch (const OfferError& refused) {
        return refused.message();
    }
}

// Spelled out by hand and not taken from LoyaltyRules{}, so a changed default or key order shows
// up as a failure.
const char* const kNoProgramme = R"({"on":false,"earn_per_pound":1,"reward":"points","reward_points":100,)"
                                 R"("reward_pence":500,"stamps":10,"stamp_items":[],"expiry_months":12})";

// The rules of no programme with some keys changed in place.
QString rulesWith(const char* changes) {
    // Assigning to a key that exists keeps its place, and the text comparison depends on that.
    // Changes should therefore name only keys of kNoProgramme; a new one would add a key that
    // toJson() does not write.
    Json rules = jsonOf(kNoProgramme);
    const Json changed = jsonOf(changes);
    for (const auto& [key, value] : changed.items())
        rules[key] = value;
    return platform::dumpJsonQ(rules);
}

// Checked both as text and as a value, which ties kNoProgramme to a default-built LoyaltyRules.
TEST(LoyaltyRulesStrict, AnEmptyObjectIsNoProgramme) {
    EXPECT_EQ(strictOutcomeOf(Json::object()), QString::fromUtf8(kNoProgramme));
    EXPECT_EQ(LoyaltyRules::fromJson(Json::object()), LoyaltyRules{});
}

// Each case lists only what differs from the defaults, so "{}" means that the input left no trace.
// For example 2.5 becomes 3, and a "reward" of "Stamps" falls back to "points" without an error.
TEST(LoyaltyRulesStrict, AcceptedObjectsReadAsTheirJson) {
    struct Case {
        const char* name;
        const char* object;
        const char* changes; // to the JSON of no programme
    };
    // The two edge cases together put each number at its lowest and highest accepted value, apart
    // from expiry_months, whose 0 has a case of its own. In the stamp dishes the number 3.0
    // becomes "3", an object becomes its JSON text, and a repeated "a" is kept.
    const std::vector<Case> cases = {
        {"a points programme",
         R"({"on": true, "earn_per_pound": 2, "reward_points": 200, "reward_pence": 1000})",
         R"({"on": true, "earn_per_pound": 2, "reward_points": 200, "reward_pence": 1000})"},
        {"stamps off need no dishes", R"({"on": false, "reward": "stamps"})", R"({"reward": "stamps"})"},
        {"stamps on with their dishes",
         R"({"on": true, "reward": "stamps", "stamp_items": ["7"], "stamps": 8})",
         R"({"on": true, "reward": "stamps", "stamp_items": ["7"], "stamps": 8})"},
        {"on only when exactly true", R"({"on": "true", "reward": "stamps"})", R"({"reward": "stamps"})"},
        {"a capital letter is not the stamps programme", R"({"on": true, "reward": "Stamps"})",
         R"({"on": true})"},
        {"a number rounds halves away from zero", R"({"earn_per_pound": 2.5})", R"({"earn_per_pound": 3})"},
        {"a text number is trimmed", R"({"earn_per_pound": "  7 "})", R"({"earn_per_pound": 7})"},
        {"null takes the default", R"({"earn_per_pound": null, "expiry_months": null})", "{}"},
        {"points may never lapse", R"({"expiry_months": 0})", R"({"expiry_months": 0})"},
        {"every number at its edge",
         R"({"earn_per_pound": 100, "reward_points": 10, "reward_pence": 100000, "stamps": 50, "expiry_months": 60})",
         R"({"earn_per_pound": 100, "reward_points": 10, "reward_pence": 100000, "stamps": 50,
             "expiry_months": 60})"},
        {"the other edges",
         R"({"earn_per_pound": 1, "reward_points": 100000, "reward_pence": 10, "stamps": 2})",
         R"({"reward_points": 100000, "reward_pence": 10, "stamps": 2})"},
        {"stamp dishes become trimmed texts without empties",
         R"({"stamp_items": [12, " a ", "", null, 3.0, {"x": 1}, "a"]})",
         R"({"stamp_items": ["12", "a", "3", "{\"x\":1}", "a"]})"},
        {"stamp dishes that are not a list are none", R"({"stamp_items": "a,b"})", "{}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strictOutcomeOf(jsonOf(c.object)), rulesWith(c.changes)) << c.name;
}

// Refusals come in a fixed order: the missing stamp dishes first, then the numbers as they stand
// in the JSON. Changing the order of the checks changes which sentence an owner sees when several
// values are wrong.
TEST(LoyaltyRulesStrict, RefusedObjectsGiveTheSentenceOfTheFirstBrokenRule) {
    struct Case {
        const char* object;
        const char* sentence;
    };
    const char* const perPound = "Points per pound: a whole number from 1 to 100.";
    const char* const forReward = "Points for a reward: a whole number from 10 to 100000.";
    const char* const reward = "The reward: a whole number from 10 to 100000.";
    const char* const stamps = "Stamps for a free one: a whole number from 2 to 50.";
    const char* const months = "Months points last: a whole number from 0 to 60.";
    // Ranges apply after rounding, so 0.49 becomes 0 and is refused as below 1. Text must be a
    // plain whole number, so "7.0" fails where the number 7.0 would round to 7. The two huge
    // values guard the conversion: 1e300 and the largest unsigned 64-bit number do not fit in a
    // qint64 and must not wrap into the range.
    const std::vector<Case> cases = {
        {R"({"on": true, "reward": "stamps"})", "Choose the dishes or drinks that get a stamp."},
        {R"({"on": true, "reward": "stamps", "stamp_items": ["", " "]})",
         "Choose the dishes or drinks that get a stamp."},
        // The dishes are checked before any number.
        {R"({"on": true, "reward": "stamps", "earn_per_pound": 0})",
         "Choose the dishes or drinks that get a stamp."},
        {R"({"earn_per_pound": 0})", perPound},
        {R"({"earn_per_pound": 101})", perPound},
        {R"({"earn_per_pound": ""})", perPound},
        {R"({"earn_per_pound": "7.0"})", perPound},
        {R"({"earn_per_pound": true})", perPound},
        {R"({"earn_per_pound": [2]})", perPound},
        {R"({"earn_per_pound": 0.49})", perPound},
        {R"({"earn_per_pound": 1e300})", perPound},
        {R"({"earn_per_pound": 18446744073709551615})", perPound},
        {R"({"earn_per_pound": "٢"})", perPound},
        {R"({"reward_points": 9})", forReward},
        {R"({"reward_points": 100001})", forReward},
        {R"({"reward_pence": 9})", reward},
        {R"({"reward_pence": "100001"})", reward},
        {R"({"stamps": 1})", stamps},
        {R"({"stamps": 51})", stamps},
        {R"({"expiry_months": -1})", months},
        {R"({"expiry_months": 61})", months},
        // In the order of the table: the first number out of its range is named.
        {R"({"earn_per_pound": 0, "stamps": 1})", perPound},
        {R"({"reward_points": 5, "stamps": 1, "expiry_months": 99})", forReward},
        {R"({"stamps": 1, "expiry_months": 99})", stamps},
    };
    // The input serves as the failure message because the cases have no names.
    for (const Case& c : cases)
        EXPECT_EQ(strictOutcomeOf(jsonOf(c.object)), QString::fromUtf8(c.sentence)) << c.object;
}

TEST(LoyaltyRulesStrict, NumbersBuiltInCodeThatJsonTextCannotHold) {
    // Converting these to an integer is undefined in C++, so they have to be refused before any
    // rounding result is used.
    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        Json object = Json::object();
        object["reward_pence"] = bad;
        EXPECT_EQ(strictOutcomeOf(object), QStringLiteral("The reward: a whole number from 10 to 100000."))
            << bad;
    }
}

TEST(LoyaltyRulesStrict, OnlyTheFirst200StampDishesAreRead) {
    Json items = Json::array();
    // The limit counts entries as they arrive, before empties are dropped. The first 200 hold 10
    // empty ones, which leaves 190, from "s10" to "s199"; a limit applied after dropping them
    // would end at "s209".
    for (int i = 0; i < 250; ++i)
        items.push_back(i < 10 ? std::string() : "s" + std::to_string(i));
    Json object = Json::object();
    object["stamp_items"] = items;
    const LoyaltyRules rules = LoyaltyRules::fromJson(object);
    ASSERT_EQ(rules.stampItems.size(), 190);
    EXPECT_EQ(rules.stampItems.first(), QStringLiteral("s10"));
    EXPECT_EQ(rules.stampItems.last(), QStringLiteral("s199"));
}

// One bad value discards the whole object: with "stamps" at 1000 even the valid "on": true is
// lost, so a damaged setting switches the programme off and does not run on partly default rules.
TEST(LoyaltyRulesLenient, AnythingThatDoesNotReadIsNoProgramme) {
    const std::vector<const char*> damaged = {
        R"("no programme")",
        "[]",
        "null",
        "12",
        "true",
        R"({"on": true, "reward": "stamps"})",
        R"({"on": true, "earn_per_pound": "lots"})",
        R"({"on": true, "stamps": 1000})",
    };
    for (const char* value : damaged)
        EXPECT_EQ(LoyaltyRules::read(jsonOf(value)), LoyaltyRules{}) << value;

    // The counterpart to the damaged values: rules that toJson() wrote must come back unchanged,
    // here with stamp dishes and with the 0 months that could be mistaken for a missing value.
    LoyaltyRules stored;
    stored.on = true;
    stored.reward = QStringLiteral("stamps");
    stored.stamps = 6;
    stored.stampItems = {QStringLiteral("12"), QStringLiteral("14")};
    stored.expiryMonths = 0;
    const LoyaltyRules read = LoyaltyRules::read(stored.toJson());
    EXPECT_EQ(read, stored);
    EXPECT_TRUE(read.on);
}

// All eight fields but the reward kind and "on" get values of their own choosing, so a swapped
// pair of numbers would show. The comparison is on text because comparing parsed objects might not
// reveal a changed order.
TEST(LoyaltyRulesJson, KeysInTheirOrder) {
    LoyaltyRules rules;
    rules.on = true;
    rules.earnPerPound = 3;
    rules.reward = QStringLiteral("stamps");
    rules.rewardPoints = 250;
    rules.rewardPence = 750;
    rules.stamps = 9;
    rules.stampItems = {QStringLiteral("4"), QStringLiteral("latte")};
    rules.expiryMonths = 24;
    EXPECT_EQ(
        platform::dumpJsonQ(rules.toJson()),
        QStringLiteral(R"({"on":true,"earn_per_pound":3,"reward":"stamps","reward_points":250,)"
                       R"("reward_pence":750,"stamps":9,"stamp_items":["4","latte"],"expiry_months":24})"));
}

// The last digit picks the ending except for 11, 12 and 13, which take "th". That exception looks
// at the last two digits, so 111 is "111th" while 101 is "101st" and 1002 is "1002nd".
TEST(LoyaltyTexts, OrdinalEndings) {
    struct Case {
        qint64 n;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, "0th"},   {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {10, "10th"},
        {11, "11th"}, {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},   {23, "23rd"},
        {50, "50th"}, {101, "101st"}, {111, "111th"}, {112, "112th"}, {113, "113th"}, {1002, "1002nd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ordinalOf(c.n), QString::fromUtf8(c.text)) << c.n;
}

// One point is singular and more are plural. Money drops its decimals when it is whole: the
// default 500 pence reads "£5" and 1050 reads "€10.50".
TEST(LoyaltyTexts, EarnAndRewardTextsKeepTheirShape) {
    struct Case {
        const char* rules;
        const char* currency;
        const char* earn;
        const char* reward;
    };
    const std::vector<Case> cases = {
        {R"({"earn_per_pound": 2})", "£", "2 points for every £1", "100 points = £5 off"},
        {R"({"earn_per_pound": 1, "reward_points": 250, "reward_pence": 1050})", "€", "1 point for every €1",
         "250 points = €10.50 off"},
        {R"({"reward": "stamps", "stamps": 10})", "£", "1 stamp for each one you buy", "Every 10th one free"},
        {R"({"reward": "stamps", "stamps": 11})", "£", "1 stamp for each one you buy", "Every 11th one free"},
        {R"({"reward": "stamps", "stamps": 21})", "£", "1 stamp for each one you buy", "Every 21st one free"},
        {R"({"reward": "stamps", "stamps": 2})", "$", "1 stamp for each one you buy", "Every 2nd one free"},
        {R"({"reward": "stamps", "stamps": 23})", "$", "1 stamp for each one you buy", "Every 23rd one free"},
    };
    for (const Case& c : cases) {
        // These rules leave "on" false, which is why the stamp cases pass without any dishes; the
        // texts do not depend on the programme running.
        const LoyaltyRules rules = LoyaltyRules::fromJson(jsonOf(c.rules));
        EXPECT_EQ(rules.earnText(QString::fromUtf8(c.currency)), QString::fromUtf8(c.earn)) << c.rules;
        EXPECT_EQ(rules.rewardText(QString::fromUtf8(c.currency)), QString::fromUtf8(c.reward)) << c.rules;
    }
}

// The summary is for customers, so it carries the finished wording in place of the raw numbers,
// except for the months until points lapse.
TEST(LoyaltySummary, NoneWhenOffElseTheProgrammeInWords) {
    EXPECT_FALSE(LoyaltyRules::fromJson(jsonOf(R"({"earn_per_pound": 2})")).summary(QStringLiteral("£")));

    const std::optional<Json> points =
        LoyaltyRules::fromJson(jsonOf(R"({"on": true, "earn_per_pound": 2, "expiry_months": 6})"))
            .summary(QStringLiteral("£"));
    // Stops the test on an empty result, since the next check dereferences it.
    ASSERT_TRUE(points);
    EXPECT_EQ(platform::dumpJsonQ(*points),
              QStringLiteral(R"({"on":true,"reward":"points","earn":"2 points for every £1",)"
                             R"("reward_text":"100 points = £5 off","expiry_months":6})"));

    // Stamps need at least one dish once the programme is on, or fromJson() would throw here. The
    // months are not given, so the default 12 appears in the summary for stamps as well.
    const std::optional<Json> stamps =
        LoyaltyRules::fromJson(
            jsonOf(R"({"on": true, "reward": "stamps", "stamp_items": ["9"], "stamps": 8})"))
            .summary(QStringLiteral("€"));
    ASSERT_TRUE(stamps);
    EXPECT_EQ(platform::dumpJsonQ(*stamps),
              QStringLiteral(R"({"on":true,"reward":"stamps","earn":"1 stamp for each one you buy",)"
                             R"("reward_text":"Every 8th one free","expiry_months":12})"));
}

} // namespace
} // namespace harlune::testing::loyalty_rules_test
