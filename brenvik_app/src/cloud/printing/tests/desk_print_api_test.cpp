/*
 * Drives the typed print calls against an engine that keeps its orders and jobs in a temporary
 * database, and checks both what the calls return and the state the engine stores. A job starts
 * with an asked order print or a test page, is handed to a device by a take that names its
 * printers, and ends or goes back to waiting through that device's report. Refusals reach the
 * caller as PrintRefusal, which the tests compare by message. The later tests save printers and
 * the order switch and read them back, then send malformed saves and check that the set-up stayed
 * as it was.
 */
#include "brenvik_app/src/cloud/printing/desk_print_api.h"
#include "brenvik_app/src/cloud/printing/tests/print_engine_site.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brenvik::testing::desk_print_api_test {
namespace {

using platform::testing::runTask;

// The order matters: tests take index 0 as the kitchen and index 1 as the bar. The bar has "auto"
// off, yet a test page asked for it by id is still handed out.
Json sitePrinters() {
    return Json::parse(R"([{"id":"kit","name":"Kitchen","link":"network","address":"192.168.1.50"},
                           {"id":"bar","name":"Bar","link":"network","address":"192.168.1.51","auto":false}])");
}

// Runs the task to its end and turns a PrintRefusal into its message. The fixed text "(no
// refusal)" stands for success, so comparing with EXPECT_NE against it only proves that some
// refusal came. Another exception type isn't caught here and fails the test.
template <typename T>
QString refusalOf(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
        return QStringLiteral("(no refusal)");
    } catch (const PrintRefusal& refusal) {
        return refusal.message();
    }
}

// The member order is the construction order: the site is built from the folder and the clock, and
// the api from the site. Destruction runs the other way, so the folder is removed only after the
// site has gone.
class DeskPrintApiTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ManualClock clock;
    PrintEngineSite site{dir.filePath(QStringLiteral("engine.db")), sitePrinters(), clock};
    DeskPrintApi api{site.service()};
    const QString device = QStringLiteral("device-a");
};

TEST_F(DeskPrintApiTest, AnAskedPrintIsTakenPrintedAndReported) {
    const qint64 order = runTask(site.addOrder(QStringLiteral("Ada")));
    const Json asked = runTask(api.order(QStringLiteral("orders"), order, QStringLiteral("kit")));
    ASSERT_TRUE(asked.contains("job"));
    const qint64 job = asked["job"].get<qint64>();

    const TakenJobs taken = runTask(api.take(device, {QStringLiteral("kit")}));
    ASSERT_EQ(taken.tasks.size(), 1u);
    EXPECT_TRUE(taken.unreadable.empty());
    EXPECT_EQ(taken.tasks[0].id, job);
    EXPECT_EQ(taken.tasks[0].printer.id, "kit");
    EXPECT_EQ(taken.tasks[0].printer.name, "Kitchen");
    // The ticket asked for directly, in the style of the printer that took the job, must equal the
    // one handed out with the job.
    const harlune::Ticket expected =
        runTask(api.ticket(QStringLiteral("orders"), order, taken.tasks[0].printer.style));
    EXPECT_EQ(taken.tasks[0].ticket, expected);
    EXPECT_TRUE(expected.title.startsWith(QStringLiteral("Order #")));

    runTask(api.finish(job, device, true, std::nullopt));
    EXPECT_EQ(site.jobState(job).first, "printed");
    // The station repeats a report the engine may have missed: the engine answers it the same.
    runTask(api.finish(job, device, true, std::nullopt));
    EXPECT_EQ(site.jobState(job).first, "printed");

    const PrintSetup setup = runTask(api.setup());
    ASSERT_EQ(setup.printers.size(), 2u);
    EXPECT_TRUE(setup.printOrders);
    ASSERT_EQ(setup.jobs.size(), 1u);
    EXPECT_EQ(setup.jobs[0].id, job);
    EXPECT_EQ(setup.jobs[0].state, "printed");
    EXPECT_EQ(setup.jobs[0].order, order);
    EXPECT_EQ(setup.jobs[0].by, "Sam");
    EXPECT_TRUE(setup.jobs[0].created.has_value());
}

