/*
 * Drives the print button and its sheet in a loaded QML scene, with a fake print API behind the
 * station. Most tests put printers on world.api first, call show() and openSheet(), and then read
 * the outcome from the controls, the sheet's model and the calls the fake recorded. A held answer
 * lets a test stop a request halfway, look at the sheet in that state and then release it.
 * Failures set on the fake show which message appears where, and what stays usable afterwards.
 */
#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/src/cloud/printing/pages/print_sheet_model.h"
#include "brenvik_app/src/cloud/printing/pages/tests/fake_print_api.h"
#include "brenvik_app/src/cloud/printing/pages/tests/pages_fixture.h"
#include "brenvik_app/src/cloud/printing/pages/ticket_preview_model.h"

#include <gtest/gtest.h>

namespace brenvik::testing::print_sheet_test {
namespace {

using harlune::TicketStyle;
using printing_pages::blePrinter;
using printing_pages::networkPrinter;
using printing_pages::PagesView;
using printing_pages::settles;
using printing_pages::StationWorld;

struct PrintSheetTest : ::testing::Test {
    // Declared before the view, so it is destroyed after it: the scene's items never outlive the
    // station they were given.
    StationWorld world;
    PagesView view;

    // show() hands world.station to the scene, so the station has to exist before a test body
    // runs.
    void SetUp() override { world.makeStation(); }

    // A page with its snack bar and the print button of order 12 of the table "orders".
    void show(const QString& extra = {}) {
        // The placeholder sits inside the button's own braces, so `extra` adds properties to the
        // button, such as "app: 5" or "locale: 'fa'".
        const QString qml =
            QStringLiteral("SnackHost { objectName: 'page'; width: 640; height: 900\n"
                           " PrintOrderButton { objectName: 'button'; station: st; table: 'orders'; "
                           "orderId: 12; %1 } }")
                .arg(extra);
        // The name `st` here must match the one the QML text binds to `station`. A failed
        // assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(view.harness.load(qml, {672, 940}, {},
                                      {{"st", QVariant::fromValue<QObject*>(world.station.get())}}))
            << view.harness.errors().toStdString();
    }
    PrintSheetModel& model() {
        // Works only once show() has loaded the scene, because both the button and its model are
        // dereferenced directly.
        return *view.find(QStringLiteral("button"))->property("sheetModel").value<PrintSheetModel*>();
    }
    void openSheet() {
        view.click(QStringLiteral("print-12"));
        // Loading ends on failure as well as on success, so this also returns for a sheet that can
        // only show an error.
        ASSERT_TRUE(settles([&] { return !model().loading(); }));
        view.harness.grab();
    }
    // What a snack bar host shows, or "" while it shows nothing.
    QString snackOf(const QString& host) {
        // A host that isn't in the scene gives the empty string too.
        QQuickItem* item = view.find(host);
        return item && item->property("showing").toBool() ? item->property("text").toString() : QString();
    }
    // The sheet has a snack bar apart from the page's: print and restyle failures appear here,
    // while the success message appears on the page once the sheet has closed.
    QString sheetSnack() { return snackOf(QStringLiteral("print-sheet-body")); }
    QString pageSnack() { return snackOf(QStringLiteral("page")); }
    double cardWidth() { return view.find(QStringLiteral("ticket-preview"))->width(); }
    // With no rows yet, value(0) is an invalid variant that turns into an empty string, so this
    // can be polled inside settles() before a preview exists.
    QString previewFirstLine() { return model().preview().rows().value(0).toMap().value("text").toString(); }
};

TEST_F(PrintSheetTest, WithoutAStationTheButtonTakesNoSpace) {
    // No station is passed to this scene. The text follows the button in a Row, so its x of 0
    // shows that the button takes no room, not just that it is hidden.
    ASSERT_TRUE(
        view.harness.load("Row { PrintOrderButton { objectName: 'button'; table: 'orders'; orderId: 3 }"
                          " Text { objectName: 'after'; text: 'next' } }",
                          {400, 120}))
        << view.harness.errors().toStdString();
    EXPECT_FALSE(view.shows("button"));
    EXPECT_EQ(view.find("button")->width(), 0);
    EXPECT_EQ(view.find("after")->x(), 0);
    // The same harness now loads the scene with a station, as the contrast.
    show();
    EXPECT_TRUE(view.shows("print-12"));
    EXPECT_GT(view.find("button")->width(), 0);
    EXPECT_EQ(model().buttonTip(), "Print");
}

