#include "brenvik_app/src/cloud/settings/tests/ai_fixture.h"

#include <QColor>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik::ai_testing {
namespace {

using harlune::ui::testing::waitUntil;

// Holds the biz_bakery id. A test in another business has to give its own path, or finding no
// requests would prove nothing.
const QString usagePath = QStringLiteral("/api/t/biz_bakery/billing/ai");

// The figures are seeded as the "usage" entry, and the fields after them are what the section must
// then show. The texts are read with fromUtf8 because they contain "£".
struct UsageCase {
    const char* name;
    Json figures;
    const char* color;
    // The charge as a share of the month's limit, at most 1: 120.4 of 2500 is 0.04816, while
    // 2612.5 of 2500 stays at 1.
    double meter;
    const char* line;
    // The extra amount allowed above the free one. A capPence of 2000 reads as £20 only with a
    // card on file; without one it is "Free amount only".
    const char* cap;
    // What was used beyond the free amount: 2612.5 - 500 = 2112.5 pence, shown as £21.13. Use
    // within the free amount gives "Nothing".
    const char* over;
};

// Each row covers another way of showing an amount. The included one reads "In your minutes" in
// place of its 96.2 pence, 24.2 is shown as 24p, and 0.3 as "under 1p". The last has no label and
// is listed by its purpose code. The tests find the rows by position, so their order counts.
const Json purposes =
    Json::array({Json{{"purpose", "call"},
                      {"label", "Answering calls"},
                      {"uses", 14},
                      {"chargedPence", 96.2},
                      {"included", true}},
                 Json{{"purpose", "chat"}, {"label", "Chats"}, {"uses", 1}, {"chargedPence", 24.2}},
                 Json{{"purpose", "menu_import"}, {"uses", 2}, {"chargedPence", 0.3}}});

// The amount at the end of a row is the billed figure plus VAT: 500 + 100 gives "£6 incl. VAT" for
// February, and 500 + 0 a plain £5 for January. The billed figure is taken as given, since
// February's 912 - 500 would be 412. December stayed within its free amount, has no billed figure
// and reads "Nothing to pay".
const Json pastMonths = Json::array(
    {Json{{"month", "2026-02"},
          {"status", "paid"},
          {"chargedPence", 912},
          {"allowancePence", 500},
          {"billedPence", 500},
          {"vatPence", 100}},
     Json{{"month", "2026-01"},
          {"status", "failed"},
          {"chargedPence", 1000},
          {"allowancePence", 500},
          {"billedPence", 500},
          {"vatPence", 0}},
     Json{{"month", "2025-12"}, {"status", "free"}, {"chargedPence", 300}, {"allowancePence", 500}}});

// The section's main states, as the stand-in works them out from the figures.
std::vector<UsageCase> usageCases() {
    // Where the figures give no allowance it is 500, and capPence counts only with a card on file.
    // The normal case therefore has a limit of 500 + 2000 = 2500, while the near one, without a
    // card, stops at 500 and stands at 410 / 500 = 0.82. An allowance of 0 puts the meter at 0
    // with a sentence of its own, as there is nothing to divide by. The case with earlier months
    // has to stay last, because another test takes it with back().
    return {
        {"ai-usage-normal",
         Json{{"month", "2026-03"},
              {"chargedPence", 120.4},
              {"capPence", 2000},
              {"cardOnFile", true},
              {"byPurpose", purposes}},
         "#2BB673", 120.4 / 2500,
         "The first £5 each month is free. After that you pay for what you use, up to your limit. The AI "
         "stops "
         "at £25.",
         "£20 above the free amount", "Nothing"},
        {"ai-usage-near", Json{{"month", "2026-03"}, {"chargedPence", 410}, {"capPence", 2000}}, "#F2A93B",
         0.82,
         "The first £5 each month is free. After that you pay for what you use, up to your limit. The AI "
         "stops "
         "at £5.",
         "Free amount only", "Nothing"},
        {"ai-usage-reached",
         Json{{"month", "2026-03"}, {"chargedPence", 2612.5}, {"capPence", 2000}, {"cardOnFile", true}},
         "#E5484D", 1, "Your AI is paused until next month: it reached £25.", "£20 above the free amount",
         "£21.13, charged after the month ends"},
        {"ai-usage-no-allowance", Json{{"month", "2026-03"}, {"allowancePence", 0}, {"chargedPence", 12}},
         "#22406A", 0, "No AI allowance is available. Top up or change plan to use AI.", "Free amount only",
         "12p, charged after the month ends"},
        {"ai-usage-past",
         Json{{"month", "2026-03"},
              {"chargedPence", 45},
              {"capPence", 2000},
              {"cardOnFile", true},
              {"byPurpose", purposes},
              {"past", pastMonths}},
         "#2BB673", 45.0 / 2500,
         "The first £5 each month is free. After that you pay for what you use, up to your limit. The AI "
         "stops "
         "at £25.",
         "£20 above the free amount", "Nothing"},
    };
}

class AiUsageSectionTest : public AiSettingsTest {
protected:
    // Rows such as ai-cap keep their amount in a "value" property, so it is read from there and
    // not with textOf.
    QString kv(const QString& key) { return harness->property(key, "value").toString(); }