TEST_F(DeskPrintApiTest, ATestPageGoesToThePrinterItNames) {
    runTask(api.test(QStringLiteral("bar")));
    // A take yields only jobs of the printers it names, so asking for the kitchen leaves the bar's
    // page in the queue for the next take.
    EXPECT_TRUE(runTask(api.take(device, {QStringLiteral("kit")})).tasks.empty());
    const TakenJobs taken = runTask(api.take(device, {QStringLiteral("bar")}));
    ASSERT_EQ(taken.tasks.size(), 1u);
    EXPECT_EQ(taken.tasks[0].ticket, harlune::PrintDesk::testTicket(taken.tasks[0].printer));
}

TEST_F(DeskPrintApiTest, AJobThePrinterNeverGotWaitsAgainForAnyDevice) {
    const qint64 job = runTask(api.test(QStringLiteral("kit")))["job"].get<qint64>();
    ASSERT_EQ(runTask(api.take(device, {QStringLiteral("kit")})).tasks.size(), 1u);
    // While device-a holds the job, another device serving the same printer gets nothing, which
    // keeps one job from printing twice.
    EXPECT_TRUE(runTask(api.take(QStringLiteral("device-b"), {QStringLiteral("kit")})).tasks.empty());
    // The last argument decides where a failed report leads: true puts the job back to "waiting"
    // under the same id, while false, as in the refusal test below, ends it as "failed".
    runTask(api.finish(job, device, false, QStringLiteral("Kitchen: The printer is out of paper."), true));
    EXPECT_EQ(site.jobState(job).first, "waiting");
    const TakenJobs again = runTask(api.take(QStringLiteral("device-b"), {QStringLiteral("kit")}));
    ASSERT_EQ(again.tasks.size(), 1u);
    EXPECT_EQ(again.tasks[0].id, job);
}

TEST_F(DeskPrintApiTest, RefusalsOfTheEngineArriveAsRefusals) {
    const qint64 order = runTask(site.addOrder(QStringLiteral("Ada")));
    EXPECT_EQ(refusalOf(api.order(QStringLiteral("orders"), order, QStringLiteral("gone"))),
              "That printer isn’t there any more.");
    EXPECT_EQ(refusalOf(api.test(QStringLiteral("gone"))), "That printer isn’t there any more.");
    // The fixture's database holds one order, so an id 100 higher belongs to none.
    EXPECT_EQ(refusalOf(api.ticket(QStringLiteral("orders"), order + 100, harlune::TicketStyle::full)),
              "That order isn’t there any more.");

    const qint64 job = runTask(api.test(QStringLiteral("kit")))["job"].get<qint64>();
    runTask(api.take(device, {QStringLiteral("kit")}));
    // Only the device that took a job may report on it. The refused report leaves the state at
    // "taken", so device-a can still finish it.
    EXPECT_NE(refusalOf(api.finish(job, QStringLiteral("device-b"), true, std::nullopt)), "(no refusal)");
    EXPECT_EQ(site.jobState(job).first, "taken");
    runTask(api.finish(job, device, false, QStringLiteral("Kitchen: jammed"), false));
    // Repeating the same "printed" report is accepted, but a contradicting one is not: the failed
    // job keeps both its state and its error text.
    EXPECT_NE(refusalOf(api.finish(job, device, true, std::nullopt)), "(no refusal)")
        << "a job reported failed is not printed later";
    EXPECT_EQ(site.jobState(job), (std::pair<QString, QString>{"failed", "Kitchen: jammed"}));

    // This service shares the site's desk and apps and differs in the app id, so the refusal comes
    // from looking up app 9.
    EXPECT_EQ(refusalOf(DeskPrintApi(PrintDeskService{&site.desk(), site.service().apps, 9, {}}).setup()),
              "There is no app with id 9.");
}

