/*
 * Checks how typed pay rules become the JSON that is saved, how saved rules turn back into form
 * texts, and how both are worded for people. Amounts are typed as pounds and held as whole pence;
 * a bad entry throws an error whose message is the sentence to show. Tables cover amount parsing
 * and the order in which a form's mistakes are reported, while the other tests trace worked
 * totals, round trips and English and Persian texts. Everything here calls plain functions, with
 * no service, clock or event loop.
 */
#include "brenvik_app/src/cloud/drivers/pay/driver_pay_rules.h"
#include "brenvik_app/src/cloud/drivers/pay/driver_pay_texts.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <optional>
#include <string>
#include <vector>

namespace brenvik {
namespace {

using driver_pay::exampleTotal;
using driver_pay::penceOf;
using driver_pay::rulesOf;
using driver_pay::textsOfRules;

// Tests compare this word for word with what the error carries, so a change to the English
// sentence has to be made here as well.
const QString kPayAmountMessage = QStringLiteral("Use amounts in pounds, like 12.50.");
const QString kPayBandMessage =
    QStringLiteral("Distances go up row by row, in miles (like 1, then 2, then 3).");

// The message a build fails with; none when it succeeds.
std::optional<QString> payFailureOf(const PayRulesTexts& texts) {
    // The built rules are dropped, since the outcome is what counts. Another type of exception
    // isn't caught here and fails the test that called.
    try {
        rulesOf(texts);
    } catch (const PayRulesError& error) {
        return error.message();
    }
    return std::nullopt;
}

// One typed amount and the pence it must give; without pence, the text must be refused with the
// amount message.
struct PayPenceCase {
    const char* name = "";
    QString typed{};
    std::optional<qint64> pence{};
};

class DriverPayPence : public ::testing::TestWithParam<PayPenceCase> {};

TEST_P(DriverPayPence, ReadsTypedPounds) {
    const PayPenceCase& c = GetParam();
    if (c.pence) {
        EXPECT_EQ(penceOf(c.typed), *c.pence);
    } else {
        try {
            penceOf(c.typed);
            // Reached when penceOf returns instead of throwing; without it a wrongly accepted text
            // would pass unnoticed.
            ADD_FAILURE() << "no failure";
        } catch (const PayRulesError& error) {
            EXPECT_EQ(error.message(), kPayAmountMessage);
        }
    }
}

// Blank text and a lone pound sign count as zero, so an unfilled field is no mistake. Halves round
// up: 0.125 is 12.5 pence and gives 13. 1e400 is too large for a double, while 1e300 fits a double
// but not a 64-bit count of pence, so each needs its own refusal. The names become part of the
// test names, which have to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, DriverPayPence,
                         ::testing::Values(PayPenceCase{"poundSign", QStringLiteral("£12.5"), 1250},
                                           PayPenceCase{"spacesAround", QStringLiteral("  7  "), 700},
                                           PayPenceCase{"empty", QString(), 0},
                                           PayPenceCase{"onlyPound", QStringLiteral(" £ "), 0},
                                           PayPenceCase{"halfUp", QStringLiteral("0.125"), 13},
                                           PayPenceCase{"belowHalf", QStringLiteral("0.004"), 0},
                                           // 1.005 × 100 is just below 100.5 as a double.
                                           PayPenceCase{"doubleProduct", QStringLiteral("1.005"), 100},
                                           PayPenceCase{"persianDigits", QStringLiteral("۱۲٫۵۰"), 1250},
                                           PayPenceCase{"arabicDigits", QStringLiteral("٣.٢٠"), 320},
                                           PayPenceCase{"negative", QStringLiteral("-1"), std::nullopt},
                                           PayPenceCase{"letters", QStringLiteral("ten"), std::nullopt},
                                           PayPenceCase{"infinite", QStringLiteral("1e400"), std::nullopt},
                                           PayPenceCase{"notANumber", QStringLiteral("NaN"), std::nullopt},
                                           PayPenceCase{"beyondPence", QStringLiteral("1e300"),
                                                        std::nullopt}),
                         [](const auto& named) { return std::string(named.param.name); });

// Opening rules that were never set must give the same texts as an untouched form, and saving that
// form must switch pay off with every field written out, not left out.
TEST(DriverPayRules, EmptyRulesOpenEmptyAndSaveAllOff) {
    const PayRulesTexts texts = textsOfRules(Json::object());
    EXPECT_EQ(texts, PayRulesTexts{});
    EXPECT_EQ(rulesOf(texts), Json::parse(R"({"enabled": false, "hourly_pence": 0, "daily_pence": 0,
        "per_delivery_pence": 0, "per_mile_pence": 0, "minimum_pence": 0, "mode": "none", "postcodes": {},
        "bands": []})"));
    // The keys keep the wire order.
    EXPECT_EQ(
        rulesOf(texts).dump(),
        R"({"enabled":false,"hourly_pence":0,"daily_pence":0,"per_delivery_pence":0,"per_mile_pence":0,)"
        R"("minimum_pence":0,"mode":"none","postcodes":{},"bands":[]})");
}

TEST(DriverPayRules, AreasAreUpperCasedAndKeepTheirFirstPlace) {
    PayRulesTexts texts;
    texts.mode = QStringLiteral("postcode");
    texts.zones = {{QStringLiteral("nn1 "), QStringLiteral("1")},
                   {QStringLiteral("SW1A"), QStringLiteral("2")},
                   {QStringLiteral(" "), QStringLiteral("")},
                   {QStringLiteral("NN1"), QStringLiteral("3")}};
    // “nn1 ” is trimmed and upper-cased to NN1 with 100 pence, the blank row is skipped, and the
    // later NN1 replaces the amount with 300 while the key stays ahead of SW1A.
    const Json rules = rulesOf(texts);
    EXPECT_EQ(rules["postcodes"].dump(), R"({"NN1":300,"SW1A":200})");
    EXPECT_EQ(rules["enabled"], true);
    EXPECT_EQ(rules["bands"], Json::array());
}

TEST(DriverPayRules, DistanceWithOnlyAFurtherAmountPaysTheSameEverywhere) {
    PayRulesTexts texts;
    texts.mode = QStringLiteral("distance");
    // With no rows typed, the further amount alone is enough for distance mode. It is stored as a
    // closing band at 1000 miles, the same mark that is read back as the further amount when the
    // rules are reopened.
    texts.further = QStringLiteral("2.00");
    const Json rules = rulesOf(texts);
    EXPECT_EQ(rules["bands"].dump(), R"([{"miles":1000.0,"pence":200}])");
    EXPECT_EQ(rules["postcodes"], Json::object());
}

// A filled-in form and the message it must fail with; no message means that the build must
// succeed.
struct PayFailureCase {
    const char* name = "";
    PayRulesTexts texts{};
    std::optional<QString> message{};
};

// Builds a form with just the parts the failure cases vary; the other amounts stay empty and so
// count as zero.
PayRulesTexts payTexts(QString mode, std::vector<PayRuleRow> zones, std::vector<PayRuleRow> bands,
                       QString further = {}, QString hourly = {}) {
    PayRulesTexts texts;
    texts.mode = std::move(mode);
    texts.zones = std::move(zones);
    texts.bands = std::move(bands);
    texts.further = std::move(further);
    texts.hourly = std::move(hourly);
    return texts;
}

class DriverPayFailures : public ::testing::TestWithParam<PayFailureCase> {};

// Several cases hold two mistakes at once, so the message tells which check ran first.
TEST_P(DriverPayFailures, FirstFailingCheckWins) {
    EXPECT_EQ(payFailureOf(GetParam().texts), GetParam().message);
}

const QString kPayNone = QStringLiteral("none");
const QString kPayPostcode = QStringLiteral("postcode");
const QString kPayDistance = QStringLiteral("distance");

// The order the cases pin down is the form of the areas, then the miles of the bands, then whether
// the mode has a row, then the amounts. “leftoverAreaInDistance” has both a bad area and the
// hourly text “x”, and the area is reported. Miles must rise strictly from above 0 and stay below
// 1000, so 1, 1, 3 fails on its repeat. An area needs letters and a digit, which refuses both “12”
// and “ZZ”, and the message quotes the text trimmed but in the case it was typed. An area with no
// pay is accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, DriverPayFailures,
    ::testing::Values(
        PayFailureCase{"wholePostcode",
                       payTexts(kPayPostcode, {{QStringLiteral(" nn1 4ab "), QStringLiteral("1")}}, {}),
                       QStringLiteral("Use the first part of a postcode, like NN1 (not “nn1 4ab”).")},
        PayFailureCase{"bandWithoutMiles", payTexts(kPayDistance, {}, {{QString(), QStringLiteral("1")}}),
                       kPayBandMessage},
        PayFailureCase{
            "bandsNotRising",
            payTexts(kPayDistance, {},
                     {{QStringLiteral("1"), {}}, {QStringLiteral("1"), {}}, {QStringLiteral("3"), {}}}),
            kPayBandMessage},
        PayFailureCase{"bandOfAThousand", payTexts(kPayDistance, {}, {{QStringLiteral("1000"), {}}}),
                       kPayBandMessage},
        PayFailureCase{"bandOfZero", payTexts(kPayDistance, {}, {{QStringLiteral("0"), QStringLiteral("1")}}),
                       kPayBandMessage},
        PayFailureCase{"postcodeWithoutArea", payTexts(kPayPostcode, {}, {}),
                       QStringLiteral("Add a postcode area and its pay, or choose None.")},
        PayFailureCase{"distanceWithNothing", payTexts(kPayDistance, {}, {}, QStringLiteral("  ")),
                       QStringLiteral("Add a distance and its pay, or choose None.")},
        // Hidden rows of another mode still block, and before any amount is read.
        PayFailureCase{"leftoverAreaInDistance",
                       payTexts(kPayDistance, {{QStringLiteral("12"), {}}}, {}, QStringLiteral("1"),
                                QStringLiteral("x")),
                       QStringLiteral("Use the first part of a postcode, like NN1 (not “12”).")},
        PayFailureCase{"areasBeforeBands",
                       payTexts(kPayNone, {{QStringLiteral("ZZ"), {}}}, {{QStringLiteral("0"), {}}}),
                       QStringLiteral("Use the first part of a postcode, like NN1 (not “ZZ”).")},
        PayFailureCase{"bandsBeforeModeChecks", payTexts(kPayPostcode, {}, {{QStringLiteral("-2"), {}}}),
                       kPayBandMessage},
        PayFailureCase{"badRowPayBeforeAmounts",
                       payTexts(kPayPostcode, {{QStringLiteral("M1"), QStringLiteral("x")}}, {}),
                       kPayAmountMessage},
        PayFailureCase{"badAmountLast", payTexts(kPayNone, {}, {}, {}, QStringLiteral("-1")),
                       kPayAmountMessage},
        PayFailureCase{"oneAreaNoAmounts", payTexts(kPayPostcode, {{QStringLiteral("M1"), {}}}, {}),
                       std::nullopt}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(DriverPayRules, WorkedExampleRaisesToTheMinimum) {
    PayRulesTexts texts;
    texts.hourly = QStringLiteral("10.00");
    texts.perDelivery = QStringLiteral("1.50");
    texts.perMile = QStringLiteral("0.40");
    texts.minimum = QStringLiteral("3.00");
    // Four hours at 1000 pence are 4000. A delivery earns 150 plus 1.5 × 40 = 60, so 210, which
    // the minimum raises to 300; six of them add 1800. The minimum applies to each delivery, not
    // to the total.
    EXPECT_EQ(exampleTotal(texts), 5800);
    EXPECT_EQ(driver_pay::exampleText(texts, QStringLiteral("en")),
              QStringLiteral("For example: 4 hours on duty and 6 deliveries of 1.5 miles = £58.00"));
    // One unreadable amount takes the whole example away: no total and an empty text, not an error
    // thrown at the caller.
    texts.minimum = QStringLiteral("bad");
    EXPECT_EQ(exampleTotal(texts), std::nullopt);
    EXPECT_EQ(driver_pay::exampleText(texts, QStringLiteral("en")), QString());
}

TEST(DriverPayRules, WorkedExampleTakesTheFirstBandAboveOneAndAHalfMiles) {
    PayRulesTexts texts = payTexts(kPayDistance, {},
                                   {{QStringLiteral("1"), QStringLiteral("0.10")},
                                    {QStringLiteral("1.5"), QStringLiteral("0.20")},
                                    {QStringLiteral("2"), QStringLiteral("0.50")}},
                                   QStringLiteral("0.90"));
    // A band covers distances below its miles, not equal to them: 1.5 is not under the 1.5 row, so
    // the 2-mile row pays its 50 pence.
    EXPECT_EQ(exampleTotal(texts), 6 * 50);
    texts.bands.pop_back();
    // No row lies beyond 1.5 miles: the further band does.
    EXPECT_EQ(exampleTotal(texts), 6 * 90);
    PayRulesTexts zones = payTexts(kPayPostcode, {{QStringLiteral("M1"), QStringLiteral("0.25")}}, {});
    zones.perMile = QStringLiteral("0.01");
    // 1.5 × 1 penny rounds its half away from zero.
    EXPECT_EQ(exampleTotal(zones), 6 * (25 + 2));
    EXPECT_EQ(driver_pay::exampleText(zones, QStringLiteral("en")),
              QStringLiteral(
                  "For example: 4 hours on duty and 6 deliveries of 1.5 miles in your first area = £1.62"));
}

TEST(DriverPayRules, SavedBandsReopenAsRowsAndFurtherAmount) {
    // Mixes rows a reader must cope with: an entry that is no object, a band at the 1000-mile
    // mark, and a further one beyond it.
    const Json rules = Json::parse(R"({"hourly_pence": 1250, "daily_pence": 0, "mode": "distance",
        "postcodes": {"NN1": 100}, "bands": [{"miles": 1.0, "pence": 50}, "junk", {"miles": 2.0, "pence": 75},
        {"miles": 1000.0, "pence": 120}, {"miles": 1200, "pence": 999}]})");
    const PayRulesTexts texts = textsOfRules(rules);
    EXPECT_EQ(texts.hourly, QStringLiteral("12.50"));
    // A saved zero reopens as an empty field, not as “0.00”.
    EXPECT_EQ(texts.daily, QString());
    EXPECT_EQ(texts.mode, kPayDistance);
    // Areas are reopened even in distance mode, so the form still has them if the mode is switched
    // back.
    EXPECT_EQ(texts.zones, (std::vector<PayRuleRow>{{QStringLiteral("NN1"), QStringLiteral("1.00")}}));
    EXPECT_EQ(texts.bands, (std::vector<PayRuleRow>{{QStringLiteral("1"), QStringLiteral("0.50")},
                                                    {QStringLiteral("2"), QStringLiteral("0.75")}}));
    // The first band at 1000 miles or more gives the further amount; the later one at 1200 changes
    // nothing and isn't kept as a row either.
    EXPECT_EQ(texts.further, QStringLiteral("1.20"));
    EXPECT_EQ(driver_pay::milesText(1.5), QStringLiteral("1.5"));
    // Saved again, the hidden area stays out of "postcodes" in mode "distance".
    const Json saved = rulesOf(texts);
    EXPECT_EQ(saved["postcodes"], Json::object());
    // Comparing the dumped text also pins the number format: miles typed as “1” are written as
    // 1.0, a decimal, while pence stay whole.
    EXPECT_EQ(saved["bands"].dump(),
              R"([{"miles":1.0,"pence":50},{"miles":2.0,"pence":75},{"miles":1000.0,"pence":120}])");
}

TEST(DriverPayRules, EnabledFollowsAmountsAndMode) {
    EXPECT_EQ(rulesOf(payTexts(kPayNone, {}, {}))["enabled"], false);
    EXPECT_EQ(rulesOf(payTexts(kPayNone, {}, {}, {}, QStringLiteral("0.01")))["enabled"], true);
    // 0.004 pounds round to 0 pence, so rules count as enabled by the rounded pence and not by a
    // field having text in it.
    EXPECT_EQ(rulesOf(payTexts(kPayNone, {}, {}, {}, QStringLiteral("0.004")))["enabled"], false);
}

TEST(DriverPayRules, PersianMessagesAndExampleAreIsolated) {
    try {
        rulesOf(payTexts(kPayNone, {}, {}, {}, QStringLiteral("x")));
        ADD_FAILURE() << "no failure";
    } catch (const PayRulesError& error) {
        // The same caught error gives its sentence in either language, so the wording can be
        // chosen after the failure.
        EXPECT_EQ(error.inWording(QStringLiteral("en")), kPayAmountMessage);
        EXPECT_TRUE(error.inWording(QStringLiteral("fa")).contains(QStringLiteral("\u206612.50\u2069")));
    }
    PayRulesTexts texts;
    texts.hourly = QStringLiteral("1");
    // Four hours at £1.00 and nothing per delivery make £4.00. The closing mark has to come last,
    // so that the amount reads left to right at the end of a Persian line.
    EXPECT_TRUE(
        driver_pay::exampleText(texts, QStringLiteral("fa")).endsWith(QStringLiteral("\u2066£4.00\u2069")));
    // Either decimal mark is accepted between the Persian digits.
    EXPECT_TRUE(driver_pay::exampleText(texts, QStringLiteral("faDigits")).contains(QStringLiteral("۴٫۰۰")) ||
                driver_pay::exampleText(texts, QStringLiteral("faDigits")).contains(QStringLiteral("۴.۰۰")));
}

TEST(DriverPayTexts, SummaryNamesEachPartInOrder) {
    const Json rules = Json::parse(R"({"hourly_pence": 1200, "per_delivery_pence": 150, "mode": "distance",
        "minimum_pence": 300, "daily_pence": 0})");
    EXPECT_EQ(
        driver_pay::rulesSummary(rules, QStringLiteral("en")),
        QStringLiteral("Pay: £12.00/hour, £1.50/delivery, by distance band, at least £3.00 a delivery."));
    // Parts that are zero or absent are left out, so a partial object is fine; null rules, checked
    // below, read as no pay set.
    EXPECT_EQ(driver_pay::rulesSummary(
                  Json::parse(R"({"daily_pence": 500, "per_mile_pence": 45, "mode": "postcode"})"),
                  QStringLiteral("en")),
              QStringLiteral("Pay: £5.00/day worked, £0.45/mile, by postcode zone."));
    EXPECT_EQ(driver_pay::rulesSummary(Json(), QStringLiteral("en")), QStringLiteral("No pay set."));
    EXPECT_TRUE(
        driver_pay::rulesSummary(rules, QStringLiteral("fa")).contains(QStringLiteral("\u2066£12.00\u2069")));
}

