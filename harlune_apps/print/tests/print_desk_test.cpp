/*
 * Runs PrintDesk over a test database: jobs are queued, taken by named devices and reported on,
 * and the stored job rows are then read back and compared as text. The app layouts sit in one map
 * that the desk's resolver reads at each call, so a test can swap a layout, or let a save replace
 * it, and see the effect in the next call. Time comes from a clock the tests move by hand, which
 * makes the expected taken and done times exact. The later tests cover the settings side, where a
 * save goes through a storing function that counts its calls.
 */
#include "harlune_apps/print/print_desk.h"

#include "harlune_apps/app_data/tests/slow_row_store.h"
#include "harlune_apps/order_apps/order_tickets.h"
#include "harlune_apps/print/tests/print_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using platform::testing::runTask;

namespace harlune::testing::print_desk_test {
namespace {

// Transactions whose every statement lets the event loop turn first, so a take that does not hold its
// jobs in one transaction would let another take in between.
class SlowTransactions : public SlowRowStore {
public:
    // The same store goes to both places: the base class slows the plain calls, and _rows is what
    // the transactions are opened on.
    explicit SlowTransactions(RowStore& inner)
        : SlowRowStore(inner)
        , _rows(inner) {}

    // The transaction itself is the inner store's; only the store given to the action is swapped
    // for a slow one. The lambda holds its own copy of the action, so it doesn't depend on this
    // method's parameter.
    QCoro::Task<void> runTransaction(TransactionAction action) override {
        TransactionAction slowed = [action](RowStore& tx) { return slowly(action, &tx); };
        co_await _rows.runTransaction(std::move(slowed));
    }

private:
    // The action comes by value and so lives in this coroutine's frame along with the slow
    // wrapper. Both last until the action has completed, however often it is suspended. The store
    // behind tx is only pointed to and must outlive the call.
    static QCoro::Task<void> slowly(TransactionAction action, RowStore* tx) {
        SlowRowStore slow(*tx);
        co_await action(slow);
    }

    RowStore& _rows;
};

// The ids stay in the order the tasks were handed out, so comparing the lists checks the order as
// well as the content.
QList<qint64> jobIdsOf(const Json& tasks) {
    QList<qint64> ids;
    for (const Json& task : tasks)
        ids.append(task["id"].get<qint64>());
    return ids;
}

// Fixture with two running apps, 1 and 2. Any other app id is unknown to the desk, which the tests
// use for jobs and requests of apps the engine doesn't run.
class PrintDeskTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        // The second app names its kitchen printer the same as the first one's.
        specs.emplace(1, printSiteSpec(threePrinters()));
        specs.emplace(2, printSiteSpec(Json::array({printerEntry("kitchen", "Pass", "10.0.0.9:9101")})));
    }

    // The map is searched when the desk asks and not when the resolver is made, so a layout
    // replaced later is the one used. The lambda keeps the fixture and the row store by pointer;
    // both must outlive the desk.
    PrintDesk::AppResolver resolver(RowStore* rows = nullptr) {
        return [this, rows](qint64 app) -> std::optional<AppData> {
            const auto found = specs.find(app);
            if (found == specs.end())
                return std::nullopt;
            return appData(found->second, app, rows);
        };
    }
    PrintDesk desk() { return PrintDesk(*db, resolver(), clock); }

    // A job as if Sam had asked for it. Without a style the printer's own style decides: the first
    // test gets a full ticket from such a job on Front.
    qint64 asked(const char* printer, qint64 order, qint64 app = 1,
                 std::optional<QString> style = std::nullopt) {
        return rawJob(app, printer, QStringLiteral("orders"), order, "asked", clock.nowMs(),
                      {.style = std::move(style), .by = QStringLiteral("Sam")});
    }
    // The expected ticket, built without the desk. The result is dereferenced unchecked, so the
    // order must be one that has a ticket.
    Ticket ticketOf(qint64 order, TicketStyle style, qint64 app = 1) {
        AppData data = appData(specs.at(app), app);
        OrderTickets tickets(data);
        return *runTask(tickets.ticket(QStringLiteral("orders"), order, style));
    }
    QString stateOf(qint64 job) { return storedJob(job).text(QStringLiteral("state")); }
    // The columns a device's reports change.
    QString progressOf(qint64 job) {
        const DbRow row = storedJob(job);
        // A NULL column reads as "-", which tells a cleared column from one holding an empty text
        // or 0.
        const auto or_ = [&](const char* column) {
            const QVariant value = row.value(QString::fromLatin1(column));
            return value.isNull() ? QStringLiteral("-") : value.toString();
        };
        // All six texts go into one arg call, which fills the places in a single pass. Chained
        // calls would also replace a "%1" that happened to stand in an error text.
        return QStringLiteral("%1 device=%2 tries=%3 taken=%4 error=%5 done=%6")
            .arg(or_("state"), or_("device"), or_("tries"), or_("taken_at"), or_("error"), or_("done_at"));
    }

