#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/pages/tests/transactions_fixture.h"
#include "brenvik_app/src/cloud/pages/transactions/transactions_texts.h"
#include "brenvik_app/src/cloud/purchase/browser.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::transactions_testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::CloudStandin;

qint64 feeOf(qint64 amount) {
    return 20 + amount * 14 / 1000;
}

// Adds generated payments, their expected sums and waits to the page fixture. The sums come from
// the recorded payments and not from the page, so the two sides stay independent.
class TransactionsPage : public TransactionsPageTest {
protected:
    // `count` payments in the month, one a minute from noon on the 2nd, amounts 1000 + 37 * i.
    std::vector<Paid> month(const QDate& first, int count, qint64 firstOrder = 1000) {
        std::vector<Paid> paid;
        // A day takes 600 payments, the last at 21:59, so the minutes stay inside the day; payment
        // 600 opens the 3rd at noon. The remainder by 20 keeps days within 2 to 21, which exist in
        // every month.
        for (int i = 0; i < count; ++i)
            paid.push_back(Paid{firstOrder + i, 1000 + 37 * i,
                                dayOf(first, 2 + (i / 600) % 20, 0).addSecs(qint64(i % 600) * 60)});
        return paid;
    }
    static qint64 taken(const std::vector<Paid>& paid) {
        qint64 sum = 0;
        for (const Paid& one : paid)
            sum += one.amount;
        return sum;
    }
    // Adds the fee of each payment, as each is rounded down by itself. For 1000, 1037 and 1074
    // that is 34 + 34 + 35 = 103, while feeOf of their sum 3111 would be 63.
    static qint64 fees(const std::vector<Paid>& paid) {
        qint64 sum = 0;
        for (const Paid& one : paid)
            sum += feeOf(one.amount);
        return sum;
    }
    // Waits for exactly this many rows with no further page on its way; too many rows fail after
    // ten seconds just as too few do.
    bool waitRows(size_t count) {
        return QTest::qWaitFor(
            [&] { return page() && page()->rows().size() == count && !page()->loadingMore(); }, 10'000);
    }
    // Counts over the whole test, so later checks compare with a running total and not with the
    // requests since the last step.
    int asked(const QString& path) { return int(sent("GET", path).size()); }
};

TEST_F(TransactionsPage, AMonthLoadShowsTheStandinsIntegerSumsAndItsRows) {
    signInToBakery(kOwner);
    const QDate now = monthFromNow(0);
    const std::vector<Paid> paid = month(now, 3);
    record(paid);
    // A second month in the record shows that the days asked for are honoured: without them the
    // page would hold five rows, not three.
    record(month(now.addMonths(-1), 2, 5000));
    TransactionsPageState* state = showPage();
    ASSERT_TRUE(state);

    EXPECT_EQ(state->month(), now);
    // The first load names both ends of the month. It has no cursor and no mode to send, because
    // those come from an earlier answer.
    const Json query = lastQuery("GET", kBakeryTakings);
    EXPECT_EQ(query.value("from", std::string()), queryDay(now).toStdString());
    // The end day is included, so it is the day before the next month begins, whatever the month's
    // length.
    EXPECT_EQ(query.value("to", std::string()), queryDay(now.addMonths(1).addDays(-1)).toStdString());
    EXPECT_FALSE(query.contains("before"));
    EXPECT_FALSE(query.contains("mode"));
    EXPECT_EQ(state->rows().size(), 3u);
    ASSERT_TRUE(state->takings());
    // Three payments of 1000, 1037 and 1074 make 3111 taken, 103 in fees and 3008 net.
    EXPECT_EQ(state->takings()->totals.taken, taken(paid));
    EXPECT_EQ(state->takings()->totals.fees, fees(paid));
    EXPECT_EQ(state->takings()->totals.net, taken(paid) - fees(paid));
    EXPECT_EQ(statValue(QStringLiteral("tx-payments")), QStringLiteral("3"));
    EXPECT_EQ(statValue(QStringLiteral("tx-taken")), money(taken(paid), QStringLiteral("gbp")));
    EXPECT_EQ(statValue(QStringLiteral("tx-fees")), money(fees(paid), QStringLiteral("gbp")));
    EXPECT_EQ(view().value("net").toString(), money(taken(paid) - fees(paid), QStringLiteral("gbp")));
    EXPECT_EQ(view().value("mode").toString(), QStringLiteral("Live payments"));
    EXPECT_FALSE(view().value("hasMore").toBool());
    // Newest first; the order number whole.
    EXPECT_EQ(state->rows().front().order, 1002);
    ASSERT_TRUE(waitShown(QStringLiteral("tx-1002-") + QString::number(paid[2].at.toMSecsSinceEpoch())));
    EXPECT_FALSE(shownNow(QStringLiteral("tx-more")));
    EXPECT_FALSE(shownNow(QStringLiteral("tx-loading")));
    EXPECT_EQ(textOf(QStringLiteral("tx-month")), transactions_texts::monthLabel(QStringLiteral("en"), now));
    // The current month is the last one that can be shown, so there is no step forward from it.
    EXPECT_FALSE(item(QStringLiteral("tx-next"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("tx-prev"))->isEnabled());
    savePicture(QStringLiteral("transactions-month"));

    // The month before: its own days and rows; the statement panel keeps its rows.
    ASSERT_TRUE(press(QStringLiteral("tx-prev")));
    // This wait returns at once when nothing is loading, so it relies on the press having already
    // begun the load.
    ASSERT_TRUE(settled());
    EXPECT_EQ(state->month(), now.addMonths(-1));
    EXPECT_EQ(lastQuery("GET", kBakeryTakings).value("from", std::string()),
              queryDay(now.addMonths(-1)).toStdString());
    EXPECT_EQ(state->rows().size(), 2u);
    EXPECT_EQ(state->rows().front().order, 5001);
    EXPECT_TRUE(item(QStringLiteral("tx-next"))->isEnabled());
}

TEST_F(TransactionsPage, AMonthWithoutPaymentsShowsZerosAndNoShowMore) {
    signInToBakery(kOwner);
    // Nothing is recorded first. A month without payments is still a successful answer, so the
    // figures read zero and a sentence takes the place of the rows.
    TransactionsPageState* state = showPage();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->rows().empty());
    EXPECT_EQ(statValue(QStringLiteral("tx-taken")), QStringLiteral("£0.00"));
    EXPECT_EQ(statValue(QStringLiteral("tx-payments")), QStringLiteral("0"));
    EXPECT_TRUE(waitShown(QStringLiteral("tx-empty")));
    EXPECT_EQ(textOf(QStringLiteral("tx-empty")), QStringLiteral("No card payments this month."));
    EXPECT_FALSE(shownNow(QStringLiteral("tx-more")));
}

TEST_F(TransactionsPage, ShowMoreAppendsTheNextPageAndKeepsTheMonthsFigures) {
    signInToBakery(kOwner);
    const std::vector<Paid> paid = month(monthFromNow(0), 5);
    // Five payments in pages of two come as 2, 2 and 1, which covers a middle page and a short
    // last one. The test mode is set so that the next request can be seen to repeat it.
    record(paid, Json{{"pageSize", 2}, {"mode", "test"}});
    TransactionsPageState* state = showPage();
    ASSERT_TRUE(state);
    // Checks the model's signals and indexes on every change from here on. In this mode a breach
    // is logged and does not fail the test by itself.
    QAbstractItemModelTester tester(state->rowModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(state->rows().size(), 2u);
    const QVariantList stats = view().value("stats").toList();
    const QString net = view().value("net").toString();
    // A copy, because the state's own cursor is replaced when the next page arrives.
    const std::optional<QString> firstCursor = state->takings()->next;
    ASSERT_TRUE(firstCursor);
    // Both spies start after the first load, so they count just what paging does.
    QSignalSpy inserted(state->rowModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(state->rowModel(), &QAbstractItemModel::modelReset);

    ASSERT_TRUE(waitShown(QStringLiteral("tx-more")));
    EXPECT_EQ(textOf(QStringLiteral("tx-more")), QStringLiteral("Show more"));
    ASSERT_TRUE(press(QStringLiteral("tx-more")));
    ASSERT_TRUE(waitRows(4));
    const Json query = lastQuery("GET", kBakeryTakings);
    // The next page is asked for with the cursor of the page before it and with the mode the first
    // answer gave.
    EXPECT_EQ(query.value("before", std::string()), firstCursor->toStdString());
    EXPECT_EQ(query.value("mode", std::string()), "test");
    // The figures belong to the whole month, not to the loaded rows, so going from two rows to
    // four must leave them as they were.
    EXPECT_EQ(view().value("stats").toList(), stats);
    EXPECT_EQ(view().value("net").toString(), net);
    EXPECT_TRUE(view().value("hasFeeScope").toBool());
    ASSERT_TRUE(state->takings()->next);
    EXPECT_NE(*state->takings()->next, *firstCursor);
    // The page's rows are added in one insertion. A model reset would make the list rebuild the
    // rows already on show.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);

    ASSERT_TRUE(press(QStringLiteral("tx-more")));
    ASSERT_TRUE(waitRows(5));
    // The last page brings no cursor, and that is what takes the button away.
    EXPECT_FALSE(state->takings()->next);
    EXPECT_TRUE(waitGone(QStringLiteral("tx-more")));
    std::vector<qint64> orders;
    for (const Transaction& row : state->rows())
        orders.push_back(row.order.value_or(0));
    // The full list proves that no order is lost or repeated where two pages meet. A row without
    // an order number would show up here as 0.
    EXPECT_EQ(orders, (std::vector<qint64>{1004, 1003, 1002, 1001, 1000}));
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(TransactionsPage, OnlyTheOwnerAsksForThePlatformStatementWithTheAnswersMode) {
    signInToBakery(kOwner);
    record({}, Json{{"mode", "test"}});
    TransactionsPageState* state = showPage();
    ASSERT_TRUE(state);
    // The statement request carries the mode found in the takings answer, so it can go out only
    // after that answer has been read.
    ASSERT_EQ(asked(kBakeryStatement), 1);
    EXPECT_EQ(lastQuery("GET", kBakeryStatement).value("mode", std::string()), "test");
    EXPECT_EQ(view().value("mode").toString(), QStringLiteral("Test payments"));
    ASSERT_TRUE(state->platformRows());
    EXPECT_EQ(state->platformRows()->size(), 2u);
    ASSERT_TRUE(state->vat());
    EXPECT_TRUE(waitShown(QStringLiteral("tx-brenvik")));
    EXPECT_EQ(textOf(QStringLiteral("tx-vat")), QStringLiteral("VAT number: GB123456789"));
    // The website answer has no minimum: the statement's.
    ASSERT_TRUE(state->minimum());
    EXPECT_EQ(state->minimum()->charge, 1854);
    EXPECT_TRUE(shownNow(QStringLiteral("tx-minimum")));

    // Without a mode in the answer the statement is asked without one.
    record({}, Json{{"mode", nullptr}});
    ASSERT_TRUE(press(QStringLiteral("tx-prev")));
    ASSERT_TRUE(settled());
    // Each month load asks for the statement again, so the count goes from 1 to 2.
    EXPECT_EQ(asked(kBakeryStatement), 2);
    // A null mode counts as none, and the key is left out of the query altogether.
    EXPECT_FALSE(lastQuery("GET", kBakeryStatement).contains("mode"));
    EXPECT_FALSE(shownNow(QStringLiteral("tx-mode")));
}

TEST_F(TransactionsPage, SomeoneWhoIsNotTheOwnerNeverAsksForTheStatement) {
    signInToBakery(kAdmin);
    record(month(monthFromNow(0), 1));
    TransactionsPageState* state = showPage();
    ASSERT_TRUE(state);
    EXPECT_EQ(asked(kBakeryTakings), 1);
    // The count means something because showPage() has waited for the load to end; a statement
    // request would have been sent by then.
    EXPECT_EQ(asked(kBakeryStatement), 0);
    EXPECT_FALSE(state->platformRows());
    EXPECT_FALSE(state->vat());
    // With no statement asked for, the page counts as complete, so an admin is not told that
    // something is lacking.
    EXPECT_TRUE(state->complete());
    EXPECT_FALSE(state->minimum());
    EXPECT_EQ(state->rows().size(), 1u);
    EXPECT_FALSE(shownNow(QStringLiteral("tx-brenvik")));
}

TEST_F(TransactionsPage, AMonthChangeDropsTheLateAnswerOfShowMore) {
    signInToBakery(kOwner);
    const QDate now = monthFromNow(0);
    // Three payments in pages of two leave a cursor, without which more() would have nothing to
    // ask for.
    record(month(now, 3), Json{{"pageSize", 2}});
    record(month(now.addMonths(-1), 1, 7000));
    TransactionsPageState* state = showPage();
    ASSERT_TRUE(state);
    ASSERT_EQ(state->rows().size(), 2u);

    // Set after the first load has ended, so that load is not held up.
    cloud->fault(holdAnswers(kBakeryTakings, 1500ms));
    state->more();
    // Makes sure a page is really on its way before the month changes; otherwise there would be no
    // late answer to drop.
    ASSERT_TRUE(state->loadingMore());
    state->shiftMonth(-1);
    // A month load runs meanwhile; its answer is the one shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked(kBakeryTakings) == 3; }, 10'000));
    // The three requests are the first load, the held page and the new month's load.
    ASSERT_TRUE(settled());
    EXPECT_EQ(state->month(), now.addMonths(-1));
    ASSERT_EQ(state->rows().size(), 1u);
    // Had the held page been applied, order 1000 of the current month would stand in the list as
    // well.
    EXPECT_EQ(state->rows().front().order, 7000);
    EXPECT_FALSE(state->takings()->next);
}

TEST_F(TransactionsPage, AWorkspaceSwitchDropsTheLateAnswerAndLoadsTheNewWorkspace) {
    signInToBakery(kOwner);
    const QDate now = monthFromNow(0);
    record(month(now, 2));
    record(month(now, 1, 8000), Json::object(), "biz_cafe");
    // Set before the page opens, so that the very first load is the one held back.
    cloud->fault(holdAnswers(kBakeryTakings, 1500ms));
    // Opened without waiting, as the wait would last until the held answer arrived and leave
    // nothing to overtake.
    TransactionsPageState* state = showPage(QStringLiteral("en"), {}, {900, 1400}, false);
    ASSERT_TRUE(state);
    // The bakery's request has to be out before the switch, or its answer could not come late.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked(kBakeryTakings) == 1; }, 10'000));
    std::optional<Workspace> cafe;
    for (const Workspace& managed : session->managedWorkspaces()) {
        if (managed.id == QStringLiteral("biz_cafe"))
            cafe = managed;
    }
    ASSERT_TRUE(cafe);
    runTask(session->enterWorkspace(*cafe));
    // Loading has to end with the café's answer, even while the bakery's is still held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked(kCafeTakings) == 1 && !state->loading(); }, 10'000));
    ASSERT_EQ(state->rows().size(), 1u);
    EXPECT_EQ(state->rows().front().order, 8000);
    // The bakery's answer comes late and changes nothing.
    QTest::qWait(1800);
    // The 1800 ms wait outlasts the 1500 ms hold. If the bakery's answer were applied, its two
    // rows, 1001 and 1000, would be here.
    ASSERT_EQ(state->rows().size(), 1u);
    EXPECT_EQ(state->rows().front().order, 8000);
    EXPECT_FALSE(state->loading());
}

TEST_F(TransactionsPage, ALoopingCursorEndsThePaging) {
    signInToBakery(kOwner);
    // Every takings request gets this same answer, so the second page hands back the very cursor
    // it was asked with.
    const Json looping{
        {"totals", Json{{"payments", 9}}},
        {"transactions", Json::array({Json{{"amount", 100}, {"order", 1}, {"status", "paid"}}})},
        {"next", "again"}};
    cloud->fault(answerWith(kBakeryTakings, 200, looping));
    TransactionsPageState* state = showPage();
    ASSERT_TRUE(state);
    ASSERT_TRUE(state->takings() && state->takings()->next);
    ASSERT_TRUE(press(QStringLiteral("tx-more")));
    // The repeated page's row is still added, giving two; what is dropped is the cursor, so the
    // paging cannot go round for ever.
    ASSERT_TRUE(waitRows(2));
    EXPECT_FALSE(state->takings()->next);
    EXPECT_TRUE(waitGone(QStringLiteral("tx-more")));
    const int before = asked(kBakeryTakings);
    // Without a cursor more() sends nothing. The short wait gives a stray request time to show up
    // in the count.
    state->more();
    QTest::qWait(50);
    EXPECT_EQ(asked(kBakeryTakings), before);
    // The logged lines are shared, so the lock is held while they are read.
    const std::lock_guard<std::mutex> held(account_testing::logLock());
    EXPECT_EQ(account_testing::loggedLines().filter(QStringLiteral("paging stops")).size(), 1);
}

TEST_F(TransactionsPage, TheStatementPanelShowsItsInvoicesNoteAndPastStatementsAndOpensAReceipt) {
    signInToBakery(kOwner);
    std::vector<QUrl> opened;
    // Collects links in a list in place of opening a browser, and returns the opener that was set
    // before.
    const platform::UrlOpener previous = setBrowserOpener([&opened](const QUrl& link) {
        opened.push_back(link);
        return true;
    });
    const Json past{{"from", "2026-02-01T12:00:00Z"},
                    {"to", "2026-02-28T12:00:00Z"},
                    {"minimum", 2000},
                    {"fees", 500},
                    {"charged", 1500}};
    const Json invoice{{"description", "Plan for 3f2a8c1e-0b4d-4e2a-9c3d-1a2b3c4d5e6f"},
                       {"amount", 4900},
                       {"status", "draft"},
                       {"url", "https://pay.example.test/r/1"},
                       {"number", "INV-7"},
                       {"at", "2026-03-02T09:30:00Z"}};
    cloud->fault(answerWith(
        kBakeryStatement, 200,
        Json{{"complete", false},
             {"vat", Json{{"charged", false}, {"number", "GB1"}}},
             {"transactions", Json::array({invoice})},
             {"minimum",
              Json{{"minimum", 2000}, {"fees", 500}, {"charge", 1500}, {"past", Json::array({past})}}}}));
    TransactionsPageState* state = showPage();
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->complete());
    // Not charging VAT wins over having a number: GB1 is in the answer but is not shown.
    EXPECT_EQ(textOf(QStringLiteral("tx-vat")), QStringLiteral("No VAT charged"));
    EXPECT_TRUE(shownNow(QStringLiteral("tx-incomplete")));
    // One invoice is enough to hide the sentence for an empty statement, even though the answer is
    // marked incomplete.
    EXPECT_FALSE(shownNow(QStringLiteral("tx-nothing")));
    const QVariantList invoices = view().value("invoices").toList();
    ASSERT_EQ(invoices.size(), 1);
    const QVariantMap row = invoices.front().toMap();
    // The long identifier is cut to its first six characters in capitals, and 4900 pence, being
    // whole pounds, reads £49.
    EXPECT_EQ(row.value("title"), QStringLiteral("Plan for #3F2A8C · £49"));
    EXPECT_EQ(row.value("detail"), QStringLiteral("2/3/2026 09:30 · INV-7"));
    EXPECT_EQ(row.value("chip"), QStringLiteral("draft"));
    EXPECT_EQ(row.value("tone"), QStringLiteral("neutral"));
    EXPECT_EQ(view().value("past").toList(),
              QVariantList{QStringLiteral("1/2–28/2/2026: minimum £20, fees £5, so £15 was charged")});
    ASSERT_TRUE(press(QStringLiteral("tx-receipt-0")));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://pay.example.test/r/1"))});
    setBrowserOpener(previous);
}

TEST_F(TransactionsPage, AFiveThousandRowMonthPagesToTheEnd) {
    signInToBakery(kOwner);
    const std::vector<Paid> paid = month(monthFromNow(0), 5000);
    record(paid, Json{{"pageSize", 1000}});
    TransactionsPageState* state = showPage();
    ASSERT_TRUE(state);
    // The totals are complete with the first answer, when just 1000 of the 5000 rows are loaded.
    // The amounts add up to 467407500 pence.
    EXPECT_EQ(state->takings()->totals.payments, 5000);
    EXPECT_EQ(state->takings()->totals.taken, taken(paid));
    EXPECT_EQ(state->takings()->totals.fees, fees(paid));
    // The first load has already brought 1000 rows, so four more pages follow, each waited for
    // before the next is asked.
    for (size_t rows = 2000; rows <= 5000; rows += 1000) {
        state->more();
        ASSERT_TRUE(waitRows(rows)) << rows;
    }
    // The last page is exactly full and still ends the paging, with no empty sixth page.
    EXPECT_FALSE(state->takings()->next);
    EXPECT_EQ(state->rowModel()->rowCount(), 5000);
    EXPECT_EQ(statValue(QStringLiteral("tx-payments")), QStringLiteral("5000"));
}

TEST_F(TransactionsPage, RefusalsShowTheirMessageAndAFailedShowMoreKeepsTheRows) {
    signInToBakery(kOwner);
    cloud->fault(answerWith(kBakeryTakings, 500,
                            Json{{"error", Json{{"code", "down"}, {"message", "Takings are resting."}}}}));
    TransactionsPageState* state = showPage();
    ASSERT_TRUE(state);
    // The message inside the error object is shown word for word.
    EXPECT_EQ(state->loadError(), QStringLiteral("Takings are resting."));
    EXPECT_TRUE(waitShown(QStringLiteral("tx-error")));
    EXPECT_FALSE(state->takings());
    EXPECT_FALSE(state->loading());
    cloud->clearFaults();

    // A refused statement applies nothing of the month.
    record(month(monthFromNow(-1), 3), Json{{"pageSize", 2}});
    cloud->fault(
        answerWith(kBakeryStatement, 403, Json{{"error", Json{{"code", "forbidden"}, {"message", "No."}}}}));
    ASSERT_TRUE(press(QStringLiteral("tx-prev")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(state->loadError(), QStringLiteral("No."));
    // The takings request itself succeeded; they stay empty because the month is applied only once
    // the statement has been answered too.
    EXPECT_FALSE(state->takings());
    EXPECT_TRUE(state->rows().empty());
    cloud->clearFaults();

    // Going a month forward and back loads the refused month afresh, and a load that succeeds
    // clears the error.
    state->shiftMonth(1);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(state->loadError());
    state->shiftMonth(-1);
    ASSERT_TRUE(settled());
    ASSERT_EQ(state->rows().size(), 2u);
    EXPECT_FALSE(state->loadError());
    CloudStandin::Fault down;
    down.path = kBakeryTakings;
    down.kind = CloudStandin::FaultKind::html502;
    cloud->fault(down);
    state->more();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->loadingMore(); }, 10'000));
    // Checks that there is an error, not how it is worded.
    EXPECT_TRUE(state->loadError());
    EXPECT_EQ(state->rows().size(), 2u);
    // The cursor outlives the failure, so the button stays and the same page can be asked for
    // again.
    EXPECT_TRUE(state->takings()->next);
    EXPECT_TRUE(shownNow(QStringLiteral("tx-more")));
}

TEST_F(TransactionsPage, DarkAndPersianPictures) {
    signInToBakery(kOwner);
    std::vector<Paid> paid = month(monthFromNow(0), 4);
    record(paid, Json{{"pageSize", 3},
                      {"charges", Json::array({Json{{"amount", 250},
                                                    {"status", "owed"},
                                                    {"currency", "gbp"},
                                                    {"at", "2026-03-05T10:00:00Z"},
                                                    {"description", "Twilio number"}}})}});
    // One owed charge of 250 pence is what makes the page say £2.50 is owed.
    ASSERT_TRUE(showPage(QStringLiteral("en"), Look{true, false}));
    EXPECT_TRUE(view().value("owed").toString().startsWith(QStringLiteral("You owe £2.50")));
    savePicture(QStringLiteral("transactions-dark"));
    // Each showPage() replaces the view, so the state is taken from this call.
    TransactionsPageState* state = showPage(QStringLiteral("faDigits"), Look{false, true});
    ASSERT_TRUE(state);
    EXPECT_EQ(textOf(QStringLiteral("tx-title")), QStringLiteral("تراکنش‌ها"));
    EXPECT_EQ(statValue(QStringLiteral("tx-payments")), QStringLiteral("۴"));
    // The fee table comes into sight after this toggle, so it has to come before the picture.
    state->toggleFees();
    EXPECT_TRUE(waitShown(QStringLiteral("tx-fee-scope")));
    savePicture(QStringLiteral("transactions-fa"));
    ASSERT_TRUE(showPage(QStringLiteral("en"), Look{false, false}, {500, 1400}));
    savePicture(QStringLiteral("transactions-narrow"));
}

} // namespace
} // namespace brenvik::transactions_testing
