/*
 * These tests pin the exact wording a plan card shows for its amounts, feature lines, price,
 * button and gift, in English and Persian. They work on plain values, with no view or service
 * involved. Most start from one sample token package, change the few fields that matter and
 * compare the resulting text, while the amount and price tables feed single values straight in.
 * Because whole lists and strings are compared, a change in order, spacing or punctuation fails as
 * well.
 */
#include "brenvik_app/src/cloud/sign_in/plan_card.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

const QString en = QStringLiteral("en");
const QString fa = QStringLiteral("fa");

// The expected text is UTF-16, so the pound sign and the special minus sign can be written in the
// literal and read back with fromUtf16().
struct TokenCase {
    qint64 tokens;
    const char16_t* shown;
};

// Empty on purpose: googletest needs a class of its own to tie the parameter type to a TEST_P.
class TokenAmountTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenAmountTable, AMillionTokensArePoundWholePoundsWithoutDecimals) {
    EXPECT_EQ(tokenAmount(GetParam().tokens), QString::fromUtf16(GetParam().shown));
}

// 10,000 tokens make a penny, rounded to the nearest: 4,999 is under half a penny and gives £0.00,
// while 5,000 gives £0.01. Decimals are dropped only for exact positive pounds. So 1,000,000 is
// £1, but 999,999 rounds up to £1.00, and zero and negative amounts keep their decimals. The minus
// sign is U+2212 and stands before the pound sign, and large amounts get no thousands separators.
INSTANTIATE_TEST_SUITE_P(Amounts, TokenAmountTable,
                         ::testing::Values(TokenCase{5'000'000, u"£5"}, TokenCase{1'000'000, u"£1"},
                                           TokenCase{500'000, u"£0.50"}, TokenCase{1'500'000, u"£1.50"},
                                           TokenCase{0, u"£0.00"}, TokenCase{4'999, u"£0.00"},
                                           TokenCase{5'000, u"£0.01"}, TokenCase{999'999, u"£1.00"},
                                           TokenCase{-500'000, u"\u2212£0.50"},
                                           TokenCase{-5'000'000, u"\u2212£5.00"},
                                           TokenCase{2'000'000'000'000, u"£2000000"}));

// The token package of the stand-in's kind: paid, with a trial, AI every month and the usual limits.
Plan tokenPlan() {
    Plan plan;
    plan.code = QStringLiteral("growth");
    plan.name = QStringLiteral("Growth");
    plan.currency = QStringLiteral("gbp");
    plan.priceCents = 2900;
    plan.includedMinutes = 100;
    plan.overageCentsPerMinute = 30;
    // Tests that need a plan of another kind overwrite this version and keep the token amounts
    // below.
    plan.catalogVersion = tokenCatalogVersion;
    plan.billingTokens = 2'000'000;
    plan.trialTokens = 5'000'000;
    plan.trialMinutes = 60;
    // A limit of 0 and a limit without a value are different: 0 for numbers gives the line "Add
    // your own number (paid)", while numbers without a value gives no line, as the test of another
    // catalogue shows.
    plan.limits = {{QStringLiteral("numbers"), 0},
                   {QStringLiteral("concurrentCalls"), 3},
                   {QStringLiteral("agents"), 1},
                   {QStringLiteral("apps"), 1},
                   {QStringLiteral("sites"), std::nullopt}};
    return plan;
}

QStringList linesOf(const Plan& plan, const QString& locale = en) {
    PlanCard card;
    card.plan = plan;
    return card.featureLines(locale);
}

TEST(PlanCardLines, ATokenPackageListsItsAiAmountsTrialAndLimitsInOrder) {
    // The expected list stands in parentheses because the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces. The 60 trial minutes read as "1 hour", 30
    // cents a minute as £0.30, and the limits of one assistant and one app get singular wording.
    EXPECT_EQ(
        linesOf(tokenPlan()),
        (QStringList{QStringLiteral("Website + custom domain"),
                     QStringLiteral("Management included: orders, bookings, menus, team and screens"),
                     QStringLiteral("£5 of AI and 1 hour of AI calls to try, once, in your first 30 days"),
                     QStringLiteral("£2 of AI a month"), QStringLiteral("Food listing + AI search"),
                     QStringLiteral("100 call minutes a month"), QStringLiteral("then £0.30 a minute"),
                     QStringLiteral("Add your own number (paid)"), QStringLiteral("3 calls at once"),
                     QStringLiteral("1 assistant"), QStringLiteral("Your business website and app")}));
}

TEST(PlanCardLines, AnotherCatalogueShowsNoAiLinesAndNoFoodListing) {
    Plan plan = tokenPlan();
    // The token amounts copied from tokenPlan() stay set, so this also shows that having amounts
    // is not enough to get the AI lines.
    plan.catalogVersion = 20250101;
    plan.managementIncluded = false;
    // One call is singular while four assistants and three apps are plural. The website line stays
    // first although this list has no entry for sites.
    plan.limits = {{QStringLiteral("concurrentCalls"), 1},
                   {QStringLiteral("agents"), 4},
                   {QStringLiteral("apps"), 3},
                   {QStringLiteral("numbers"), std::nullopt}};
    EXPECT_EQ(
        linesOf(plan),
        (QStringList{QStringLiteral("Website + custom domain"), QStringLiteral("100 call minutes a month"),
                     QStringLiteral("then £0.30 a minute"), QStringLiteral("1 call at once"),
                     QStringLiteral("4 assistants"), QStringLiteral("3 business apps")}));
}

struct MinutesCase {
    // Becomes the end of the test's name through the lambda in the instantiation, so it must be
    // unique and hold only letters, digits and underscores.
    const char* name;
    qint64 catalogVersion;
    qint64 priceCents;
    qint64 trialMinutes;
    // The trial line's minutes and whether the monthly minutes are listed.
    const char* trialPart;
    bool monthly;
};

class PlanCardMinutes : public ::testing::TestWithParam<MinutesCase> {};

// The monthly figure is the sample plan's 100 included minutes in every row; only the version,
// price and trial minutes change.
TEST_P(PlanCardMinutes, TheMonthlyMinutesOfAFreeTokenPackageAreItsTrialsAndNotListed) {
    const MinutesCase& row = GetParam();
    Plan plan = tokenPlan();
    plan.catalogVersion = row.catalogVersion;
    plan.priceCents = row.priceCents;
    plan.trialMinutes = row.trialMinutes;
    const QStringList lines = linesOf(plan);
    EXPECT_EQ(lines.contains(QStringLiteral("100 call minutes a month")), row.monthly);
    // The row with the older version has an empty trialPart, which is not used: only token
    // packages are checked for the trial line here.
    if (row.catalogVersion == tokenCatalogVersion) {
        EXPECT_TRUE(lines.contains(QStringLiteral("£5 of AI and ") + QString::fromUtf8(row.trialPart) +
                                   QStringLiteral(" to try, once, in your first 30 days")))
            << lines.join(u'|').toStdString();
    }
}

// The monthly line goes only when the plan is both free and a token package; the other two rows
// each change one of these and keep it. The rows also cover both trial wordings: 30 minutes stay
// "30 call minutes", but 60 become "1 hour of AI calls".
INSTANTIATE_TEST_SUITE_P(Plans, PlanCardMinutes,
                         ::testing::Values(MinutesCase{"freeTokenPackage", tokenCatalogVersion, 0, 30,
                                                       "30 call minutes", false},
                                           MinutesCase{"paidTokenPackage", tokenCatalogVersion, 2900, 60,
                                                       "1 hour of AI calls", true},
                                           MinutesCase{"freeOlderPlan", 20250101, 0, 30, "", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PlanCardLines, PersianShowsEveryNumberInPersianDigitsWithAmountsIsolated) {
    const QStringList lines = linesOf(tokenPlan(), fa);
    // Fatal, because the lines are read by index below. The count matches the eleven lines of the
    // English list.
    ASSERT_EQ(lines.size(), 11);
    // U+2066 and U+2069 isolate the amount, so the pound sign and its digits keep their
    // left-to-right order inside right-to-left text.
    EXPECT_EQ(lines[2],
              QStringLiteral("\u2066£۵\u2069 هوش مصنوعی و ۱ ساعت تماس با هوش مصنوعی برای امتحان، یک "
                             "بار، در ۳۰ روز اول"));
    EXPECT_EQ(lines[3], QStringLiteral("\u2066£۲\u2069 هوش مصنوعی در ماه"));
    EXPECT_EQ(lines[5], QStringLiteral("۱۰۰ دقیقه تماس در ماه"));
    EXPECT_EQ(lines[8], QStringLiteral("۳ تماس همزمان"));
    // isDigit() is true for Persian digits too, so the bound of 0x80 narrows the check to the
    // Latin 0 to 9. It covers the lines that are not compared word for word above.
    for (const QString& line : lines)
        for (const QChar c : line)
            EXPECT_FALSE(c.isDigit() && c.unicode() < 0x80) << line.toStdString();
}

struct PriceCase {
    qint64 priceCents;
    const char* currency;
    const char* interval;
    const char* locale;
    const char16_t* shown;
};

class PlanCardPrice : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PlanCardPrice, ThePriceTextNamesTheCurrencyAndInterval) {
    const PriceCase& row = GetParam();
    // Everything but the three fields set below keeps its default, so no other part of the sample
    // plan can colour the price text.
    PlanCard card;
    card.plan.priceCents = row.priceCents;
    card.plan.currency = QString::fromLatin1(row.currency);
    card.plan.interval = QString::fromLatin1(row.interval);
    EXPECT_EQ(card.priceText(QString::fromLatin1(row.locale)), QString::fromUtf16(row.shown));
}

// A price of zero gives just the word for free, without currency or interval. Otherwise cents
// become units, and whole amounts lose their decimals: 2900 is £29, but 1999 is $19.99. A currency
// shown without a symbol uses its code in capitals and a space, as in SEK 12.34. The Persian rows
// change the digits and isolate the amount.
INSTANTIATE_TEST_SUITE_P(Prices, PlanCardPrice,
                         ::testing::Values(PriceCase{0, "gbp", "month", "en", u"Free"},
                                           PriceCase{0, "gbp", "month", "fa", u"رایگان"},
                                           PriceCase{2900, "gbp", "month", "en", u"£29 / month"},
                                           PriceCase{49000, "gbp", "year", "en", u"£490 / year"},
                                           PriceCase{1999, "usd", "month", "en", u"$19.99 / month"},
                                           PriceCase{1234, "sek", "month", "en", u"SEK 12.34 / month"},
                                           PriceCase{2900, "gbp", "month", "fa", u"\u2066£۲۹\u2069 در ماه"},
                                           PriceCase{49000, "eur", "year", "fa",
                                                     u"\u2066€۴۹۰\u2069 در سال"}));

TEST(PlanCardButton, AFreePlanStartsFreeInTheNormalLookAPaidOneIsChosenInAmber) {
    Plan paid = tokenPlan();
    Plan free = tokenPlan();
    free.priceCents = 0;
    EXPECT_EQ(planChooseLabel(paid, en), QStringLiteral("Choose Growth"));
    // The free label leaves out the plan's name, unlike the paid one.
    EXPECT_EQ(planChooseLabel(free, en), QStringLiteral("Start free"));
    EXPECT_EQ(planChooseLabel(free, fa), QStringLiteral("شروع رایگان"));
    // The service's name keeps its own digits in Persian.
    paid.name = QStringLiteral("Plus 2");
    EXPECT_EQ(planChooseLabel(paid, fa), QStringLiteral("انتخاب Plus 2"));
    EXPECT_EQ(PlanCard{.plan = paid}.buttonKind(), QStringLiteral("amber"));
    EXPECT_EQ(PlanCard{.plan = free}.buttonKind(), QStringLiteral("normal"));
    // While the card is opening, its own label gives way to the progress text; the same card
    // without the flag, just below, shows the label again.
    const PlanCard opening{.plan = paid, .label = QStringLiteral("Choose Plus 2"), .opening = true};
    EXPECT_EQ(opening.buttonText(en), QStringLiteral("Opening…"));
    EXPECT_EQ((PlanCard{.plan = paid, .label = QStringLiteral("Choose Plus 2")}.buttonText(en)),
              QStringLiteral("Choose Plus 2"));
}

TEST(PlanCardGift, AGiftIsFreeForYouWithWhatItUsuallyCostsAndUntilWhen) {
    // Current and gift are both set, so this settles which one wins: the badge says Gift. Dropping
    // the flags one after the other below brings out Current and then no badge.
    PlanCard card{.plan = tokenPlan(), .current = true, .gift = true};
    EXPECT_EQ(card.badge(en), QStringLiteral("Gift"));
    EXPECT_EQ(card.priceLine(en), QStringLiteral("Free for you"));
    EXPECT_EQ(card.giftLine(en), QStringLiteral("A gift from Brenvik (usually £29 / month)"));
    // Noon UTC is still 3 February in zones from twelve hours behind to just under twelve ahead,
    // which keeps the expected date steady across most machines.
    card.giftUntil = QDateTime(QDate(2026, 2, 3), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(card.giftLine(en),
              QStringLiteral("A gift from Brenvik until 3 February 2026 (usually £29 / month)"));
    // The end date stays set, so the checks below also show that a date alone does not make a gift
    // line and that the ordinary price returns.
    card.gift = false;
    EXPECT_EQ(card.badge(en), QStringLiteral("Current"));
    EXPECT_EQ(card.badge(fa), QStringLiteral("فعلی"));
    EXPECT_EQ(card.priceLine(en), QStringLiteral("£29 / month"));
    EXPECT_EQ(card.giftLine(en), QString());
    card.current = false;
    EXPECT_EQ(card.badge(en), QString());
}

} // namespace
} // namespace brenvik