    // The layouts by app id, shared by the resolver, the storing function of the save tests and
    // the tests themselves.
    std::map<qint64, AppSpec> specs;
    const QString taker = QStringLiteral("dev-a");
};

// The jobs are queued for kitchen, front, bar and front again. Grouping by printer would put the
// second front job before the bar one, so the expected list shows that age alone sets the order.
TEST_F(PrintDeskTest, ATakeLeasesTheWaitingJobsOldestFirstWithTheirPrinterAndTicket) {
    const qint64 first = takeawayOrder({{"notes", "Ring twice"}});
    const qint64 second = takeawayOrder();
    const qint64 kitchenJob = rawJob(1, "kitchen", QStringLiteral("orders"), first, "auto", clock.nowMs());
    // This job carries a style of its own, which must win over the full style Front prints
    // otherwise.
    const qint64 frontJob = asked("front", second, 1, QStringLiteral("kitchen"));
    // A test page has no order behind it: its table is "_test" and its record id 0.
    const qint64 testJob = rawJob(1, "bar", QStringLiteral("_test"), 0, "test", clock.nowMs());
    const qint64 notAsked = asked("front", first);
    PrintDesk printing = desk();
    const QStringList printers{"kitchen", "front", "bar"};
    // The clock moves on between queueing and taking, so that taken_at must be this moment plus
    // 5000 ms and can't be mistaken for the time of queueing.
    const qint64 before = clock.nowMs();
    clock.advance(std::chrono::seconds(5));
    const Json tasks = runTask(printing.take(taker, printers));
    // An assertion that stops the test, because the lines below index the tasks 0 to 3.
    ASSERT_EQ(jobIdsOf(tasks), (QList<qint64>{kitchenJob, frontJob, testJob, notAsked}));

    // The site lists kitchen, bar, front, while the tasks run kitchen, front, bar, front. So task
    // 1 is compared with site[2] and task 2 with site[1].
    const std::vector<PrinterSetup> site = PrintQueue::printersOf(specs.at(1).site);
    // Kitchen prints its own style; the asked kitchen-style job prints kitchen on Front; the test page.
    EXPECT_EQ(tasks[0].dump(), (Json{{"id", kitchenJob},
                                     {"printer", site[0].toJson()},
                                     {"ticket", ticketOf(first, TicketStyle::kitchen).toJson()}})
                                   .dump());
    EXPECT_EQ(tasks[1]["printer"], site[2].toJson());
    EXPECT_EQ(tasks[1]["ticket"], ticketOf(second, TicketStyle::kitchen).toJson());
    EXPECT_EQ(tasks[2]["printer"], site[1].toJson());
    EXPECT_EQ(tasks[2]["ticket"], PrintDesk::testTicket(site[1]).toJson());
    EXPECT_EQ(tasks[3]["ticket"], ticketOf(first, TicketStyle::full).toJson());
    const QString taken =
        QStringLiteral("taken device=dev-a tries=1 taken=%1 error=- done=-").arg(before + 5000);
    for (const qint64 job : {kitchenJob, frontJob, testJob, notAsked})
        EXPECT_EQ(progressOf(job), taken);
}

