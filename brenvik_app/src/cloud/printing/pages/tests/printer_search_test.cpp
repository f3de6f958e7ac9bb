/*
 * Follows a printer from the drivers to the page's answer: fake network and Bluetooth drivers
 * report what they hear, the search model sorts it into the list, a click opens the form, and
 * saving it ends run() with a set-up. show() has to come first, because it starts the search that
 * gives the drivers their `current`, through which tests add printers, fail or end a search. Other
 * tests call the model's static helpers without a scene. A last group destroys models whose
 * dialogs are still open and expects the waiting tasks to end.
 */
#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/src/cloud/printing/pages/page_prompt_model.h"
#include "brenvik_app/src/cloud/printing/pages/printer_form_model.h"
#include "brenvik_app/src/cloud/printing/pages/printer_search_model.h"
#include "brenvik_app/src/cloud/printing/pages/tests/fake_print_api.h"
#include "brenvik_app/src/cloud/printing/pages/tests/pages_fixture.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace brenvik::testing::printer_search_test {
namespace {

using harlune::PrinterLink;
using harlune::PrinterSetup;
using printing_pages::FakeDriver;
using printing_pages::PagesView;
using printing_pages::settles;
using printing_pages::Started;

// The expected notes. Where several apply, they come in the order delivery, ESC/POS mode,
// Bluetooth, with a blank line between them.
const QString deliveryNote = "This looks like the kind of printer Deliveroo, Uber Eats and Just Eat tablets "
                             "use: Brenvik can print on it too.";
const QString bluetoothNote = "A Bluetooth printer prints from this device: keep Brenvik open on it.";
const QString starNote = "If nothing prints, switch it to ESC/POS mode in Star’s app (Star Quick Setup).";
const QString officeNote = "An office printer, not a receipt printer.";

// Leave `model` out for a device that gave only its name; some tests depend on that difference.
FoundPrinter found(PrinterLink link, const QString& address, const QString& name,
                   std::optional<QString> model = std::nullopt) {
    return FoundPrinter{link, address, name, std::move(model)};
}

struct PrinterSearchTest : ::testing::Test {
    // Shared with the drivers list below, so a test can steer the same driver objects the search
    // is using.
    std::shared_ptr<FakeDriver> network = std::make_shared<FakeDriver>(PrinterLink::network);
    std::shared_ptr<FakeDriver> ble = std::make_shared<FakeDriver>(PrinterLink::ble);
    PrinterDrivers drivers{{network, ble}};
    // Declared before the view, so the scene bound to it goes first.
    PrinterSearchModel search;
    PagesView view;
    // Empty until show() starts the search, since a Started can't be made without a task.
    std::optional<Started<std::optional<PrinterSetup>>> result;

