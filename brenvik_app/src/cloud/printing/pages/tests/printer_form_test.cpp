/*
 * Opens the printer form with ask(), which returns a task, and keeps that task in a Started while
 * the test goes on typing and clicking. The task ends with the edited set-up when the form is
 * saved, and with nothing when it is cancelled, dismissed or replaced by another form. Tests look
 * at the controls while the form is open and read the answer once it has closed. Some steps use
 * the controls and others call the form model directly, where the rule matters more than the
 * gesture. One model serves several asks in a row, so an open form is ended before the next round.
 */
#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/src/cloud/printing/pages/printer_form_model.h"
#include "brenvik_app/src/cloud/printing/pages/tests/pages_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::testing::printer_form_test {
namespace {

using harlune::PrinterLink;
using harlune::PrinterSetup;
using harlune::TicketStyle;
using printing_pages::PagesView;
using printing_pages::Started;

// Fills in fields the form offers no control for, such as the id, address and device, so that a
// save that dropped one would show up in a comparison. Style, copies and automatic printing keep
// their defaults.
PrinterSetup bluetoothPrinter() {
    PrinterSetup p;
    p.id = QStringLiteral("p1x9");
    p.name = QStringLiteral("Kitchen");
    p.link = PrinterLink::ble;
    p.address = QStringLiteral("AA:BB:CC:DD:EE:FF");
    p.paper = 58;
    p.device = QStringLiteral("device-1");
    p.deviceName = QStringLiteral("Till tablet");
    p.model = QStringLiteral("XP-58");
    return p;
}

struct PrinterFormTest : ::testing::Test {
    // Outlives the view declared after it, whose scene is bound to this model by pointer.
    PrinterFormModel form;
    PagesView view;