TEST_F(PrintDeskTest, TheTestPageNamesThePrinter) {
    const PrinterSetup printer = PrintQueue::printersOf(specs.at(1).site)[1];
    const Ticket page = PrintDesk::testTicket(printer);
    EXPECT_EQ(page.title, QStringLiteral("Test page"));
    ASSERT_FALSE(page.lines.empty());
    // std::get throws when the line holds another kind, so the kind is settled first.
    ASSERT_TRUE(std::holds_alternative<TicketText>(page.lines.front()));
    EXPECT_EQ(std::get<TicketText>(page.lines.front()).text, QStringLiteral("Bar"));
    // The search minds capitals, so the title "Test page" doesn't satisfy it; the words must occur
    // elsewhere in the ticket.
    EXPECT_TRUE(page.toJson().dump().find("test page") != std::string::npos);
}

TEST_F(PrintDeskTest, HeldJobsComeBackToTheirDeviceAndToNoOther) {
    const qint64 order = takeawayOrder();
    const qint64 one = asked("front", order);
    const qint64 two = asked("kitchen", order);
    PrintDesk printing = desk();
    const QStringList both{"front", "kitchen"};
    EXPECT_EQ(jobIdsOf(runTask(printing.take(taker, both))), (QList<qint64>{one, two}));
    // Both jobs are held by dev-a, so another device asking for the same printers gets an empty
    // list and no error.
    EXPECT_TRUE(runTask(printing.take(QStringLiteral("dev-b"), both)).empty());
    const qint64 three = asked("front", order);
    // dev-b gets only what nobody holds; dev-a gets its held jobs again with the new one.
    EXPECT_EQ(jobIdsOf(runTask(printing.take(QStringLiteral("dev-b"), both))), (QList<qint64>{three}));
    EXPECT_EQ(jobIdsOf(runTask(printing.take(taker, both))), (QList<qint64>{one, two}));
    // Handing a held job to its device again counts as another try, so the number goes from 1 to
    // 2.
    EXPECT_EQ(storedJob(one).integer(QStringLiteral("tries")), 2);
    EXPECT_EQ(storedJob(three).text(QStringLiteral("device")), QStringLiteral("dev-b"));
    // Only the printers asked for.
    EXPECT_EQ(jobIdsOf(runTask(printing.take(taker, {QStringLiteral("kitchen")}))), (QList<qint64>{two}));
}

// A QCoro task starts running when it is called, so both takes are under way before the first is
// awaited. With the slow store they then switch at each statement. The printer list lives in this
// frame, which lasts until both have finished.
QCoro::Task<void> twoTakes(PrintDesk* desk, Json* first, Json* second) {
    const QStringList printers{"front"};
    auto a = desk->take(QStringLiteral("dev-a"), printers);
    auto b = desk->take(QStringLiteral("dev-b"), printers);
    *first = co_await a;
    *second = co_await b;
}

TEST_F(PrintDeskTest, TwoTakesAtOnceNeverShareAJob) {
    QList<qint64> all;
    // 25 jobs are more than one take may hand out, so the split is 20 and 5 and both devices have
    // something to get.
    for (int i = 0; i < 25; ++i)
        all.append(asked("front", takeawayOrder()));
    // The slow store is given to the desk twice: through the resolver, for the app data, and
    // directly as its row store. It is declared before the desk and so outlives it.
    SlowTransactions slow(SqliteRowStore::of(*db));
    PrintDesk printing(*db, resolver(&slow), clock, slow);
    Json first;
    Json second;
    runTask(twoTakes(&printing, &first, &second));
    // At most 20 a take: the first device's 20 oldest, the second the rest.
    EXPECT_EQ(jobIdsOf(first), all.mid(0, PrintDesk::takeLimit));
    EXPECT_EQ(jobIdsOf(second), all.mid(PrintDesk::takeLimit));
    // One try each shows that no job was taken a second time by the other device.
    for (const qint64 job : all)
        EXPECT_EQ(storedJob(job).integer(QStringLiteral("tries")), 1) << job;
}