TEST_F(DeskPrintApiTest, SavedPrintersAndTheSwitchAreWhatTheSetUpReadsBack) {
    // Keeps the id "kit" under a new name, so the save covers a changed printer, an added one
    // ("p1x9") and a dropped one ("bar") at once.
    harlune::PrinterSetup counter = *harlune::PrinterSetup::fromJson(sitePrinters()[0]);
    counter.name = QStringLiteral("Kitchen pass");
    harlune::PrinterSetup front = counter;
    front.id = QStringLiteral("p1x9");
    front.name = QStringLiteral("Front");
    front.address = QStringLiteral("192.168.1.77:9101");
    front.copies = 2;

    // An empty optional means "leave this part alone": the printer list is replaced, and the
    // switch keeps its value of true.
    const PrintSetup saved =
        runTask(api.save(std::vector<harlune::PrinterSetup>{counter, front}, std::nullopt));
    EXPECT_EQ(saved.printers, (std::vector<harlune::PrinterSetup>{counter, front}));
    EXPECT_TRUE(saved.printOrders);
    const PrintSetup read = runTask(api.setup());
    EXPECT_EQ(read.printers, saved.printers);
    EXPECT_TRUE(read.printOrders);
    // The printers the engine prints on are the saved ones.
    EXPECT_EQ(refusalOf(api.test(QStringLiteral("bar"))), "That printer isn’t there any more.");
    // Queues the only job of this test, the one counted after each switch below. The refused page
    // for "bar" queued none.
    runTask(api.test(QStringLiteral("p1x9")));

    // The switch alone leaves the printers as they are, either way.
    for (const bool on : {false, true}) {
        // The switch starts as true, so going to false first makes both rounds real changes.
        const PrintSetup switched = runTask(api.save(std::nullopt, on));
        EXPECT_EQ(switched.printOrders, on);
        EXPECT_EQ(switched.printers, saved.printers);
        EXPECT_EQ(runTask(api.setup()).printOrders, on);
        ASSERT_EQ(switched.jobs.size(), 1u);
    }
}

TEST_F(DeskPrintApiTest, AnInvalidPrinterOrAnArgumentOfAnotherFormChangesNothing) {
    const PrintSetup before = runTask(api.setup());
    harlune::PrinterSetup outside = before.printers[0];
    outside.id = QStringLiteral("web");
    outside.address = QStringLiteral("8.8.8.8");
    // One valid printer, one with an address outside the shop's network, and a switch value of
    // false go in together. The whole call must be refused, so neither the valid printer nor the
    // switch may be stored.
    EXPECT_EQ(
        refusalOf(api.save(std::vector<harlune::PrinterSetup>{before.printers[1], outside}, false)),
        "A printer isn’t right: check its name and address (a printer in the shop, like 192.168.1.50).");

    // The typed api can't express these arguments, so they go to servePrintCall as raw JSON. A
    // string that merely spells an array, "[]", is refused just like an object.
    const std::vector<std::pair<Json, QString>> odd{
        {Json{{"printers", Json::object()}}, "The print call “print.save” needs “printers”."},
        {Json{{"printers", "[]"}}, "The print call “print.save” needs “printers”."},
        {Json{{"print_orders", "no"}}, "The print call “print.save” needs “print_orders”."},
    };
    for (const auto& [named, refusal] : odd) {
        EXPECT_EQ(refusalOf(servePrintCall(site.service(), PrintCall{QStringLiteral("print.save"), named})),
                  refusal)
            << named.dump();
    }
    const PrintSetup after = runTask(api.setup());
    EXPECT_EQ(after.printers, before.printers);
    EXPECT_TRUE(after.printOrders);
}

} // namespace
} // namespace brenvik::testing::desk_print_api_test