    void show(const QString& locale = QStringLiteral("en")) {
        // Set before the load, so the scene comes up in the wanted language from the start.
        form.setWords(PrintingWords::forLocale(locale));
        ASSERT_TRUE(view.harness.load("Item { width: 560; height: 980; PrinterForm { form: vm } }",
                                      {592, 1012}, {}, {{"vm", QVariant::fromValue(&form)}}))
            << view.harness.errors().toStdString();
    }
    Started<std::optional<PrinterSetup>> ask(PrinterSetup printer, bool connecting = false,
                                             std::optional<QString> note = std::nullopt) {
        // A QCoro task runs as soon as it is called, up to its first wait, so the form is already
        // open when this returns and the grab below draws it.
        Started<std::optional<PrinterSetup>> started(
            form.ask(std::move(printer), connecting, std::move(note)));
        view.harness.grab();
        return started;
    }
    bool selected(const QString& key) { return view.property(key, "selected").toBool(); }
};

TEST_F(PrinterFormTest, OpensOnThePrintersWidthOrOnOther) {
    show();
    struct Case {
        int paper;
        QString selected;
        bool custom;
    };
    // The four listed widths select their own choice. Any other width, here 100 and 40, selects
    // "paper-0" and puts its number in the custom field.
    for (const Case& c :
         {Case{58, "paper-58", false}, Case{76, "paper-76", false}, Case{80, "paper-80", false},
          Case{112, "paper-112", false}, Case{100, "paper-0", true}, Case{40, "paper-0", true}}) {
        PrinterSetup printer = bluetoothPrinter();
        printer.paper = c.paper;
        auto answer = ask(printer);
        // Goes through all five choices, so a second one left selected from an earlier round would
        // be caught too.
        for (const QString key : {"paper-58", "paper-76", "paper-80", "paper-112", "paper-0"})
            EXPECT_EQ(selected(key), key == c.selected) << c.paper << " " << key.toStdString();
        EXPECT_EQ(view.shows("paper-custom"), c.custom) << c.paper;
        // For a listed width the field is hidden and also empty: 76 gives "", while 100 gives
        // "100".
        EXPECT_EQ(view.text("paper-custom"), c.custom ? QString::number(c.paper) : QString()) << c.paper;
        if (c.paper == 100)
            view.shot("form_other_width");
        // The next round asks the same model again, so this form has to end first, and a cancelled
        // one answers with nothing.
        form.cancel();
        EXPECT_EQ(answer.value(), std::nullopt);
    }
}

TEST_F(PrinterFormTest, SavesWhatWasChosenAndKeepsThePrintersIdentity) {
    show();
    const PrinterSetup start = bluetoothPrinter();
    auto answer = ask(start);
    EXPECT_EQ(view.text("printer-form-title"), "Kitchen");
    EXPECT_EQ(view.label("printer-save"), "Save");
    EXPECT_EQ(view.text("printer-style-help"),
              "Everything: the customer, the items with prices, the total and payment.");
    // The spaces around the name are trimmed on saving, so "Bar printer" is expected below.
    view.retype("printer-name", "  Bar printer ");
    // The custom field shows only while this choice is selected, so it has to come before the
    // typing.
    view.click("paper-0");
    view.retype("paper-custom", "90 mm");
    view.click("segment-kitchen");
    EXPECT_EQ(view.text("printer-style-help"), "What to make: no prices, phone or address.");
    view.click("segment-3");
    // The part to tap is a child of the row, found by its object name. Automatic printing starts
    // on, so one click turns it off.
    view.harness.click(view.find("printer-auto")->findChild<QQuickItem*>("switch"));
    view.shot("form_filled");
    view.click("printer-save");
    ASSERT_FALSE(form.open());
    const auto saved = answer.value();
    ASSERT_TRUE(saved);
    // Starting from the original makes the comparison cover the untouched fields: id, link,
    // address, device, device name and model must come back as they were.
    PrinterSetup expected = start;
    expected.name = QStringLiteral("Bar printer");
    expected.paper = 90;
    expected.style = TicketStyle::kitchen;
    expected.copies = 3;
    expected.autoPrint = false;
    EXPECT_EQ(*saved, expected);
}

TEST_F(PrinterFormTest, OtherWidthReadsTheWaySetUpsDo) {
    show();
    struct Case {
        const char* typed;
        std::optional<int> width;
    };
    // Both ends of the range count as valid: 40 and 120 pass, 39 and 121 don't. A trailing "mm" is
    // accepted with or without a space, and text without a number gets the same message as a width
    // out of range.
    for (const Case& c : {Case{"90mm", 90}, Case{"90 mm", 90}, Case{"40", 40}, Case{"120", 120},
                          Case{"39", {}}, Case{"121", {}}, Case{"abc", {}}, Case{"", {}}}) {
        auto answer = ask(bluetoothPrinter());
        form.choosePaper(0);
        form.setCustom(QString::fromUtf8(c.typed));
        // With a valid width this closes the form and gives the answer; otherwise the form stays
        // open and shows the error.
        form.done();
        view.harness.grab();
        if (c.width) {
            const auto saved = answer.value();
            ASSERT_TRUE(saved) << c.typed;
            EXPECT_EQ(saved->paper, *c.width) << c.typed;
        } else {
            EXPECT_TRUE(form.open()) << c.typed;
            EXPECT_EQ(view.text("printer-form-error"), "The paper is 40 to 120 mm wide.") << c.typed;
            EXPECT_TRUE(view.shows("printer-form-error"));
            // A refused form is still waiting, and value() would wait ten seconds and then throw,
            // so it is cancelled first.
            form.cancel();
            EXPECT_EQ(answer.value(), std::nullopt);
        }
    }
}

TEST_F(PrinterFormTest, TheNameIsCheckedBeforeThePaperAndCutTo40) {
    show();
    auto answer = ask(bluetoothPrinter());
    form.choosePaper(0);
    // Wrong from the start, so seeing the name's message first proves that the name is checked
    // before the paper.
    form.setCustom(QStringLiteral("12"));
    for (const QString& blank : {QString(), QStringLiteral("   \t ")}) {
        view.retype("printer-name", blank);
        view.click("printer-save");
        EXPECT_EQ(view.text("printer-form-error"), "Give it a name, like “Kitchen” or “Counter”.");
    }
    view.shot("form_name_error");
    view.retype("printer-name", "Kitchen");
    view.click("printer-save");
    EXPECT_EQ(view.text("printer-form-error"), "The paper is 40 to 120 mm wide.");
    // A listed width hides the custom field and takes its place, so the bad "12" left in it no
    // longer blocks the save.
    view.click("paper-80");
    EXPECT_FALSE(view.shows("paper-custom"));
    const QString long45 = QStringLiteral("Front counter printer by the window, left one");
    // Five characters over the limit: the saved name ends in "left" cut to "lef", because the cut
    // goes by length and not by word.
    ASSERT_EQ(long45.size(), 45);
    view.retype("printer-name", long45);
    view.click("printer-save");
    const auto saved = answer.value();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, long45.left(40));
    EXPECT_EQ(saved->paper, 80);
}

