/*
 * Runs the printers page, its model and the print station together, and checks both what the page
 * shows and what it asks its API to save. A test usually fills world.api with an answer or a
 * failure, calls show(), then drives the page by clicks or by direct model calls. The timers are
 * manual, so a reload after the first load waits for tick() or for oneShots to fire. Results that
 * arrive later are awaited with settles(), while things that must not happen are checked after a
 * short fixed wait. The last fixture replaces the scripted API with one backed by an engine that
 * has its own database file.
 */
#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/src/cloud/printing/desk_print_api.h"
#include "brenvik_app/src/cloud/printing/pages/page_prompt_model.h"
#include "brenvik_app/src/cloud/printing/pages/printer_form_model.h"
#include "brenvik_app/src/cloud/printing/pages/printer_search_model.h"
#include "brenvik_app/src/cloud/printing/pages/printers_page_model.h"
#include "brenvik_app/src/cloud/printing/pages/tests/fake_print_api.h"
#include "brenvik_app/src/cloud/printing/pages/tests/pages_fixture.h"
#include "brenvik_app/src/cloud/printing/printer_problem.h"
#include "harlune_apps/print/print_queue.h"
#include "harlune_apps/print/takeaway_print_site.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

namespace brenvik::testing::printers_page_test {
namespace {

using harlune::PrinterLink;
using harlune::PrinterSetup;
using harlune::TicketStyle;
using printing_pages::blePrinter;
using printing_pages::ManualOneShots;
using printing_pages::ManualStationTimer;
using printing_pages::networkPrinter;
using printing_pages::PagesView;
using printing_pages::settles;
using printing_pages::StationWorld;

// Defaults describe a ticket for order 40 that somebody asked for. Passing std::nullopt as the
// order makes a job without one, as the test page job needs. The created time stays unset, so such
// a job shows an empty time unless the test fills it in.
PrintJob job(qint64 id, const QString& state, std::optional<qint64> order = 40,
             const QString& reason = "asked") {
    PrintJob j;
    j.id = id;
    j.printerName = QStringLiteral("Counter");
    j.reason = reason;
    j.state = state;
    j.order = order;
    return j;
}

// The process on another time zone while it lives.
class ProcessZone {
public:
    // Whether TZ was set is kept apart from its value, because qgetenv() gives an empty array both
    // for an unset variable and for an empty one. Both are read before the body overwrites TZ.
    explicit ProcessZone(const char* zone)
        : _had(qEnvironmentVariableIsSet("TZ"))
        , _zone(qgetenv("TZ")) {
        qputenv("TZ", zone);
        // The C library caches the zone, so changing TZ without tzset() could leave local times on
        // the old one.
        tzset();
    }
    // Puts back exactly what was there: a variable that was set gets its old value, even an empty
    // one, and one that was not set is removed. Later tests in the same process then see the zone
    // they started with.
    ~ProcessZone() {
        if (_had)
            qputenv("TZ", _zone);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool _had = false;
    QByteArray _zone;
};

// Members are destroyed in reverse order, so page goes before world, whose station and preferences
// it was built with. TearDown() has already taken the page out of the view by then.
struct PrintersPageTest : ::testing::Test {
    StationWorld world;
    // Shared with the timers that reloadTimer makes, so a test can read the period, see whether
    // the timer runs and fire it, although the page owns the timer itself.
    std::shared_ptr<ManualStationTimer::State> reload = std::make_shared<ManualStationTimer::State>();
    std::shared_ptr<ManualOneShots> oneShots = std::make_shared<ManualOneShots>();
    std::unique_ptr<PrintersPageModel> page;
    PagesView view;

    void TearDown() override {
        // The view goes before the model it shows.
        view.harness.load("Item {}", {10, 10});
    }

