/*
 * Checks the exact text the referral_words functions return in the wordings "en", "fa" and
 * "faDigits". The plan results run as a table: referralPlan wraps each row's results in a plan,
 * and the whole returned text is compared with the row's expected text. The joined and earned
 * lines, the host of a link and the words looked up by key have plain tests of their own. The
 * tests share only constants, so they can run in any order.
 */
#include "brenvik_app/src/rewards/rewards_referral_words.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

namespace words = referral_words;

// Four English rows expect this sentence: no results, results that are not an object, no order
// count and a count of zero.
const QString kNoResults = QStringLiteral(
    "No paid results in the last 30 days yet. No odds are claimed until results are available.");

// Null results leave "last_30_days" out of the plan instead of storing a null there, so the row
// with Json() tests a missing key. Any other value, even an array, is stored as given.
Json referralPlan(const Json& results) {
    Json plan{{"programme", "restaurant"}, {"text", "Earn 2%."}};
    if (!results.is_null())
        plan["last_30_days"] = results;
    return plan;
}

// One row of the table. The name becomes the test's suffix, so it must be unique and hold only
// letters, digits and underscores.
struct PlanResultsCase {
    const char* name = "";
    Json results{};
    const char* wording = "en";
    QString expected{};
};

class ReferralPlanResults : public testing::TestWithParam<PlanResultsCase> {};

TEST_P(ReferralPlanResults, WritesTheObservedResults) {
    const PlanResultsCase& given = GetParam();
    EXPECT_EQ(words::restaurantPlanResults(QString::fromUtf8(given.wording), referralPlan(given.results)),
              given.expected);
}

// 150 basis points must read as 1.5% and 1000 as 10.0%. The share comes from "frequency", not from
// the counts: 12 of 40 orders would be 30.0%, but the expected text says 25.0%. The bare string
// between the two objects must give no line and must not stop the outcome after it.
const Json kTwoOutcomes{
    {"eligible_orders", 40},
    {"outcomes",
     Json::array({Json{{"basis_points", 150}, {"orders", 12}, {"frequency", 0.25}}, Json("skipped"),
                  Json{{"basis_points", 1000}, {"orders", 1}, {"frequency", 0.025}}})}};

INSTANTIATE_TEST_SUITE_P(
    Table, ReferralPlanResults,
    testing::Values(
        PlanResultsCase{"no_results_object", Json(), "en", kNoResults},
        PlanResultsCase{"results_not_an_object", Json::array(), "en", kNoResults},
        PlanResultsCase{"no_eligible_orders", Json{{"outcomes", Json::array()}}, "en", kNoResults},
        PlanResultsCase{"zero_eligible_orders", Json{{"eligible_orders", 0}, {"outcomes", Json::array()}},
                        "en", kNoResults},
        PlanResultsCase{"persian_no_results", Json{{"eligible_orders", 0}}, "fa",
                        QStringLiteral("هنوز در ۳۰ روز گذشته نتیجهٔ پرداخت\u200Cشده\u200Cای نبوده است. تا "
                                       "وقتی نتیجه\u200Cای نباشد، ادعایی دربارهٔ شانس نمی\u200Cشود.")},
        PlanResultsCase{
            "outcomes_in_order", kTwoOutcomes, "en",
            QStringLiteral("Last 30 days: 40 observed eligible orders. Pending invite credits are excluded "
                           "until released.\n1.5% paid: 12 orders (25.0%).\n10.0% paid: 1 orders (2.5%).")},
        PlanResultsCase{"no_outcomes", Json{{"eligible_orders", 7}}, "en",
                        QStringLiteral("Last 30 days: 7 observed eligible orders. Pending invite credits are "
                                       "excluded until released.")},
        PlanResultsCase{"persian_isolates_rates_and_shares",
                        Json{{"eligible_orders", 40},
                             {"outcomes", Json::array({Json{
                                              {"basis_points", 150}, {"orders", 12}, {"frequency", 0.25}}})}},
                        "fa",
                        QStringLiteral("۳۰ روز گذشته: 40 سفارش واجد شرایط مشاهده\u200Cشده. اعتبارهای دعوتِ در "
                                       "انتظار تا زمان آزادسازی حساب نمی\u200Cشوند.\n\u2066۱٫۵٪\u2069 "
                                       "پرداخت\u200Cشده: 12 سفارش (\u2066۲۵٫۰٪\u2069).")},
        PlanResultsCase{
            "persian_digits_everywhere",
            Json{{"eligible_orders", 40},
                 {"outcomes",
                  Json::array({Json{{"basis_points", 150}, {"orders", 12}, {"frequency", 0.25}}})}},
            "faDigits",
            QStringLiteral("۳۰ روز گذشته: ۴۰ سفارش واجد شرایط مشاهده\u200Cشده. اعتبارهای دعوتِ در انتظار تا "
                           "زمان آزادسازی حساب نمی\u200Cشوند.\n\u2066۱٫۵٪\u2069 پرداخت\u200Cشده: ۱۲ سفارش "
                           "(\u2066۲۵٫۰٪\u2069).")}),
    [](const auto& named) { return std::string(named.param.name); });