    void SetUp() override {
        // Fixed values keep the tests independent of the machine they run on.
        search.setDeviceInfo([] { return QVariantMap{{"model", "Till iPad"}, {"computerName", "till-1"}}; });
    }
    // A search still open at the end goes back, so its waiting page ends too.
    void TearDown() override {
        search.back();
        // Gives the task resumed by back() a turn of the event loop to finish before the members
        // it may use are destroyed.
        QCoreApplication::processEvents();
    }
    void show(const QString& locale = QStringLiteral("en")) {
        search.setWords(PrintingWords::forLocale(locale));
        ASSERT_TRUE(view.harness.load(
            "Item { width: 560; height: 900; PrinterSearch { anchors.fill: parent; search: vm } }",
            {592, 932}, {}, {{"vm", QVariant::fromValue(&search)}}))
            << view.harness.errors().toStdString();
        // The task runs at once up to its first wait, so the drivers are already searching when
        // show() returns.
        result.emplace(search.run(drivers, QStringLiteral("device-here"), std::chrono::seconds(12)));
        view.harness.grab();
    }
    void hear(FakeDriver& driver, const FoundPrinter& printer) {
        // `current` is set only while the driver is searching, so this fails if the search hasn't
        // started or the page has been left.
        ASSERT_TRUE(driver.current);
        driver.current->add(printer);
        view.harness.grab();
    }
    void endSearch() {
        network->current->end();
        ble->current->end();
        view.harness.grab();
    }
    QString pill(const QString& tile, int index) {
        return view.property(tile + "-pill-" + QString::number(index), "label").toString();
    }
    QString tone(const QString& tile, int index) {
        return view.property(tile + "-pill-" + QString::number(index), "tone").toString();
    }
};

TEST_F(PrinterSearchTest, WiFiIsAlwaysAPrinterAndOtherBluetoothDevicesAreFolded) {
    show();
    // The time limit given to run() must reach the driver unchanged.
    EXPECT_EQ(network->lastTimeout, std::chrono::seconds(12));
    EXPECT_EQ(ble->searches, 1);
    EXPECT_TRUE(view.shows("printers-searching"));
    EXPECT_FALSE(view.enabled("printers-look-again"));
    hear(*network, found(PrinterLink::network, "192.168.1.60", "HP LaserJet M404"));
    // Nothing in this name points to a receipt printer. On the network it is listed all the same,
    // only without a pill.
    hear(*network, found(PrinterLink::network, "192.168.1.61", "Kitchen Display"));
    // The same kind of unknown name over Bluetooth goes into the folded group instead, where it is
    // counted but not shown until unfolded.
    hear(*ble, found(PrinterLink::ble, "BLE-0001", "Fitbit Charge"));
    // The name says nothing here; the model the driver gave is what marks it as a receipt printer.
    hear(*ble, found(PrinterLink::ble, "BLE-0002", "MLP", QStringLiteral("Bluetooth printer")));
    EXPECT_TRUE(view.shows("found-network:192.168.1.60"));
    EXPECT_EQ(pill("found-network:192.168.1.60", 0), "Office");
    EXPECT_EQ(tone("found-network:192.168.1.60", 0), "neutral");
    EXPECT_TRUE(view.shows("found-network:192.168.1.61"));
    EXPECT_EQ(view.find("found-network:192.168.1.61-pill-0"), nullptr);
    EXPECT_EQ(pill("found-ble:BLE-0002", 0), "Receipt printer");
    EXPECT_EQ(tone("found-ble:BLE-0002", 0), "green");
    EXPECT_EQ(view.text("found-ble:BLE-0002-address"), "BLE-0002");
    EXPECT_FALSE(view.shows("found-ble:BLE-0001"));
    EXPECT_EQ(view.label("printers-others"), "Other Bluetooth devices (1)");
    view.click("printers-others");
    EXPECT_TRUE(view.shows("found-ble:BLE-0001"));
    view.shot("search_found");
    // A second click folds the group again.
    view.click("printers-others");
    EXPECT_FALSE(view.shows("found-ble:BLE-0001"));
}

TEST_F(PrinterSearchTest, NoPrintersFoundShowsOnlyAfterTheSearch) {
    show();
    // A folded device doesn't count as a printer, so the page still says that none were found once
    // the search is over.
    hear(*ble, found(PrinterLink::ble, "BLE-0001", "Fitbit Charge"));
    EXPECT_FALSE(view.shows("printers-none"));
    EXPECT_EQ(view.text("printers-search-status"),
              "Looking on this Wi-Fi network and over Bluetooth… Make sure the printer is on, and near this "
              "device for Bluetooth.");
    // One driver finishing isn't the end: the search goes on until both have ended, and only then
    // may the page say that nothing was found.
    network->current->end();
    view.harness.grab();
    EXPECT_TRUE(search.searching());
    ble->current->end();
    view.harness.grab();
    EXPECT_FALSE(search.searching());
    EXPECT_EQ(view.text("printers-none"), "No printers found.");
    EXPECT_TRUE(view.shows("printers-none"));
    EXPECT_EQ(view.text("printers-search-status"), "Done looking. Not there? Check it’s on and on the same "
                                                   "Wi-Fi, then look again, or add it by its address.");
    EXPECT_TRUE(view.enabled("printers-look-again"));
    view.shot("search_none");
    // Looking again discards the list and searches anew.
    view.click("printers-look-again");
    EXPECT_EQ(network->searches, 2);
    // The drivers have reported nothing in this second round, so the folded device can only be
    // missing because the old list was dropped.
    EXPECT_TRUE(search.others().isEmpty());
    EXPECT_FALSE(view.shows("printers-none"));
}

TEST_F(PrinterSearchTest, AProblemShowsInThePagesLanguageWhileTheOtherDriverGoesOn) {
    show("fa");
    // The driver reports its problem in English, and the page shows the Persian text for it. Only
    // this driver stops; the network one is still heard below.
    ble->current->fail(QStringLiteral("Bluetooth is off. Turn it on to find Bluetooth printers."));
    hear(*network, found(PrinterLink::network, "192.168.1.70", "EPSON TM-m30"));
    EXPECT_EQ(view.text("printers-search-problem"),
              "بلوتوث خاموش است. برای پیدا کردن چاپگرهای بلوتوثی روشنش کنید.");
    EXPECT_TRUE(view.shows("found-network:192.168.1.70"));
    // The delivery pill comes second on this tile, so its index is 1.
    EXPECT_EQ(pill("found-network:192.168.1.70", 1), "از نوع Deliveroo / Uber Eats / Just Eat");
    EXPECT_EQ(tone("found-network:192.168.1.70", 1), "blue");
    view.shot("search_problem_fa");
}

TEST_F(PrinterSearchTest, ChosenPrintersGetTheirSetUps) {
    const PrintingWords english;
    // A printer as the drivers report it, and the set-up the search should offer for it.
    struct Case {
        FoundPrinter printer;
        QString name;
        int paper;
        bool hasDevice;
        QStringList notes;
        QString model;
    };
    // Recognised receipt printers are named after a place, "Counter" on 80 mm paper and "Kitchen"
    // on 58 mm. The others keep their own name and take a width from their link: 58 mm over
    // Bluetooth, 80 mm on the network.
    const std::vector<Case> cases = {
        {found(PrinterLink::ble, "BLE-STAR", "Star mC-Print3"),
         "Counter",
         80,
         true,
         {deliveryNote, starNote, bluetoothNote},
         "Star mC-Print3"},
        {found(PrinterLink::network, "192.168.1.70", "EPSON TM-m30"),
         "Counter",
         80,
         false,
         {deliveryNote},
         "EPSON TM-m30"},
        {found(PrinterLink::ble, "BLE-XPRINTER", "XP-58", QStringLiteral("Xprinter XP-58IIH")),
         "Kitchen",
         58,
         true,
         {bluetoothNote},
         "Xprinter XP-58IIH"},
        {found(PrinterLink::ble, "BLE-UNKNOWN", "Fitbit Charge"),
         "Fitbit Charge",
         58,
         true,
         {bluetoothNote},
         "Fitbit Charge"},
        {found(PrinterLink::network, "192.168.1.60", "HP LaserJet M404"),
         "HP LaserJet M404",
         80,
         false,
         {officeNote},
         "HP LaserJet M404"},
        {found(PrinterLink::ble, "BLE-PRINTER", "MLP", QStringLiteral("Bluetooth printer")),
         "Kitchen",
         58,
         true,
         {bluetoothNote},
         "Bluetooth printer"},
    };
    for (const Case& c : cases) {
        // Static, so no search has to run; the words decide the language of the suggested name and
        // the notes.
        const auto offer = PrinterSearchModel::offerFor(c.printer, english, "device-here", "Till iPad");
        const PrinterSetup& s = offer.setup;
        const std::string what = c.printer.name.toStdString();
        EXPECT_EQ(s.name, c.name) << what;
        EXPECT_EQ(s.paper, c.paper) << what;
        EXPECT_EQ(s.link, c.printer.link) << what;
        EXPECT_EQ(s.address, c.printer.address) << what;
        EXPECT_TRUE(s.autoPrint) << what;
        EXPECT_EQ(s.copies, 1) << what;
        EXPECT_EQ(s.style, harlune::TicketStyle::full) << what;
        // Only a Bluetooth printer is tied to the device that found it, because that device has to
        // do the printing. A network printer leaves both fields unset.
        EXPECT_EQ(s.device, c.hasDevice ? std::optional<QString>("device-here") : std::nullopt) << what;
        EXPECT_EQ(s.deviceName, c.hasDevice ? std::optional<QString>("Till iPad") : std::nullopt) << what;
        // The driver's model wins when there is one, as in the third case, where it differs from
        // the name. Without one the printer's name is used, as in the first.
        EXPECT_EQ(s.model, c.model) << what;
        EXPECT_EQ(offer.notes, c.notes.join("\n\n")) << what;
        // What the search makes reads back as the same entry, so the engine keeps it as made.
        EXPECT_EQ(PrinterSetup::fromJson(s.toJson()), s) << what;
    }
    // A Persian viewer gets the names and notes in Persian.
    const PrintingWords persian(lookupAppLocalizations(QStringLiteral("fa")));
    const auto star = PrinterSearchModel::offerFor(cases[0].printer, persian, "device-here", "Till iPad");
    EXPECT_EQ(star.setup.name, "صندوق");
    // The escape is a zero-width non-joiner, which is part of the Persian spelling but can't be
    // seen in an editor. The comparison fails without it.
    EXPECT_TRUE(
        star.notes.endsWith("چاپگر بلوتوثی از این دستگاه چاپ می\u200Cکند: برنویک را روی آن باز نگه دارید."));
}

TEST_F(PrinterSearchTest, OddNamesAreCleanedLikeStoredEntries) {
    // Tags, quotes and a control character in one name. The space after \x01 also ends the escape,
    // which would otherwise take in any hex digits that followed.
    const FoundPrinter odd =
        found(PrinterLink::ble, "BLE-ODD1", "<b>\"Bar\"</b>\x01 printer of the back room by the door",
              QStringLiteral("Model <x> with a very long name that goes past forty characters"));
    const auto offer = PrinterSearchModel::offerFor(odd, PrintingWords(), "device-here", QString(60, u'n'));
    EXPECT_EQ(offer.setup.name, "Kitchen");
    // The angle brackets go before the cut to 40 characters, and the space that is then the 40th
    // is trimmed, which leaves 39. Cutting first would have ended the text in "goe".
    EXPECT_EQ(offer.setup.model, "Model x with a very long name that goes");
    // Sixty characters go in and 40 stay, the same limit as for the model.
    EXPECT_EQ(offer.setup.deviceName, QString(40, u'n'));
    EXPECT_EQ(PrinterSetup::fromJson(offer.setup.toJson()), offer.setup);
    const auto unknown = PrinterSearchModel::offerFor(found(PrinterLink::ble, "BLE-ODD2", "<\"Zed\">"),
                                                      PrintingWords(), "device-here", "Till");
    // An unrecognised printer keeps its own name, but without the brackets and quotes around it.
    EXPECT_EQ(unknown.setup.name, "Zed");
}

TEST_F(PrinterSearchTest, TheFormConfirmsOrLeavesTheListAsItWas) {
    show();
    hear(*ble, found(PrinterLink::ble, "BLE-STAR", "Star mC-Print3"));
    hear(*network, found(PrinterLink::network, "192.168.1.70", "EPSON TM-m30"));
    view.click("found-ble:BLE-STAR");
    ASSERT_TRUE(search.form().open());
    EXPECT_EQ(view.text("printer-form-title"), "Connect to Star mC-Print3?");
    EXPECT_EQ(view.text("printer-form-note"),
              QStringList({deliveryNote, starNote, bluetoothNote}).join("\n\n"));
    // The form starts from the offered set-up, so the suggested name and width are already filled
    // in before anything is typed.
    EXPECT_EQ(view.text("printer-name"), "Counter");
    EXPECT_TRUE(view.property("paper-80", "selected").toBool());
    view.shot("search_form");
    view.click("printer-cancel");
    EXPECT_FALSE(search.form().open());
    EXPECT_TRUE(search.open());
    EXPECT_EQ(search.printers().size(), 2);
    // Cancelling the form goes back to the list; the page's own task keeps waiting for another
    // choice.
    EXPECT_FALSE(result->done());
    // The search goes on behind the form: what is heard meanwhile joins the list.
    view.click("found-network:192.168.1.70");
    hear(*network, found(PrinterLink::network, "192.168.1.71", "Kitchen Display"));
    // The two from before and the one heard while the form is open.
    EXPECT_EQ(search.printers().size(), 3);
    view.click("printer-save");
    // Saving the form ends the whole search, not just the form, with the set-up that was
    // confirmed.
    const auto chosen = result->value();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->address, "192.168.1.70");
    EXPECT_EQ(chosen->name, "Counter");
    EXPECT_FALSE(search.open());
    // Leaving the page ends the drivers' searches.
    EXPECT_FALSE(network->current);
    EXPECT_FALSE(ble->current);
}