    // The caller signs in first and passes the path of the business it is in. Both the state and
    // the drawn section are checked, then that the figures were not even asked for.
    void expectNoSection(const QString& path) {
        AiUsageSectionState* state = showUsage();
        ASSERT_NE(state, nullptr);
        EXPECT_FALSE(state->allowed());
        EXPECT_FALSE(state->shown());
        EXPECT_FALSE(shownNow(QStringLiteral("ai-usage")));
        // Gives a stray request time to arrive before the count; without the pause an empty result
        // could just be early.
        QTest::qWait(50);
        EXPECT_TRUE(sent("GET", path).empty());
    }
};

TEST_F(AiUsageSectionTest, EachStateShowsItsMeterLineAndRows) {
    signIn(owner);
    for (const UsageCase& c : usageCases()) {
        // Names the case in each failure message, since the same checks run for all of them.
        SCOPED_TRACE(c.name);
        seedAi(Json{{"usage", c.figures}});
        AiUsageSectionState* state = showUsage();
        ASSERT_NE(state, nullptr);
        ASSERT_TRUE(state->shown());
        ASSERT_TRUE(waitShown(QStringLiteral("ai-usage")));
        // The month comes from the seeded "2026-03" and not from the clock, so the title stays the
        // same whenever the test runs.
        EXPECT_EQ(textOf(QStringLiteral("ai-usage-title")), QStringLiteral("AI usage · March 2026"));
        EXPECT_EQ(state->meterColor(), QString::fromLatin1(c.color));
        // Compared with a tolerance because both sides are results of floating-point arithmetic.
        EXPECT_NEAR(state->meterValue(), c.meter, 1e-9);
        EXPECT_EQ(textOf(QStringLiteral("ai-usage-line")), QString::fromUtf8(c.line));
        EXPECT_EQ(kv(QStringLiteral("ai-cap")), QString::fromUtf8(c.cap));
        EXPECT_EQ(kv(QStringLiteral("ai-over")), QString::fromUtf8(c.over));
        EXPECT_NE(item(QStringLiteral("call-voice-summary")), nullptr);
    }
}

TEST_F(AiUsageSectionTest, PurposesAndEarlierMonthsWithVat) {
    signIn(owner);
    // The last case is the one that has both purposes and earlier months.
    seedAi(Json{{"usage", usageCases().back().figures}});
    AiUsageSectionState* state = showUsage();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(waitShown(QStringLiteral("ai-usage")));
    EXPECT_EQ(textOf(QStringLiteral("ai-used")), QStringLiteral("45p used this month"));
    EXPECT_EQ(kv(QStringLiteral("ai-free")), QStringLiteral("£5"));
    // The compact voice settings at the top show the cloud's estimate for the saved voice.
    ASSERT_TRUE(waitShown(QStringLiteral("call-voice-summary")));
    EXPECT_GT(item(QStringLiteral("call-voice-summary"))->height(), 0);

    EXPECT_TRUE(shownNow(QStringLiteral("ai-used-for")));
    EXPECT_EQ(textOf(QStringLiteral("ai-purpose-label-0")), QStringLiteral("Answering calls"));
    EXPECT_EQ(textOf(QStringLiteral("ai-purpose-uses-0")), QStringLiteral("14 calls"));
    EXPECT_EQ(textOf(QStringLiteral("ai-purpose-amount-0")), QStringLiteral("In your minutes"));
    EXPECT_EQ(textOf(QStringLiteral("ai-purpose-uses-1")), QStringLiteral("1 use"));
    EXPECT_EQ(textOf(QStringLiteral("ai-purpose-amount-1")), QStringLiteral("24p"));
    EXPECT_EQ(textOf(QStringLiteral("ai-purpose-label-2")), QStringLiteral("menu_import"));
    EXPECT_EQ(textOf(QStringLiteral("ai-purpose-amount-2")), QStringLiteral("under 1p"));

    EXPECT_TRUE(shownNow(QStringLiteral("ai-earlier")));
    const QVariantList past = state->past();
    ASSERT_EQ(past.size(), 3);
    EXPECT_EQ(past[0].toMap()["month"], QStringLiteral("February 2026"));
    EXPECT_EQ(past[0].toMap()["detail"], QStringLiteral("£9.12 used, £5 free"));
    EXPECT_EQ(textOf(QStringLiteral("ai-past-end-0")), QStringLiteral("£6 incl. VAT · Paid"));
    EXPECT_EQ(textOf(QStringLiteral("ai-past-end-1")), QStringLiteral("£5 · Payment failed"));
    EXPECT_TRUE(past[1].toMap()["failed"].toBool());
    // A failed payment is drawn in the same red that the meter takes at the limit.
    EXPECT_EQ(item(QStringLiteral("ai-past-end-1"))->property("color").value<QColor>(), QColor("#E5484D"));
    EXPECT_EQ(textOf(QStringLiteral("ai-past-end-2")), QStringLiteral("Nothing to pay"));

    // Without purposes or earlier months their headings go too.
    seedAi(Json{{"usage", Json{{"chargedPence", 45}}}});
    // Reloads the section already on screen, so the test sees the headings disappear and not
    // merely a new view without them.
    item(QStringLiteral("view"))->setProperty("reloadCount", 1);
    ASSERT_TRUE(waitOn(*state, [&] { return !state->loading() && state->past().isEmpty(); }));
    EXPECT_TRUE(waitGone(QStringLiteral("ai-earlier")));
    EXPECT_FALSE(shownNow(QStringLiteral("ai-used-for")));
}

TEST_F(AiUsageSectionTest, TheBillingPagesReloadCountLoadsAgainAndAFailureEmptiesTheSection) {
    signIn(owner);
    seedAi(Json{{"usage", Json{{"chargedPence", 100}}}});
    AiUsageSectionState* state = showUsage();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->shown());
    EXPECT_EQ(sent("GET", usagePath).size(), 1u);