TEST_F(PrintSheetTest, OneKitchenPrinterOpensOnTheKitchenTicket) {
    auto kitchen = blePrinter("k1", "Kitchen", world.prefs.printDevice());
    // The style of this only printer decides the style the sheet opens with; with no printers it
    // opens on the full ticket.
    kitchen.style = TicketStyle::kitchen;
    world.api->current.printers = {kitchen};
    show("app: 5");
    openSheet();
    EXPECT_EQ(view.text("print-sheet-title"), "Print order #12");
    ASSERT_EQ(world.api->tickets.size(), 1u);
    EXPECT_EQ(world.api->tickets[0].style, TicketStyle::kitchen);
    EXPECT_EQ(world.api->tickets[0].table, "orders");
    EXPECT_EQ(world.api->tickets[0].id, 12);
    EXPECT_EQ(world.api->tickets[0].app, 5);
    // The app id goes along with both the ticket request and the set-up request, and the one-entry
    // list shows that the set-up was asked for once.
    EXPECT_EQ(world.api->setupApps, (std::vector<std::optional<qint64>>{5}));
    EXPECT_TRUE(view.property("segment-kitchen", "selected").toBool());
    EXPECT_FALSE(view.property("segment-full", "selected").toBool());
    EXPECT_EQ(previewFirstLine(), "kitchen ticket");
    // The preview is drawn on the first printer's paper.
    EXPECT_NEAR(cardWidth(), 58 * 3.6, 1e-9);
    EXPECT_EQ(view.label("print-on-k1"), "Print on Kitchen");
    EXPECT_FALSE(view.shows("print-sheet-empty"));
    EXPECT_FALSE(view.shows("print-sheet-loading"));
    view.shot("sheet_kitchen");
}

TEST_F(PrintSheetTest, NoPrintersShowTheHintTheChoiceAndTheDefaultPaper) {
    show();
    openSheet();
    EXPECT_EQ(view.text("print-sheet-empty"),
              "No receipt printer is set up yet. Add one in My business → Printers.");
    EXPECT_TRUE(view.shows("print-style"));
    EXPECT_TRUE(view.property("segment-full", "selected").toBool());
    // 288 is 80 × 3.6: with no printer to go by, the preview uses 80 mm paper at the scale that
    // makes a 58 mm printer's card 208.8 wide.
    EXPECT_DOUBLE_EQ(cardWidth(), 288);
    EXPECT_EQ(world.api->tickets[0].app, std::nullopt);
    EXPECT_EQ(world.api->setupApps, (std::vector<std::optional<qint64>>{std::nullopt}));
    view.shot("sheet_no_printers");
}

TEST_F(PrintSheetTest, WhileAPrintIsSentNoSecondOneStartsThenTheSheetClosesAndTheStationWakes) {
    world.api->current.printers = {networkPrinter("a1", "Counter"), networkPrinter("b2", "Bar")};
    show();
    openSheet();
    // Held only after the sheet has opened, so what waits is the print request. Seeing one waiter
    // proves that the request has reached the API before the buttons are checked.
    world.api->orderHeld.hold = true;
    view.click("print-on-a1");
    ASSERT_TRUE(settles([&] { return world.api->orderHeld.waiting == 1; }));
    view.harness.grab();
    EXPECT_FALSE(view.enabled("print-on-a1"));
    EXPECT_FALSE(view.enabled("print-on-b2"));
    // Tried by a click and by a direct call, so the model has to refuse as well as the disabled
    // button. The single recorded order below covers both attempts.
    view.click("print-on-b2");
    model().printOn("b2");
    view.shot("sheet_sending");
    // Counted before the release, so that a later, larger count can only come from a take made
    // after the print went through.
    const size_t takesBefore = world.api->takes.size();
    world.api->orderHeld.letGo();
    ASSERT_TRUE(settles([&] { return !view.shows("print-on-a1"); }));
    ASSERT_EQ(world.api->orders.size(), 1u);
    EXPECT_EQ(world.api->orders[0].printer, "a1");
    EXPECT_EQ(world.api->orders[0].table, "orders");
    EXPECT_EQ(world.api->orders[0].id, 12);
    EXPECT_EQ(pageSnack(), "Order #12 sent to Counter.");
    // Woken, the station asks at once for the jobs of the printers it serves.
    ASSERT_TRUE(settles([&] { return world.api->takes.size() > takesBefore; }));
    EXPECT_EQ(world.api->takes.back(), (QStringList{"a1", "b2"}));
    view.shot("sheet_sent");
}

