// The reward customers page over scripted reads: what each load asks for, the pager at exactly one full page,
// only the newest load's outcome shown, failures kept with "Try again", and the rows' texts in English and
// Persian.

#include "brenvik_app/src/rewards/reward_customers_page.h"
#include "brenvik_app/src/rewards/tests/scripted_reward_customers.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::rewards_testing {
namespace {

// Exercises RewardCustomersPageState and its row model over scripted reads: a test lays an answer
// or a failure, opens the page, pages or chooses, and compares the last recorded call with what
// the page shows. A page holds fifty customers, so the offset is the page number times 50, and a
// next page is offered only when exactly fifty rows came. With script.hold set, requests wait
// until release or fail names them by number, counted from 1, which lets a test pick the order of
// the answers. The functions that write a row's text and a customer's title are also called
// directly with JSON.
class RewardCustomersPageTest : public ::testing::Test {
protected:
    RewardCustomersPageTest() {
        page.setOps(script.ops());
        page.setTenant(QStringLiteral("biz"));
    }

    // Reads through the model's data and role, as a view does, so the text comes in the wording
    // the page has at that moment.
    QString rowText(int row) const {
        return page.rows()->data(page.rows()->index(row), RewardCustomerRows::RowTextRole).toString();
    }

    // Must outlive the page that holds its ops, so it is declared first and destroyed last.
    ScriptedRewardCustomers script;
    RewardCustomersPageState page;
};

TEST_F(RewardCustomersPageTest, OpeningAsksForEveryoneFromTheFirstPageWithAnEmptySearch) {
    page.open();
    ASSERT_EQ(script.calls.size(), 1u);
    EXPECT_EQ(script.calls[0].search, QString());
    EXPECT_EQ(script.calls[0].filter, QStringLiteral("all"));
    EXPECT_EQ(script.calls[0].offset, 0);
    EXPECT_EQ(script.calls[0].source, QStringLiteral("brenvik"));
    // No answer was laid, and the page takes that as a finished load with no rows, not as one
    // still running.
    EXPECT_TRUE(page.empty());
    EXPECT_FALSE(page.loading());
    page.open();
    EXPECT_EQ(script.calls.size(), 1u) << "opening twice loads once";
}

TEST_F(RewardCustomersPageTest, EveryChoiceStartsAgainFromTheFirstPage) {
    // The same fifty rows answer each request in this test, so next() is possible after each
    // choice.
    script.answer = scriptedCustomers(50);
    page.open();
    page.next();
    ASSERT_EQ(page.page(), 1);
    EXPECT_EQ(script.calls.back().offset, 50);

    page.chooseSource(QStringLiteral("website"));
    EXPECT_EQ(script.calls.back().source, QStringLiteral("website"));
    EXPECT_EQ(script.calls.back().offset, 0);

    // Leaves the first page again before the next choice. From page 0 the offset 0 checked below
    // would hold even if the choice did not reset the page.
    page.next();
    page.chooseFilter(QStringLiteral("rewards_ready"));
    EXPECT_EQ(script.calls.back().filter, QStringLiteral("rewards_ready"));
    // A new filter keeps the source chosen before it.
    EXPECT_EQ(script.calls.back().source, QStringLiteral("website"));
    EXPECT_EQ(script.calls.back().offset, 0);

    page.next();
    // The spaces and the tab around the name are trimmed for the request only.
    page.setSearchText(QStringLiteral("  Ava Stone \t"));
    page.submitSearch();
    EXPECT_EQ(script.calls.back().search, QStringLiteral("Ava Stone"));
    EXPECT_EQ(script.calls.back().offset, 0);
    EXPECT_EQ(page.searchText(), QStringLiteral("  Ava Stone \t")) << "the field keeps what was typed";

    const std::size_t sent = script.calls.size();
    page.chooseSource(QStringLiteral("elsewhere"));
    page.chooseFilter(QStringLiteral("best"));
    EXPECT_EQ(script.calls.size(), sent) << "unknown choices load nothing";
}

// One pager case. A rowsSecond of -1 stays on the first page, while 0 or more lays that many rows
// as the second page and goes there.
struct RewardPagerCase {
    const char* name = "";
    int rowsFirst = 0;
    int rowsSecond = -1;
    bool shown = false;
    bool previous = false;
    bool next = false;
};

class RewardCustomersPagerTest : public RewardCustomersPageTest,
                                 public ::testing::WithParamInterface<RewardPagerCase> {};

TEST_P(RewardCustomersPagerTest, TheNextPageIsOfferedOnlyAfterExactlyFiftyRows) {
    const RewardPagerCase& given = GetParam();
    script.answer = scriptedCustomers(given.rowsFirst);
    page.open();
    if (given.rowsSecond >= 0) {
        // The second argument numbers the first customer, so the second page carries on at 51
        // after the fifty of the first.
        script.answer = scriptedCustomers(given.rowsSecond, 51);
        page.next();
        ASSERT_EQ(page.page(), 1);
    }
    EXPECT_EQ(page.pagerShown(), given.shown);
    EXPECT_EQ(page.previousEnabled(), given.previous);
    EXPECT_EQ(page.nextEnabled(), given.next);
    // Pressing next must agree with nextEnabled: one more request where it is offered, and none
    // where it is not. After a first page of 49 rows the count stays at 1.
    const std::size_t sent = script.calls.size();
    page.next();
    EXPECT_EQ(script.calls.size(), sent + (given.next ? 1 : 0));
}

// Fifty rows offer a next page even though it may turn out empty, as a full page is the only sign
// that more may follow. Twenty rows on the second page offer no next, but the pager stays because
// there is a way back. The case names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(Pages, RewardCustomersPagerTest,
                         ::testing::Values(RewardPagerCase{"FiftyOnTheFirst", 50, -1, true, false, true},
                                           RewardPagerCase{"FortyNineOnTheFirst", 49, -1, false, false,
                                                           false},
                                           RewardPagerCase{"NoneOnTheFirst", 0, -1, false, false, false},
                                           RewardPagerCase{"TwentyOnTheSecond", 50, 20, true, true, false},
                                           RewardPagerCase{"FiftyOnTheSecond", 50, 50, true, true, true}),
                         [](const auto& named) { return std::string(named.param.name); });