TEST(DriverPayTexts, BandLinesKeepTheMilesAsAnswered) {
    const Json rules = Json::parse(R"({"mode": "distance", "bands": [{"miles": 2.0, "pence": 50},
        {"miles": 3, "pence": 75}, {"miles": 1000.0, "pence": 120}]})");
    // The miles are shown as they came, 2.0 beside 3, unlike the form, which shortens 1.0 to “1”.
    // The band at 1000 is worded as “Further” instead of as a limit.
    EXPECT_EQ(driver_pay::ruleLines(rules, QStringLiteral("en")),
              (QStringList{QStringLiteral("Up to 2.0 miles: £0.50 extra per delivery"),
                           QStringLiteral("Up to 3 miles: £0.75 extra per delivery"),
                           QStringLiteral("Further: £1.20 extra per delivery")}));
    // The lines follow the mode: bands of another mode are not shown.
    EXPECT_TRUE(driver_pay::ruleLines(Json::parse(R"({"mode": "none", "bands": [{"miles": 2, "pence": 1}]})"),
                                      QStringLiteral("en"))
                    .isEmpty());
}

// Seconds on duty and the expected text in both languages, held as UTF-16 literals that the test
// turns into strings.
struct PayDurationCase {
    double seconds = 0;
    const char16_t* english = u"";
    const char16_t* persian = u"";
};

