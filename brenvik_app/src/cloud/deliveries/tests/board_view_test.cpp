// The deliveries board's lists and map inputs as the page builds them from a board, and the keyed rows that
// carry them to the view without resets.

#include "brenvik_app/src/cloud/deliveries/board_view.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/tests/deliveries_page_test_support.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>

namespace brenvik::deliveries_page_testing {
namespace {

using namespace std::chrono_literals;

// Some tests open the page and read its models, others call boardNoteRows() or boardMapInputs()
// directly with a board of their own.
class BoardView : public DeliveriesPageTest {};

// Rows hold their colour as text, so the palette entry is turned into the "#rrggbb" form that
// name() gives. The index may be -1, which stands for the tab without a driver.
QString palette(int index) {
    return QColor::fromRgba(driverColour(index)).name();
}

// Driver c has orders 1 and 4 but is not among the board's drivers, so a tab is added for it after
// a and b. Driver b keeps a tab with a count of 0, and order 3 is the one unassigned.
TEST_F(BoardView, TabsFollowTheBoardsDriversThenTheMissingOnesInPaletteColours) {
    open(boardOf(Json::array({order(1, "c"), order(2, "a"), order(3), order(4, "c")}),
                 Json::array({driver("a"), driver("b")})));
    // Checks the model's own consistency while the test uses it and aborts at the first breach.
    QAbstractItemModelTester tester(page->tabs(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(keys(page->tabs()), (QStringList{"tab-unassigned", "tab-a", "tab-b", "tab-c"}));
    const QStringList labels{"Unassigned (1)", "Driver a (1)", "Driver b (0)", "Driver c (2)"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(page->tabs()->row(i).value("label").toString(), labels[i]);
        // The unassigned tab comes first, so driver tabs are shifted by one: tab 1 (a) takes
        // colour 0 and tab 3 (c) takes colour 2.
        EXPECT_EQ(page->tabs()->row(i).value("colour").toString(), palette(i - 1)) << i;
    }
}

TEST_F(BoardView, ARunGoesByStopNumberWithTheUnnumberedLast) {
    open(boardOf(Json::array({order(1, "a", 3), order(2, "a"), order(3, "a", 1)}),
                 Json::array({driver("a")})));
    // The cards follow the selected tab, so driver a's run has to be chosen before its cards can
    // be read.
    page->selectTab(QStringLiteral("a"));
    // The stop numbers are 3, none and 1 for deliveries 1, 2 and 3. Sorted, that is 1, 3, none,
    // which gives deliveries 3, 1, 2.
    EXPECT_EQ(keys(page->cards()), (QStringList{"delivery-3", "delivery-1", "delivery-2"}));
    // A stop without a number shows its place in the run.
    EXPECT_EQ(card("3").value("stopText").toString(), QStringLiteral("1"));
    EXPECT_EQ(card("1").value("stopText").toString(), QStringLiteral("3"));
    // Delivery 2 stands third in the run, so it shows 3, the same text as delivery 1 with its real
    // stop number 3.
    EXPECT_EQ(card("2").value("stopText").toString(), QStringLiteral("3"));
    EXPECT_EQ(card("2").value("colour").toString(), palette(0));
}

// Delivery 5 carries the unusual fields and delivery 6 is there for the singular receipt text.
// Both lack a driver, so their cards are in the tab shown on opening.
TEST_F(BoardView, TheCardSaysWhatTheDeliveryNeeds) {
    Json live = Json::object();
    open(boardOf(Json::array({order(5, {}, std::nullopt,
                                    Json{{"receipt_photos", 2},
                                         {"address", ""},
                                         {"address_notes", "Side door"},
                                         {"ready_at", "2026-01-02T18:30:00"}}),
                              order(6, {}, std::nullopt, Json{{"receipt_photos", 1}})}),
                 Json::array({driver("a", "Ann Smith")}),
                 Json{{"suggestions", Json::array({Json{{"order", 5}, {"driver", "a"}}})},
                      {"assignment", "suggest"}}));
    const QVariantMap five = card("5");
    // Two photos are counted in the text; a single one, as on delivery 6, is named without a
    // number.
    EXPECT_EQ(five.value("receiptText").toString(), QStringLiteral("2 receipt photos"));
    EXPECT_EQ(card("6").value("receiptText").toString(), QStringLiteral("Receipt photo"));
    EXPECT_EQ(five.value("address").toString(), QStringLiteral("No address"));
    EXPECT_EQ(five.value("addressNotes").toString(), QStringLiteral("Side door"));
    // The first part is taken from deliveryItemCount() for an empty delivery, so this check does
    // not fix its wording. The rest comes from the time in ready_at and from the lack of a
    // position.
    EXPECT_EQ(five.value("muted").toString(),
              deliveryItemCount(Delivery{}, "en") + QStringLiteral(" · ready 18:30 · No location yet"));
    EXPECT_EQ(five.value("assignText").toString(), QStringLiteral("Give to a driver"));
    EXPECT_TRUE(five.value("withoutDriver").toBool());
    // The "suggest" mode adds its note here; a suggestion for an order adds no note of its own.
    EXPECT_EQ(keys(page->notes()), QStringList{QStringLiteral("suggest-note")});
}

// Four suggestions cover a driver on the board, an id "zz" that is not on it, an order given as
// text, and an order that already has a driver.
TEST_F(BoardView, TheSuggestionNamesItsDriverOrSaysDriver) {
    open(boardOf(
        Json::array({order(5), order(6), order(7), order(8, "a")}), Json::array({driver("a", "Ann Smith")}),
        Json{{"suggestions",
              Json::array({Json{{"order", 5}, {"driver", "a"}}, Json{{"order", 6}, {"driver", "zz"}},
                           Json{{"order", "7"}, {"driver", "a"}}, Json{{"order", 8}, {"driver", "a"}}})}}));
    EXPECT_EQ(card("5").value("confirmText").toString(), QStringLiteral("Confirm Ann Smith"));
    EXPECT_EQ(card("6").value("confirmText").toString(), QStringLiteral("Confirm driver"));
    // The engine keys orders by their JSON value: the text "7" is not order 7.
    EXPECT_EQ(card("7").value("confirmText").toString(), QString());
    page->selectTab(QStringLiteral("a"));
    // A delivery that has a driver offers no confirmation.
    EXPECT_EQ(card("8").value("confirmText").toString(), QString());
    // The board calls driver a "Ann Smith", yet this text does not show that name, unlike the
    // confirmation on delivery 5.
    EXPECT_EQ(card("8").value("assignText").toString(), QStringLiteral("Driver: Driver · Change"));
}

// Twelve finished orders, 101 to 112, go past the limit of ten: the title still counts 12 while
// the list stops at 10. Row 0 is 101, the first in the board's own order.
TEST_F(BoardView, TheFinishedFoldCountsAllAndListsTen) {
    Json done = Json::array();
    for (int i = 1; i <= 12; ++i)
        done.push_back(order(100 + i, {}, std::nullopt, Json{{"status", "Delivered"}}));
    open(boardOf(Json::array(), Json::array(), Json{{"done", done}}));
    EXPECT_EQ(page->view().value("finishedTitle").toString(), QStringLiteral("Finished (12)"));
    EXPECT_EQ(page->finished()->count(), 10);
    EXPECT_EQ(page->finished()->row(0).value("title").toString(), QStringLiteral("#101 · Customer 101"));
    EXPECT_EQ(page->finished()->row(0).value("subtitle").toString(),
              QStringLiteral("Delivered · 101 High St, YO1 7HH · Without a driver"));
}

// Calls boardNoteRows() directly, so the duty set can be varied without opening a page. Orders 1
// and 2 belong to a and order 3 to b, so both drivers have something to be warned about.
TEST_F(BoardView, DutyNotesNeedAKnownOnDutySet) {
    const Json board =
        boardOf(Json::array({order(1, "a"), order(2, "a"), order(3, "b")}),
                Json::array({driver("a", "Ann Smith"), driver("b")}), Json{{"assignment", "auto"}});
    const std::optional<LiveBoard> live;
    struct Case {
        const char* what;
        std::optional<QSet<QString>> onDuty;
        QStringList keys;
    };
    // The expected keys are in display order: off-duty warnings in board order, then the note
    // about the mode. An unknown set must give no warning, whereas an empty one warns about both
    // drivers.
    const std::vector<Case> cases{
        {"unknown: no warnings", std::nullopt, {"auto-note"}},
        {"nobody on duty", QSet<QString>{}, {"off-duty-a", "off-duty-b", "auto-note"}},
        {"b on duty", QSet<QString>{"b"}, {"off-duty-a", "auto-note"}},
        {"both on duty", QSet<QString>{"a", "b"}, {"auto-note"}},
    };
    const DeliveryBoard read = DeliveryBoard::fromJson(board);
    for (const Case& c : cases) {
        const QVariantList rows =
            boardNoteRows(BoardViewInput{read, live, c.onDuty, QString(), std::nullopt, false, "en"});
        QStringList found;
        for (const QVariant& row : rows)
            found << row.toMap().value("key").toString();
        EXPECT_EQ(found, c.keys) << c.what;
        // The size test comes first, so found[0] is not read from an empty list. The text uses the
        // first name alone and counts a's two orders.
        if (found.size() > 1 && found[0] == u"off-duty-a") {
            EXPECT_EQ(rows[0].toMap().value("text").toString(),
                      QStringLiteral("Ann has 2 deliveries but is off duty"));
        }
    }
    // With no deliveries there is no driver to warn about, so the empty duty set gives one general
    // note instead of one per driver.
    const QVariantList noOpen = boardNoteRows(
        BoardViewInput{DeliveryBoard{}, live, QSet<QString>{}, QString(), std::nullopt, false, "en"});
    ASSERT_EQ(noOpen.size(), 1);
    EXPECT_EQ(noOpen[0].toMap().value("key").toString(), QStringLiteral("no-driver-on-duty"));
}

// Delivery 1 is open, 2 is declined, 3 is both open and finished, 4 was finished today and 5
// yesterday. That leaves 4, 1 and 3 to be pinned.
TEST_F(BoardView, PinsSkipRefusedAndYesterdaysDeliveriesAndCountTodaysOnce) {
    // Both dates come from the test clock that boardMapInputs() also receives, so "today" does not
    // depend on the machine's date.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
    const std::string today = now.toString(Qt::ISODate).toStdString();
    const std::string yesterday = now.addDays(-1).toString(Qt::ISODate).toStdString();
    const DeliveryBoard board = DeliveryBoard::fromJson(boardOf(
        Json::array({order(1, "a", 2), order(2, {}, std::nullopt, Json{{"status", "Driver declined"}}),
                     order(3, {}, std::nullopt, Json{{"delivered_at", today}})}),
        Json::array({driver("a")}),
        Json{{"done",
              Json::array({order(3, {}, std::nullopt, Json{{"status", "Delivered"}, {"delivered_at", today}}),
                           order(4, {}, std::nullopt, Json{{"status", "Delivered"}, {"delivered_at", today}}),
                           order(5, {}, std::nullopt,
                                 Json{{"status", "Delivered"}, {"delivered_at", yesterday}})})}}));
    std::vector<Geo> drivers;
    std::vector<Geo> open;
    const DeliveryMapInputs inputs =
        boardMapInputs(board, std::nullopt, QStringLiteral("1"), std::nullopt, clock, drivers, open);
    QStringList ids;
    for (const MapPin& pin : inputs.pins)
        ids << deliveryIdText(pin.delivery);
    // Finished pins come before open ones. Delivery 3 appears once, in its open place; keeping the
    // finished copy instead would give 3, 4, 1.
    EXPECT_EQ(ids, (QStringList{"4", "1", "3"}));
    // Pin 1 is delivery 1, which has stop number 2 and driver a, hence that label and the first
    // palette colour. Delivery 3 has no stop number, so its pin has no label.
    EXPECT_EQ(inputs.pins[1].label, QStringLiteral("2"));
    EXPECT_EQ(inputs.pins[1].color, driverColour(0));
    EXPECT_EQ(inputs.pins[2].label, std::nullopt);
    EXPECT_EQ(inputs.selectedId, QStringLiteral("1"));
}

// The two drivers differ in age and legs but share a position, so the stale mark can come from the
// age alone.
TEST_F(BoardView, LiveDriversAreStaleWhenOldAndLinesNeedTwoPoints) {
    const DeliveryBoard board =
        DeliveryBoard::fromJson(boardOf(Json::array(), Json::array({driver("a"), driver("b")})));
    LiveBoard live;
    LiveDriver fresh;
    fresh.id = QStringLiteral("a");
    fresh.position = LatLng{53.9, -1.0};
    // Nine minutes is still fresh, while exactly ten, as set for the other driver below, already
    // counts as stale. The two ages fix the limit from both sides.
    fresh.at = QDateTime::fromMSecsSinceEpoch(clock.nowMs() - 9 * 60 * 1000);
    // The first leg has two points and can be drawn; the second has one and is dropped. The other
    // driver's legs are emptied below, so the single line expected can come from nowhere else.
    fresh.legs = {{LatLng{53.9, -1.0}, LatLng{53.91, -1.01}}, {LatLng{53.9, -1.0}}};
    LiveDriver old = fresh;
    old.id = QStringLiteral("b");
    old.at = QDateTime::fromMSecsSinceEpoch(clock.nowMs() - 10 * 60 * 1000);
    old.legs = {};
    live.drivers = {fresh, old};
    std::vector<Geo> drivers;
    std::vector<Geo> open;
    const DeliveryMapInputs inputs =
        boardMapInputs(board, live, std::nullopt, std::nullopt, clock, drivers, open);
    ASSERT_EQ(inputs.drivers.size(), 2u);
    EXPECT_FALSE(inputs.drivers[0].stale);
    EXPECT_TRUE(inputs.drivers[1].stale);
    EXPECT_EQ(inputs.drivers[1].color, driverColour(1));
    EXPECT_EQ(inputs.lines.size(), 1u);
    // Both drivers are in the map's inputs, but `drivers` receives one point for the two of them.
    EXPECT_EQ(drivers.size(), 1u);
}

TEST_F(BoardView, ARefreshThatChangesOneDeliveryChangesOneRow) {
    open(boardOf(Json::array({order(1, "a", 1), order(2, "a", 2), order(3, "a", 3)}),
                 Json::array({driver("a")})));
    page->selectTab(QStringLiteral("a"));
    QAbstractItemModelTester tester(page->cards(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The spies are connected after the tab is selected, so filling the list is not counted and
    // the zeros below speak of the refreshes alone.
    QSignalSpy reset(page->cards(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(page->cards(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(page->cards(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(page->cards(), &QAbstractItemModel::dataChanged);
    // Differs from the opened board in one field of delivery 2, so one row has to report a change
    // and no row may come or go.
    api->boardAnswer =
        boardOf(Json::array({order(1, "a", 1), order(2, "a", 2, Json{{"address_notes", "Ring twice"}}),
                             order(3, "a", 3)}),
                Json::array({driver("a")}));
    page->refresh();
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    // Must hold before the first signal is read. Its first argument is the top-left index, and row
    // 1 is delivery 2.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    // A new order of the run moves rows; one that goes is removed; still no reset.
    api->boardAnswer = boardOf(Json::array({order(3, "a", 1), order(1, "a", 2)}), Json::array({driver("a")}));
    // The run goes from 1, 2, 3 to 3, 1. The spies keep counting across both refreshes, so a total
    // of one removal means that delivery 2 went and that the reordering was not done by removing
    // and inserting again.
    page->refresh();
    EXPECT_EQ(keys(page->cards()), (QStringList{"delivery-3", "delivery-1"}));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(removed.count(), 1);
}

} // namespace
} // namespace brenvik::deliveries_page_testing