// The offsets run 0, 50, 100, 50, 0, which makes five requests. The third previous() finds page 0
// and sends nothing.
TEST_F(RewardCustomersPageTest, PreviousGoesBackOnePage) {
    script.answer = scriptedCustomers(50);
    page.open();
    page.next();
    page.next();
    ASSERT_EQ(page.page(), 2);
    page.previous();
    EXPECT_EQ(page.page(), 1);
    EXPECT_EQ(script.calls.back().offset, 50);
    page.previous();
    page.previous();
    EXPECT_EQ(page.page(), 0);
    EXPECT_EQ(script.calls.size(), 5u) << "no page before the first";
}

// The order in which the held requests are answered: newest first, or newest last.
struct RewardLateCase {
    const char* name = "";
    bool newestFirst = false;
};

class RewardCustomersLateTest : public RewardCustomersPageTest,
                                public ::testing::WithParamInterface<RewardLateCase> {};

TEST_P(RewardCustomersLateTest, OnlyTheNewestSearchIsShownWhicheverAnswersFirst) {
    script.hold = true;
    page.open();
    page.setSearchText(QStringLiteral("old"));
    page.submitSearch();
    page.setSearchText(QStringLiteral("new"));
    page.submitSearch();
    // Opening and the two submits make three requests; typing into the search field sends none by
    // itself.
    ASSERT_EQ(script.calls.size(), 3u);
    EXPECT_TRUE(page.loading());
    // The two answers differ in row count and in first id, c100 against c200, so the checks at the
    // end tell which one is shown.
    const Json older = scriptedCustomers(3, 100);
    const Json newer = scriptedCustomers(2, 200);
    if (GetParam().newestFirst) {
        script.release(3, newer);
        script.release(2, older);
        script.fail(1, QStringLiteral("Too late."));
    } else {
        script.fail(1, QStringLiteral("Too late."));
        script.release(2, older);
        EXPECT_TRUE(page.loading()) << "an older answer does not end the newest load";
        script.release(3, newer);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.loading(); }));
    // When the newest is answered first, loading ends while older outcomes may still be queued.
    // Running the events lets them arrive before the checks, so that one wrongly applied would be
    // seen.
    QCoreApplication::processEvents();
    EXPECT_EQ(page.error(), QString());
    ASSERT_EQ(page.rows()->rowCount(), 2);
    EXPECT_EQ(page.rows()->data(page.rows()->index(0), RewardCustomerRows::CustomerIdRole).toString(),
              QStringLiteral("c200"));
}

