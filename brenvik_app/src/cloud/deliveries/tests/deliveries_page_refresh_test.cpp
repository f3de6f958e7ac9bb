// The deliveries page's refresh cycle: when it polls, what a board does to the selected tab, that a drag
// freezes the page, and that overlapping refreshes store only the latest one's answers.

#include "brenvik_app/src/cloud/deliveries/deliveries_changed.h"
#include "brenvik_app/src/cloud/deliveries/poll_while_visible.h"
#include "brenvik_app/src/cloud/deliveries/tests/deliveries_page_test_support.h"

#include <QTest>

namespace brenvik::deliveries_page_testing {
namespace {

using namespace std::chrono_literals;

// Drives the page state through its refresh cycle with a scripted api and a manual clock, so no
// test waits for real seconds. Time moves only through after(), and boards() tells how many board
// calls the page has made. The tests trigger refreshes by a tick, a change signal, an application
// state change or a direct call, then compare that count, the selected tab or the card keys.
// Except where answers are held back, a refresh has finished by the time its trigger returns, so
// results are read straight away.
class DeliveriesPageRefresh : public DeliveriesPageTest {};

TEST_F(DeliveriesPageRefresh, PollsEveryFifteenSecondsOnlyWhileShownAndInTheForeground) {
    open(boardOf(Json::array({order(1)})));
    ASSERT_EQ(boards(), 1);
    // The number is the running total after the step, not the calls that step adds. The steps
    // share one page and one clock, so their order matters: 14 s and then 1 s make the first 15 s
    // tick, taking the total from 1 to 2.
    struct Step {
        const char* what;
        std::function<void()> act;
        int boards;
    };
    const std::vector<Step> steps{
        {"14 s: not yet", [this] { after(14s); }, 1},
        {"15 s: a tick", [this] { after(1s); }, 2},
        {"background: no tick",
         [this] {
             page->poll().applicationStateChanged(Qt::ApplicationSuspended);
             after(15s);
         },
         2},
        {"foreground: at once", [this] { page->poll().applicationStateChanged(Qt::ApplicationActive); }, 3},
        {"covered by a page: no tick",
         [this] {
             // Being covered silences the tick just as the background does, but the return
             // differs: coming to the foreground loads at once, while uncovering waits for the
             // next tick.
             page->setTopRoute(false);
             after(15s);
         },
         3},
        {"uncovered: waits for the tick", [this] { page->setTopRoute(true); }, 3},
        {"next tick", [this] { after(15s); }, 4},
        {"deliveries changed", [] { deliveriesChanged().bump(); }, 5},
        {"disposed: nothing more",
         [this] {
             // Both triggers are tried after dispose(), the timer for two full intervals and the
             // change signal, and neither may reach the api.
             page->dispose();
             after(30s);
             deliveriesChanged().bump();
         },
         5},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(boards(), step.boards) << step.what;
    }
}

TEST_F(DeliveriesPageRefresh, StartsOnceNeverAfterDisposeAndKeepsARouteSetBeforeStart) {
    api->boardAnswer = boardOf(Json::array({order(1)}));
    // Both numbers are counted from the same starting point, so the second includes the first.
    // Started twice gives 1 first board, then 1 tick and 1 change, making 3; the covered page
    // misses the tick and ends at 2.
    struct Case {
        const char* what;
        std::function<void(DeliveriesPageState&)> open;
        int boards;
        int afterTickAndChange;
    };
    const std::vector<Case> cases{
        {"covered before it starts: the first board, then only the change",
         [](DeliveriesPageState& shown) {
             shown.setTopRoute(false);
             shown.start();
         },
         1, 2},
        {"started twice: one first board",
         [](DeliveriesPageState& shown) {
             shown.start();
             shown.start();
         },
         1, 3},
        {"disposed before it starts: never loads",
         [](DeliveriesPageState& shown) {
             shown.dispose();
             shown.start();
         },
         0, 0},
    };
    for (const Case& c : cases) {
        // Built by hand because open() starts the page at once, and these cases act before or
        // instead of a single start.
        page = std::make_unique<DeliveriesPageState>();
        page->useTimers(&timers, &clock);
        page->setEngineModel(&model);
        // The cases share one scripted api whose count keeps growing, so each case measures the
        // difference.
        const int before = boards();
        c.open(*page);
        EXPECT_EQ(boards() - before, c.boards) << c.what;
        after(15s);
        deliveriesChanged().bump();
        EXPECT_EQ(boards() - before, c.afterTickAndChange) << c.what;
        page.reset();
    }
}

TEST_F(DeliveriesPageRefresh, TheFirstBoardPicksATabOnlyWhenNothingIsUnassigned) {
    // An empty tab stands for Unassigned. With order 1 on b and order 2 on a, the first board
    // picks b. A delivered order without a driver does not hold the page on Unassigned, so the
    // third case moves on to a.
    struct Case {
        const char* what;
        Json orders;
        QString tab;
    };
    const std::vector<Case> cases{
        {"an unassigned open delivery keeps Unassigned", Json::array({order(1, "b"), order(2)}), QString()},
        {"the earlier delivery's driver", Json::array({order(1, "b"), order(2, "a")}), QStringLiteral("b")},
        {"a closed one does not count",
         Json::array({order(1, {}, std::nullopt, Json{{"status", "Delivered"}}), order(2, "a")}),
         QStringLiteral("a")},
        {"no open delivery", Json::array(), QString()},
    };
    for (const Case& c : cases) {
        open(boardOf(c.orders, Json::array({driver("a"), driver("b")})));
        EXPECT_EQ(page->selectedTab(), c.tab) << c.what;
        // Later boards leave the choice alone.
        page->selectTab(QString());
        // In the second case the first board chose b and the test then went back to Unassigned by
        // hand. This board is the same as the first, yet it must not choose b again.
        page->refresh();
        EXPECT_EQ(page->selectedTab(), QString()) << c.what;
    }
}

TEST_F(DeliveriesPageRefresh, ADriverWhoLeavesTheBoardSendsThePageBackToUnassigned) {
    open(boardOf(Json::array({order(1, "a"), order(2)}), Json::array({driver("a")})));
    page->selectTab(QStringLiteral("a"));
    // Still the driver of an open delivery though no longer listed: the tab stays.
    api->boardAnswer = boardOf(Json::array({order(1, "a")}));
    page->refresh();
    EXPECT_EQ(page->selectedTab(), QStringLiteral("a"));
    // Now the driver is neither listed nor on an open delivery, since the only order is delivered.
    // With both reasons gone the tab disappears and the selection falls back to Unassigned.
    api->boardAnswer = boardOf(Json::array({order(1, "a", std::nullopt, Json{{"status", "Delivered"}})}));
    page->refresh();
    EXPECT_EQ(page->selectedTab(), QString());
    EXPECT_EQ(keys(page->tabs()), QStringList{QStringLiteral("tab-unassigned")});
}

TEST_F(DeliveriesPageRefresh, ADragFreezesThePage) {
    open(boardOf(Json::array({order(1, "a", 1), order(2, "a", 2)}), Json::array({driver("a")})));
    page->selectTab(QStringLiteral("a"));
    page->beginDrag();
    // The next answer is an empty board, so any load that slipped through during the drag would
    // clear the two cards.
    api->boardAnswer = boardOf(Json::array());
    // A tick, a change signal and a direct refresh are all tried during the drag. The count stays
    // at the 1 call made on opening.
    after(15s);
    deliveriesChanged().bump();
    page->refresh();
    EXPECT_EQ(boards(), 1);
    EXPECT_EQ(page->cards()->count(), 2);
    page->endDrag();
    page->refresh();
    EXPECT_EQ(page->cards()->count(), 0);
}

TEST_F(DeliveriesPageRefresh, OverlappingRefreshesStoreOnlyTheLatestOnesAnswer) {
    struct Case {
        const char* what;
        // Call numbers as the scripted api counts them. Opening the page is call 1, so the
        // overlapping refreshes are 2 and 3.
        std::vector<int> releaseOrder;
    };
    for (const Case& c : {Case{"the older answers last", {3, 2}}, Case{"the older answers first", {2, 3}}}) {
        // A new api for each case starts the call numbers from 1 again. The fixture's factory
        // reads this member when it is called, so the page opened next gets the new one.
        api = std::make_shared<ScriptedDeliveriesApi>();
        open(boardOf(Json::array({order(1)})));
        // Set after opening, so the first board is answered at once and only the two refreshes
        // wait.
        api->hold = true;
        // Answers are used in the order they are queued: call 2 gets order 10 and call 3 gets
        // order 20.
        api->answer(QStringLiteral("deliveries.board"), boardOf(Json::array({order(10)})));
        api->answer(QStringLiteral("deliveries.board"), boardOf(Json::array({order(20)})));
        page->refresh(); // call 2: the older
        page->refresh(); // call 3: the latest
        ASSERT_EQ(api->waiting, 2) << c.what;
        for (int call : c.releaseOrder) {
            // Each answer must have left the queue before the next is released, 2 waiting to 1 and
            // then to 0, so the order under test is the order in which the page receives them.
            const int before = api->waiting;
            api->release(call);
            ASSERT_TRUE(QTest::qWaitFor([&] { return api->waiting == before - 1; }, 5000)) << c.what;
        }
        EXPECT_EQ(keys(page->cards()), QStringList{QStringLiteral("delivery-20")}) << c.what;
    }
}

TEST_F(DeliveriesPageRefresh, AFailedBoardKeepsTheLastOneAndSaysWhy) {
    open(boardOf(Json::array({order(1)})));
    // Only the next board call fails. The refresh after it gets the usual answer and clears the
    // error line. The message is shown without its "Exception: " prefix.
    api->fail(QStringLiteral("deliveries.board"), QStringLiteral("Exception: Network down"));
    page->refresh();
    EXPECT_EQ(page->errorLine(), QStringLiteral("Network down"));
    EXPECT_TRUE(page->hasBoard());
    EXPECT_EQ(page->cards()->count(), 1);
    page->refresh();
    EXPECT_EQ(page->errorLine(), QString());
}

TEST_F(DeliveriesPageRefresh, WithoutAnEngineNoCallIsMade) {
    page = std::make_unique<DeliveriesPageState>();
    page->useTimers(&timers, &clock);
    page->start();
    // Counts calls to the factory, so not even an api object is made when there is no engine.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(boards(), 0);
    EXPECT_FALSE(page->hasBoard());
    EXPECT_EQ(page->errorLine(), QStringLiteral("The business isn’t connected."));
}

} // namespace
} // namespace brenvik::deliveries_page_testing