TEST_F(PrintDeskTest, AJobThatCannotPrintFailsAloneAndIsNotHandedOut) {
    const qint64 good = takeawayOrder();
    const qint64 deleted = takeawayOrder();
    // An order whose payment state is "expired" still has its row, yet it must fail with the same
    // words as a deleted one.
    const qint64 unpaid = takeawayOrder({{"_pay", {{"state", "expired"}}}});
    const qint64 goodJob = asked("front", good);
    const qint64 deletedJob = asked("front", deleted);
    const qint64 unpaidJob = asked("front", unpaid);
    // No printer of app 1 has the id "old", as when a printer is removed while its job waits.
    const qint64 removedPrinterJob = asked("old", good);
    const qint64 bookingJob = rawJob(1, "front", QStringLiteral("bookings"), 1, "asked", clock.nowMs());
    // This good job comes after all the bad ones: it is handed out only if their failures don't
    // end the take.
    const qint64 lastJob = asked("front", good);
    // The order goes after its job was queued, so the job is left pointing at a record that no
    // longer exists.
    runTask(SqliteRowStore::of(*db).remove(1, QStringLiteral("orders"), deleted));
    PrintDesk printing = desk();
    clock.advance(std::chrono::seconds(1));
    const Json tasks = runTask(printing.take(taker, {QStringLiteral("front"), QStringLiteral("old")}));
    EXPECT_EQ(jobIdsOf(tasks), (QList<qint64>{goodJob, lastJob}));
    const QString at = QString::number(clock.nowMs());
    // A job that can't print fails without ever being held: no device, no try and no taken time,
    // only the error and the moment of the take as its done time.
    const auto failed = [&](const QString& error) {
        return QStringLiteral("failed device=- tries=0 taken=- error=%1 done=%2").arg(error, at);
    };
    const QString gone = QStringLiteral("That order isn’t there any more.");
    EXPECT_EQ(progressOf(deletedJob), failed(gone));
    EXPECT_EQ(progressOf(unpaidJob), failed(gone));
    EXPECT_EQ(progressOf(removedPrinterJob), failed(QStringLiteral("That printer isn’t there any more.")));
    EXPECT_EQ(progressOf(bookingJob), failed(QStringLiteral("Only orders print.")));
    // Failed jobs stay failed; the held ones come back.
    EXPECT_EQ(jobIdsOf(runTask(printing.take(taker, {QStringLiteral("front"), QStringLiteral("old")}))),
              (QList<qint64>{goodJob, lastJob}));
}

// The take names "kitchen" once and gets the jobs of both apps, since a device's printer ids
// aren't tied to an app. The printer and the ticket must then come from each job's own app, or an
// order would print in the wrong shop.
TEST_F(PrintDeskTest, EachJobPrintsOnItsOwnAppsPrinterOfTheSameId) {
    const qint64 ours = takeawayOrder(Json::object(), 1);
    const qint64 theirs = takeawayOrder({{"name", "Kim Park"}}, 2);
    const qint64 ourJob = rawJob(1, "kitchen", QStringLiteral("orders"), ours, "auto", clock.nowMs());
    const qint64 theirJob = rawJob(2, "kitchen", QStringLiteral("orders"), theirs, "auto", clock.nowMs());
    PrintDesk printing = desk();
    const Json tasks = runTask(printing.take(taker, {QStringLiteral("kitchen")}));
    ASSERT_EQ(jobIdsOf(tasks), (QList<qint64>{ourJob, theirJob}));
    EXPECT_EQ(tasks[0]["printer"]["name"], "Kitchen");
    EXPECT_EQ(tasks[0]["printer"]["address"], "192.168.1.50");
    EXPECT_EQ(tasks[1]["printer"]["name"], "Pass");
    EXPECT_EQ(tasks[1]["printer"]["address"], "10.0.0.9:9101");
    // Each app's own printer style and record: Pass prints full, Kitchen its kitchen style.
    EXPECT_EQ(tasks[0]["ticket"], ticketOf(ours, TicketStyle::kitchen, 1).toJson());
    EXPECT_EQ(tasks[1]["ticket"], ticketOf(theirs, TicketStyle::full, 2).toJson());
}