INSTANTIATE_TEST_SUITE_P(Orders, RewardCustomersLateTest,
                         ::testing::Values(RewardLateCase{"NewestFirst", true},
                                           RewardLateCase{"NewestLast", false}),
                         [](const auto& named) { return std::string(named.param.name); });

// The failing load is for page 2. The page number moves on although the load fails, which is why
// retry asks for offset 100.
TEST_F(RewardCustomersPageTest, AFailureShowsItsSentenceAndTryAgainLoadsTheSamePage) {
    script.answer = scriptedCustomers(50);
    page.open();
    page.next();
    script.failure = QStringLiteral("The customers could not be loaded.");
    page.next();
    EXPECT_EQ(page.error(), QStringLiteral("The customers could not be loaded."));
    EXPECT_FALSE(page.loading());
    // The rows of page 1 do not stay under the error. The pager remains because page 2 has a page
    // before it, and without fifty rows there is no next.
    EXPECT_EQ(page.rows()->rowCount(), 0);
    EXPECT_TRUE(page.pagerShown());
    EXPECT_TRUE(page.previousEnabled());
    EXPECT_FALSE(page.nextEnabled());

    script.failure.clear();
    script.answer = scriptedCustomers(7);
    page.retry();
    EXPECT_EQ(script.calls.back().offset, 100);
    EXPECT_EQ(page.error(), QString());
    EXPECT_EQ(page.rows()->rowCount(), 7);
}

// Closing the page makes its open request count for nothing, so the five rows never reach the
// model.
TEST_F(RewardCustomersPageTest, AnAnswerAfterThePageIsLeftIsDropped) {
    script.hold = true;
    page.open();
    page.close();
    script.release(1, scriptedCustomers(5));
    QCoreApplication::processEvents();
    EXPECT_EQ(page.rows()->rowCount(), 0);
    // The dropped answer does not end the load either, so the page still counts as loading after
    // it was left.
    EXPECT_TRUE(page.loading());
    page.retry();
    EXPECT_EQ(script.calls.size(), 1u) << "a left page loads nothing";
}

// An object in place of the list gives no rows. In the list that follows, the number and the
// string are skipped and only the object becomes a row.
TEST_F(RewardCustomersPageTest, NonListCustomersAndNonObjectsReadAsNoRows) {
    script.answer = Json{{"customers", Json::object()}};
    page.open();
    EXPECT_TRUE(page.empty());
    script.answer =
        Json{{"customers", Json::array({1, "x", Json{{"customer_id", "c9"}, {"total_pence", 5}}})}};
    page.retry();
    EXPECT_EQ(page.rows()->rowCount(), 1);
}