TEST_F(PrintSheetTest, AFailedPrintLeavesTheSheetOpenWithTheButtonsBack) {
    world.api->current.printers = {networkPrinter("a1", "Counter")};
    world.api->orderFailure = QStringLiteral("The business isn’t connected.");
    show();
    openSheet();
    view.click("print-on-a1");
    // The failure is told in the sheet, which stays open for another try, and the page's own snack
    // bar stays silent.
    ASSERT_TRUE(settles([&] { return sheetSnack() == "The business isn’t connected."; }));
    EXPECT_TRUE(view.shows("print-on-a1"));
    EXPECT_TRUE(view.enabled("print-on-a1"));
    EXPECT_EQ(pageSnack(), "");
    view.shot("sheet_print_failed");
}

TEST_F(PrintSheetTest, AFailedLoadShowsOnlyTheTitleAndTheError) {
    world.api->current.printers = {networkPrinter("a1", "Counter")};
    // Only the ticket fails; the printer is set up, yet its button must stay away because there is
    // nothing to print.
    world.api->ticketFailure = QStringLiteral("That order isn’t there any more.");
    show();
    openSheet();
    EXPECT_EQ(view.text("print-sheet-error"), "That order isn’t there any more.");
    EXPECT_TRUE(view.shows("print-sheet-title"));
    EXPECT_FALSE(view.shows("print-sheet-loading"));
    EXPECT_FALSE(view.shows("print-style"));
    EXPECT_FALSE(view.shows("print-on-a1"));
    view.shot("sheet_load_failed");
}

TEST_F(PrintSheetTest, RestylingReloadsThePreviewAndAFailureKeepsTheOldOne) {
    world.api->current.printers = {networkPrinter("a1", "Counter"), networkPrinter("b2", "Bar")};
    show();
    openSheet();
    EXPECT_EQ(previewFirstLine(), "full ticket");
    view.click("segment-kitchen");
    ASSERT_TRUE(settles([&] { return previewFirstLine() == "kitchen ticket"; }));
    EXPECT_EQ(world.api->tickets.back().style, TicketStyle::kitchen);

    world.api->ticketFailure = QStringLiteral("The business isn’t connected.");
    view.click("segment-full");
    ASSERT_TRUE(settles([&] { return sheetSnack() == "The business isn’t connected."; }));
    EXPECT_EQ(previewFirstLine(), "kitchen ticket");
    // The selected segment follows the latest choice even though its ticket could not be loaded,
    // so for now it differs from the kitchen preview still shown.
    EXPECT_TRUE(view.property("segment-full", "selected").toBool());

    // A slow answer of an earlier choice never replaces the latest one's.
    world.api->ticketFailure.reset();
    world.api->ticketHeld.hold = true;
    model().restyle("full");
    ASSERT_TRUE(settles([&] { return world.api->ticketHeld.waiting == 1; }));
    // Clearing the flag lets the next request through, while the one already waiting stays parked
    // until letGo(). That puts the two answers in the wrong order on purpose.
    world.api->ticketHeld.hold = false;
    model().restyle("kitchen");
    // The preview already says kitchen, so the count does the waiting. The five requests are the
    // opening one, kitchen, the failed full, the held full and the last kitchen.
    ASSERT_TRUE(
        settles([&] { return previewFirstLine() == "kitchen ticket" && world.api->tickets.size() == 5; }));
    world.api->ticketHeld.letGo();
    // Nothing is supposed to change, so there is no condition to wait for; the pause gives the
    // late full ticket time to arrive and be ignored.
    QTest::qWait(50);
    EXPECT_EQ(previewFirstLine(), "kitchen ticket");
}

TEST_F(PrintSheetTest, PersianTitleHasPersianDigitsOnlyWithThatWording) {
    world.api->current.printers = {networkPrinter("a1", "Bar 2")};
    show("locale: 'fa'");
    openSheet();
    EXPECT_EQ(view.text("print-sheet-title"), "چاپ سفارش #۱۲");
    // Only numbers the app writes change their digits: the 2 in the printer's own name stays as it
    // was entered.
    EXPECT_EQ(view.label("print-on-a1"), "چاپ با Bar 2");
    EXPECT_EQ(model().styleChoices().value(1).toMap().value("label"), "فیش آشپزخانه");
    EXPECT_TRUE(model().rtl());
    view.shot("sheet_fa");
    // Words built straight from the Persian texts, without forLocale, keep Latin digits. The open
    // sheet must take the new words without being opened again.
    model().setWords(PrintingWords(lookupAppLocalizations(QStringLiteral("fa"))));
    view.harness.grab();
    EXPECT_EQ(view.text("print-sheet-title"), "چاپ سفارش #12");
}

} // namespace
} // namespace brenvik::testing::print_sheet_test