TEST_F(PrintDeskTest, JobsOfAppsTheEngineDoesNotRunWaitWithoutCrowdingOutTheRest) {
    QList<qint64> elsewhere;
    // App 3 isn't in the map. Its 25 jobs are older than ours and more than the 20 of one take, so
    // if they counted towards that limit, ours would not be reached.
    for (int i = 0; i < 25; ++i)
        elsewhere.append(rawJob(3, "front", QStringLiteral("orders"), i + 1, "asked", clock.nowMs()));
    const qint64 ours = asked("front", takeawayOrder());
    PrintDesk printing = desk();
    EXPECT_EQ(jobIdsOf(runTask(printing.take(taker, {QStringLiteral("front")}))), (QList<qint64>{ours}));
    // Skipped jobs are left untouched and not failed.
    for (const qint64 job : elsewhere)
        ASSERT_EQ(progressOf(job), QStringLiteral("waiting device=- tries=0 taken=- error=- done=-"));
}

TEST_F(PrintDeskTest, ATakeReadsOnlyValidPrinterIdsAndNeedsADeviceId) {
    const qint64 job = asked("front", takeawayOrder());
    PrintDesk printing = desk();
    // Ids of the wrong form, with capitals, empty, with quotes and spaces or far too long, are
    // passed over without an error, unlike a wrong device id.
    const QStringList odd{"FRONT", "", "front'; DROP TABLE print_jobs; --", QString(300, QLatin1Char('f'))};
    EXPECT_TRUE(runTask(printing.take(taker, odd)).empty());
    EXPECT_TRUE(runTask(printing.take(taker, {})).empty());
    // The one useful id stands behind 200 repeats of another and must still be read.
    QStringList many(200, QStringLiteral("zz"));
    many.append(QStringLiteral("front"));
    EXPECT_EQ(jobIdsOf(runTask(printing.take(taker, many))), (QList<qint64>{job}));
    const QString refusal = QStringLiteral("A print device id has 1 to 64 characters.");
    EXPECT_EQ(printRefusalOf(printing.take(QString(), {QStringLiteral("front")})), refusal);
    // One character more than the 64 allowed.
    EXPECT_EQ(printRefusalOf(printing.take(QString(65, QLatin1Char('d')), {QStringLiteral("front")})),
              refusal);
    // Reports follow the same rule for the device id as takes do.
    EXPECT_EQ(printRefusalOf(printing.finish(job, QString(), true, std::nullopt, false)), refusal);
}

TEST_F(PrintDeskTest, OnlyTheHoldingDeviceFinishesAJob) {
    const qint64 order = takeawayOrder();
    PrintDesk printing = desk();
    const qint64 printedJob = asked("front", order);
    const qint64 failedJob = asked("front", order);
    const qint64 retriedJob = asked("front", order);
    // The take below names only front, so this job stays waiting and nobody holds it.
    const qint64 neverTaken = asked("kitchen", order);
    runTask(printing.take(taker, {QStringLiteral("front")}));
    const qint64 takenAt = clock.nowMs();
    // Three seconds between taking and reporting keep taken_at and done_at apart in the expected
    // texts.
    clock.advance(std::chrono::seconds(3));
    const qint64 doneAt = clock.nowMs();
    const QString notHeld = QStringLiteral("That print job isn’t held by this device.");

    EXPECT_EQ(printRefusalOf(printing.finish(printedJob, QStringLiteral("dev-b"), true, std::nullopt, false)),
              notHeld);
    EXPECT_EQ(stateOf(printedJob), QStringLiteral("taken"));
    EXPECT_EQ(printRefusalOf(printing.finish(neverTaken, taker, true, std::nullopt, false)), notHeld);
    EXPECT_EQ(stateOf(neverTaken), QStringLiteral("waiting"));
    // A job that doesn't exist gets a different answer from one held by someone else or by nobody.
    EXPECT_EQ(printRefusalOf(printing.finish(999999, taker, true, std::nullopt, false)),
              QStringLiteral("That print job isn’t there any more."));

    runTask(printing.finish(printedJob, taker, true, std::nullopt, false));
    EXPECT_EQ(
        progressOf(printedJob),
        QStringLiteral("printed device=dev-a tries=1 taken=%1 error=- done=%2").arg(takenAt).arg(doneAt));
    // A failure without retry is final: the job keeps its device and taken time and gets a done
    // time.
    runTask(printing.finish(failedJob, taker, false, QStringLiteral("Front: The printer is out of paper."),
                            false));
    EXPECT_EQ(progressOf(failedJob),
              QStringLiteral(
                  "failed device=dev-a tries=1 taken=%1 error=Front: The printer is out of paper. done=%2")
                  .arg(takenAt)
                  .arg(doneAt));
    // With retry the device and the taken time are cleared and no done time is set, while the
    // count of tries and the error stay for the job list.
    runTask(printing.finish(retriedJob, taker, false, QStringLiteral("Front: No answer."), true));
    EXPECT_EQ(progressOf(retriedJob),
              QStringLiteral("waiting device=- tries=1 taken=- error=Front: No answer. done=-"));
    // A job back in the queue is any device's again.
    EXPECT_EQ(jobIdsOf(runTask(printing.take(QStringLiteral("dev-b"), {QStringLiteral("front")}))),
              (QList<qint64>{retriedJob}));
    // The tries add up across devices: one by dev-a and one by dev-b.
    EXPECT_EQ(storedJob(retriedJob).integer(QStringLiteral("tries")), 2);
}