// There is no singular form: a count of 1 still reads "1 restaurants joined".
TEST(ReferralWords, JoinedLineKeepsOneWordingForEveryCount) {
    EXPECT_EQ(words::joinedLine(QStringLiteral("en"), 0), QStringLiteral("0 restaurants joined"));
    EXPECT_EQ(words::joinedLine(QStringLiteral("en"), 1), QStringLiteral("1 restaurants joined"));
    EXPECT_EQ(words::joinedLine(QStringLiteral("faDigits"), 12), QStringLiteral("۱۲ رستوران پیوستند"));
}

// The amount is in pence and keeps two decimals, so 1250 gives £12.50 and 5 gives £0.05. Passing
// true adds the word for approximately.
TEST(ReferralWords, EarnedLineSaysApproximatelyUnlessExact) {
    EXPECT_EQ(words::earnedLine(QStringLiteral("en"), 1250, true),
              QStringLiteral("Earned: approximately £12.50 this month"));
    EXPECT_EQ(words::earnedLine(QStringLiteral("en"), 5, false), QStringLiteral("Earned: £0.05 this month"));
    // Only the pound sign and the number sit inside the isolate; the Persian word for
    // approximately stays outside it.
    EXPECT_EQ(words::earnedLine(QStringLiteral("fa"), 1250, true),
              QStringLiteral("درآمد این ماه: حدود \u2066£۱۲٫۵۰\u2069"));
    EXPECT_EQ(words::earnedLine(QStringLiteral("fa"), 1250, false),
              QStringLiteral("درآمد این ماه: \u2066£۱۲٫۵۰\u2069"));
}

// The path, query and fragment are dropped. Text without a host gives an empty string, and so does
// a mailto link, which has a scheme but no host.
TEST(ReferralWords, HostOfTheLinkOnly) {
    EXPECT_EQ(words::linkHost(QStringLiteral("https://join.brenvik.co.uk/r/abc?src=card#top")),
              QStringLiteral("join.brenvik.co.uk"));
    EXPECT_EQ(words::linkHost(QStringLiteral("not a link")), QString());
    EXPECT_EQ(words::linkHost(QStringLiteral("mailto:owner@example.com")), QString());
    EXPECT_EQ(words::linkHost(QString()), QString());
}

TEST(ReferralWords, PersianIntroKeepsQrLeftToRight) {
    // Only the isolated "QR" is looked for, so the rest of the intro can be reworded without
    // touching this test.
    EXPECT_TRUE(words::word(QStringLiteral("fa"), QStringLiteral("intro")).contains(u"\u2066QR\u2069"));
    // The apostrophe is the curly one; a straight one would not match.
    EXPECT_EQ(words::word(QStringLiteral("en"), QStringLiteral("retry")),
              QStringLiteral("Couldn’t load restaurant referrals. Try again"));
}

} // namespace
} // namespace brenvik
