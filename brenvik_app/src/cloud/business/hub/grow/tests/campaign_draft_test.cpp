/*
 * Checks how a campaign typed into the form turns into pence, problems, a request body and shown
 * texts. The draft tests start from goodDraft() and change a field or more, so the expected
 * problem can only come from that change. The time is passed in as kNow instead of being read from
 * the running clock. Problems travel as word names, which campaign_words must be able to turn into
 * text, so the two units have to be changed together.
 */
#include "brenvik_app/src/cloud/business/hub/grow/campaign_draft.h"
#include "brenvik_app/src/cloud/business/hub/grow/campaign_words.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// A draft that passes every check: £3 off, £50 budget.
CampaignDraft goodDraft() {
    // Fields not set here keep the draft's own starting values, and the "all good" row proves that
    // these pass too. The starting kind counts as an amount, so "3.00" is read as pounds.
    CampaignDraft draft;
    draft.name = QStringLiteral("Welcome offer");
    draft.value = QStringLiteral("3.00");
    draft.budget = QStringLiteral("50");
    return draft;
}

// Has no zone, so it is local time. The end dates in the rows are built the same way, which keeps
// the comparisons true in whatever zone the test runs.
const QDateTime kNow = QDateTime(QDate(2027, 1, 1), QTime(9, 0));

// Fixes the limits of typed amounts. A single decimal means tens of pence, so "3.5" gives 350, and
// 999999.99 is the largest amount read. Persian and Arabic digits, the Persian decimal sign, a
// pound sign, outer spaces and a thousands comma are accepted; a sign, an exponent, a third
// decimal or a bare point is not.
TEST(ParsePounds, ReadsTypedAmountsAsWholePence) {
    const struct {
        const char16_t* typed;
        // No value means the text was refused, which differs from 0, a properly typed amount. The
        // draft relies on this: a least order of "0.00" passes while "abc" is a problem.
        std::optional<qint64> pence;
    } cases[] = {
        {u"3.5", 350},
        {u"£3", 300},
        {u"  12.34 ", 1234},
        {u"£1,000", 100000},
        {u"0.01", 1},
        {u"0", 0},
        {u"۱۲٫۵", 1250},
        {u"١٠", 1000},
        {u"999999.99", 99999999},
        {u"1000000", std::nullopt},
        {u"3.456", std::nullopt},
        {u".5", std::nullopt},
        {u"5.", std::nullopt},
        {u"-5", std::nullopt},
        {u"1e3", std::nullopt},
        {u"abc", std::nullopt},
        {u"", std::nullopt},
        {u"99999999999999999999", std::nullopt},
    };
    for (const auto& item : cases)
        EXPECT_EQ(parsePounds(QString::fromUtf16(item.typed)), item.pence)
            << QString::fromUtf16(item.typed).toStdString();
}