TEST_F(PrinterSearchTest, GoingBackYieldsNothingAndStopsTheSearch) {
    show();
    hear(*ble, found(PrinterLink::ble, "BLE-STAR", "Star mC-Print3"));
    view.click("printers-search-back");
    EXPECT_EQ(result->value(), std::nullopt);
    EXPECT_FALSE(view.shows("printers-search-title"));
    // The page was left in the middle of a search, so the driver has to be let go here, without
    // ever having ended by itself.
    EXPECT_FALSE(ble->current);
}

// Destroys `model` while the dialog `open` opened on it waits, and expects the waiting task to end with the
// empty result, as going back would: a frame left waiting on a page that has gone is never freed.
template <typename Model, typename Open, typename T>
void expectTheWaitEndsWithThePage(std::unique_ptr<Model> model, Open open, const T& empty) {
    // The result is kept in state shared with the waiting coroutine, so it can still be read after
    // the model is gone. T has to be the value type of the task that `open` returns, and is
    // deduced from `empty`.
    Started<T> waiting(open(*model));
    QCoreApplication::processEvents();
    // Makes sure the dialog is really waiting; a task that had already ended would pass the checks
    // below without testing anything.
    ASSERT_FALSE(waiting.done());
    // Destroys the page with its dialog still open; from here on only the model's destructor can
    // have ended the wait.
    model.reset();
    // Leaves room for the task to resume on a later turn of the event loop.
    ASSERT_TRUE(settles([&] { return waiting.done(); }));
    EXPECT_EQ(waiting.value(), empty);
}

