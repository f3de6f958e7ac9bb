/*
 * Runs the report, money, marketing and sales tools of InsightTools against stored orders and a
 * model hook that the test sets itself. The fixture's answer gives a tool's text and refused gives
 * its refusal sentence, and most are compared word for word, so even a changed comma breaks a
 * test. State is built before each call: a layout where the default won't do, rows dated by the
 * fixture's clock, and the hook. The counter in the hook shows whether a tool went to the model at
 * all.
 */
#include "harlune_apps/owner_tools/insight_tools.h"
#include "harlune_apps/owner_tools/tests/owner_b_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace harlune::testing::insight_tools_test {
namespace {

// This is 86,400,000 ms. The qint64 type keeps products such as 30 * kDayMs (2,592,000,000) from
// overflowing a 32-bit int.
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

class InsightToolsTest : public OwnerBTest {
protected:
    // A model that answers every question with the text given, and counts the questions.
    void answerWith(QString text) {
        // The lambda is a coroutine whose captures live in the stored hook, not in the coroutine's
        // frame, so the hook must stay in place until a started question has ended.
        server->hooks.appAsk = [this, text](QList<ChatMessage>, QString, bool) -> QCoro::Task<QString> {
            ++asked;
            QString copy = text;
            co_return copy;
        };
    }
    // Goes up when the hook's body runs and is not set back by answerWith, so a test that has
    // already asked compares with an earlier value.
    int asked = 0;
};

// Two orders fall in the default 7 days and one, dated 20 days back, only in 30d. Revenue is
// therefore 10 + 12.5 = 22.5 for 7d and 26.5 for 30d, where Collection makes 12.5 + 4 = 16.5.
TEST_F(InsightToolsTest, ReportWritesTheTotalsAndOneLinePerGroup) {
    store(QStringLiteral("orders"), {{"type", "Delivery"}, {"total", 10}, {"status", "New"}});
    store(QStringLiteral("orders"), {{"type", "Collection"}, {"total", 12.5}, {"status", "New"}});
    store(QStringLiteral("orders"), {{"type", "Collection"}, {"total", 4}, {"status", "New"}}, 1,
          clock.nowMs() - 20 * kDayMs);
    struct Case {
        Json args;
        QString expected;
    };
    // No arguments means a count over 7d. A filter is repeated in the heading, while a title
    // leaves the text as it is.
    const std::vector<Case> cases{
        {Json::object(), QStringLiteral("count of orders, 7d: total 2 from 2 orders.")},
        {{{"by", "none"}, {"measure", "revenue"}},
         QStringLiteral("revenue of orders, 7d: total £22.5 from 2 orders.")},
        {{{"by", "type"}, {"measure", "revenue"}, {"range", "30d"}},
         QStringLiteral(
             "revenue of orders, 30d by type: total £26.5 from 3 orders.\n- Collection: £16.5\n- Delivery: "
             "£10.0")},
        {{{"filter", {{"type", {"Delivery"}}}}},
         QStringLiteral("count of orders, 7d ({type: [Delivery]}): total 1 from 1 orders.")},
        {{{"by", "type"}, {"title", "Mine"}},
         QStringLiteral("count of orders, 7d by type: total 2 from 2 orders.\n- "
                        "Collection: 1\n- Delivery: 1")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answer(InsightTools::report, c.args), c.expected) << c.args.dump();
}

TEST_F(InsightToolsTest, ReportFailuresAreSentences) {
    // Text where a number belongs gives one general sentence for the owner.
    EXPECT_EQ(refused(InsightTools::report, {{"top", "many"}}),
              QStringLiteral("That report can’t be worked out."));
    Json layout = ownerBLayout();
    // Index 2 is the bookings table. It is erased before useLayout, so the tool sees a layout
    // without it.
    layout["tables"].erase(2);
    useLayout(layout, {{"currency", "€"}});
    EXPECT_EQ(refused(InsightTools::report, {{"list", "bookings"}}),
              QStringLiteral("This app has no bookings."));
    // The euro setting given with the layout above is still in force, so the amount carries that
    // sign.
    store(QStringLiteral("orders"), {{"type", "Delivery"}, {"total", 3.25}, {"status", "New"}});
    EXPECT_EQ(answer(InsightTools::report, {{"measure", "revenue"}}),
              QStringLiteral("revenue of orders, 7d: total €3.25 from 1 orders."));
}

TEST_F(InsightToolsTest, MoneyInfoPointsToTheAppAndShowsCardPaymentsOnlyWithAPayTable) {
    const QString money = QStringLiteral(
        "Money matters stay in the app, with a security check: the plan and invoices in Billing; setting up "
        "card "
        "payments, refunds and transactions in Card payments; a web address (domain) in the website's Domain "
        "settings; phone numbers in Numbers. Tell the owner exactly where, and offer what you can do here.");
    EXPECT_EQ(answer(InsightTools::moneyInfo),
              QStringLiteral(
                  "Card payments on the website's orders: no (website_change pay_online turns them on or "
                  "off once set up).\n") +
                  money);
    // The setting's value is put into the sentence as it stands.
    useLayout(ownerBLayout(), {{"pay_online", "only"}});
    EXPECT_TRUE(answer(InsightTools::moneyInfo)
                    .startsWith(QStringLiteral("Card payments on the website's orders: only (")));
    Json layout = ownerBLayout();
    // Index 1 is the orders table. Without it the whole card line goes and just the fixed text is
    // left.
    layout["tables"].erase(1);
    useLayout(layout);
    EXPECT_EQ(answer(InsightTools::moneyInfo), money);
}

TEST_F(InsightToolsTest, MarketingWriteSaysWhatWasNotSentOrPosted) {
    // No model hook is set at this point, so this check has to come before the first answerWith.
    EXPECT_EQ(refused(InsightTools::marketingWrite, {{"kind", "message"}}),
              QStringLiteral("Writing needs the AI, which isn’t available here."));
    answerWith(QStringLiteral(R"({"title": "Pizza night", "body": "Come in on Friday."})"));
    // No kind is given, which means a message. The title and body come from the model's JSON.
    EXPECT_EQ(answer(InsightTools::marketingWrite),
              QStringLiteral(
                  "Message (not sent; send it from Messages to customers):\nTitle: Pizza night\nCome in on "
                  "Friday."));
    answerWith(QStringLiteral(R"({"text": "Fresh dough every day."})"));
    EXPECT_EQ(answer(InsightTools::marketingWrite, {{"kind", "instagram"}}),
              QStringLiteral("Instagram post (not posted; the owner copies it):\nFresh dough every day."));
    EXPECT_EQ(answer(InsightTools::marketingWrite, {{"kind", "facebook"}, {"about", "dough"}}),
              QStringLiteral("Facebook post (not posted; the owner copies it):\nFresh dough every day."));
    answerWith(QStringLiteral(
        R"({"ideas": [{"title": "Two for one", "details": "On Mondays."}, {"title": "Free dip", "details": "With any pizza."}]})"));
    EXPECT_EQ(
        answer(InsightTools::marketingWrite, {{"kind", "ideas"}}),
        QStringLiteral("Ideas for this week's offer (the business pays for any discount):\n- Two for one: On "
                       "Mondays.\n- Free dip: With any pizza."));
    // The hook is still set here, so an unchanged count proves that a wrong kind is refused before
    // the model is asked.
    const int before = asked;
    EXPECT_EQ(refused(InsightTools::marketingWrite, {{"kind", "poem"}}),
              QStringLiteral("Choose a message, an Instagram or Facebook post, or offer ideas."));
    EXPECT_EQ(asked, before);
}

TEST_F(InsightToolsTest, SalesInsightsAnswersFromTheFactsAndSaysWhenTheModelFailed) {
    // Five days before the fixture's 2026-12-01 is 2026-11-26, inside the week that starts on
    // Monday 2026-11-23.
    const qint64 lastWeek = clock.nowMs() - 5 * kDayMs;
    store(QStringLiteral("orders"), {{"type", "Delivery"}, {"total", 10}, {"status", "Delivered"}}, 1,
          lastWeek);
    const QString plain = answer(InsightTools::salesInsights);
    EXPECT_TRUE(plain.startsWith(QStringLiteral("Week 2026-11-23 to "))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral(".\nFacts (worked out from the orders):\n")))
        << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("\n\nSummary: "))) << plain.toStdString();
    // A line that opens with a bracket is the note about a failed model, which must be absent
    // here.
    EXPECT_FALSE(plain.contains(QStringLiteral("\n("))) << plain.toStdString();

    server->hooks.appAsk = [this](QList<ChatMessage>, QString, bool) -> QCoro::Task<QString> {
        ++asked;
        // The co_return below is not reached, but it makes the lambda a coroutine: the exception
        // is kept in the task and comes out where the task is awaited, not at the call.
        throw std::runtime_error("connection refused");
        co_return QString();
    };
    // The stored week answers without the model; refresh asks it, and its failure is said in brackets.
    answer(InsightTools::salesInsights, {{"refresh", "true"}});
    // The text "true" is not the boolean true, so it does not count as a refresh.
    EXPECT_EQ(asked, 0);
    const QString failed = answer(InsightTools::salesInsights, {{"refresh", true}});
    EXPECT_EQ(asked, 1);
    // Section -1 is the last line. More than 2 characters means the brackets hold some text, whose
    // wording is left open.
    const QString last = failed.section(QLatin1Char('\n'), -1);
    EXPECT_TRUE(last.startsWith(QLatin1Char('(')) && last.endsWith(QLatin1Char(')')) && last.size() > 2)
        << failed.toStdString();
    EXPECT_TRUE(failed.contains(QStringLiteral("\n\nSummary: ")));
}

} // namespace
} // namespace harlune::testing::insight_tools_test
