// The deliveries board's actions over a scripted engine: what each sends, what it shows at once, what it
// leaves alone, and that each reloads the board, also after a failure.

#include "brenvik_app/src/cloud/deliveries/assign_driver_sheet.h"
#include "brenvik_app/src/cloud/deliveries/tests/deliveries_page_test_support.h"

#include <QSignalSpy>
#include <QTest>

namespace brenvik::deliveries_page_testing {
namespace {

// Actions finish asynchronously, so the tests start one, wait with idle() and then look at the
// calls the scripted api recorded. Tests that check the state before the answer hold the api
// instead.
class DeliveriesPageActions : public DeliveriesPageTest {
protected:
    // Driver "a" has deliveries 1, 2 and 3 as stops 1 to 3, delivery 4 has no driver, and driver
    // "b" has no deliveries.
    Json runOfThree() {
        return boardOf(Json::array({order(1, "a", 1), order(2, "a", 2), order(3, "a", 3), order(4)}),
                       Json::array({driver("a"), driver("b")}));
    }
    // The sheet the page asked for, after `ask`.
    AssignDriverSheetState* sheetAfter(const std::function<void()>& ask) {
        // The spy must exist before the action runs, or the request would go unrecorded. The
        // result is null unless exactly one sheet was asked for, so a test can also use it to show
        // that none was.
        QSignalSpy asked(page.get(), &DeliveriesPageState::assignSheetRequested);
        ask();
        if (asked.count() != 1)
            return nullptr;
        return qobject_cast<AssignDriverSheetState*>(asked[0][0].value<QObject*>());
    }
    // Runs the event loop until the page is no longer busy and returns false after five seconds,
    // so callers assert it. It returns at once if the action started nothing.
    bool idle() {
        return QTest::qWaitFor([this] { return !page->busy(); }, 5000);
    }
};

TEST_F(DeliveriesPageActions, GivingADeliveryToItsOwnDriverSendsNothing) {
    open(runOfThree());
    // A null `sent` means that no call is expected. Taking a delivery back is different: it sends
    // an object whose "driver" is null.
    struct Case {
        const char* what;
        QString delivery;
        QString choice;
        Json sent;
    };
    const std::vector<Case> cases{
        {"the same driver", "1", "a", Json()},
        {"nobody for one nobody has", "4", "", Json()},
        {"another driver", "1", "b", Json{{"order", 1}, {"driver", "b"}}},
        {"taken back", "2", "", Json{{"order", 2}, {"driver", nullptr}}},
    };
    // Counts the calls expected so far and doubles as the index of the next one: it stays 0
    // through the first two cases, then the others read calls 0 and 1.
    int sends = 0;
    for (const Case& c : cases) {
        AssignDriverSheetState* sheet = sheetAfter([&] { page->assign(c.delivery); });
        ASSERT_NE(sheet, nullptr) << c.what;
        const int before = boards();
        emit sheet->chosen(c.choice);
        ASSERT_TRUE(idle());
        if (c.sent.is_null()) {
            EXPECT_EQ(api->count("deliveries.assign"), sends) << c.what;
            EXPECT_EQ(boards(), before) << c.what;
        } else {
            EXPECT_EQ(api->sent("deliveries.assign", sends++), c.sent) << c.what;
            EXPECT_EQ(boards(), before + 1) << c.what;
        }
    }
}

TEST_F(DeliveriesPageActions, ConfirmGivesTheSuggestedDriver) {
    open(boardOf(Json::array({order(5)}), Json::array({driver("a")}),
                 Json{{"suggestions", Json::array({Json{{"order", 5}, {"driver", "a"}}})}}));
    // Only the delivery is named; the driver comes from the board's suggestion for it. The two
    // boards counted below are the first load and the reload after the change.
    page->confirm("5");
    ASSERT_TRUE(idle());
    EXPECT_EQ(api->sent("deliveries.assign"), (Json{{"order", 5}, {"driver", "a"}}));
    EXPECT_EQ(boards(), 2);
}

TEST_F(DeliveriesPageActions, ReassignGoesStraightToTheSheetForOneDeliveryAndAsksWhichForMore) {
    open(boardOf(Json::array({order(1, "a", 2), order(2, "a", 1), order(3, "b")}),
                 Json::array({driver("a"), driver("b")})));
    AssignDriverSheetState* sheet = sheetAfter([&] { page->reassign("b"); });
    ASSERT_NE(sheet, nullptr);
    QSignalSpy chooser(page.get(), &DeliveriesPageState::reassignChooserRequested);
    // Driver "a" has two deliveries, so the page asks which one is meant and no sheet may appear
    // yet.
    EXPECT_EQ(sheetAfter([&] { page->reassign("a"); }), nullptr);
    ASSERT_EQ(chooser.count(), 1);
    EXPECT_EQ(chooser[0][0].toString(), QStringLiteral("Choose a delivery to reassign"));
    const QVariantList entries = chooser[0][1].toList();
    // Delivery 2 is stop 1, so it comes before delivery 1 although the board lists it second.
    ASSERT_EQ(entries.size(), 2);
    // In run order.
    EXPECT_EQ(entries[0].toMap().value("key").toString(), QStringLiteral("reassign-order-2"));
    EXPECT_EQ(entries[1].toMap().value("subtitle").toString(), QStringLiteral("1 High St, YO1 7HH"));
}

TEST_F(DeliveriesPageActions, DraggingTheThirdStopFirstShowsTheNewOrderAtOnceAndSendsIt) {
    open(runOfThree());
    page->selectTab("a");
    // Holding the answers keeps the page in the state between sending and hearing back, which the
    // next checks look at.
    api->hold = true;
    page->beginDrag();
    page->endDrag();
    // Positions count from 0 and stops from 1: moving position 2 to 0 turns 1, 2, 3 into 3, 1, 2,
    // and the stops are then numbered afresh from 1.
    page->moveInRun(2, 0);
    // Before the engine answers.
    EXPECT_TRUE(page->busy());
    EXPECT_EQ(keys(page->cards()), (QStringList{"delivery-3", "delivery-1", "delivery-2"}));
    for (const auto& [id, stop] :
         std::vector<std::pair<QString, QString>>{{"3", "1"}, {"1", "2"}, {"2", "3"}}) {
        EXPECT_EQ(card(id).value("stopText").toString(), stop) << id.toStdString();
        EXPECT_TRUE(card(id).value("pinned").toBool()) << id.toStdString();
    }
    EXPECT_EQ(api->sent("deliveries.reorder"), (Json{{"driver", "a"}, {"orders", Json::array({3, 1, 2})}}));
    // Holding ends before the release, so the board reload that follows the answer is not held
    // back as well.
    api->hold = false;
    api->release(static_cast<int>(api->calls.size()));
    // The scripted board still has the old order, so seeing 1, 2, 3 again proves that the reload
    // took over from the local order.
    ASSERT_TRUE(idle());
    // The engine's board replaces the local copy.
    EXPECT_EQ(keys(page->cards()), (QStringList{"delivery-1", "delivery-2", "delivery-3"}));
}

TEST_F(DeliveriesPageActions, ADropInPlaceSendsNothing) {
    open(runOfThree());
    page->selectTab("a");
    // Equal positions leave the run as it was, so there is neither a call nor a reload; the one
    // board counted is the first load.
    page->moveInRun(1, 1);
    EXPECT_EQ(api->count("deliveries.reorder"), 0);
    EXPECT_EQ(boards(), 1);
}

TEST_F(DeliveriesPageActions, BestOrderNeedsARun) {
    open(boardOf(Json::array({order(1, "a", 1)}), Json::array({driver("a"), driver("b")})));
    page->selectTab("b");
    EXPECT_FALSE(page->view().value("bestOrderEnabled").toBool());
    // Called although the button is disabled, to show that the action itself also refuses an empty
    // run.
    page->bestOrder();
    EXPECT_EQ(api->count("deliveries.optimise"), 0);
    page->selectTab("a");
    EXPECT_TRUE(page->view().value("bestOrderEnabled").toBool());
    page->bestOrder();
    ASSERT_TRUE(idle());
    EXPECT_EQ(api->sent("deliveries.optimise"), (Json{{"driver", "a"}}));
}

TEST_F(DeliveriesPageActions, FixingALocationEndsBeforeTheEngineAnswers) {
    open(runOfThree());
    page->fix("4");
    EXPECT_EQ(page->fixingId(), QStringLiteral("4"));
    EXPECT_EQ(page->highlightedId(), QStringLiteral("4"));
    api->hold = true;
    // The page leaves placing mode as soon as the call is sent, so a slow engine does not keep the
    // map waiting for another tap.
    page->place("4", 53.96, -1.08);
    EXPECT_EQ(page->fixingId(), QString());
    EXPECT_EQ(api->sent("deliveries.locate"), (Json{{"order", 4}, {"lat", 53.96}, {"lng", -1.08}}));
    api->hold = false;
    api->release(static_cast<int>(api->calls.size()));
    ASSERT_TRUE(idle());
    // A long press fixes without highlighting; cancelling sends nothing.
    page->highlight("1");
    page->longPress("2");
    EXPECT_EQ(page->fixingId(), QStringLiteral("2"));
    EXPECT_EQ(page->highlightedId(), QStringLiteral("1"));
    page->cancelPlace();
    EXPECT_EQ(page->fixingId(), QString());
    // Still the one call from the placement above.
    EXPECT_EQ(api->count("deliveries.locate"), 1);
}

TEST_F(DeliveriesPageActions, PickingAPinSelectsItsDriversTabAndShowsItsCard) {
    open(runOfThree());
    QSignalSpy shown(page.get(), &DeliveriesPageState::cardShown);
    page->pick("2");
    EXPECT_EQ(page->selectedTab(), QStringLiteral("a"));
    EXPECT_EQ(page->highlightedId(), QStringLiteral("2"));
    ASSERT_EQ(shown.count(), 1);
    // The signal carries the card's position in the selected tab: delivery 2 is second in the run
    // 1, 2, 3, so the position is 1.
    EXPECT_EQ(shown[0][0].toInt(), 1);
    EXPECT_TRUE(card("2").value("highlighted").toBool());
    // Delivery 4 has no driver, so picking it goes back to the tab with the empty key.
    page->pick("4");
    EXPECT_EQ(page->selectedTab(), QString());
}

TEST_F(DeliveriesPageActions, EveryChangeReloadsTheBoardEvenWhenItFails) {
    struct Case {
        const char* method;
        std::function<void(DeliveriesPageState&)> act;
    };
    // Each action must be a real change, since one that changes nothing sends nothing: delivery 1
    // goes to another driver, and the first stop moves to the end.
    const std::vector<Case> cases{
        {"deliveries.assign", [](DeliveriesPageState& p) { p.startAction(p.assignTo("1", "b")); }},
        {"deliveries.reorder",
         [](DeliveriesPageState& p) {
             p.selectTab("a");
             p.moveInRun(0, 2);
         }},
        {"deliveries.optimise",
         [](DeliveriesPageState& p) {
             p.selectTab("a");
             p.bestOrder();
         }},
        {"deliveries.locate",
         [](DeliveriesPageState& p) {
             p.fix("1");
             p.place("1", 53.9, -1.0);
         }},
    };
    for (bool failing : {false, true}) {
        for (const Case& c : cases) {
            open(runOfThree());
            // Only the method under test fails. The board call keeps working, so the reload after
            // the failure can be counted.
            if (failing)
                api->fail(c.method, QStringLiteral("No link"));
            const int before = boards();
            c.act(*page);
            ASSERT_TRUE(idle()) << c.method;
            EXPECT_EQ(api->count(c.method), 1) << c.method;
            EXPECT_EQ(boards(), before + 1) << c.method << (failing ? " failing" : "");
            EXPECT_FALSE(page->busy());
            // A failure goes to the snack bar, not the board's error line.
            EXPECT_EQ(page->errorLine(), QString()) << c.method;
            // A new api drops the recorded calls and the scripted failure, so the next case again
            // counts its calls from zero.
            api = std::make_shared<ScriptedDeliveriesApi>();
        }
    }
}

} // namespace
} // namespace brenvik::deliveries_page_testing