TEST(DriverPayTexts, DurationsRoundTheirMinutes) {
    // Minutes are rounded before they are split into hours. 3570 seconds are 59.5 minutes, which
    // become 60 and so “1 h”; splitting first would show “60 min”. 29 and 30 seconds sit on either
    // side of the half minute.
    const PayDurationCase cases[] = {
        {3540, u"59 min", u"59 دقیقه"},
        {3570, u"1 h", u"1 ساعت"},
        {5430, u"1 h 31 min", u"1 ساعت و 31 دقیقه"},
        {29, u"0 min", u"0 دقیقه"},
        {30, u"1 min", u"1 دقیقه"},
    };
    for (const PayDurationCase& c : cases) {
        // The seconds are printed on failure, since the rows share one test and would otherwise be
        // hard to tell apart.
        EXPECT_EQ(driver_pay::durationText(c.seconds, QStringLiteral("en")), QString::fromUtf16(c.english))
            << c.seconds;
        EXPECT_EQ(driver_pay::durationText(c.seconds, QStringLiteral("fa")), QString::fromUtf16(c.persian))
            << c.seconds;
    }
    // In “faDigits” the words are the same as in “fa” and the digits change to Persian ones.
    EXPECT_EQ(driver_pay::durationText(5430, QStringLiteral("faDigits")),
              QStringLiteral("۱ ساعت و ۳۱ دقیقه"));
}

