/*
 * Checks the reading of usage answers, the sums behind the minutes meter and the sentences of the
 * billing page, with no page, window or cloud involved. JSON goes through Usage::fromJson() and
 * the result into the period, title, allowance and fraction functions; plans, packs and billing
 * records are filled in by hand and handed to the text functions. Most tests walk a table of cases
 * and name the running one with a trace. Where "now" matters it is passed in, so results do not
 * depend on the day of the run.
 */
#include "brenvik_app/src/cloud/pages/billing/billing_texts.h"
#include "brenvik_app/src/cloud/pages/billing/usage.h"

#include "brenvik_environment/api_exception.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace brenvik {
namespace {

namespace texts = billing_texts;

const QString kEn = QStringLiteral("en");
const QString kFa = QStringLiteral("fa");
const QString kFaDigits = QStringLiteral("faDigits");

// Local time, because months and dates are meant as the person's own calendar shows them. Noon
// stays clear of midnight and of the hours at which clocks are changed.
QDateTime localNoon(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(12, 0));
}

// Absent and null are treated alike. The optional fields stay empty rather than 0, which matters
// later: no minutesLeft means "not told", while a minutesLeft of 0 means used up.
TEST(BillingUsage, ReadsEveryKeyAndTakesTheDefaultsForAbsentOrNullOnes) {
    const Usage usage = Usage::fromJson(Json{{"month", "2026-12"},
                                             {"callMinutes", 12.25},
                                             {"includedMinutes", 100},
                                             {"calls", 7},
                                             {"aiRequests", 40},
                                             {"aiAllowanceUsed", 0.5},
                                             {"callsBilledAs", "ai"},
                                             {"extraMinutes", 30},
                                             {"minutesLeft", 5.5},
                                             {"personMinutes", 3},
                                             {"personChargedMinutes", 1.5}});
    EXPECT_EQ(usage.month, QStringLiteral("2026-12"));
    EXPECT_DOUBLE_EQ(usage.callMinutes, 12.25);
    EXPECT_EQ(usage.includedMinutes, 100);
    EXPECT_EQ(usage.calls, 7);
    EXPECT_EQ(usage.aiRequests, 40);
    EXPECT_EQ(usage.aiAllowanceUsed, 0.5);
    EXPECT_FALSE(usage.minutesMetered());
    EXPECT_DOUBLE_EQ(usage.extraMinutes, 30);
    EXPECT_EQ(usage.minutesLeft, 5.5);
    EXPECT_DOUBLE_EQ(usage.personChargedMinutes, 1.5);

    // The month and the billing kind are lenient: a number is taken over as its text, and a kind
    // that is not the text "ai" leaves the minutes metered. The next test shows that the figures
    // are not.
    const Usage empty =
        Usage::fromJson(Json{{"month", 202612}, {"includedMinutes", nullptr}, {"callsBilledAs", 3}});
    EXPECT_EQ(empty.month, QStringLiteral("202612"));
    EXPECT_FALSE(empty.includedMinutes);
    EXPECT_FALSE(empty.minutesLeft);
    EXPECT_FALSE(empty.aiAllowanceUsed);
    EXPECT_EQ(empty.calls, 0);
    EXPECT_TRUE(empty.minutesMetered());
}

// Figures must be JSON numbers. The text "12" is refused and not converted, true does not count as
// 1, and an answer that is no object fails as a whole, so a broken answer cannot pass for a usage
// of zero.
TEST(BillingUsage, AWrongTypeFailsTheRead) {
    const std::vector<Json> answers = {
        Json{{"callMinutes", "12"}},
        Json{{"includedMinutes", "100"}},
        Json{{"calls", true}},
        Json{{"aiRequests", Json::array()}},
        Json{{"aiAllowanceUsed", "0.5"}},
        Json{{"extraMinutes", "5"}},
        Json{{"minutesLeft", Json::object()}},
        Json{{"personMinutes", false}},
        Json{{"personChargedMinutes", "x"}},
        Json::array(),
        Json("usage"),
    };
    // The dump in the message tells which answer was let through, as the loop sets no trace.
    for (const Json& answer : answers)
        EXPECT_THROW(Usage::fromJson(answer), ApiException) << answer.dump();
}