TEST(PrinterDialogsGoing, APageDestroyedWhileItsDialogIsOpenEndsTheWait) {
    // Lives outside the block below, so the drivers are still there when the search model is
    // destroyed.
    PrinterDrivers drivers{{std::make_shared<FakeDriver>(PrinterLink::network)}};
    {
        // The checks sit in a shared helper, so a failure there would look the same for all four
        // dialogs; the trace tells which one it was.
        SCOPED_TRACE("printer search");
        expectTheWaitEndsWithThePage(
            std::make_unique<PrinterSearchModel>(),
            [&](PrinterSearchModel& search) {
                return search.run(drivers, "device-here", std::chrono::seconds(12));
            },
            std::optional<PrinterSetup>());
    }
    {
        SCOPED_TRACE("printer form");
        expectTheWaitEndsWithThePage(
            std::make_unique<PrinterFormModel>(),
            [](PrinterFormModel& form) { return form.ask(PrinterSetup(), true, std::nullopt); },
            std::optional<PrinterSetup>());
    }
    {
        SCOPED_TRACE("yes/no prompt");
        expectTheWaitEndsWithThePage(
            std::make_unique<PagePromptModel>(),
            [](PagePromptModel& prompt) {
                // The empty result of a yes/no question is false, so a page that goes away never
                // counts as a yes to removing something.
                return prompt.confirm("Remove?", "", "Remove", std::nullopt, true, "");
            },
            false);
    }
    {
        SCOPED_TRACE("text prompt");
        expectTheWaitEndsWithThePage(
            std::make_unique<PagePromptModel>(),
            [](PagePromptModel& prompt) { return prompt.askText("Name", "", "Save", 40, "", ""); },
            std::optional<QString>());
    }
}

