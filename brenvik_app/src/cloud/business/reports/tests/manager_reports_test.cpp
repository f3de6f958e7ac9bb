// The reports page's state over the engine behind the cloud stand-in: the value wording, the form each
// report takes, asking and removing, and failures that keep what was shown.

#include "brenvik_app/src/cloud/business/reports/manager_reports.h"

#include "brenvik_app/src/cloud/business/reports/report_words.h"
#include "brenvik_app/src/cloud/business/tests/shared_engine_test.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Two cases turn on binary fractions. 1.005 is stored slightly below its decimal form, so rounding
// the stored value would give £1.00, and 12.45 is also stored slightly low and would give 12.4.
// The expected £1.01 and 12.5 need rounding by the decimal digits, with halves going away from
// zero.
TEST(ReportValueWordsTable, MoneyCountsAndTexts) {
    const Json money = Json::parse(R"({"measure": "revenue"})");
    const Json count = Json::parse(R"({"measure": "orders"})");
    const Json euros = Json::parse(R"({"currency": "€"})");
    // A null answer stands for a reply that names no currency, which must give the pound sign. The
    // report and answer are pointers to the objects above, while each value is held in its own
    // row.
    const struct {
        const char* name;
        const Json* report;
        const Json* answer;
        Json value;
        const char* text;
    } cases[] = {
        {"moneyWhole", &money, nullptr, Json(12), "£12.00"},
        {"moneyDecimalText", &money, nullptr, Json(1.005), "£1.01"},
        {"moneyOtherSign", &money, &euros, Json(3.5), "€3.50"},
        {"moneyNotANumber", &money, nullptr, Json("lots"), "£0.00"},
        {"moneyMissing", &money, nullptr, Json(), "£0.00"},
        {"countWholeFloat", &count, nullptr, Json(12.0), "12"},
        {"countFraction", &count, nullptr, Json(12.46), "12.5"},
        {"countHalfAway", &count, nullptr, Json(12.45), "12.5"},
        {"countText", &count, nullptr, Json("<b>n/a</b>"), "<b>n/a</b>"},
        {"countMissing", &count, nullptr, Json(), "0"},
        {"countNaN", &count, nullptr, Json(std::nan("")), "0"},
    };
    for (const auto& item : cases) {
        // The null answer is turned into an empty object here, so the wording is always built from
        // a JSON object.
        const ReportValueWords words = ReportValueWords::of(
            *item.report, item.answer ? *item.answer : Json::object(), QStringLiteral("en"));
        EXPECT_EQ(words.text(item.value), QString::fromUtf8(item.text)) << item.name;
    }
}

class ManagerReportsOverEngine : public business_testing::SharedEngineTest {
protected:
    // Switches and recorded calls are cleared so that a later test on the same engine does not see
    // what this one left.
    void TearDown() override {
        engine->clearSwitches();
        engine->clearSent();
    }
    // Returns a page that has had up to 20 seconds to go idle. Idle does not mean loaded: a failed
    // load also ends the wait, so callers check loaded() themselves.
    std::unique_ptr<ManagerReportsState> open(qint64 app = 1) {
        auto page = std::make_unique<ManagerReportsState>();
        page->setEngine(model.get());
        page->setApp(app);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }, 20000));
        return page;
    }
    // Takes one named value from each card, in card order. A card without that name gives an empty
    // string, so positions in the result still match the cards.
    static QStringList field(const QVariantList& cards, const char* name) {
        QStringList values;
        for (const QVariant& card : cards)
            values << card.toMap().value(QString::fromLatin1(name)).toString();
        return values;
    }
};

TEST_F(ManagerReportsOverEngine, ShowsEachReportInItsFormAndAsksAndRemoves) {
    // Cleared before the page opens, so the call checked below can only come from this page.
    engine->clearSent();
    const auto page = open();
    ASSERT_TRUE(page->loaded()) << page->error().toStdString();
    EXPECT_EQ(engine->sent(QStringLiteral("business.reports"))["n"], (Json{{"app", 1}}));
    const QVariantList cards = page->cards();
    // Cards 0 to 3 are read by index below, so the test must stop if there are fewer; more than
    // four are accepted.
    ASSERT_GE(cards.size(), 4);
    // The stand-in's standard reports: revenue as a chart, orders as a number, dishes as a table, and an
    // empty one.
    EXPECT_EQ(field(cards, "form").mid(0, 4), (QStringList{"chart", "number", "table", "table"}));
    EXPECT_EQ(cards[0].toMap().value("total").toString(), QStringLiteral("£123.45"));
    EXPECT_EQ(cards[1].toMap().value("total").toString(), QStringLiteral("7"));
    EXPECT_TRUE(cards[3].toMap().value("empty").toBool());
    EXPECT_TRUE(page->canAsk());

    page->setQuestion(QStringLiteral("How many pies this week?"));
    page->ask();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }, 20000));
    EXPECT_EQ(page->error(), QString());
    // A question that succeeds is cleared from the page, unlike a refused one, which the next test
    // expects to stay.
    EXPECT_EQ(page->question(), QString());
    EXPECT_EQ(engine->sent(QStringLiteral("business.askReport"))["n"],
              (Json{{"question", "How many pies this week?"}, {"app", 1}}));
    // A second question shows that new reports are added at the end in the order asked, and gives
    // the removal below two to choose between.
    page->setQuestion(QStringLiteral("And tarts?"));
    page->ask();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }, 20000));
    QStringList titles = field(page->cards(), "title");
    EXPECT_EQ(titles.mid(titles.size() - 2), (QStringList{"How many pies this week?", "And tarts?"}));

    // The index counts the asked reports from 0, not all the cards. With the standard reports in
    // front, index 1 is still "And tarts?", and removing it leaves "How many pies this week?"
    // last.
    page->remove(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }, 20000));
    EXPECT_EQ(engine->sent(QStringLiteral("business.removeReport"))["n"], (Json{{"index", 1}, {"app", 1}}));
    titles = field(page->cards(), "title");
    EXPECT_EQ(titles.last(), QStringLiteral("How many pies this week?"));
    // Removes the other question too, so neither report stays behind in the engine.
    page->remove(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }, 20000));
}

// After a refusal the question must remain exactly as typed, spaces included, and the cards must
// stay. Only the number of cards is compared, not their contents.
TEST_F(ManagerReportsOverEngine, AFailedQuestionKeepsItsTextAndTheLastReports) {
    const auto page = open();
    ASSERT_TRUE(page->loaded());
    const int shown = int(page->cards().size());
    // The engine refuses an empty question.
    page->setQuestion(QStringLiteral("   "));
    page->ask();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }, 20000));
    EXPECT_FALSE(page->error().isEmpty());
    EXPECT_EQ(page->question(), QStringLiteral("   "));
    EXPECT_EQ(page->cards().size(), shown);
}

// Having no engine must end as an ordinary failure: the page goes idle with a message to show, and
// neither counts as loaded nor lets a question be asked.
TEST(ManagerReportsWithoutEngine, EveryCallFailsWithTheFrontsSentence) {
    ManagerReportsState page;
    page.setEngine(nullptr);
    page.setApp(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.busy(); }, 5000));
    EXPECT_EQ(page.error(), QStringLiteral("Your business is not connected."));
    EXPECT_FALSE(page.loaded());
    EXPECT_FALSE(page.canAsk());
}

} // namespace
} // namespace brenvik