TEST_F(PrinterFormTest, CancelAndTappingBesideItYieldNothing) {
    show();
    auto cancelled = ask(bluetoothPrinter());
    view.retype("printer-name", "Changed");
    view.click("printer-cancel");
    ASSERT_FALSE(form.open());
    EXPECT_EQ(cancelled.value(), std::nullopt);
    EXPECT_FALSE(view.shows("printer-save"));

    auto dismissed = ask(bluetoothPrinter());
    ASSERT_TRUE(view.shows("printer-save"));
    // This point lies beside the form's panel, and a click there counts as cancelling.
    QTest::mouseClick(view.harness.window(), Qt::LeftButton, {}, QPoint(24, 24));
    view.harness.grab();
    ASSERT_FALSE(form.open());
    EXPECT_EQ(dismissed.value(), std::nullopt);

    // A second form opened over a first one ends the first with nothing.
    auto first = ask(bluetoothPrinter());
    auto second = ask(bluetoothPrinter());
    EXPECT_EQ(first.value(), std::nullopt);
    // Ending the first ask must not take the second with it; the form on screen still belongs to
    // the second.
    EXPECT_FALSE(second.done());
    form.done();
    ASSERT_TRUE(second.value());
}

TEST_F(PrinterFormTest, ConnectingAsksAboutTheModelInThePagesLanguage) {
    show();
    PrinterSetup found = bluetoothPrinter();
    // This general model text is translated when shown, unlike a maker's model name: the Persian
    // title below has it in Persian.
    found.model = QStringLiteral("Bluetooth printer");
    auto english = ask(
        found, true, QStringLiteral("A Bluetooth printer prints from this device: keep Brenvik open on it."));
    EXPECT_EQ(view.text("printer-form-title"), "Connect to Bluetooth printer?");
    EXPECT_EQ(view.text("printer-form-note"),
              "A Bluetooth printer prints from this device: keep Brenvik open on it.");
    EXPECT_EQ(view.label("printer-save"), "Connect");
    form.cancel();
    english.value();

    PrinterSetup unnamedModel = bluetoothPrinter();
    // Without a model the title falls back to the printer's name. No note is passed either, so its
    // line must be hidden.
    unnamedModel.model.reset();
    auto byName = ask(unnamedModel, true);
    EXPECT_EQ(view.text("printer-form-title"), "Connect to Kitchen?");
    EXPECT_FALSE(view.shows("printer-form-note"));
    form.cancel();
    byName.value();

    // Persian texts without the locale's digits: the error below reads 40 and 120 in Latin digits.
    form.setWords(PrintingWords(lookupAppLocalizations(QStringLiteral("fa"))));
    auto persian = ask(found, true);
    EXPECT_EQ(view.text("printer-form-title"), "به چاپگر بلوتوثی وصل شود؟");
    EXPECT_EQ(view.label("printer-save"), "اتصال");
    form.choosePaper(0);
    form.setCustom(QStringLiteral("200"));
    form.done();
    view.harness.grab();
    EXPECT_EQ(view.text("printer-form-error"), "عرض کاغذ 40 تا 120 میلی‌متر است.");
    form.setWords(PrintingWords::forLocale(QStringLiteral("fa")));
    // The width is still refused, and this second try writes the message again, now with Persian
    // digits from forLocale.
    form.done();
    view.harness.grab();
    EXPECT_EQ(view.text("printer-form-error"), "عرض کاغذ ۴۰ تا ۱۲۰ میلی‌متر است.");
    EXPECT_EQ(view.property("paper-58", "label"), "۵۸ میلی‌متر");
    view.shot("form_fa");
    form.cancel();
    persian.value();
}

} // namespace
} // namespace brenvik::testing::printer_form_test