    seedAi(Json{{"usage", Json{{"chargedPence", 1250}, {"capPence", 2000}, {"cardOnFile", true}}}});
    item(QStringLiteral("view"))->setProperty("reloadCount", 1);
    // The old figure was £1, so waiting for £12.50 makes sure that the second answer is the one
    // checked below.
    ASSERT_TRUE(waitOn(*state, [&] { return !state->loading() && state->used().startsWith(u"£12.50"); }));
    EXPECT_EQ(sent("GET", usagePath).size(), 2u);
    // 1250 - 500 free = 750 pence, which is £7.50.
    EXPECT_EQ(kv(QStringLiteral("ai-over")), QStringLiteral("£7.50, charged after the month ends"));

    // A figure of the wrong kind, a server error, a list that is not one: nothing shows, nothing is said.
    const std::vector<platform::testing::CloudStandin::Fault> faults{
        answerWith(usagePath, 200, Json{{"chargedPence", "lots"}}),
        answerWith(usagePath, 500, Json{{"error", {{"code", "internal_error"}, {"message", "Boom."}}}}),
        answerWith(usagePath, 200, Json{{"past", "none"}}),
    };
    // Starts at the value the view already has. A property set to its present value signals no
    // change, so each reload below needs a higher number.
    int count = 1;
    for (const platform::testing::CloudStandin::Fault& fault : faults) {
        cloud->clearFaults();
        cloud->fault(fault);
        item(QStringLiteral("view"))->setProperty("reloadCount", ++count);
        ASSERT_TRUE(waitOn(*state, [&] { return !state->loading(); }));
        EXPECT_FALSE(state->shown()) << count;
        EXPECT_TRUE(waitGone(QStringLiteral("ai-usage"))) << count;
        // The section is left out without a message, so the failure must not raise a snack either.
        EXPECT_TRUE(snackText().isEmpty());
        // The next good answer shows again.
        cloud->clearFaults();
        item(QStringLiteral("view"))->setProperty("reloadCount", ++count);
        ASSERT_TRUE(waitOn(*state, [&] { return !state->loading() && state->shown(); }));
    }
}