TEST_F(RewardCustomersPageTest, RowsChangeInPlaceAndNeverReset) {
    // Checks the model's signals and indexes on each change and aborts the test at the first
    // breach.
    QAbstractItemModelTester tester(page.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A reset would make a view drop its delegates and its scroll position, so the model has to
    // report inserts, removals and changes instead.
    QSignalSpy resets(page.rows(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(page.rows(), &QAbstractItemModel::rowsInserted);
    script.answer = scriptedCustomers(50);
    page.open();
    page.next();
    page.setWording(QStringLiteral("fa"));
    EXPECT_EQ(resets.count(), 0);
    // One insert for each of the two pages, each covering its fifty rows at once. The change of
    // wording inserts nothing and only alters the texts.
    EXPECT_EQ(inserts.count(), 2);
    EXPECT_EQ(page.rows()->rowCount(), 50);
    // QML delegates reach the role by this name, so it has to match what they use.
    EXPECT_EQ(page.rows()->roleNames().value(RewardCustomerRows::RowTextRole), QByteArrayLiteral("rowText"));
    EXPECT_TRUE(rowText(0).contains(QStringLiteral("سفارش")));
}

// A customer as the service sends it, and the whole row text expected for it in one wording.
struct RewardRowTextCase {
    const char* name = "";
    const char* wording = "en";
    Json customer{};
    QString expected{};
};

class RewardCustomerRowTextTest : public ::testing::TestWithParam<RewardRowTextCase> {};

// Calls the text function without a page. Contact details stand on a line of their own above the
// figures, and a figure that is null, zero or missing is left out, except orders, visits and
// money, which are written even at zero.
TEST_P(RewardCustomerRowTextTest, FiguresAndContactInTheirOrder) {
    EXPECT_EQ(rewardCustomerRowText(QString::fromLatin1(GetParam().wording), GetParam().customer),
              GetParam().expected);
}

// A null or missing order_count takes the visits, and a fraction is cut off, so visits of 4.7 give
// "4 orders" and "4 visits". Pence become pounds without a thousands separator: 123456 gives
// £1234.56 and -250 gives -£2.50. A last_visit that is not a date is left out. In Persian the
// amount sits between U+2066 and U+2069 so that it keeps its left-to-right order, a no-break space
// holds a number to its noun, and 21 March 2025 reads as 1 Farvardin 1404.
INSTANTIATE_TEST_SUITE_P(
    Rows, RewardCustomerRowTextTest,
    ::testing::Values(
        RewardRowTextCase{"OneOrderThreeVisits", "en",
                          Json{{"order_count", 1},
                               {"stamps", 0},
                               {"points", nullptr},
                               {"visits", 3},
                               {"total_pence", 0},
                               {"last_visit", "2025-02-03T12:00:00Z"}},
                          QStringLiteral("1 order · 3 visits · £0.00 · Last visit 3 February 2025")},
        RewardRowTextCase{
            "EverythingAndContact", "en",
            Json{{"phone", "+44 7700 900123"},
                 {"email", "ava@example.com"},
                 {"order_count", 12},
                 {"points", 40},
                 {"stamps", 1},
                 {"rewards_ready", 2},
                 {"visits", 1},
                 {"total_pence", 123456},
                 {"last_visit", "not a date"}},
            QStringLiteral(
                "+44 7700 900123 · ava@example.com\n12 orders · 40 points · 1 stamp · 2 free items "
                "to claim · 1 visit · £1234.56")},
        RewardRowTextCase{"OrdersFallBackToVisits", "en",
                          Json{{"order_count", nullptr},
                               {"visits", 4.7},
                               {"stamps", 3},
                               {"rewards_ready", 1},
                               {"total_pence", -250},
                               {"email", ""}},
                          QStringLiteral("4 orders · 3 stamps · 1 free item to claim · 4 visits · -£2.50")},
        RewardRowTextCase{"NothingKnown", "en", Json{{"total_pence", 99}},
                          QStringLiteral("0 orders · 0 visits · £0.99")},
        RewardRowTextCase{
            "Persian", "fa",
            Json{{"order_count", 1},
                 {"points", 7},
                 {"stamps", 2},
                 {"rewards_ready", 3},
                 {"visits", 3},
                 {"total_pence", 150}},
            QStringLiteral("۱\u00A0سفارش ، ۷\u00A0امتیاز ، کارت مهر: ۲ ، ۳\u00A0هدیهٔ آمادهٔ دریافت ، "
                           "۳\u00A0بازدید ، \u2066£۱٫۵۰\u2069")},
        RewardRowTextCase{
            "PersianSolarHijriDate", "faDigits",
            Json{{"visits", 2}, {"total_pence", 0}, {"last_visit", "2025-03-21T12:00:00Z"}},
            QStringLiteral("۲\u00A0سفارش ، ۲\u00A0بازدید ، \u2066£۰٫۰۰\u2069 ، آخرین بازدید ۱ فروردین "
                           "۱۴۰۴")}),
    [](const auto& named) { return std::string(named.param.name); });

// The title is wrapped in U+2068 and U+2069, so a name in mixed scripts takes its own direction
// and does not reorder the text around it.
TEST(RewardCustomerTitleTest, TheNameOrFirstNameIsIsolated) {
    EXPECT_EQ(rewardCustomerTitle(Json{{"name", "سارا Smith"}, {"first_name", "Sara"}}),
              QStringLiteral("\u2068سارا Smith\u2069"));
    // A null name counts as missing, and first_name takes its place.
    EXPECT_EQ(rewardCustomerTitle(Json{{"name", nullptr}, {"first_name", "Sara"}}),
              QStringLiteral("\u2068Sara\u2069"));
}

} // namespace
} // namespace brenvik::rewards_testing
