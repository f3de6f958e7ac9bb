/*
 * Checks the wording of the printing pages in English and Persian. The first three tests call
 * shared word tables directly, to see how values are filled in, lines joined and reported problems
 * translated. The last one drives the printer form, the search, the print sheet and the printers
 * page against a fake API and gathers the texts they show in one list. Meanwhile a message handler
 * notes warnings about texts without Persian. Order matters there: a model has to be brought into
 * a state before that state's text can be read, and the fake's data changes between one opening
 * and the next.
 */
#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/src/cloud/printing/pages/page_prompt_model.h"
#include "brenvik_app/src/cloud/printing/pages/print_sheet_model.h"
#include "brenvik_app/src/cloud/printing/pages/printer_form_model.h"
#include "brenvik_app/src/cloud/printing/pages/printer_search_model.h"
#include "brenvik_app/src/cloud/printing/pages/printers_page_model.h"
#include "brenvik_app/src/cloud/printing/pages/printing_words.h"
#include "brenvik_app/src/cloud/printing/pages/tests/fake_print_api.h"
#include "brenvik_app/src/cloud/printing/pages/tests/pages_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::testing::printing_words_test {
namespace {

using harlune::PrinterLink;
using printing_pages::networkPrinter;
using printing_pages::settles;
using printing_pages::StationWorld;
using Value = PrintingWords::Value;

const PrintingWords english;
// Gives Persian texts but leaves digits as they stand, so "Till 2" stays "Till 2"; the table below
// it also turns digits Persian, giving "Till ۲".
const PrintingWords persian(lookupAppLocalizations(QStringLiteral("fa")));
const PrintingWords persianDigits = PrintingWords::forLocale(QStringLiteral("fa"));

TEST(PrintingWords, ValuesTakeTheirMarksAndOnlyLatinOnesKeepTheirDigits) {
    struct Case {
        const PrintingWords* words;
        QString english;
        // A third member of true in a value marks it as Latin, which keeps its digits even with
        // Persian digits on. In the order case "31" becomes "۳۱" while the name "Till 3" stays as
        // typed.
        std::vector<Value> values;
        QString expected;
    };
    const std::vector<Case> cases = {
        {&english, "Bluetooth · prints from <who>", {{"who", "Till 2"}}, "Bluetooth · prints from Till 2"},
        {&persian, "Bluetooth · prints from <who>", {{"who", "Till 2"}}, "بلوتوث ، چاپ از Till 2"},
        {&persianDigits, "Bluetooth · prints from <who>", {{"who", "Till 2"}}, "بلوتوث ، چاپ از Till ۲"},
        {&persianDigits,
         "Test page sent to <name>.",
         {{"name", "Bar 2", true}},
         "صفحهٔ آزمایشی برای Bar 2 فرستاده شد."},
        {&persianDigits,
         "Order #<n> sent to <name>.",
         {{"n", "31"}, {"name", "Till 3", true}},
         "سفارش #۳۱ برای Till 3 فرستاده شد."},
        {&english,
         "Order #<n> sent to <name>.",
         {{"n", "31"}, {"name", "Till 3", true}},
         "Order #31 sent to Till 3."},
        {&persianDigits,
         "Wi-Fi / network · <address>",
         {{"address", "192.168.1.40:9100", true}},
         "وای‌فای / شبکه ، 192.168.1.40:9100"},
        // Texts without a Persian form stay as given.
        {&persian, "Not a printing text <n>", {{"n", "4"}}, "Not a printing text 4"},
    };
    for (const Case& c : cases) {
        QString got;
        // The values are passed as a braced list, whose length is fixed where it is written, so
        // each count needs its own branch. A case with three values would land in the default and
        // be said without them; add a branch before adding such a case.
        switch (c.values.size()) {
        case 1:
            got = c.words->say(c.english, {c.values[0]});
            break;
        case 2:
            got = c.words->say(c.english, {c.values[0], c.values[1]});
            break;
        default:
            got = c.words->say(c.english);
        }
        EXPECT_EQ(got, c.expected) << c.english.toStdString();
    }
    // The Persian help of the paper width is stored with Persian digits, its error with Latin ones.
    EXPECT_TRUE(
        persian
            .say("58 mm: small Bluetooth printers. 80 mm: most counter printers (the delivery platforms’). "
                 "Measure the roll if unsure.")
            .startsWith(QStringLiteral("۵۸ میلی‌متر")));
    EXPECT_EQ(persian.say("The paper is 40 to 120 mm wide."),
              "عرض کاغذ 40 تا 120 میلی‌متر است.");
    // Digits that belong to the stored text are converted too, not just those in values: no value
    // is passed here, yet 40 and 120 change.
    EXPECT_EQ(persianDigits.say("The paper is 40 to 120 mm wide."),
              "عرض کاغذ ۴۰ تا ۱۲۰ میلی‌متر است.");
}

TEST(PrintingWords, LinesJoinWithTheLanguagesSeparator) {
    EXPECT_EQ(english.joined({"a", "b", "c"}), "a · b · c");
    EXPECT_EQ(persian.joined({"a", "b"}), "a ، b");
    // A single line gets no separator.
    EXPECT_EQ(english.joined({"a"}), "a");
    EXPECT_FALSE(english.persian());
    EXPECT_TRUE(persian.persian());
    EXPECT_FALSE(persian.persianDigits());
    EXPECT_TRUE(persianDigits.persianDigits());
}

TEST(PrintingWords, ProblemsAreReadInThePagesLanguage) {
    const QString reported = "Kitchen: The Bluetooth printer didn’t answer. Is it on and near this device?";
    EXPECT_EQ(english.problem(reported), reported);
    // The part before the colon is the printer's name and stays as given; the sentence after it is
    // looked up and translated.
    EXPECT_EQ(persian.problem(reported), "Kitchen: چاپگر بلوتوثی پاسخ نداد. روشن است و نزدیک این دستگاه؟");
    // An unknown problem comes back unchanged, so the reader still sees something.
    EXPECT_EQ(persian.problem("Something else went wrong."), "Something else went wrong.");
}

// Records the warnings of texts that have no Persian form.
class MissingPersian {
public:
    // The list is static and outlives the object, so it is emptied first; otherwise warnings of an
    // earlier use would count again.
    MissingPersian() {
        seen().clear();
        _previous = qInstallMessageHandler(&MissingPersian::handle);
    }
    // Restoring in the destructor also covers a failed ASSERT, which returns from the test early.
    ~MissingPersian() { qInstallMessageHandler(_previous); }
    // Static because Qt's message handler is a plain function pointer and can't carry an object.
    // Two of these objects alive together would therefore share one list.
    static QStringList& seen() {
        static QStringList list;
        return list;
    }

private:
    // Messages without the phrase are dropped, not passed to the previous handler, so other log
    // output is silent while the object lives.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (message.contains(QStringLiteral("no Persian for")))
            seen() << message;
    }
    QtMessageHandler _previous = nullptr;
};