TEST_F(AiUsageSectionTest, AViewerGetsNoSectionAndSendsNothing) {
    signIn(QStringLiteral("acct_viewer"));
    ASSERT_TRUE(session->workspace());
    expectNoSection(QStringLiteral("/api/t/biz_bakery/billing/ai"));
}

TEST_F(AiUsageSectionTest, AnAdminWithoutTheBillingPermissionGetsNoSectionEither) {
    signInToOwnBusiness(QStringLiteral("biz_ai"), QStringLiteral("admin"));
    // Being an admin is not enough: the section goes by the billing permission, which this role
    // does not bring with it.
    ASSERT_TRUE(session->workspace() && session->workspace()->isAdmin());
    expectNoSection(QStringLiteral("/api/t/biz_ai/billing/ai"));
}

TEST_F(AiUsageSectionTest, PersianAmountsAndMonths) {
    signIn(owner);
    // The charge of 0.2 pence is there for the "under 1" wording, which has to come in Persian
    // digits too.
    seedAi(Json{{"usage", Json{{"month", "2026-03"},
                               {"chargedPence", 0.2},
                               {"capPence", 2000},
                               {"cardOnFile", true},
                               {"past", pastMonths}}}});
    AiUsageSectionState* state = showUsage(QStringLiteral("faDigits"), {.rtl = true});
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->shown());
    EXPECT_TRUE(state->used().startsWith(QStringLiteral("کمتر از ۱ پنس"))) << state->used().toStdString();
    // The title gives the month in Persian calendar dates: 1 March 2026 is 10 Esfand, hence the 10
    // at its start.
    EXPECT_TRUE(state->title().startsWith(QStringLiteral("مصرف هوش مصنوعی، ۱۰ ")))
        << state->title().toStdString();
    const QString cap = kv(QStringLiteral("ai-cap"));
    // U+2066 and U+2069 enclose the amount as a left-to-right run, so the pound sign and the
    // digits keep their order within the right-to-left sentence.
    EXPECT_TRUE(cap.startsWith(QStringLiteral("\u2066£۲۰\u2069"))) << cap.toStdString();
    // The first earlier month is February, which has VAT and was paid, so its text contains both
    // parts.
    const QString paid = state->past()[0].toMap()["end"].toString();
    EXPECT_TRUE(paid.contains(QStringLiteral(" با مالیات ، پرداخت\u200cشده"))) << paid.toStdString();
}

TEST_F(AiUsageSectionTest, PicturesOfEachStateInLightDarkAndPersian) {
    signIn(owner);
    for (const UsageCase& c : usageCases()) {
        seedAi(Json{{"usage", c.figures}});
        const struct {
            const char* suffix;
            Look look;
            const char* wording;
        } looks[] = {
            {"-light", {}, "en"}, {"-dark", {.dark = true}, "en"}, {"-fa", {.rtl = true}, "faDigits"}};
        // Every look shows the section anew from the same seed. The case name and the suffix make
        // up the picture's name, such as "ai-usage-near-dark", so both have to stay unique or one
        // picture would take another's name.
        for (const auto& l : looks) {
            AiUsageSectionState* state = showUsage(QString::fromLatin1(l.wording), l.look);
            ASSERT_NE(state, nullptr);
            ASSERT_TRUE(state->shown()) << c.name << l.suffix;
            ASSERT_TRUE(waitShown(QStringLiteral("ai-usage")));
            savePicture(QString::fromLatin1(c.name) + QString::fromLatin1(l.suffix));
        }
    }
}

} // namespace
} // namespace brenvik::ai_testing