TEST(CampaignDraftProblem, FindsTheFirstProblemInTheFormsOrder) {
    // Each call changes its own fresh draft and returns it by value, so no row can affect another.
    const auto with = [](auto change) {
        CampaignDraft draft = goodDraft();
        change(draft);
        return draft;
    };
    const struct {
        const char* name;
        CampaignDraft draft;
        // The name of a word and not the text shown; no value means the draft may be sent.
        std::optional<QString> problem;
    } cases[] = {
        {"all good", goodDraft(), std::nullopt},
        {"spaces for a name", with([](CampaignDraft& d) { d.name = QStringLiteral("   "); }),
         QStringLiteral("problemName")},
        {"80 characters", with([](CampaignDraft& d) { d.name = QString(80, u'x') + QStringLiteral("  "); }),
         std::nullopt},
        {"81 characters", with([](CampaignDraft& d) { d.name = QString(81, u'x'); }),
         QStringLiteral("problemNameLong")},
        {"100 percent", with([](CampaignDraft& d) {
             // The kind decides how the value is read: under "percent" it must be a whole number
             // from 1 to 100, both ends included.
             d.kind = QStringLiteral("percent");
             d.value = QStringLiteral("100");
         }),
         std::nullopt},
        {"Persian 12 percent", with([](CampaignDraft& d) {
             d.kind = QStringLiteral("percent");
             d.value = QStringLiteral("۱۲");
         }),
         std::nullopt},
        {"101 percent", with([](CampaignDraft& d) {
             d.kind = QStringLiteral("percent");
             d.value = QStringLiteral("101");
         }),
         QStringLiteral("problemPercent")},
        {"0 percent", with([](CampaignDraft& d) {
             d.kind = QStringLiteral("percent");
             d.value = QStringLiteral("0");
         }),
         QStringLiteral("problemPercent")},
        {"12.5 percent", with([](CampaignDraft& d) {
             // As pounds this text would be a valid 1250 pence, so the refusal comes from the
             // percent rule and not from the parser.
             d.kind = QStringLiteral("percent");
             d.value = QStringLiteral("12.5");
         }),
         QStringLiteral("problemPercent")},
        {"percent with 0 most off", with([](CampaignDraft& d) {
             // A most off that is typed must be above zero. The percent rows before this one leave
             // it untouched and pass, so it is optional.
             d.kind = QStringLiteral("percent");
             d.value = QStringLiteral("20");
             d.maxOff = QStringLiteral("0");
         }),
         QStringLiteral("problemMaxOff")},
        {"an amount ignores most off", with([](CampaignDraft& d) { d.maxOff = QStringLiteral("0"); }),
         std::nullopt},
        {"£1000 off", with([](CampaignDraft& d) { d.value = QStringLiteral("1000"); }), std::nullopt},
        {"£1000.01 off", with([](CampaignDraft& d) { d.value = QStringLiteral("1000.01"); }),
         QStringLiteral("problemAmount")},
        {"£0 off", with([](CampaignDraft& d) { d.value = QStringLiteral("0"); }),
         QStringLiteral("problemAmount")},
        {"three decimals", with([](CampaignDraft& d) { d.value = QStringLiteral("3.001"); }),
         QStringLiteral("problemAmount")},
        {"least order 0", with([](CampaignDraft& d) { d.minOrder = QStringLiteral("0.00"); }), std::nullopt},
        {"least order abc", with([](CampaignDraft& d) { d.minOrder = QStringLiteral("abc"); }),
         QStringLiteral("problemMinOrder")},
        {"budget 0.00", with([](CampaignDraft& d) { d.budget = QStringLiteral("0.00"); }),
         QStringLiteral("problemBudget")},
        {"budget 0.01", with([](CampaignDraft& d) { d.budget = QStringLiteral("0.01"); }), std::nullopt},
        {"no budget", with([](CampaignDraft& d) { d.budget.clear(); }), QStringLiteral("problemBudget")},
        {"0 times", with([](CampaignDraft& d) { d.perCustomer = QStringLiteral("0"); }),
         QStringLiteral("problemPerCustomer")},
        {"101 times", with([](CampaignDraft& d) { d.perCustomer = QStringLiteral("101"); }),
         QStringLiteral("problemPerCustomer")},
        {"no times", with([](CampaignDraft& d) { d.perCustomer.clear(); }),
         QStringLiteral("problemPerCustomer")},
        {"100 times", with([](CampaignDraft& d) { d.perCustomer = QStringLiteral("100"); }), std::nullopt},
        {"ends tomorrow night",
         with([](CampaignDraft& d) { d.endsAt = QDateTime(kNow.date().addDays(1), QTime(23, 59)); }),
         std::nullopt},
        {"ends now", with([](CampaignDraft& d) { d.endsAt = kNow; }), QStringLiteral("problemEnd")},
        {"several at once", with([](CampaignDraft& d) {
             // Three fields are wrong, and the value's problem is the one reported because the
             // value is checked before the budget and the times per customer. Moving a check
             // changes which message the user sees first.
             d.value = QStringLiteral("0");
             d.budget.clear();
             d.perCustomer = QStringLiteral("0");
         }),
         QStringLiteral("problemAmount")},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(item.draft.problem(kNow), item.problem) << item.name;
        // A problem whose English text equals its own name fails here, so a new problem needs its
        // words as well.
        if (item.problem) {
            EXPECT_NE(campaign_words::word(QStringLiteral("en"), *item.problem), *item.problem) << item.name;
        }
    }
}