    // Can be called several times in one test: each call starts with a new station and a new page
    // but keeps world.api as the test left it. Answers, failures and the render function therefore
    // have to be set before the call if the first load is to meet them. A failed ASSERT in here
    // ends this helper and not the calling test.
    void show(bool canManage = true, bool withDrivers = true, const QString& locale = QStringLiteral("en")) {
        // A page shown before goes first, with its view.
        view.harness.load("Item {}", {10, 10});
        // The old page was built on the current station, so it has to go before makeStation() is
        // called again.
        page.reset();
        world.makeStation(withDrivers);
        PrintersPageModel::Parts parts;
        // Each timer the factory makes is tied to the same State, so reload keeps working as the
        // handle after show() has built another page.
        parts.reloadTimer = [this] { return std::make_unique<ManualStationTimer>(reload); };
        parts.timers = oneShots;
        page = std::make_unique<PrintersPageModel>(*world.station, world.prefs, canManage,
                                                   PrintingWords::forLocale(locale), std::move(parts));
        ASSERT_TRUE(view.harness.load("PrintersPage { width: 720; height: 1500; pageModel: vm }", {752, 1532},
                                      {}, {{"vm", QVariant::fromValue(page.get())}}))
            << view.harness.errors().toStdString();
        // Loading ends after a failure as well as after a success, which lets tests with
        // setupFailure use show() too.
        ASSERT_TRUE(settles([&] { return !page->loading(); }));
        view.harness.grab();
    }
    // The switch inside a switch row.
    QQuickItem* switchOf(const QString& row) {
        // Gives null when the row isn't there or holds no child with the object name "switch".
        QQuickItem* item = view.find(row);
        return item ? item->findChild<QQuickItem*>(QStringLiteral("switch")) : nullptr;
    }
    // What the page's snack bar shows, or "" while it shows nothing.
    QString snack() {
        // Reads the "showing" flag first, so a text left over from an earlier message isn't taken
        // for a current one.
        QQuickItem* host = view.find(QStringLiteral("printers-page"));
        return host && host->property("showing").toBool() ? host->property("text").toString() : QString();
    }
    void tick() {
        // The timer must be running, otherwise firing it by hand would load a page that in real
        // use would stay as it is.
        ASSERT_TRUE(reload->running);
        reload->tick();
        ASSERT_TRUE(settles([&] { return !page->loading(); }));
        view.harness.grab();
    }
    // "Add by address" with that address, up to the printer form it opens.
    void formForAddress(const QString& address) {
        view.click("printers-address");
        view.retype("printer-address", address);
        view.click("prompt-yes");
        // The form doesn't open within the click itself, so it has to be awaited. An address that
        // is refused leaves it closed and fails here.
        ASSERT_TRUE(settles([&] { return page->form().open(); }));
        view.harness.grab();
    }
    // Waits until the page has asked for the setup again and returns the count. The result of
    // settles() is left unused: if no load comes, the old count is returned and the caller's
    // comparison fails with both numbers, such as 4 against an expected 5.
    int setupsAfter(int before) {
        settles([&] { return world.api->setups > before; });
        return world.api->setups;
    }
};

TEST_F(PrintersPageTest, LoadsAtOnceAndEveryEightSecondsAndTellsTheStation) {
    world.api->current.printers = {networkPrinter("a1", "Counter")};
    show();
    EXPECT_EQ(world.api->setups, 1);
    EXPECT_TRUE(reload->running);
    EXPECT_EQ(reload->period, std::chrono::seconds(8));
    EXPECT_EQ(world.station->printers(), world.api->current.printers);
    EXPECT_EQ(view.text("printers-heading"), "Printers (1)");
    // Changes what the API will answer next. The page shows it after the following tick, which is
    // why the heading goes from 1 to 2 only then.
    world.api->current.printers.push_back(networkPrinter("b2", "Bar"));
    tick();
    EXPECT_EQ(world.api->setups, 2);
    EXPECT_EQ(view.text("printers-heading"), "Printers (2)");
    EXPECT_EQ(world.station->printers().size(), 2u);
    // A failed reload changes nothing that shows.
    world.api->setupFailure = QStringLiteral("The business isn’t connected.");
    tick();
    EXPECT_EQ(view.text("printers-heading"), "Printers (2)");
    EXPECT_FALSE(view.shows("printers-error"));
    // Taking the page out of the view is enough to stop the timer: the model still exists here, so
    // the reload follows whether the page is shown.
    view.harness.load("Item {}", {10, 10});
    EXPECT_FALSE(reload->running);
}

TEST_F(PrintersPageTest, AFailedFirstLoadShowsOnlyTheErrorUntilALoadWorks) {
    world.api->setupFailure = QStringLiteral("The business isn’t connected.");
    show();
    EXPECT_EQ(view.text("printers-error"), "The business isn’t connected.");
    EXPECT_FALSE(view.shows("printers-content"));
    EXPECT_FALSE(view.shows("printers-loading"));
    view.shot("page_load_failed");
    // The failed load must have left the timer running, which tick() asserts. That is how the page
    // recovers without anyone touching it.
    world.api->setupFailure.reset();
    tick();
    EXPECT_FALSE(view.shows("printers-error"));
    EXPECT_TRUE(view.shows("printers-content"));
}

TEST_F(PrintersPageTest, WithoutTheRightToManageOnlyTheStationSwitchAndTheListRemain) {
    world.api->current.printers = {networkPrinter("a1", "Counter")};
    world.api->current.jobs = {job(1, "printed")};
    show(false);
    EXPECT_TRUE(view.shows("printer-a1"));
    EXPECT_TRUE(view.shows("job-1"));
    // The test button stays visible but disabled, while the controls for adding, editing and
    // removing are hidden altogether.
    EXPECT_TRUE(view.shows("printer-test-a1"));
    EXPECT_FALSE(view.enabled("printer-test-a1"));
    for (const QString hidden : {"printers-find", "printers-address", "printer-edit-a1", "printer-remove-a1"})
        EXPECT_FALSE(view.shows(hidden)) << hidden.toStdString();
    EXPECT_FALSE(switchOf("print-orders")->isEnabled());
    EXPECT_TRUE(switchOf("print-station")->isEnabled());
    view.shot("page_no_manage");
    // Calling the model directly goes round the disabled and hidden controls, and shows that the
    // model itself refuses without the right to manage.
    page->test("a1");
    page->setPrintOrders(false);
    page->remove("a1");
    // Something that must not happen can't be awaited, so this gives a wrongly started task a
    // moment to reach the API before the lists are checked.
    QTest::qWait(20);
    EXPECT_TRUE(world.api->tests.isEmpty());
    EXPECT_TRUE(world.api->saves.empty());
    EXPECT_FALSE(page->prompt().open());
}

TEST_F(PrintersPageTest, TheEmptyTextFollowsTheRightAndTheDrivers) {
    // The first two fields go into show(). The last three say whether the find button, the address
    // button and the station switch with its line are visible.
    struct Case {
        bool canManage;
        bool drivers;
        QString text;
        bool find;
        bool address;
        bool station;
    };
    // Without the right to manage, both ways of adding go but the station switch stays. Without
    // drivers it is the other way round for the station: the switch and the search go, while
    // adding by address still works.
    for (const Case& c : {
             Case{false, true, "No printers yet. Ask the owner or a manager to add one.", false, false, true},
             Case{true, true,
                  "No printers yet. Turn the printer on, then Find printers: this device looks on the Wi-Fi "
                  "and over "
                  "Bluetooth.",
                  true, true, true},
             Case{true, false,
                  "No printers yet. A network printer can be added by its address here; to find printers, or "
                  "use a "
                  "Bluetooth one, open Brenvik on a phone, tablet or computer in the shop.",
                  false, true, false},
         }) {
        show(c.canManage, c.drivers);
        EXPECT_EQ(view.text("printers-empty"), c.text);
        EXPECT_EQ(view.shows("printers-find"), c.find);
        EXPECT_EQ(view.shows("printers-address"), c.address);
        EXPECT_EQ(view.shows("print-station"), c.station);
        EXPECT_EQ(view.shows("station-line"), c.station);
        EXPECT_EQ(view.text("printers-heading"), "Printers (0)");
        if (!c.drivers)
            view.shot("page_no_drivers");
    }
}

TEST_F(PrintersPageTest, TheStationSwitchTurnsThisDeviceOffAtOnceAndOnWakesIt) {
    // The third printer belongs to another device, so it must be missing both from the station
    // line and from the ids this device asks for.
    world.api->current.printers = {networkPrinter("a1", "Counter"), networkPrinter("b2", "Bar"),
                                   blePrinter("c3", "Van", QStringLiteral("another-device"))};
    // The page is shown without the right to manage, as the station switch concerns this device
    // alone and must work for anyone on it.
    show(false);
    EXPECT_EQ(view.text("station-line"), "This device prints on Counter, Bar.");
    view.harness.click(switchOf("print-station"));
    EXPECT_FALSE(world.prefs.printStationOn());
    EXPECT_EQ(view.text("station-line"),
              "Off: another device in the shop (a tablet, the counter’s phone) prints them.");
    EXPECT_FALSE(view.property("print-station", "value").toBool());
    view.shot("page_station_off");
    // Counted while the station is off, so that a later, larger count proves that switching on
    // made it ask for work, and not that an earlier request was still in the list.
    const size_t takes = world.api->takes.size();
    view.harness.click(switchOf("print-station"));
    EXPECT_TRUE(world.prefs.printStationOn());
    ASSERT_TRUE(settles([&] { return world.api->takes.size() > takes; }));
    EXPECT_EQ(world.api->takes.back(), (QStringList{"a1", "b2"}));
    EXPECT_EQ(view.text("station-line"), "This device prints on Counter, Bar.");
    // The setting is the region's preference "brenvik.print.station".
    EXPECT_EQ(world.prefs.server().getBool(QStringLiteral("brenvik.print.station")), true);
}

TEST_F(PrintersPageTest, NoServedPrinterAndTheLastProblemInThePagesLanguage) {
    world.api->current.printers = {blePrinter("c3", "Van", QStringLiteral("another-device"))};
    // Has to be set before show(), which makes the station that prints with it.
    world.render = [](harlune::Ticket, PrinterSetup) -> QCoro::Task<QByteArray> {
        // The co_return after the throw is out of reach but makes the lambda a coroutine. Without
        // it the lambda would be a plain function that throws on the call itself, instead of
        // handing the problem over through the returned task.
        throw PrinterProblem(QStringLiteral("That printer’s address isn’t right."));
        co_return QByteArray();
    };
    show(true, true, "fa");
    EXPECT_EQ(view.text("station-line"), "هنوز هیچ چاپگری از این دستگاه در دسترس نیست.");
    EXPECT_FALSE(view.shows("station-problem"));
    PrintTask task;
    task.id = 9;
    task.printer = networkPrinter("a1", "Counter");
    // Runs the task on the station directly, with a printer that isn't in the page's list. The
    // problem then shows without any reload in between. Its English sentence is translated for the
    // page, while the printer's name stays as it is.
    platform::testing::runTask(world.station->printTask(task));
    view.harness.grab();
    EXPECT_EQ(view.text("station-problem"), "Counter: نشانی این چاپگر درست نیست.");
    view.shot("page_problem_fa");
}

TEST_F(PrintersPageTest, PrinterLinesSayHowEachPrinterIsReached) {
    PrinterSetup counter = networkPrinter("a1", "Counter");
    counter.model = QStringLiteral("TM-m30");
    // Starts with no device, because this device's id is taken from the preferences after
    // makeStation() below.
    PrinterSetup mine = blePrinter("b2", "Kitchen", std::nullopt);
    mine.model = QStringLiteral("Bluetooth printer");
    mine.style = TicketStyle::kitchen;
    mine.autoPrint = false;
    mine.copies = 3;
    PrinterSetup theirs =
        blePrinter("c3", "Van", QStringLiteral("another-device"), QStringLiteral("Till tablet 2"));
    // No name is given for the other device, so the line falls back to "the device that added it".
    // The model equals the printer's name here and is left out of the line.
    PrinterSetup unknown = blePrinter("d4", "Back", QStringLiteral("another-device"));
    unknown.model = QStringLiteral("Back");
    world.api->current.printers = {counter, mine, theirs, unknown};
    world.makeStation();
    // Index 1 is the kitchen printer. With this device's own id it reads "prints from this device"
    // and gets no hint to keep another device open.
    world.api->current.printers[1].device = world.prefs.printDevice();
    show();
    EXPECT_EQ(view.text("printer-a1-line"), "Wi-Fi / network · 192.168.1.40 · TM-m30");
    EXPECT_EQ(view.text("printer-a1-details"), "Full receipts · prints orders once accepted");
    EXPECT_EQ(view.property("printer-a1-paper", "label"), "80 mm");
    EXPECT_EQ(view.text("printer-b2-line"), "Bluetooth · prints from this device · Bluetooth printer");
    EXPECT_EQ(view.text("printer-b2-details"), "Kitchen tickets · only when asked · 3 copies");
    EXPECT_FALSE(view.shows("printer-b2-keep-open"));
    EXPECT_EQ(view.text("printer-c3-line"), "Bluetooth · prints from Till tablet 2");
    EXPECT_EQ(view.text("printer-c3-keep-open"), "Keep Brenvik open on that device for it to print.");
    EXPECT_EQ(view.text("printer-d4-line"), "Bluetooth · prints from the device that added it");
    view.shot("page_printers");

    // New words must change the texts already on the page, with no reload. The separator changes,
    // and so do the digits in the copies, the paper width, the heading count and the other
    // device's name, but the network address and the model "TM-m30" keep their Latin digits.
    page->setWords(PrintingWords::forLocale("fa"));
    view.harness.grab();
    EXPECT_EQ(view.text("printer-a1-line"), "وای‌فای / شبکه ، 192.168.1.40 ، TM-m30");
    EXPECT_EQ(view.text("printer-b2-line"), "بلوتوث ، چاپ از این دستگاه ، چاپگر بلوتوثی");
    EXPECT_EQ(view.text("printer-b2-details"), "فیش آشپزخانه ، فقط وقتی خواسته شود ، ۳ نسخه");
    EXPECT_EQ(view.text("printer-c3-line"), "بلوتوث ، چاپ از Till tablet ۲");
    EXPECT_EQ(view.property("printer-b2-paper", "label"), "۵۸ میلی‌متر");
    EXPECT_EQ(view.text("printers-heading"), "چاپگرها (۴)");
    view.shot("page_printers_fa");
}

TEST_F(PrintersPageTest, JobsShowTheirStateAtMost15) {
    // Set before the page is shown, so the job's time is worked out in this zone, and put back
    // when the test ends.
    ProcessZone tehran("Asia/Tehran");
    std::vector<PrintJob> jobs;
    PrintJob test = job(1, "waiting", std::nullopt, "test");
    test.created = QDateTime(QDate(2025, 1, 15), QTime(9, 5), QTimeZone::utc());
    // Its state is still "waiting", like that of job 1. The stuck flag alone turns the pill from
    // amber "Waiting" to red "Waiting: no device printing".
    PrintJob stuck = job(2, "waiting", 41, "auto");
    stuck.stuck = true;
    PrintJob failed = job(3, "failed", 42);
    // A name in "by" ends the line of an asked job, where a job with the reason "auto" ends with
    // "by itself".
    failed.by = QStringLiteral("Sara");
    failed.error = QStringLiteral("Counter: That printer’s address isn’t right.");
    jobs = {test, stuck, failed, job(4, "printed"), job(5, "taken"), job(6, "waiting")};
    // Six jobs above and fourteen here make 20, five more than the page lists. The first 15 are
    // kept in the order given, so job 15 is present and job 16 has no item at all.
    for (qint64 id = 7; id <= 20; ++id)
        jobs.push_back(job(id, "printed"));
    world.api->current.jobs = jobs;
    show();
    EXPECT_EQ(page->jobs().size(), 15);
    EXPECT_TRUE(view.shows("job-15"));
    EXPECT_FALSE(view.find("job-16"));
    EXPECT_EQ(view.text("job-1-line"), "Test page · Counter");
    // 09:05 UTC on a January day is 12:35 in Tehran, the device's own clock.
    EXPECT_EQ(view.text("job-1-time"), "12:35");
    EXPECT_EQ(view.text("job-2-time"), "");
    EXPECT_EQ(view.text("job-2-line"), "Order #41 · Counter · by itself");
    EXPECT_EQ(view.text("job-3-line"), "Order #42 · Counter · Sara");
    EXPECT_EQ(view.text("job-3-error"), "Counter: That printer’s address isn’t right.");
    struct Pill {
        QString key;
        QString label;
        QString tone;
    };
    for (const Pill& p :
         {Pill{"job-1", "Waiting", "amber"}, Pill{"job-2", "Waiting: no device printing", "red"},
          Pill{"job-3", "Didn’t print", "red"}, Pill{"job-4", "Printed", "green"},
          Pill{"job-5", "Printing", "blue"}}) {
        EXPECT_EQ(view.property(p.key + "-pill", "label"), p.label) << p.key.toStdString();
        EXPECT_EQ(view.property(p.key + "-pill", "tone"), p.tone) << p.key.toStdString();
    }
    view.shot("page_jobs");
    // The stored error is an English sentence after the printer's name. It is translated when
    // shown, so a change of language reaches old jobs too.
    page->setWords(PrintingWords::forLocale("fa"));
    view.harness.grab();
    EXPECT_EQ(view.text("job-3-error"), "Counter: نشانی این چاپگر درست نیست.");
    EXPECT_EQ(view.text("job-1-time"), "۱۲:۳۵");
    EXPECT_EQ(view.text("job-2-line"), "سفارش #۴۱ ، Counter ، خودکار");
}

TEST_F(PrintersPageTest, AddByAddressAsksThenConnectsAndOffersATest) {
    world.api->current.printers = {networkPrinter("a1", "Bar")};
    show();
    view.click("printers-address");
    ASSERT_TRUE(page->prompt().open());
    EXPECT_EQ(view.text("prompt-title"), "The printer’s address");
    EXPECT_EQ(view.property("printer-address", "placeholderText"),
              "e.g. 192.168.1.50 (printed on its settings page: hold the feed button while turning it on)");
    EXPECT_EQ(view.label("prompt-yes"), "Next");
    view.shot("page_address_prompt");
    view.retype("printer-address", "  192.168.1.77:9101 ");
    view.click("prompt-yes");
    ASSERT_TRUE(settles([&] { return page->form().open(); }));
    view.harness.grab();
    EXPECT_EQ(view.text("printer-form-title"), "Connect to Counter?");
    EXPECT_EQ(view.text("printer-name"), "Counter");
    EXPECT_TRUE(view.property("paper-80", "selected").toBool());
    view.click("printer-save");
    // The offer of a test page comes after the save has been answered, so waiting for this prompt
    // also covers the save.
    ASSERT_TRUE(settles([&] { return page->prompt().open(); }));
    view.harness.grab();
    ASSERT_EQ(world.api->saves.size(), 1u);
    // A save carries the whole list and not just the addition: the old printer first and
    // unchanged, the new one behind it.
    const std::vector<PrinterSetup> saved = *world.api->saves[0].printers;
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].id, "a1");
    EXPECT_EQ(saved[1].address, "192.168.1.77:9101");
    EXPECT_EQ(saved[1].link, PrinterLink::network);
    EXPECT_EQ(saved[1].name, "Counter");
    EXPECT_TRUE(saved[1].id.startsWith('p'));
    // An absent value means that this save doesn't touch the setting for printing orders.
    EXPECT_EQ(world.api->saves[0].printOrders, std::nullopt);
    EXPECT_EQ(view.text("prompt-title"), "Counter is connected");
    EXPECT_EQ(view.text("prompt-body"), "Print a test page to check it?");
    EXPECT_EQ(view.label("prompt-no"), "Not now");
    view.shot("page_connected");
    view.click("prompt-yes");
    ASSERT_TRUE(settles([&] { return snack() == "Test page sent to Counter."; }));
    EXPECT_EQ(world.api->tests, QStringList{saved[1].id});
    // Three seconds later the page loads again, so the test page shows under the latest tickets.
    const int before = world.api->setups;
    // Fires the one-shot timers set for three seconds and returns how many there were. One shows
    // that the test page asked for a single delayed reload.
    EXPECT_EQ(oneShots->fire(std::chrono::seconds(3)), 1);
    EXPECT_EQ(setupsAfter(before), before + 1);
}

TEST_F(PrintersPageTest, AddingRefusesASeventhPrinterAfterTheAddressAndTheForm) {
    // Fills the list to the limit of six, with ids p0 to p5.
    for (int i = 0; i < 6; ++i)
        world.api->current.printers.push_back(
            networkPrinter(QStringLiteral("p%1").arg(i), QStringLiteral("P%1").arg(i)));
    show();
    EXPECT_EQ(view.text("printers-heading"), "Printers (6)");
    // The address and the form are still accepted with a full list. The refusal comes on saving,
    // and before anything is sent to the API.
    formForAddress(QStringLiteral("192.168.1.77"));
    view.click("printer-save");
    ASSERT_TRUE(settles([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), "That’s the most printers a business can have: remove one first.");
    EXPECT_TRUE(world.api->saves.empty());
    view.shot("page_limit");
}

TEST_F(PrintersPageTest, AWrongAddressIsRefusedBeforeTheForm) {
    show();
    // Each refusal shows the same sentence, so the text alone couldn't tell a new one from the
    // last. The spy counts the signals instead.
    QSignalSpy snacks(page.get(), &PrintersPageModel::snack);
    int expected = 0;
    for (const char* typed : {"8.8.8.8", "192.168.1.50:80", "172.32.0.1", "printer", ""}) {
        view.click("printers-address");
        view.retype("printer-address", QString::fromLatin1(typed));
        view.click("prompt-yes");
        ++expected;
        ASSERT_TRUE(settles([&] { return snacks.size() == expected; })) << typed;
        EXPECT_EQ(snacks.last().value(0).toString(),
                  "That isn’t an address like 192.168.1.50 or 192.168.1.50:9100.")
            << typed;
        EXPECT_FALSE(page->form().open()) << typed;
    }
    EXPECT_EQ(snack(), "That isn’t an address like 192.168.1.50 or 192.168.1.50:9100.");
    // Cancelling the prompt asks nothing further.
    view.click("printers-address");
    view.click("prompt-no");
    QTest::qWait(20);
    EXPECT_FALSE(page->form().open());
    EXPECT_EQ(snacks.size(), expected);
    EXPECT_TRUE(world.api->saves.empty());
}

TEST_F(PrintersPageTest, WhenTheEngineLeavesTheNewPrinterOutNothingIsAsked) {
    world.api->current.printers = {networkPrinter("a1", "Bar")};
    show();
    // The API still records the save with two printers but answers without the new one. The page
    // has to go by the answer, so it must not offer a test page for a printer the engine didn't
    // keep.
    world.api->dropAdded = true;
    page->byAddress();
    ASSERT_TRUE(settles([&] { return page->prompt().open(); }));
    page->prompt().answer(QStringLiteral("192.168.1.80"));
    ASSERT_TRUE(settles([&] { return page->form().open(); }));
    page->form().done();
    // The save is recorded before the page has dealt with the answer, so the count alone would be
    // too early. The page must also have stopped being busy.
    ASSERT_TRUE(settles([&] { return world.api->saves.size() == 1 && !page->busy(); }));
    QTest::qWait(20);
    EXPECT_EQ(world.api->saves[0].printers->size(), 2u);
    EXPECT_FALSE(page->prompt().open());
    EXPECT_EQ(page->setup()->printers.size(), 1u);
}

TEST_F(PrintersPageTest, SettingsAndRemoveSaveTheWholeList) {
    world.api->current.printers = {networkPrinter("a1", "Counter"), networkPrinter("b2", "Bar")};
    show();
    view.click("printer-edit-b2");
    ASSERT_TRUE(page->form().open());
    EXPECT_EQ(view.text("printer-form-title"), "Bar");
    EXPECT_EQ(view.label("printer-save"), "Save");
    view.retype("printer-name", "Bar upstairs");
    view.click("printer-save");
    ASSERT_TRUE(settles([&] { return world.api->saves.size() == 1; }));
    // A copy, as the second save is compared with it further down.
    const std::vector<PrinterSetup> edited = *world.api->saves[0].printers;
    ASSERT_EQ(edited.size(), 2u);
    // The printer that wasn't edited must go back exactly as it came, since the list sent replaces
    // the stored one.
    EXPECT_EQ(edited[0], networkPrinter("a1", "Counter"));
    EXPECT_EQ(edited[1].name, "Bar upstairs");
    EXPECT_EQ(edited[1].id, "b2");
    ASSERT_TRUE(settles([&] { return view.text("printer-b2-name") == "Bar upstairs"; }));

    view.click("printer-remove-a1");
    ASSERT_TRUE(page->prompt().open());
    EXPECT_EQ(view.text("prompt-title"), "Remove Counter?");
    EXPECT_EQ(view.text("prompt-body"), "Orders won’t print on it any more, from the app or the website.");
    EXPECT_EQ(view.label("printer-remove-yes"), "Remove");
    EXPECT_EQ(view.property("printer-remove-yes", "kind"), "danger");
    view.shot("page_remove");
    view.click("prompt-no");
    QTest::qWait(20);
    // Answering no leaves the count at the one save made by the edit.
    EXPECT_EQ(world.api->saves.size(), 1u);
    view.click("printer-remove-a1");
    view.click("printer-remove-yes");
    ASSERT_TRUE(settles([&] { return world.api->saves.size() == 2; }));
    EXPECT_EQ(*world.api->saves[1].printers, (std::vector<PrinterSetup>{edited[1]}));
    ASSERT_TRUE(settles([&] { return !view.find("printer-a1"); }));
}

TEST_F(PrintersPageTest, WhileASaveRunsThePageIsBusyAndAFailureShowsItsSentence) {
    world.api->current.printers = {networkPrinter("a1", "Counter")};
    world.api->current.printOrders = true;
    show();
    EXPECT_TRUE(view.property("print-orders", "value").toBool());
    // Holds the save inside the API, which keeps the page busy for as long as the test needs to
    // look at it.
    world.api->saveHeld.hold = true;
    view.harness.click(switchOf("print-orders"));
    ASSERT_TRUE(settles([&] { return world.api->saveHeld.waiting == 1; }));
    view.harness.grab();
    EXPECT_FALSE(switchOf("print-orders")->isEnabled());
    EXPECT_FALSE(view.enabled("printer-test-a1"));
    EXPECT_FALSE(view.enabled("printer-edit-a1"));
    EXPECT_FALSE(view.enabled("printers-find"));
    EXPECT_FALSE(view.enabled("printers-address"));
    // The station switch is a preference of this device and not part of the save, so it stays
    // usable meanwhile.
    EXPECT_TRUE(switchOf("print-station")->isEnabled());
    view.shot("page_busy");
    world.api->saveHeld.letGo();
    ASSERT_TRUE(settles([&] { return !page->busy(); }));
    view.harness.grab();
    ASSERT_EQ(world.api->saves.size(), 1u);
    // The mirror of adding a printer: the list is absent and only the changed setting is sent.
    EXPECT_EQ(world.api->saves[0].printers, std::nullopt);
    EXPECT_EQ(world.api->saves[0].printOrders, false);
    EXPECT_FALSE(view.property("print-orders", "value").toBool());

    // The switch is off by now, so this click asks for on. After the failure it must show off
    // again, the value last saved, and be ready for another try.
    world.api->saveFailure = QStringLiteral("The business isn’t connected.");
    view.harness.click(switchOf("print-orders"));
    ASSERT_TRUE(settles([&] { return snack() == "The business isn’t connected."; }));
    EXPECT_FALSE(page->busy());
    EXPECT_FALSE(view.property("print-orders", "value").toBool());
    EXPECT_TRUE(switchOf("print-orders")->isEnabled());
}

TEST_F(PrintersPageTest, FindPrintersAddsWhatTheSearchConfirms) {
    world.api->current.printers = {networkPrinter("a1", "Bar")};
    show();
    view.click("printers-find");
    ASSERT_TRUE(page->search().open());
    EXPECT_EQ(world.ble->lastTimeout, std::chrono::seconds(12));
    view.harness.grab();
    // Plays a printer reporting itself to the running search. Its item in the list is named after
    // the link and the address, as in "found-ble:BLE-XPRINTER".
    world.ble->current->add(FoundPrinter{PrinterLink::ble, "BLE-XPRINTER", "XP-58", std::nullopt});
    view.harness.grab();
    view.click("found-ble:BLE-XPRINTER");
    // The search has a form of its own, apart from the one that page->form() gives.
    ASSERT_TRUE(page->search().form().open());
    view.shot("page_search_form");
    view.click("printer-save");
    ASSERT_TRUE(settles([&] { return world.api->saves.size() == 1; }));
    const PrinterSetup& added = world.api->saves[0].printers->back();
    EXPECT_EQ(added.name, "Kitchen");
    // A Bluetooth printer is tied to the device that found it, which is why Kitchen later appears
    // in this device's station line.
    EXPECT_EQ(added.device, world.prefs.printDevice());
    EXPECT_EQ(added.paper, 58);
    EXPECT_FALSE(page->search().open());
    ASSERT_TRUE(settles([&] { return page->prompt().open(); }));
    view.harness.grab();
    EXPECT_EQ(view.text("prompt-title"), "Kitchen is connected");
    view.click("prompt-no");
    QTest::qWait(20);
    EXPECT_TRUE(world.api->tests.isEmpty());
    // The new Bluetooth printer prints from this device.
    ASSERT_TRUE(settles([&] { return view.text("station-line") == "This device prints on Bar, Kitchen."; }));
}

// The page over the serving side of a takeaway's engine instead of scripted answers.
struct PrintersPageOverEngineTest : PrintersPageTest {
    // The order of these three members matters: the engine opens its database in this folder and
    // uses the clock, so both are made before it and destroyed after it.
    QTemporaryDir engineDir;
    platform::ManualClock clock;
    harlune::TakeawayPrintSite engine{
        engineDir.filePath(QStringLiteral("engine.db")),
        Json::array(
            {Json{{"id", "kit"}, {"name", "Kitchen"}, {"link", "network"}, {"address", "192.168.1.50"}}}),
        clock};

    // Replaces the calls before show() makes the station, so the station and the page both work
    // through the engine. The lambdas and the desk pointer refer to this fixture's engine, which
    // must outlive their use.
    void SetUp() override {
        PrintDeskService service{
            &engine.desk(), [this](qint64 id) { return engine.appData(id); }, harlune::TakeawayPrintSite::app,
            QStringLiteral("Sam"),
            [this](qint64 id, harlune::AppSpec spec) { return engine.saveSpec(id, std::move(spec)); }};
        world.calls = std::make_shared<DeskPrintApi>(std::move(service));
    }
    void TearDown() override {
        // The view goes first, then the page, then the station. Members of this fixture are
        // destroyed before those of its base, so without the resets the page and the station in
        // the base would still be there after the engine had gone.
        PrintersPageTest::TearDown();
        // Nothing calls the engine once it is gone.
        page.reset();
        world.station.reset();
    }
    // Reads the settings straight from the engine, past the page and its API, so a test can tell
    // what was stored from what is merely shown.
    harlune::SiteSettings stored() { return engine.appData(harlune::TakeawayPrintSite::app)->spec().site; }
};

TEST_F(PrintersPageOverEngineTest, APrinterAddedByAddressIsStoredByTheEngineAndListed) {
    show();
    EXPECT_EQ(view.text("printers-heading"), "Printers (1)");
    formForAddress(QStringLiteral("192.168.1.77:9101"));
    view.retype("printer-name", "Front till");
    view.click("printer-save");
    // The question comes only once the engine's answer holds the new printer.
    ASSERT_TRUE(settles([&] { return page->prompt().open(); })) << snack().toStdString();
    view.harness.grab();
    EXPECT_EQ(view.text("prompt-title"), "Front till is connected");
    view.click("prompt-no");
    view.harness.grab();
    EXPECT_EQ(view.text("printers-heading"), "Printers (2)");
    ASSERT_EQ(page->setup()->printers.size(), 2u);
    // The id is made while adding, so the test takes it from the page's setup to find the row and
    // to compare it with the engine's entry.
    const QString id = page->setup()->printers[1].id;
    EXPECT_EQ(view.text("printer-" + id + "-name"), "Front till");
    EXPECT_EQ(view.text("printer-" + id + "-line"), "Wi-Fi / network · 192.168.1.77:9101");
    view.shot("page_engine_added");

    // The list is compared in three places: the page's rows above, the engine's stored settings
    // and the station's own list must agree after one save.
    const std::vector<PrinterSetup> kept = harlune::PrintQueue::printersOf(stored());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, "kit");
    EXPECT_EQ(kept[1].id, id);
    EXPECT_EQ(kept[1].address, "192.168.1.77:9101");
    EXPECT_EQ(world.station->printers(), kept);

    // The switch is the engine's too, and a reload shows what it keeps.
    view.harness.click(switchOf("print-orders"));
    // Waits for the stored value and for the page to finish, so the reload that follows starts
    // from a settled state.
    ASSERT_TRUE(settles([&] { return !harlune::PrintQueue::printOrders(stored()) && !page->busy(); }));
    tick();
    EXPECT_FALSE(view.property("print-orders", "value").toBool());
    EXPECT_EQ(view.text("printers-heading"), "Printers (2)");
}

} // namespace
} // namespace brenvik::testing::printers_page_test