// A device may send a report again when it never saw the answer to the first. The same outcome is
// accepted and changes nothing; a contradicting one is refused with the outcome already stored.
TEST_F(PrintDeskTest, ARepeatedReportSucceedsAgainAndADifferentOneIsRefused) {
    const qint64 order = takeawayOrder();
    PrintDesk printing = desk();
    const qint64 printedJob = asked("front", order);
    const qint64 failedJob = asked("front", order);
    const qint64 retriedJob = asked("front", order);
    runTask(printing.take(taker, {QStringLiteral("front")}));
    runTask(printing.finish(printedJob, taker, true, std::nullopt, false));
    runTask(printing.finish(failedJob, taker, false, QStringLiteral("Paper jam"), false));
    runTask(printing.finish(retriedJob, taker, false, QStringLiteral("Paper out"), true));
    const QString printedBefore = progressOf(printedJob);
    const QString failedBefore = progressOf(failedJob);
    const QString retriedBefore = progressOf(retriedJob);
    // With a minute gone by, a repeat that wrote done_at again would show up in the comparison
    // below.
    clock.advance(std::chrono::minutes(1));

    // The retried job is back in the queue with no device, yet the same retry from dev-a is still
    // accepted, while a "printed" from it is refused because it no longer holds the job.
    const struct {
        const char* name;
        qint64 job;
        QString device;
        bool ok;
        bool retry;
        QString refusal;
    } cases[] = {
        {"printed again", printedJob, taker, true, false, QStringLiteral("(no refusal)")},
        {"failed again", failedJob, taker, false, false, QStringLiteral("(no refusal)")},
        {"retried again", retriedJob, taker, false, true, QStringLiteral("(no refusal)")},
        {"failed after printing", printedJob, taker, false, false,
         QStringLiteral("That print job was already reported as printed.")},
        {"retried after printing", printedJob, taker, false, true,
         QStringLiteral("That print job was already reported as printed.")},
        {"printed after failing", failedJob, taker, true, false,
         QStringLiteral("That print job was already reported as failed.")},
        {"printed after going back to the queue", retriedJob, taker, true, false,
         QStringLiteral("That print job isn’t held by this device.")},
        {"another device's repeat", printedJob, QStringLiteral("dev-b"), true, false,
         QStringLiteral("That print job isn’t held by this device.")},
    };
    // The cases share three jobs and run one after another, which works only because none of them
    // may change a row. That is why all three rows are compared after each case.
    for (const auto& c : cases) {
        // The repeats bring another error text than the first reports did. They count as the same
        // outcome even so, and the first text is kept.
        const std::optional<QString> error =
            c.ok ? std::nullopt : std::optional<QString>(QStringLiteral("Something else"));
        EXPECT_EQ(printRefusalOf(printing.finish(c.job, c.device, c.ok, error, c.retry)), c.refusal)
            << c.name;
        EXPECT_EQ(progressOf(printedJob), printedBefore) << c.name;
        EXPECT_EQ(progressOf(failedJob), failedBefore) << c.name;
        EXPECT_EQ(progressOf(retriedJob), retriedBefore) << c.name;
    }
}