// The expected order is not alphabetical, so this also depends on Json keeping keys in the order
// they were added.
TEST(CampaignDraftBody, KeysComeInTheServicesOrder) {
    CampaignDraft draft = goodDraft();
    draft.name = QStringLiteral("  Welcome offer ");
    draft.kind = QStringLiteral("percent");
    // Persian digits again, and a percent goes out as it stands: 20, not 2000. The most off is
    // money, so "£5" goes out as 500.
    draft.value = QStringLiteral("۲۰");
    draft.maxOff = QStringLiteral("£5");
    draft.perCustomer = QStringLiteral("2");
    // An explicit zone makes the UTC text below the same on every machine.
    draft.endsAt = QDateTime(QDate(2027, 2, 1), QTime(23, 59), QTimeZone("Asia/Tehran"));
    const Json body = draft.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "audience", "funder", "discount_kind", "value",
                                              "max_discount_pence", "min_order_pence", "per_customer_limit",
                                              "budget_pence", "ends_at"}));
    EXPECT_EQ(body["name"], "Welcome offer");
    EXPECT_EQ(body["funder"], "restaurant");
    EXPECT_EQ(body["value"], 20);
    EXPECT_EQ(body["max_discount_pence"], 500);
    // The least order was never typed, yet it is sent as 0 and not left out, unlike an unused most
    // off or end.
    EXPECT_EQ(body["min_order_pence"], 0);
    EXPECT_EQ(body["budget_pence"], 5000);
    // 23:59 in Tehran (+03:30) is 20:29 UTC.
    EXPECT_EQ(body["ends_at"], "2027-02-01T20:29:00.000Z");

    // An amount leaves out the most off it has typed, and no end leaves out "ends_at".
    draft.kind = QStringLiteral("amount");
    // The same draft goes on, so "£5" is still in its most off when the kind becomes an amount.
    draft.value = QStringLiteral("3.5");
    draft.minOrder = QStringLiteral("10");
    draft.endsAt.reset();
    const Json amount = draft.toJson();
    EXPECT_FALSE(amount.contains("max_discount_pence"));
    EXPECT_FALSE(amount.contains("ends_at"));
    EXPECT_EQ(amount["value"], 350);
    EXPECT_EQ(amount["min_order_pence"], 1000);
}

TEST(CampaignWords, StatesNumbersAndDates) {
    BizCampaign campaign;
    campaign.status = QStringLiteral("active");
    // The killed flag outranks the status: this campaign is still "active" but must be shown as
    // stopped, in red.
    campaign.killed = true;
    EXPECT_EQ(campaign_words::statusLabel(QStringLiteral("en"), campaign), "Stopped by Brenvik");
    EXPECT_EQ(campaign_words::statusTone(campaign), "red");
    campaign.killed = false;
    EXPECT_EQ(campaign_words::statusLabel(QStringLiteral("en"), campaign), "Running");
    EXPECT_EQ(campaign_words::statusTone(campaign), "green");
    // A status without a label of its own is shown as the raw word, even in Persian, and in the
    // neutral tone.
    campaign.status = QStringLiteral("draft");
    EXPECT_EQ(campaign_words::statusLabel(QStringLiteral("fa"), campaign), "draft");
    EXPECT_EQ(campaign_words::statusTone(campaign), "neutral");

    // Missing orders and cost count as zero, but a missing budget shows dashes, so it can't be
    // mistaken for a budget of £0.00.
    EXPECT_EQ(campaign_words::numbersLine(QStringLiteral("en"), campaign),
              QStringLiteral("0 orders · cost £0.00 · — of — left"));
    // One order takes the singular, and 4750 of 5000 pence becomes £47.50 of £50.00.
    campaign.ordersCount = 1;
    campaign.restaurantPence = 250;
    campaign.budget.limitPence = 5000;
    campaign.budget.remainingPence = 4750;
    EXPECT_EQ(campaign_words::numbersLine(QStringLiteral("en"), campaign),
              QStringLiteral("1 order · cost £2.50 · £47.50 of £50.00 left"));
    // Just the start and end are compared; the amounts between them are not checked here.
    const QString persian = campaign_words::numbersLine(QStringLiteral("faDigits"), campaign);
    EXPECT_TRUE(persian.startsWith(u"۱ سفارش ، هزینه ")) << persian.toStdString();
    EXPECT_TRUE(persian.endsWith(u" باقی مانده")) << persian.toStdString();

    const QDateTime end(QDate(2027, 3, 21), QTime(23, 59));
    EXPECT_EQ(campaign_words::longDate(end), "21 March 2027");
    EXPECT_EQ(campaign_words::endsText(QStringLiteral("en"), end), "Ends 21 March 2027");
    EXPECT_EQ(campaign_words::endsText(QStringLiteral("en"), std::nullopt), "No end date");
    // Persian shows the Solar Hijri date: 1 Farvardin 1406.
    const QString ends = campaign_words::endsText(QStringLiteral("fa"), end);
    EXPECT_TRUE(ends.startsWith(u"پایان: ")) << ends.toStdString();
    EXPECT_TRUE(ends.contains(u"فروردین")) << ends.toStdString();
    // A text that is no date gives the caller's fallback.
    EXPECT_EQ(
        campaign_words::localDateOr(QStringLiteral("fa"), QStringLiteral("not a date"), QStringLiteral("x")),
        "x");
    // In English even a readable date gives the fallback, so the caller's own text is what English
    // readers see.
    EXPECT_EQ(
        campaign_words::localDateOr(QStringLiteral("en"), end.toString(Qt::ISODate), QStringLiteral("x")),
        "x");
}

} // namespace
} // namespace brenvik