// The distance is counted in whole months, whatever the day: 31 December still belongs to
// December, and on 1 December the month of November is already the last one. The form has to be
// exactly four digits, a dash and two; "2025-1", a full date or month 13 give no period and the
// bare title.
TEST(BillingUsage, PeriodAndTitleFollowTheMonthAgainstToday) {
    struct Case {
        const char* month;
        QDateTime now;
        std::optional<UsagePeriod> period;
        const char* title;
    };
    const std::vector<Case> cases = {
        {"2026-12", localNoon(2026, 12, 31), UsagePeriod::current, "Usage this month · December 2026"},
        {"2026-11", localNoon(2026, 12, 1), UsagePeriod::last, "Last month · November 2026"},
        // In January the month before is December of the previous year.
        {"2025-12", localNoon(2026, 1, 15), UsagePeriod::last, "Last month · December 2025"},
        {"2025-11", localNoon(2026, 1, 15), UsagePeriod::past, "Past usage · November 2025"},
        {"2024-01", localNoon(2026, 1, 15), UsagePeriod::past, "Past usage · January 2024"},
        {"2026-02", localNoon(2026, 1, 15), UsagePeriod::later, "Usage · February 2026"},
        {"2025-13", localNoon(2026, 1, 15), std::nullopt, "Usage"},
        {"2025-00", localNoon(2026, 1, 15), std::nullopt, "Usage"},
        {"", localNoon(2026, 1, 15), std::nullopt, "Usage"},
        {"2025-1", localNoon(2026, 1, 15), std::nullopt, "Usage"},
        {"2025-01-01", localNoon(2026, 1, 15), std::nullopt, "Usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        EXPECT_EQ(usagePeriodOf(QString::fromLatin1(c.month), c.now), c.period);
        EXPECT_EQ(usageTitle(kEn, QString::fromLatin1(c.month), c.now), QString::fromUtf8(c.title));
    }
    EXPECT_TRUE(usageTitle(kFa, QStringLiteral("2025-13"), localNoon(2026, 1, 15)) == QStringLiteral("مصرف"));
}

// With minutesLeft given, the allowance is used plus left, 30 + 10 = 40, so 30 / 40 = 0.75 and the
// included 100 plays no part. Without it, included and bought are added, 100 + 80 = 200, so 120 /
// 200 = 0.6. Use beyond the allowance raises it to what was used: 120 of 100 gives 120, a full
// meter and "over". An allowance of 0 gives a fraction of 0 instead of a division by zero, and
// with nothing used it is not over.
TEST(BillingUsage, AllowanceFractionAndOverFollowTheMinutesLeftOrTheIncludedOnes) {
    struct Case {
        const char* name;
        Json answer;
        double allowance;
        double fraction;
        bool over;
    };
    const std::vector<Case> cases = {
        {"nothing at all", Json::object(), 0, 0, false},
        {"used within the included", Json{{"callMinutes", 25}, {"includedMinutes", 100}}, 100, 0.25, false},
        {"used past the included, none bought", Json{{"callMinutes", 120}, {"includedMinutes", 100}}, 120, 1,
         true},
        {"bought on top", Json{{"callMinutes", 120}, {"includedMinutes", 100}, {"extraMinutes", 80}}, 200,
         0.6, false},
        {"minutes left given", Json{{"callMinutes", 30}, {"includedMinutes", 100}, {"minutesLeft", 10}}, 40,
         0.75, false},
        {"none left", Json{{"callMinutes", 30}, {"minutesLeft", 0}}, 30, 1, true},
        {"none used, none left", Json{{"minutesLeft", 0}}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Usage usage = Usage::fromJson(c.answer);
        EXPECT_DOUBLE_EQ(usageAllowance(usage), c.allowance);
        EXPECT_DOUBLE_EQ(minutesFraction(usage), c.fraction);
        EXPECT_EQ(minutesOver(usage), c.over);
    }
}

// Code and name are fixed because the price texts depend on amount, interval and currency; the
// remaining fields keep their defaults.
Plan planOf(qint64 cents, const char* interval, const char* currency = "gbp") {
    Plan plan;
    plan.code = QStringLiteral("growth");
    plan.name = QStringLiteral("Growth");
    plan.priceCents = cents;
    plan.interval = QString::fromLatin1(interval);
    plan.currency = QString::fromLatin1(currency);
    return plan;
}

// The short form drops the pence when they are zero, so 4900 is £49 but 4950 stays £49.50; the
// exact form always writes them. A price of 0 is a word in both, without an interval. In Persian
// the amount stands between U+2066 and U+2069, which keeps the sign in front of its digits inside
// right-to-left text.
TEST(BillingTexts, PlanPricesAreShortExactOrPersian) {
    struct Case {
        qint64 cents;
        const char* interval;
        const char* shortText;
        const char* exactText;
        const char* persian;
    };
    const std::vector<Case> cases = {
        {4900, "month", "£49 / month", "£49.00 / month", "\u2066£۴۹\u2069 در ماه"},
        {4950, "year", "£49.50 / year", "£49.50 / year", "\u2066£۴۹٫۵۰\u2069 در سال"},
        {0, "month", "Free", "Free", "رایگان"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortText);
        const Plan plan = planOf(c.cents, c.interval);
        EXPECT_EQ(texts::planPriceShort(plan), QString::fromUtf8(c.shortText));
        EXPECT_EQ(texts::planPriceText(kEn, plan), QString::fromUtf8(c.shortText));
        EXPECT_EQ(texts::planPriceText(kEn, plan, true), QString::fromUtf8(c.exactText));
        EXPECT_EQ(texts::planPriceText(kFa, plan), QString::fromUtf8(c.persian));
    }
    EXPECT_EQ(texts::planPriceText(kFaDigits, planOf(4900, "month"), true),
              QStringLiteral("\u2066£۴۹٫۰۰\u2069 در ماه"));
}

// The rate is rounded to one decimal, and a zero decimal is dropped: 1000 / 300 is 3.33 and
// becomes 3.3p, while 999 / 200 is 4.995 and becomes 5c. A currency without a small-unit sign here
// is written in its main unit, 15 öre as SEK 0.15. The case of a pack counts for nothing in "GBP".
TEST(BillingTexts, PackMinuteRatesAreTenthsOfTheSmallUnit) {
    struct Case {
        qint64 minutes;
        qint64 cents;
        const char* currency;
        const char* rate;
    };
    // The last two rows are the edges. No minutes would mean dividing by zero, so the pack's whole
    // price is shown. The largest price would overflow if it were first multiplied by ten, and a
    // double could not hold all its digits, yet it has to come out exact.
    const std::vector<Case> cases = {
        {100, 1500, "gbp", "15p"},
        {500, 6000, "GBP", "12p"},
        {300, 1000, "gbp", "3.3p"},
        {3, 100, "usd", "33.3¢"},
        {200, 999, "eur", "5c"},
        {7, 10, "eur", "1.4c"},
        {100, 1500, "sek", "SEK 0.15"},
        {0, 1500, "gbp", "£15"},
        {1, std::numeric_limits<qint64>::max(), "gbp", "9223372036854775807p"},
    };
    for (const Case& c : cases) {
        MinutePack pack;
        pack.minutes = c.minutes;
        pack.priceCents = c.cents;
        pack.currency = QString::fromLatin1(c.currency);
        EXPECT_EQ(texts::packMinuteRateText(kEn, pack), QString::fromUtf8(c.rate)) << c.rate;
    }
    MinutePack pack;
    pack.minutes = 300;
    pack.priceCents = 1000;
    pack.currency = QStringLiteral("usd");
    // The cent sign keeps a left-to-right isolate, but pence is a Persian word, so that rate is
    // wrapped in a right-to-left one, U+2067.
    EXPECT_EQ(texts::packMinuteRateText(kFa, pack), QStringLiteral("\u2066۳٫۳¢\u2069"));
    pack.currency = QStringLiteral("gbp");
    EXPECT_EQ(texts::packMinuteRateText(kFa, pack), QStringLiteral("\u2067۳٫۳ پنس\u2069"));
}

// Several rules can fit one billing record, so their order is what is tested: a failed payment
// comes before a gift, although both are set in the first case.
TEST(BillingTexts, TheStatusPillTakesTheFirstRuleThatMatches) {
    const auto billingOf = [](const char* status) {
        Billing billing;
        billing.status = QString::fromLatin1(status);
        return billing;
    };
    struct Case {
        const char* name;
        Billing billing;
        const char* text;
        const char* tone;
    };
    Billing giftPastDue = billingOf("past_due");
    giftPastDue.hasGift = true;
    giftPastDue.paymentProblem = PaymentProblem{};
    Billing gift = billingOf("active");
    gift.hasGift = true;
    Billing unpaid = billingOf("active");
    unpaid.unpaidPlan = planOf(4900, "month");
    Billing notRunning = billingOf("active");
    // A paid plan counts as awaiting payment because its subscription is "incomplete". The copy
    // below changes just that to "trialing" and turns green, which shows that the subscription
    // decides and not the price.
    notRunning.plan = planOf(4900, "month");
    notRunning.subscriptionStatus = QStringLiteral("incomplete");
    Billing running = notRunning;
    running.subscriptionStatus = QStringLiteral("trialing");
    const std::vector<Case> cases = {
        {"past due with a gift", giftPastDue, "Payment failed", "red"},
        {"paused", billingOf("paused"), "Free plan: payment late", "amber"},
        {"archived", billingOf("archived"), "Archived: payment late", "red"},
        {"suspended", billingOf("suspended"), "Suspended", "red"},
        {"a paid plan not running", notRunning, "Awaiting payment", "amber"},
        {"an unpaid plan is not awaiting", unpaid, "Active", "green"},
        {"gift", gift, "Gift from Brenvik", "green"},
        {"trialing", running, "Active", "green"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const texts::StatusPill pill = texts::statusPill(kEn, c.billing);
        EXPECT_EQ(pill.text, QString::fromUtf8(c.text));
        EXPECT_EQ(pill.tone, QString::fromLatin1(c.tone));
    }
    EXPECT_EQ(texts::statusPill(kFa, gift).text, QStringLiteral("هدیه از Brenvik"));
}

// One billing record is changed step by step, so the order of the blocks matters: each one starts
// from what the one before left behind.
TEST(BillingTexts, CancelLinesSayWhatEndsWhenAndWhatIsStillOwed) {
    Billing billing;
    billing.subscriptionPeriodEnd = QDateTime(QDate(2027, 1, 31), QTime(12, 0));
    const QString noRefund = QStringLiteral("Nothing is refunded: you keep what you’ve paid for until then.");
    const QString owed = QStringLiteral("Invoices that are already unpaid are still owed.");

    // Without a plan the package is the "paid" one.
    EXPECT_EQ(texts::cancelLines(kEn, QStringLiteral("package"), billing, std::nullopt),
              (QStringList{
                  QStringLiteral("Your paid package stays until 31 January 2027, then your workspace moves "
                                 "to the free package. You can change your mind until then."),
                  noRefund}));
    billing.plan = planOf(4900, "month");
    // Two separate things bring the line about unpaid invoices: the archived status here, and a
    // payment problem with an active status just below.
    billing.status = QStringLiteral("archived");
    // value(2) gives an empty string when there is no third line, so a list that is too short
    // fails the comparison instead of reading past its end.
    EXPECT_EQ(texts::cancelLines(kEn, QStringLiteral("package"), billing, std::nullopt).value(2), owed);
    billing.status = QStringLiteral("active");
    billing.paymentProblem = PaymentProblem{};
    // The package's period end is set on the record, but the website has one of its own, which is
    // absent here. The sentence must fall back to the paid month and not borrow the package's
    // date.
    EXPECT_EQ(texts::cancelLines(kEn, QStringLiteral("website"), billing, std::nullopt),
              (QStringList{
                  QStringLiteral("Your website plan stays until the end of the month you’ve paid for, then "
                                 "your website stays free. You can change your mind until then."),
                  noRefund, owed}));
    // Cleared so that the number's text has two lines again, without the one about unpaid
    // invoices; the size check below relies on it.
    billing.paymentProblem.reset();

    MonthlyNumber number;
    number.id = QStringLiteral("num_1");
    number.number = QStringLiteral("+442079460123");
    const QStringList english = texts::cancelLines(kEn, QStringLiteral("number"), billing, number);
    ASSERT_EQ(english.size(), 2);
    EXPECT_TRUE(
        english.front().startsWith(QStringLiteral("Your number +442079460123 stays until the end of the "
                                                  "month you’ve paid for, then it’s released")));
    // In Persian the number stands in a left-to-right isolate, its digits as dialled.
    const QString persian = texts::cancelLines(kFa, QStringLiteral("number"), billing, number).front();
    EXPECT_TRUE(persian.startsWith(QStringLiteral("شمارهٔ \u2066+442079460123\u2069 شما تا ")))
        << persian.toStdString();
    EXPECT_EQ(texts::cancelQuestion(kEn, QStringLiteral("number")), QStringLiteral("Cancel this number?"));
    EXPECT_EQ(texts::cancelQuestion(kEn, QStringLiteral("website")),
              QStringLiteral("Cancel your website subscription?"));
}

// Without a period end the same sentence takes a phrase in place of the date, so "renews on" is
// followed by "the end of the month you’ve paid for".
TEST(BillingTexts, RenewalCancelledAndMinutesSentences) {
    const QDateTime end(QDate(2027, 3, 5), QTime(12, 0));
    EXPECT_EQ(texts::renewalText(kEn, QStringLiteral("It"), std::nullopt, false),
              QStringLiteral("It renews on the end of the month you’ve paid for"));
    EXPECT_EQ(texts::renewalText(kEn, QStringLiteral("Website"), end, true),
              QStringLiteral("Website ends on 5 March 2027"));
    EXPECT_EQ(texts::cancelledText(kEn, std::nullopt),
              QStringLiteral(
                  "Cancelled. It ends on the end of the month you’ve paid for; you can keep it until then."));
    // Whole amounts are written without decimals, 100, while 112.5 keeps its half.
    EXPECT_EQ(texts::minutesAddedText(kEn, 100, 112.5),
              QStringLiteral("100 minutes added. Bought minutes: 112.5."));
    // Persian digits come after the values are in; a "%2" in a value is not filled again.
    EXPECT_EQ(texts::minutesAddedText(kFaDigits, 100, 100),
              QStringLiteral(
                  "۱۰۰ دقیقه اضافه شد. دقیقه‌های خریداری‌شده: ۱۰۰."));
    // The first value goes to the place of %1 and happens to read "%2" itself. Filling one place
    // after the other would turn it into "x ends on x"; all places must be filled in a single
    // pass.
    EXPECT_EQ(texts::fill(QStringLiteral("endsOnLine"), kEn, {QStringLiteral("%2"), QStringLiteral("x")}),
              QStringLiteral("%2 ends on x"));
}

} // namespace
} // namespace brenvik