TEST_F(PrintDeskTest, AReportedErrorIsKeptUpToItsLimit) {
    const qint64 job = asked("front", takeawayOrder());
    PrintDesk printing = desk();
    runTask(printing.take(taker, {QStringLiteral("front")}));
    // An emoji (two UTF-16 units) across the cut is dropped whole.
    const QString long_ = QString(PrintDesk::errorLimit - 1, QLatin1Char('e')) + QStringLiteral("😀") +
                          QString(100, QLatin1Char('x'));
    runTask(printing.finish(job, taker, false, long_, false));
    // The text has one unit less than the limit: cutting at exactly the limit would have left the
    // first half of the emoji at the end.
    EXPECT_EQ(storedJob(job).text(QStringLiteral("error")),
              QString(PrintDesk::errorLimit - 1, QLatin1Char('e')));
}

TEST_F(PrintDeskTest, TheSetupOfAnAppListsItsPrintersSwitchAndJobs) {
    specs[1] = printSiteSpec(threePrinters(), "no");
    const qint64 job = asked("front", takeawayOrder());
    PrintDesk printing = desk();
    const Json answer = runTask(printing.setup(1));
    Json printers = Json::array();
    for (const PrinterSetup& printer : PrintQueue::printersOf(specs.at(1).site))
        printers.push_back(printer.toJson());
    // Makes sure the comparison below isn't between two empty printer lists.
    ASSERT_EQ(printers.size(), 3u);
    AppData data = appData(specs.at(1));
    PrintQueue queue(data);
    EXPECT_EQ(
        answer.dump(),
        (Json{{"printers", printers}, {"print_orders", false}, {"jobs", runTask(queue.jobs())}}).dump());
    ASSERT_EQ(answer["jobs"].size(), 1u);
    EXPECT_EQ(answer["jobs"][0]["id"], job);
    // App 2 stores no "print_orders" setting, which reads as on.
    EXPECT_EQ(runTask(printing.setup(2))["print_orders"], true);
    EXPECT_EQ(printRefusalOf(printing.setup(5)), QStringLiteral("There is no app with id 5."));
}

// The engine's layout store of the tests: the resolver reads what it stored.
PrintDesk::SpecSaver storingInto(std::map<qint64, AppSpec>* specs, int* stores) {
    // The map and the counter are captured as pointers, since the function returned is used after
    // this one has ended. The body never waits for anything, so it has done its work by the time
    // the call returns.
    return [specs, stores](qint64 app, AppSpec spec) -> QCoro::Task<void> {
        // Counting the calls lets a test show that a refused save never got as far as storing.
        ++*stores;
        (*specs)[app] = std::move(spec);
        co_return;
    };
}

QStringList printerIdsOf(const Json& printers) {
    QStringList ids;
    for (const Json& printer : printers)
        ids.append(platform::toQString(printer["id"].get<std::string>()));
    return ids;
}