TEST(PrintingWords, EveryTextOfThePagesHasItsPersian) {
    // Stands before the models so that warnings given while they are built are recorded as well.
    MissingPersian missing;
    StationWorld world;
    world.api->current.printers = {networkPrinter("a1", "Counter")};
    world.makeStation();

    PrinterFormModel form;
    form.setWords(persianDigits);
    harlune::PrinterSetup found = networkPrinter("b2", "Bar");
    found.model = QStringLiteral("Bluetooth printer");
    // The question stays pending while the form's texts are read; cancel() further down ends it
    // and value() then collects the outcome.
    printing_pages::Started<std::optional<harlune::PrinterSetup>> asked(form.ask(found, true, std::nullopt));
    QStringList shown{form.title(), form.styleHelp(), form.mainLabel()};
    for (const QVariant& text : form.texts())
        shown << text.toString();
    form.setStyle("kitchen");
    form.setName("");
    // Finishing with an empty name is meant to bring up the name error, which is read on the next
    // line.
    form.done();
    shown << form.styleHelp() << form.error();
    form.setName("Bar");
    form.choosePaper(0);
    // A width of 7 lies outside the 40 to 120 mm of the paper error, so the next done() is there
    // to raise that one.
    form.setCustom("7");
    form.done();
    shown << form.error();
    for (const QVariant& choice : form.paperChoices() + form.styleChoices())
        shown << choice.toMap().value("label").toString();
    form.cancel();
    asked.value();

    PrinterSearchModel search;
    search.setWords(persianDigits);
    // With no drivers the search has nothing to find, which leads to the text for an empty result.
    std::vector<std::shared_ptr<PrinterDriver>> none;
    PrinterDrivers noDrivers(none);
    printing_pages::Started<std::optional<harlune::PrinterSetup>> searching(
        search.run(noDrivers, "device-here", std::chrono::seconds(1)));
    // The status is read here while the search may still be running and again once it has settled,
    // to catch both wordings.
    shown << search.title() << search.lookAgainLabel() << search.statusText();
    ASSERT_TRUE(settles([&] { return !search.searching(); }));
    shown << search.statusText() << search.noneText();
    // The search above finds nothing, so offers are worked out directly from made-up finds: two
    // over Bluetooth and one on the network.
    for (const FoundPrinter& printer :
         {FoundPrinter{PrinterLink::ble, "BLE-STAR", "Star mC-Print3", {}},
          FoundPrinter{PrinterLink::ble, "BLE-XPRINTER", "XP-58", {}},
          FoundPrinter{PrinterLink::network, "192.168.1.60", "HP LaserJet", {}}}) {
        const auto offer = PrinterSearchModel::offerFor(
            printer, persianDigits, "device-here",
            PrinterSearchModel::thisDeviceName({}, persianDigits.say("This device")));
        shown << offer.setup.name << offer.notes << offer.setup.deviceName.value_or(QString());
    }
    shown << persianDigits.say("Deliveroo / Uber Eats / Just Eat type")
          << persianDigits.say("Other Bluetooth devices (<n>)", {{"n", "2"}});
    search.back();
    searching.value();

    PrintSheetModel sheet;
    sheet.setWords(persianDigits);
    sheet.setStation(world.station.get());
    sheet.setOrder("orders", 12);
    shown << sheet.buttonTip() << sheet.title() << sheet.previewNote();
    // Emptied before open(), so that the sheet loads without printers and has its empty text to
    // show.
    world.api->current.printers.clear();
    sheet.open();
    ASSERT_TRUE(settles([&] { return sheet.loaded(); }));
    shown << sheet.emptyText();

    world.api->current.printers = {networkPrinter("a1", "Counter")};
    // The jobs mix reasons and states to bring out different lines and pills. The last two differ
    // just in their numbers and the final flag, which marks a stuck job.
    world.api->current.jobs = {PrintJob{1, "Counter", "test", "printed", {}, {}, {}, {}, false},
                               PrintJob{2, "Counter", "auto", "failed", 40, {}, {}, {}, false},
                               PrintJob{3, "Counter", "asked", "taken", 41, {}, {}, {}, false},
                               PrintJob{4, "Counter", "asked", "waiting", 42, {}, {}, {}, false},
                               PrintJob{5, "Counter", "asked", "waiting", 43, {}, {}, {}, true}};
    PrintersPageModel page(*world.station, world.prefs, true, persianDigits);
    QSignalSpy snacks(&page, &PrintersPageModel::snack);
    page.open();
    ASSERT_TRUE(settles([&] { return page.loaded(); }));
    shown << page.title() << page.heading() << page.stationLine() << page.emptyText();
    for (const QVariant& text : page.texts())
        shown << text.toString();
    for (const QVariant& row : page.printers() + page.jobs())
        shown << row.toMap().value("line").toString() << row.toMap().value("details").toString()
              << row.toMap().value("pill").toString();
    page.setStationOn(false);
    shown << page.stationLine();
    page.remove("a1");
    shown << page.prompt().title() << page.prompt().body() << page.prompt().yesLabel()
          << page.prompt().noLabel();
    // The address question uses the same prompt object, so the removal question has to be closed
    // first.
    page.prompt().dismiss();
    page.byAddress();
    ASSERT_TRUE(settles([&] { return page.prompt().open(); }));
    shown << page.prompt().title() << page.prompt().hint() << page.prompt().yesLabel();
    page.prompt().answer("nowhere");
    // Waiting for the snack makes sure the outcome of the address has been worded before the
    // recorded warnings are compared.
    ASSERT_TRUE(settles([&] { return snacks.size() == 1; }));
    page.close();
    world.api->current.printers.clear();
    PrintersPageModel viewer(*world.station, world.prefs, false, persianDigits);
    viewer.open();
    ASSERT_TRUE(settles([&] { return viewer.loaded(); }));
    shown << viewer.emptyText();

    // Catches texts that were looked up without success; the word search below catches English
    // that reached the screen without a lookup.
    EXPECT_EQ(MissingPersian::seen(), QStringList());
    for (const QString& text : shown) {
        // Nothing shown to a Persian reader is left in English, apart from the printers' own names.
        static const QRegularExpression englishWord(QStringLiteral("\\b(the|a|to|on|of|and|print)\\b"));
        EXPECT_FALSE(englishWord.match(text).hasMatch()) << text.toStdString();
    }
}

} // namespace
} // namespace brenvik::testing::printing_words_test