TEST(PrinterSearchNames, NewIdsAreShortRandomAndValid) {
    // The letter p followed by one to six digits or lowercase letters.
    static const QRegularExpression shape(QStringLiteral("^p[0-9a-z]{1,6}$"));
    std::set<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = PrinterSearchModel::newPrinterId();
        EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    // Random ids may coincide now and then, so the test asks for at least 191 different ones out
    // of 200 rather than for all of them.
    EXPECT_GT(seen.size(), 190u);
}

TEST(PrinterSearchNames, ThisDeviceNameTakesTheFirstPresentValue) {
    struct Case {
        QVariantMap info;
        QString name;
    };
    // The order is name, model, computer name, and then the given fallback. A key that is there
    // with a null value counts as missing, as the fourth case shows.
    for (const Case& c :
         {Case{{{"name", "Front iPad"}, {"model", "iPad13,1"}, {"computerName", "x"}}, "Front iPad"},
          Case{{{"model", "iPad13,1"}, {"computerName", "till-mac"}}, "iPad13,1"},
          Case{{{"computerName", "till-mac"}}, "till-mac"},
          Case{{{"name", QVariant()}, {"computerName", "till-mac"}}, "till-mac"}, Case{{}, "This device"}}) {
        // The information is passed as a function, so the call that reads it happens inside
        // thisDeviceName, which can then deal with it throwing.
        EXPECT_EQ(PrinterSearchModel::thisDeviceName([&] { return c.info; }, "This device"), c.name);
    }
    // A reader that throws gives the fallback, the same as one that finds nothing, and the
    // exception doesn't reach the caller.
    const auto failing = []() -> QVariantMap { throw std::runtime_error("no device information here"); };
    EXPECT_EQ(PrinterSearchModel::thisDeviceName(failing, "این دستگاه"), "این دستگاه");
}

} // namespace
} // namespace brenvik::testing::printer_search_test