TEST_F(PrintDeskTest, ASaveChangesOnlyTheKeysGivenAndAnswersTheSetUpAfterIt) {
    const Json counter = printerEntry("counter", "Counter", "192.168.1.77:9101", {{"copies", 2}});
    // The ids are the printers expected after the save, in order. No storedOrders means that the
    // setting must be absent, which is how "on" is kept.
    struct Case {
        const char* label;
        Json change;
        QStringList ids;
        std::optional<std::string> storedOrders;
    };
    const std::vector<Case> cases{
        {"printers only",
         Json{{"printers", Json::array({threePrinters()[1], counter})}},
         {"bar", "counter"},
         "no"},
        {"print orders only, on", Json{{"print_orders", true}}, {"kitchen", "bar", "front"}, std::nullopt},
        {"print orders only, off", Json{{"print_orders", false}}, {"kitchen", "bar", "front"}, "no"},
        {"both",
         Json{{"printers", Json::array({counter})}, {"print_orders", true}},
         {"counter"},
         std::nullopt},
        {"an empty list removes every printer", Json{{"printers", Json::array()}}, {}, "no"},
        {"neither", Json::object(), {"kitchen", "bar", "front"}, "no"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.label);
        // Each case starts again from three printers and printing off, so a key that isn't sent
        // has a value that can be seen to survive.
        specs[1] = printSiteSpec(threePrinters(), "no");
        const qint64 job = asked("front", takeawayOrder());
        int stores = 0;
        PrintDesk printing = desk();
        const Json answer = runTask(printing.save(1, each.change, storingInto(&specs, &stores)));
        // Exactly one store for each save, even for the change that has neither key.
        EXPECT_EQ(stores, 1);
        EXPECT_EQ(printerIdsOf(answer["printers"]), each.ids);
        EXPECT_EQ(answer["print_orders"], !each.storedOrders.has_value());
        ASSERT_FALSE(answer["jobs"].empty());
        // The jobs of earlier cases are still in the database; the list begins with the newest,
        // which is the one queued in this round.
        EXPECT_EQ(answer["jobs"][0]["id"], job);
        // What is stored is what the engine's own settings keep; a list not sent stays as it was written.
        const AppSpec& stored = specs.at(1);
        const std::string* orders = stored.siteValue("print_orders");
        EXPECT_EQ(orders ? std::optional<std::string>(*orders) : std::nullopt, each.storedOrders);
        const std::string* printers = stored.siteValue("printers");
        const std::optional<std::string> kept =
            printers ? std::optional<std::string>(*printers) : std::nullopt;
        if (each.change.contains("printers")) {
            // Reading the stored list and encoding it again must give the same text, which shows
            // that it was stored in the encoder's form. For an empty list the encoder gives
            // nothing, and the key must be missing.
            const std::optional<QString> encoded =
                PrinterSetup::encodeList(PrintQueue::printersOf(stored.site));
            EXPECT_EQ(kept, encoded ? std::optional<std::string>(encoded->toStdString()) : std::nullopt);
        } else {
            EXPECT_EQ(kept, threePrinters().dump());
        }
        // A save answers just what asking for the setup straight afterwards does.
        EXPECT_EQ(runTask(printing.setup(1)), answer);
        // The other app keeps its own printers.
        EXPECT_EQ(PrintQueue::printersOf(specs.at(2).site).size(), 1u);
    }
}

TEST_F(PrintDeskTest, ASaveWithAPrinterThatDoesNotReadChangesNothing) {
    const QString notRight = QStringLiteral(
        "A printer isn’t right: check its name and address (a printer in the shop, like 192.168.1.50).");
    const std::vector<std::pair<const char*, Json>> cases{
        {"a public address", printerEntry("web", "Web", "8.8.8.8")},
        {"a port no printer listens on", printerEntry("web", "Web", "192.168.1.50:80")},
        {"loopback", printerEntry("web", "Web", "127.0.0.1")},
        {"an id with capitals", printerEntry("Web", "Web")},
        {"a Bluetooth printer with no device",
         Json{{"id", "van"}, {"name", "Van"}, {"link", "ble"}, {"address", "AA:BB:CC:DD:EE:01"}}},
        {"no object", Json("kitchen")},
    };
    for (const auto& [label, bad] : cases) {
        SCOPED_TRACE(label);
        specs[1] = printSiteSpec(threePrinters(), "no");
        const SiteSettings before = specs.at(1).site;
        int stores = 0;
        PrintDesk printing = desk();
        // A good printer stands before the bad one and a valid "print_orders" beside them, so a
        // save that applied the change piece by piece would leave a trace.
        const Json change{{"printers", Json::array({printerEntry("ok", "Ok"), bad})}, {"print_orders", true}};
        EXPECT_EQ(printRefusalOf(printing.save(1, change, storingInto(&specs, &stores))), notRight);
        EXPECT_EQ(stores, 0);
        // The whole settings list is compared, so neither the good printer nor the switch may have
        // got in.
        EXPECT_EQ(specs.at(1).site, before);
    }
    int stores = 0;
    EXPECT_EQ(printRefusalOf(desk().save(5, Json{{"print_orders", false}}, storingInto(&specs, &stores))),
              QStringLiteral("There is no app with id 5."));
    // A desk call without a storing function is refused, even for an app that exists and a change
    // that is valid.
    EXPECT_EQ(printRefusalOf(desk().save(1, Json{{"print_orders", false}}, nullptr)),
              QStringLiteral("The printers can’t be changed here."));
    EXPECT_EQ(stores, 0);
}

} // namespace
} // namespace harlune::testing::print_desk_test