TEST(DriverPayTexts, CountsTimesAndMoney) {
    EXPECT_EQ(driver_pay::deliveriesText(1, QStringLiteral("en")), QStringLiteral("1 delivery"));
    EXPECT_EQ(driver_pay::deliveriesText(0, QStringLiteral("en")), QStringLiteral("0 deliveries"));
    EXPECT_EQ(driver_pay::deliveriesText(1, QStringLiteral("fa")), QStringLiteral("1 تحویل"));
    EXPECT_EQ(driver_pay::timeText(Json()), QString());
    EXPECT_EQ(driver_pay::timeText(Json("")), QString());
    // Text that can't be read as a time is shown as it came instead of being hidden.
    EXPECT_EQ(driver_pay::timeText(Json("soon")), QStringLiteral("soon"));
    // Worked out through the machine's own time zone, so the check holds anywhere; 9:05 also shows
    // that minutes keep their leading zero.
    const QString local = QDateTime(QDate(2027, 1, 2), QTime(9, 5), QTimeZone::utc())
                              .toLocalTime()
                              .toString(QStringLiteral("HH:mm"));
    EXPECT_EQ(driver_pay::timeText(Json("2027-01-02T09:05:00Z")), local);
    EXPECT_EQ(driver_pay::moneyOf(Json(), QStringLiteral("en")), QStringLiteral("£0.00"));
    EXPECT_EQ(driver_pay::moneyOf(Json(4540), QStringLiteral("en")), QStringLiteral("£45.40"));
    // Five pence need the zero padding: “£0.05”, not “£0.5”.
    EXPECT_EQ(driver_pay::moneyOf(Json(5), QStringLiteral("fa")), QStringLiteral("\u2066£0.05\u2069"));
}

} // namespace
} // namespace brenvik
