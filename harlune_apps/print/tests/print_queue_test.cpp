/*
 * Drives PrintQueue over a takeaway site with three printers, from the settings that name the
 * printers, through announced, asked and test prints, to the job list and the tickets. A test
 * builds a queue on an AppData, runs its coroutines with runTask, then reads the print_jobs table
 * or the message of the PrintError that refused it. Two helpers create conditions that are hard to
 * meet by chance: a job store whose lookup finds nothing, and a latch that holds a transaction
 * open. Times come from the fixture's clock, so ages can be tested to the millisecond.
 */
#include "harlune_apps/print/print_queue.h"

#include "harlune_apps/app_data/order_numbers.h"
#include "harlune_apps/app_data/tests/slow_row_store.h"
#include "harlune_apps/order_apps/order_tickets.h"
#include "harlune_apps/print/tests/print_fixture.h"
#include "harlune_core/data/db_error.h"
#include "platform/testing/category_messages.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <stdexcept>

using platform::testing::runTask;

namespace harlune::testing::print_queue_test {
namespace {

constexpr qint64 kMinuteMs = 60'000;
constexpr qint64 kDayMs = 24 * 60 * kMinuteMs;

// Setting values are text, so a printer list is passed here as dumped JSON.
SiteSettings siteOf(std::initializer_list<std::pair<std::string, std::string>> settings) {
    return SiteSettings(settings);
}

// Keeps the order of the printers, so comparing the ids also checks that the order of the setting
// survives.
QStringList idsOfPrinters(const std::vector<PrinterSetup>& printers) {
    QStringList ids;
    for (const PrinterSetup& printer : printers)
        ids.append(printer.id);
    return ids;
}

// A job store that never finds an automatic job, so only the unique index can keep a second one out, and
// that fails to add for one printer as a broken disk would.
class ForgetfulJobs : public PrintJobStore {
public:
    // The inner store is held by reference and must outlive this one.
    explicit ForgetfulJobs(PrintJobStore& inner)
        : _inner(inner) {}

    // While this is unset it equals no printer, and each add goes through to the inner store.
    std::optional<QString> brokenPrinter{};

    qint64 add(qint64 appId, const QString& printer, const QString& table, qint64 rowId,
               const QString& reason, const PrintJobNamed& named) override {
        // Code 10 is SQLite's I/O error, so this failure cannot be mistaken for a unique
        // violation.
        if (printer == brokenPrinter)
            throw DbError(QStringLiteral("Database error: disk I/O error."), 10);
        return _inner.add(appId, printer, table, rowId, reason, named);
    }
    void prune(qint64 appId, qint64 before) override { _inner.prune(appId, before); }
    bool hasAuto(qint64, const QString&, const QString&, qint64) override { return false; }
    QList<DbRow> recent(qint64 appId, int limit) override { return _inner.recent(appId, limit); }

private:
    PrintJobStore& _inner;
};

// Holds a coroutine until the test lets it go.
struct Latch {
    // Set while a coroutine is suspended at the latch, so a test can also read it as proof that
    // the coroutine got that far.
    std::coroutine_handle<> waiter{};
    bool open = false;

    // Awaited through a pointer: the task's promise may copy what it awaits.
    struct Wait {
        Latch* latch = nullptr;
        // Once the latch is open, a coroutine that arrives passes without suspending.
        bool await_ready() const noexcept { return latch->open; }
        // There is room for one waiter: a second would replace the first handle, and the first
        // coroutine would never be resumed.
        void await_suspend(std::coroutine_handle<> handle) const { latch->waiter = handle; }
        void await_resume() const noexcept {}
    };
    Wait wait() { return Wait{this}; }

    // Opens the latch before resuming, so a coroutine that waits again passes straight through.
    // The handle is taken out first because the coroutine may run to its end, and its frame go
    // away, inside resume(). What follows the wait runs within this call, up to the next
    // suspension.
    void release() {
        open = true;
        if (waiter)
            std::exchange(waiter, {}).resume();
    }
};

class PrintQueueTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        // Built here and not in a constructor, because it needs the database and the job store
        // that PrintTest::SetUp has just prepared.
        data.emplace(appData(printSiteSpec(threePrinters())));
    }

    // One line for each stored job, in id order, such as "1 bar _test#0 test by=Sam style=-". A
    // null asker or style shows as "-", which keeps it apart from an empty text.
    QStringList jobSummaries() {
        QStringList lines;
        for (const DbRow& row : storedJobs())
            lines.append(QStringLiteral("%1 %2 %3#%4 %5 by=%6 style=%7")
                             .arg(row.integer(QStringLiteral("app_id")))
                             .arg(row.text(QStringLiteral("printer")), row.text(QStringLiteral("tbl")))
                             .arg(row.integer(QStringLiteral("row_id")))
                             .arg(row.text(QStringLiteral("reason")),
                                  row.value(QStringLiteral("by")).isNull() ? QStringLiteral("-")
                                                                           : row.text(QStringLiteral("by")),
                                  row.value(QStringLiteral("style")).isNull()
                                      ? QStringLiteral("-")
                                      : row.text(QStringLiteral("style"))));
        return lines;
    }

    std::optional<AppData> data;
};

// Reading the printers needs nothing but the settings, so these tests run without a database.
TEST(PrintQueueSettings, PrintersOfKeepsTheValidEntriesUpToSix) {
    Json eight = Json::array();
    for (int i = 1; i <= 8; ++i)
        eight.push_back(printerEntry(("p" + std::to_string(i)).c_str(), "Printer"));
    // Two of the six entries are valid. A plain text, an id in capitals, a number of copies given
    // as text and a public internet address are dropped, while p3 shows that a local host name
    // with a port is accepted.
    Json mixed = Json::array({"not an entry", printerEntry("BAD", "Capital id"),
                              printerEntry("copies", "Copies as text", "192.168.1.9", {{"copies", "two"}}),
                              printerEntry("p1", "One"), printerEntry("p2", "Two", "8.8.8.8"),
                              printerEntry("p3", "Three", "printer-3.local:515")});
    // A setting that is missing, broken or of the wrong shape gives no printers and no error, so a
    // damaged setting cannot stop the caller.
    const struct {
        const char* name;
        std::optional<std::string> setting;
        QStringList ids;
    } cases[] = {
        {"no setting", std::nullopt, {}},
        {"text that is not JSON", "[{\"id\": ", {}},
        {"an object instead of an array", printerEntry("p1", "One").dump(), {}},
        {"an empty array", "[]", {}},
        {"invalid entries dropped, the rest kept", mixed.dump(), {"p1", "p3"}},
        {"eight valid printers", eight.dump(), {"p1", "p2", "p3", "p4", "p5", "p6"}},
    };
    for (const auto& c : cases) {
        SiteSettings site;
        if (c.setting)
            site.emplace_back("printers", *c.setting);
        EXPECT_EQ(idsOfPrinters(PrintQueue::printersOf(site)), c.ids) << c.name;
    }
    // Invalid entries do not count towards the six.
    Json late = Json::array({"x", "y", "z"});
    // The list now has 3 invalid and 8 valid entries. Cutting it to six before checking the
    // entries would leave three printers.
    for (const Json& entry : eight)
        late.push_back(entry);
    EXPECT_EQ(PrintQueue::printersOf(siteOf({{"printers", late.dump()}})).size(), 6u);
}

TEST(PrintQueueSettings, OrdersPrintByThemselvesUnlessTheSettingIsNo) {
    // The match is exact: "No", "off", "false" and an empty text all leave automatic printing on,
    // as does a missing setting.
    EXPECT_TRUE(PrintQueue::printOrders({}));
    for (const char* value : {"yes", "No", "off", "false", ""})
        EXPECT_TRUE(PrintQueue::printOrders(siteOf({{"print_orders", value}}))) << value;
    EXPECT_FALSE(PrintQueue::printOrders(siteOf({{"print_orders", "no"}})));
}

TEST(PrintQueueSettings, StylesAndListTimes) {
    // The kitchen section gets the kitchen style whatever the fallback is. Another section, or
    // none, gets the fallback.
    EXPECT_EQ(PrintQueue::styleFor(QStringLiteral("kitchen"), TicketStyle::full), TicketStyle::kitchen);
    EXPECT_EQ(PrintQueue::styleFor(QStringLiteral("manager"), TicketStyle::full), TicketStyle::full);
    EXPECT_EQ(PrintQueue::styleFor(std::nullopt, TicketStyle::kitchen), TicketStyle::kitchen);
    // Style names are matched by case, and an unknown name gives nothing instead of a default. The
    // two lines after it check that each style survives the trip to its name and back.
    EXPECT_EQ(PrintQueue::styleNamed(QStringLiteral("Kitchen")), std::nullopt);
    EXPECT_EQ(PrintQueue::styleNamed(PrintQueue::styleName(TicketStyle::kitchen)), TicketStyle::kitchen);
    EXPECT_EQ(PrintQueue::styleNamed(PrintQueue::styleName(TicketStyle::full)), TicketStyle::full);

    // The UK wall clock, whatever the computer's zone, across both clock changes of 2026.
    const auto utc = [](int month, int day, int hour, int minute, int second, int ms) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute, second, ms), QTimeZone::utc())
            .toMSecsSinceEpoch();
    };
    // UK clocks change at 01:00 UTC. In March the text jumps from 00:59:59.999 to 02:00:00.000,
    // and in October it falls from 01:59:59.999 back to 01:00:00.000. A later job can therefore
    // show an earlier time, so these texts cannot be used for sorting.
    const struct {
        qint64 at;
        const char* text;
    } cases[] = {
        {utc(3, 1, 18, 4, 5, 123), "2026-03-01T18:04:05.123"},
        {utc(3, 29, 0, 59, 59, 999), "2026-03-29T00:59:59.999"},
        {utc(3, 29, 1, 0, 0, 0), "2026-03-29T02:00:00.000"},
        {utc(10, 25, 0, 59, 59, 999), "2026-10-25T01:59:59.999"},
        {utc(10, 25, 1, 0, 0, 0), "2026-10-25T01:00:00.000"},
    };
    // One zone lies east of the UK and one west, so formatting with the computer's own zone would
    // fail in both passes.
    for (const char* zone : {"Asia/Tehran", "America/New_York"}) {
        const ProcessZone inZone(zone);
        for (const auto& c : cases)
            EXPECT_EQ(PrintQueue::listTime(c.at), QString::fromLatin1(c.text)) << zone << " " << c.text;
    }
}

TEST_F(PrintQueueTest, AnAnnouncedOrderQueuesOneJobForEachAutomaticPrinterOnce) {
    const qint64 order = takeawayOrder();
    PrintQueue queue(*data);
    // The result is the number of jobs queued. Kitchen and Front print automatically, while Bar
    // has "auto" set to false and gets none.
    EXPECT_EQ(runTask(queue.autoPrint(QStringLiteral("orders"), order)), 2);
    const QString number = QString::number(order);
    // The style of an automatic job stays null, even for Kitchen, whose own entry names a style.
    EXPECT_EQ(jobSummaries(), (QStringList{"1 kitchen orders#" + number + " auto by=- style=-",
                                           "1 front orders#" + number + " auto by=- style=-"}));
    for (const DbRow& row : storedJobs()) {
        EXPECT_EQ(row.text(QStringLiteral("state")), QStringLiteral("waiting"));
        EXPECT_EQ(row.integer(QStringLiteral("created_at")), clock.nowMs());
    }
    // Announcing the same order again is no error: it queues nothing and says so with 0.
    EXPECT_EQ(runTask(queue.autoPrint(QStringLiteral("orders"), order)), 0);
    EXPECT_EQ(storedJobs().size(), 2);
}

TEST_F(PrintQueueTest, TheSiteSwitchDecidesWhetherOrdersPrintByThemselves) {
    const struct {
        std::optional<std::string> setting;
        int queued;
    } cases[] = {{std::nullopt, 2}, {"no", 0}, {"yes", 2}, {"off", 2}};
    qint64 order = 0;
    for (const auto& c : cases) {
        // Each case needs an order of its own. An order used before would already have its
        // automatic jobs, and the queue would answer 0 whatever the setting says.
        order = takeawayOrder();
        AppData site = appData(printSiteSpec(threePrinters(), c.setting));
        PrintQueue queue(site);
        EXPECT_EQ(runTask(queue.autoPrint(QStringLiteral("orders"), order)), c.queued)
            << c.setting.value_or("(none)");
        // Counted by record, so the jobs left by earlier cases do not add up.
        EXPECT_EQ(db->count(QStringLiteral("print_jobs"), {QStringLiteral("row_id = ?"), {order}}), c.queued);
    }
}

TEST_F(PrintQueueTest, OnlyOrdersPrintByThemselvesOrWhenAsked) {
    const qint64 booking = store(QStringLiteral("bookings"), {{"name", "Ann"}, {"date", "2026-12-02"}});
    const qint64 dish = store(QStringLiteral("menu"), {{"name", "Margherita"}, {"price", 9.5}});
    PrintQueue queue(*data);
    // An announcement for another table is passed over quietly with 0, whereas asking for such a
    // print below is refused with a message.
    EXPECT_EQ(runTask(queue.autoPrint(QStringLiteral("bookings"), booking)), 0);
    EXPECT_EQ(runTask(queue.autoPrint(QStringLiteral("menu"), dish)), 0);
    // A manager may print orders on this printer, so the refusal below comes from the table and
    // not from the asker's rights.
    const PrintAsker manager{.by = QStringLiteral("Sam"), .section = QStringLiteral("manager")};
    EXPECT_EQ(
        printRefusalOf(queue.add(QStringLiteral("front"), QStringLiteral("bookings"), booking, manager)),
        QStringLiteral("Only orders print."));

    // A site without an orders table prints nothing of its own accord.
    Json layout = Json::parse(R"({"name": "Notes", "tables": [{"id": "notes", "title": "Notes", "fields": [
        {"id": "text", "label": "Text", "type": "text"}]}]})");
    AppSpec spec = AppSpec::fromJson(layout);
    // The site does have printers, so the missing orders table is what keeps it from printing.
    spec.site.emplace_back("printers", threePrinters().dump());
    AppData notes = appData(spec);
    PrintQueue noOrders(notes);
    // No note with id 1 was stored, yet the answer is about the table: it is checked before the
    // record is looked for.
    EXPECT_EQ(runTask(noOrders.autoPrint(QStringLiteral("notes"), 1)), 0);
    EXPECT_EQ(printRefusalOf(noOrders.add(QStringLiteral("front"), QStringLiteral("notes"), 1, manager)),
              QStringLiteral("Only orders print."));
    EXPECT_TRUE(storedJobs().isEmpty());
}

// Both calls are made before either is awaited. A QCoro task starts running when it is called, so
// the second announcement is under way before the first is known to have finished. Awaiting each
// call in place would run them one after the other and there would be no race.
QCoro::Task<int> twoAnnouncements(PrintQueue* first, PrintQueue* second, qint64 order) {
    auto one = first->autoPrint(QStringLiteral("orders"), order);
    auto two = second->autoPrint(QStringLiteral("orders"), order);
    const int a = co_await one;
    const int b = co_await two;
    co_return a + b;
}

TEST_F(PrintQueueTest, RacingAnnouncementsOfOneOrderGiveEachPrinterOneJob) {
    const qint64 order = takeawayOrder();
    // Both announcements read through the slow row store, which lets the second one look for jobs
    // before the first has added its own.
    SlowRowStore slow(SqliteRowStore::of(*db));
    AppData first = appData(printSiteSpec(threePrinters()), 1, &slow);
    AppData second = appData(printSiteSpec(threePrinters()), 1, &slow);
    PrintQueue a(first);
    PrintQueue b(second);
    // Must exist before the announcements run, as their INSERT statements are counted at the end.
    const StatementLog log(db->handle());
    // Two in all, not two each: an insert that loses to the unique index is not counted as a
    // queued job.
    EXPECT_EQ(runTask(twoAnnouncements(&a, &b, order)), 2);
    const QString number = QString::number(order);
    EXPECT_EQ(jobSummaries(), (QStringList{"1 kitchen orders#" + number + " auto by=- style=-",
                                           "1 front orders#" + number + " auto by=- style=-"}));
    // Both announcements passed the check and tried to insert: the unique index decided.
    EXPECT_EQ(log.prepared.filter(QStringLiteral("INSERT INTO \"print_jobs\"")).size(), 4);
}

TEST_F(PrintQueueTest, AFailedInsertSkipsOnlyThatPrinter) {
    const qint64 order = takeawayOrder();
    // Declared before the AppData that uses it, so it is destroyed after it.
    ForgetfulJobs forgetful(*jobStore);
    AppData site = appData(printSiteSpec(threePrinters()));
    // The store lives on the stack, so the shared pointer gets a deleter that does nothing. The
    // default one would delete an object that was never allocated with new.
    site.setPrintJobs(std::shared_ptr<PrintJobStore>(&forgetful, [](PrintJobStore*) {}));
    PrintQueue queue(site);
    EXPECT_EQ(runTask(queue.autoPrint(QStringLiteral("orders"), order)), 2);
    // The check finds nothing now: the unique index turns the second jobs away, and nothing fails.
    EXPECT_EQ(runTask(queue.autoPrint(QStringLiteral("orders"), order)), 0);
    EXPECT_EQ(storedJobs().size(), 2);

    // A new order is needed, because the old one already has a job for each automatic printer and
    // would queue nothing anyway.
    const qint64 next = takeawayOrder();
    forgetful.brokenPrinter = QStringLiteral("kitchen");
    // Collects from here on, so it has to be created before the announcement that fails.
    const platform::testing::CategoryMessages warnings("harlune.apps.print", QtWarningMsg);
    // Kitchen comes first in the list and its insert throws. Front still gets its job, and the
    // result counts that one alone.
    EXPECT_EQ(runTask(queue.autoPrint(QStringLiteral("orders"), next)), 1);
    EXPECT_EQ(
        db->count(QStringLiteral("print_jobs"), {QStringLiteral("row_id = ? AND printer = 'front'"), {next}}),
        1);
    // The caller gets no exception for the failed printer, so this one warning is what tells of
    // it.
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines.first().contains(QStringLiteral("disk I/O error")));
}

TEST_F(PrintQueueTest, AskedPrintsFollowTheAskersRights) {
    const qint64 free = takeawayOrder();
    // "site-7" is the identity that DriverWho::site(7) has to match below. Bob, with 8, must be
    // turned away from this order.
    const qint64 annsRun = takeawayOrder({{"_driver", {{"user", "site-7"}, {"name", "Ann"}}}});
    const qint64 awaitingCard = takeawayOrder({{"_pay", {{"state", "awaiting"}}}});
    const qint64 waitingAcceptance = takeawayOrder({{"_accept", {{"state", "waiting"}}}});
    const qint64 paid = takeawayOrder({{"_pay", {{"state", "paid"}}}});
    const qint64 collection = takeawayOrder({{"type", "Collection"}});
    const DriverWho ann = DriverWho::site(7, QStringLiteral("Ann"));
    const DriverWho bob = DriverWho::site(8, QStringLiteral("Bob"));
    // One message serves a missing order, an unpaid one and one not yet accepted, so the reply
    // does not tell which of them it was.
    const QString gone = QStringLiteral("That order isn’t there any more.");
    const QString notYours = QStringLiteral("That delivery isn’t yours.");
    // An empty refusal means that a job is expected. Then "style" holds the stored style, with "-"
    // for null. In the refused cases it is nullptr and is never read.
    const struct {
        const char* name;
        const char* printer;
        qint64 order;
        std::optional<QString> section;
        std::optional<DriverWho> driver;
        QString refusal;
        const char* style;
    } cases[] = {
        {"the manager", "front", free, QStringLiteral("manager"), std::nullopt, {}, "-"},
        {"no section", "front", paid, std::nullopt, std::nullopt, {}, "-"},
        {"the kitchen", "front", free, QStringLiteral("kitchen"), std::nullopt, {}, "kitchen"},
        {"the counter", "bar", free, QStringLiteral("counter"), std::nullopt, {}, "-"},
        {"a removed printer", "gone", free, QStringLiteral("manager"), std::nullopt,
         QStringLiteral("That printer isn’t there any more."), nullptr},
        {"an unknown section", "front", free, QStringLiteral("cleaner"), std::nullopt,
         QStringLiteral("Your section can’t print that."), nullptr},
        {"a missing order", "front", 999999, QStringLiteral("manager"), std::nullopt, gone, nullptr},
        {"an order waiting for its card payment", "front", awaitingCard, QStringLiteral("manager"),
         std::nullopt, gone, nullptr},
        {"an order waiting to be accepted", "front", waitingAcceptance, std::nullopt, std::nullopt, gone,
         nullptr},
        {"a driver without an identity", "front", annsRun, QStringLiteral("driver"), std::nullopt, notYours,
         nullptr},
        {"a driver on another driver's delivery", "front", annsRun, QStringLiteral("driver"), bob, notYours,
         nullptr},
        {"a driver on a collection", "front", collection, QStringLiteral("driver"), ann, notYours, nullptr},
        {"the driver of the delivery", "front", annsRun, QStringLiteral("driver"), ann, {}, "-"},
    };
    PrintQueue queue(*data);
    for (const auto& c : cases) {
        const PrintAsker asker{.by = QStringLiteral("Sam"), .driver = c.driver, .section = c.section};
        // Jobs from earlier cases stay in the table, so a refusal is checked by an unchanged count
        // and not by an empty table.
        const qint64 before = storedJobs().size();
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(printRefusalOf(queue.add(QString::fromLatin1(c.printer), QStringLiteral("orders"),
                                               c.order, asker)),
                      c.refusal)
                << c.name;
            EXPECT_EQ(storedJobs().size(), before) << c.name;
            continue;
        }
        // The returned id must lead to the new job's own row. The counter's case prints on Bar,
        // which shows that "auto" set to false stops announcements but not prints that somebody
        // asks for.
        const qint64 id =
            runTask(queue.add(QString::fromLatin1(c.printer), QStringLiteral("orders"), c.order, asker));
        const DbRow row = storedJob(id);
        EXPECT_EQ(row.text(QStringLiteral("reason")), QStringLiteral("asked")) << c.name;
        EXPECT_EQ(row.text(QStringLiteral("by")), QStringLiteral("Sam")) << c.name;
        EXPECT_EQ(row.text(QStringLiteral("printer")), QString::fromLatin1(c.printer)) << c.name;
        EXPECT_EQ(row.integer(QStringLiteral("row_id")), c.order) << c.name;
        // The kitchen section is the one case that stores a style. For the others it stays null.
        EXPECT_EQ(row.value(QStringLiteral("style")).isNull() ? QStringLiteral("-")
                                                              : row.text(QStringLiteral("style")),
                  QString::fromLatin1(c.style))
            << c.name;
    }
}

TEST_F(PrintQueueTest, ADriverMayTakeAFreeDeliveryWhereTheSiteLetsThem) {
    const qint64 free = takeawayOrder();
    const DriverWho ann = DriverWho::site(7, QStringLiteral("Ann"));
    PrintQueue queue(*data);
    // Nobody has given out a delivery yet, so drivers may take free ones.
    EXPECT_EQ(printRefusalOf(queue.mayPrint(QStringLiteral("orders"), free, ann, QStringLiteral("driver"))),
              QStringLiteral("(no refusal)"));
    // The same queue now has to refuse the same driver, so the setting must be read at each check
    // and not remembered from the first.
    db->setSetting(QStringLiteral("app.1.deliveries.assigned"), QStringLiteral("1"));
    EXPECT_EQ(printRefusalOf(queue.mayPrint(QStringLiteral("orders"), free, ann, QStringLiteral("driver"))),
              QStringLiteral("That delivery isn’t yours."));
}

TEST_F(PrintQueueTest, ATestPageIsAJobOfItsOwn) {
    PrintQueue queue(*data);
    const qint64 id = runTask(queue.test(QStringLiteral("bar"), QStringLiteral("Sam")));
    // A test page belongs to no order, so it is stored under the table name "_test" with row 0.
    // Bar accepts it although it does not print automatically.
    EXPECT_EQ(jobSummaries(), (QStringList{"1 bar _test#0 test by=Sam style=-"}));
    EXPECT_EQ(storedJob(id).text(QStringLiteral("state")), QStringLiteral("waiting"));
    EXPECT_EQ(printRefusalOf(queue.test(QStringLiteral("nope"), QStringLiteral("Sam"))),
              QStringLiteral("That printer isn’t there any more."));
    // The refused test page left nothing behind, so the first job is still the only one.
    EXPECT_EQ(storedJobs().size(), 1);
}

TEST_F(PrintQueueTest, EachNewJobRemovesTheAppsJobsOlderThanSevenDays) {
    const qint64 now = clock.nowMs();
    // The limit is exact: a job aged seven days and one millisecond goes, while one aged exactly
    // seven days stays.
    const qint64 tooOld = rawJob(1, "front", QStringLiteral("orders"), 1, "asked", now - 7 * kDayMs - 1);
    const qint64 justKept = rawJob(1, "front", QStringLiteral("orders"), 2, "asked", now - 7 * kDayMs);
    // Much older than the limit, but of another app, whose jobs this queue must leave alone.
    const qint64 otherApp = rawJob(2, "front", QStringLiteral("orders"), 3, "asked", now - 30 * kDayMs);
    PrintQueue queue(*data);
    // Adding a job is what sets off the pruning, and a test page is enough for that.
    const qint64 added = runTask(queue.test(QStringLiteral("front"), QStringLiteral("Sam")));
    EXPECT_EQ(idsOf(storedJobs()), (QList<qint64>{justKept, otherApp, added}));
    EXPECT_TRUE(storedJob(tooOld).isEmpty());
}

TEST_F(PrintQueueTest, TheTicketOfAnOrderIsInTheSectionsStyle) {
    const qint64 order = takeawayOrder({{"notes", "Ring twice"}});
    OrderTickets tickets(*data);
    // The expected tickets come from OrderTickets itself, so this test is about which style is
    // chosen and not about how a ticket looks.
    const Ticket kitchen = *runTask(tickets.ticket(QStringLiteral("orders"), order, TicketStyle::kitchen));
    const Ticket full = *runTask(tickets.ticket(QStringLiteral("orders"), order, TicketStyle::full));
    // If both styles gave the same ticket, the comparisons below would pass whatever style was
    // chosen.
    ASSERT_NE(kitchen, full);
    PrintQueue queue(*data);
    // The section decides first: the kitchen gets its own style although the caller passes full.
    // The manager and a caller without a section get the style that was passed.
    EXPECT_EQ(runTask(queue.ticketFor(QStringLiteral("orders"), order, std::nullopt,
                                      QStringLiteral("kitchen"), TicketStyle::full)),
              kitchen);
    EXPECT_EQ(runTask(queue.ticketFor(QStringLiteral("orders"), order, std::nullopt,
                                      QStringLiteral("manager"), TicketStyle::full)),
              full);
    EXPECT_EQ(runTask(queue.ticketFor(QStringLiteral("orders"), order, std::nullopt, std::nullopt,
                                      TicketStyle::kitchen)),
              kitchen);
    // A payment in the state "authorized" hides the order in the same way as "awaiting" does for
    // asked prints.
    const qint64 unpaid = takeawayOrder({{"_pay", {{"state", "authorized"}}}});
    EXPECT_EQ(printRefusalOf(queue.ticketFor(QStringLiteral("orders"), unpaid, std::nullopt, std::nullopt,
                                             TicketStyle::full)),
              QStringLiteral("That order isn’t there any more."));
}

TEST_F(PrintQueueTest, TheJobListShowsTheNewestJobsOfTheApp) {
    // A zone other than the UK's, so a time formatted in the computer's zone would show up as a
    // difference of hours.
    const ProcessZone tehran("Asia/Tehran");
    // Winter: the UK wall clock is UTC.
    clock.setNowMs(QDateTime(QDate(2026, 12, 1), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    const qint64 now = clock.nowMs();
    // A waiting job counts as stuck after more than 120000 ms. This one is 1 ms over and gets the
    // mark, and the next is exactly at the limit and does not.
    const qint64 stuck = rawJob(1, "kitchen", QStringLiteral("orders"), 11, "auto", now - 120001);
    const qint64 justWaiting = rawJob(1, "front", QStringLiteral("orders"), 11, "auto", now - 120000);
    // Ten minutes old, but taken by a device further down, so it must not be marked as stuck.
    const qint64 takenLong = rawJob(1, "front", QStringLiteral("orders"), 12, "asked", now - 600000,
                                    {.style = QStringLiteral("kitchen"), .by = QStringLiteral("Sam")});
    db->execute(
        QStringLiteral("UPDATE print_jobs SET state = 'taken', device = 'dev1', tries = 1 WHERE id = ?"),
        {takenLong});
    // No printer in the settings has the id "old", so the list has to show a general name in place
    // of the printer's own.
    const qint64 failedGone =
        rawJob(1, "old", QStringLiteral("orders"), 13, "asked", now - 900000, {.by = QStringLiteral("Jo")});
    db->execute(QStringLiteral("UPDATE print_jobs SET state = 'failed', error = 'Paper out', done_at = ? "
                               "WHERE id = ?"),
                {now - 899000, failedGone});
    const qint64 testPage =
        rawJob(1, "bar", QStringLiteral("_test"), 0, "test", now - 1000, {.by = QStringLiteral("Sam")});
    rawJob(2, "kitchen", QStringLiteral("orders"), 11, "auto", now);

    PrintQueue queue(*data);
    const Json list = runTask(queue.jobs());
    const auto id = [](qint64 value) { return std::to_string(value); };
    // The order of the list follows the ids and not the times: the failed job was created at 11:45
    // and still stands before the taken one of 11:50, which was added earlier. "done", "stuck" and
    // "order" appear where they apply, while "by" and "error" are there as null. None of the
    // orders 11 to 13 is stored, so no number is shown.
    const Json expected = Json::parse(
        R"([{"id":)" + id(testPage) +
        R"(,"printer":"bar","printer_name":"Bar","reason":"test","by":"Sam","state":"waiting","error":null,
             "created":"2026-12-01T11:59:59.000"},
           {"id":)" +
        id(failedGone) +
        R"(,"printer":"old","printer_name":"A removed printer","order":{"table":"orders","id":13},
             "reason":"asked","by":"Jo","state":"failed","error":"Paper out","created":"2026-12-01T11:45:00.000",
             "done":"2026-12-01T11:45:01.000"},
           {"id":)" +
        id(takenLong) +
        R"(,"printer":"front","printer_name":"Front","order":{"table":"orders","id":12},"reason":"asked",
             "by":"Sam","state":"taken","error":null,"created":"2026-12-01T11:50:00.000"},
           {"id":)" +
        id(justWaiting) +
        R"(,"printer":"front","printer_name":"Front","order":{"table":"orders","id":11},"reason":"auto",
             "by":null,"state":"waiting","error":null,"created":"2026-12-01T11:58:00.000"},
           {"id":)" +
        id(stuck) +
        R"(,"printer":"kitchen","printer_name":"Kitchen","order":{"table":"orders","id":11},"reason":"auto",
             "by":null,"state":"waiting","error":null,"created":"2026-12-01T11:57:59.999","stuck":true}])");
    // Newest first, without app 2's job.
    EXPECT_EQ(list.dump(), expected.dump());
}

TEST_F(PrintQueueTest, TheJobListNamesEachKeptOrderByTheNumberItsCustomerKnows) {
    const QString today = runTask(OrderNumbers::of(*data)->today());
    // "_no" is the order's number on the day in "_day". The list has to show this 2 and not the
    // record id.
    const qint64 numbered = takeawayOrder({{"_no", 2}, {"_day", today.toStdString()}});
    const qint64 unnumbered = takeawayOrder();
    // Carries a "_no" as well, to show that a number is given for records of the orders table and
    // no other.
    const qint64 booking = store(QStringLiteral("bookings"), Json{{"name", "Ann"}, {"_no", 5}});
    const qint64 now = clock.nowMs();
    rawJob(1, "front", QStringLiteral("orders"), numbered, "asked", now - 4);
    rawJob(1, "kitchen", QStringLiteral("orders"), numbered, "auto", now - 3);
    rawJob(1, "front", QStringLiteral("orders"), unnumbered, "asked", now - 2);
    // No order with this id was stored. The job keeps its place in the list, just without a
    // number.
    rawJob(1, "front", QStringLiteral("orders"), 424242, "asked", now - 1);
    rawJob(1, "front", QStringLiteral("bookings"), booking, "asked", now);

    PrintQueue queue(*data);
    const Json list = runTask(queue.jobs());
    // Stops here if a job is missing, before the orders are compared one by one.
    ASSERT_EQ(list.size(), 5u);
    // Newest first: a table other than the orders' and a deleted order show no number.
    const Json expected =
        Json::array({Json{{"table", "bookings"}, {"id", booking}}, Json{{"table", "orders"}, {"id", 424242}},
                     Json{{"table", "orders"}, {"id", unnumbered}, {"number", unnumbered}},
                     Json{{"table", "orders"}, {"id", numbered}, {"number", 2}},
                     Json{{"table", "orders"}, {"id", numbered}, {"number", 2}}});
    // The other fields of a job are checked by the test above, so only the "order" objects are
    // picked out. The numbered order has two jobs and must show its number on both.
    Json orders = Json::array();
    for (const Json& job : list)
        orders.push_back(job["order"]);
    EXPECT_EQ(orders, expected);
}

TEST_F(PrintQueueTest, AnOrderIsFoundByItsNumberOfTheDay) {
    const QString today = runTask(OrderNumbers::of(*data)->today());
    // An older order with the same number, stored first, so taking the first match would give the
    // wrong one.
    takeawayOrder({{"_no", 3}, {"_day", "2026-11-30"}});
    const qint64 todays = takeawayOrder({{"_no", 3}, {"_day", today.toStdString()}});
    // Neither order numbered 4 is from today, so the later of the two days has to win.
    takeawayOrder({{"_no", 4}, {"_day", "2026-11-29"}});
    const qint64 newer = takeawayOrder({{"_no", 4}, {"_day", "2026-11-30"}});
    PrintQueue queue(*data);
    // If the record id were 3 too, a lookup by id would pass the next check by accident.
    EXPECT_NE(todays, 3) << "the record id must differ from the number";
    EXPECT_EQ(runTask(queue.orderNumbered(3)), todays) << "today's comes before an older day's";
    EXPECT_EQ(runTask(queue.orderNumbered(4)), newer) << "else the newest day's";
    EXPECT_EQ(printRefusalOf(queue.orderNumbered(9)), QStringLiteral("That order isn’t there any more."));

    // Without an orders table the refusal is a different one: it says that only orders print, not
    // that the order is gone.
    AppData noOrders = appData(AppSpec::fromJson(Json::parse(
        R"({"name": "Notes", "tables": [{"id": "notes", "title": "Notes", "fields": [
            {"id": "text", "label": "Text", "type": "text"}]}]})")));
    PrintQueue elsewhere(noOrders);
    EXPECT_EQ(printRefusalOf(elsewhere.orderNumbered(1)), QStringLiteral("Only orders print."));
}

TEST_F(PrintQueueTest, TheJobListHoldsThirtyJobs) {
    // All jobs share one creation time, so their ids alone decide which are the newest. Of the
    // rows 1 to 35 the list holds 35 down to 6, which makes 30.
    for (int i = 0; i < 35; ++i)
        rawJob(1, "front", QStringLiteral("orders"), i + 1, "asked", clock.nowMs());
    PrintQueue queue(*data);
    const Json list = runTask(queue.jobs());
    ASSERT_EQ(list.size(), 30u);
    EXPECT_EQ(list.front()["order"]["id"], 35);
    EXPECT_EQ(list.back()["order"]["id"], 6);
}

TEST_F(PrintQueueTest, WithoutAJobStoreTheQueueSaysPrintingIsNotSetUp) {
    const qint64 order = takeawayOrder();
    // Built directly, because the fixture's appData() would set the job store that has to be
    // missing here.
    AppData bare(SqliteRowStore::of(*db), *db, 1, printSiteSpec(threePrinters()), clock);
    PrintQueue queue(bare);
    const QString notSetUp = QStringLiteral("Printing isn’t set up on this engine.");
    // The site has automatic printers and the order is there, so the announcement gets as far as
    // needing the store and is refused.
    EXPECT_EQ(printRefusalOf(queue.autoPrint(QStringLiteral("orders"), order)), notSetUp);
    EXPECT_EQ(printRefusalOf(queue.test(QStringLiteral("front"), QStringLiteral("Sam"))), notSetUp);
    EXPECT_EQ(printRefusalOf(queue.jobs()), notSetUp);
    // A site that prints nothing by itself never needs the store for an announcement.
    AppData off(SqliteRowStore::of(*db), *db, 1, printSiteSpec(threePrinters(), "no"), clock);
    PrintQueue quiet(off);
    EXPECT_EQ(runTask(quiet.autoPrint(QStringLiteral("orders"), order)), 0);
}

// Writes a marker inside the transaction, so that there is something to roll back, and then keeps
// the transaction open at the latch. Once released it throws, which makes the whole change fail.
QCoro::Task<void> patchThenFail(AppData* tx, qint64 order, Latch* latch) {
    Json parts{{"_stop", 3}};
    co_await tx->patch(QStringLiteral("orders"), order, std::move(parts));
    co_await latch->wait();
    throw std::runtime_error("the change failed");
}

QCoro::Task<void> changeThatRollsBack(AppData* data, qint64 order, Latch* latch) {
    // The lambda is not a coroutine itself: it hands on the task of patchThenFail, which has its
    // own copies of the pointers and the id. "change" is a local of this coroutine, so it lives
    // until the transaction is over.
    auto change = [order, latch](AppData& tx) { return patchThenFail(&tx, order, latch); };
    co_await data->inTransaction(change);
}

TEST_F(PrintQueueTest, AJobWaitsForAnotherChangesTransactionAndOutlivesItsRollback) {
    const qint64 order = takeawayOrder();
    Latch latch;
    auto holder = changeThatRollsBack(&*data, order, &latch);
    PrintQueue queue(*data);
    // Started while the other change holds its transaction, and kept as a task so that its
    // progress can be looked at before it is awaited.
    auto queued = queue.test(QStringLiteral("front"), QStringLiteral("Sam"));
    turnEventLoop();
    // Inside the open transaction the job would be lost with it: the queue waits instead.
    EXPECT_FALSE(queued.isReady());
    // Proves that the transaction really was open. Had the change not come as far as the latch,
    // the unfinished print above would say nothing about waiting for it.
    ASSERT_TRUE(latch.waiter) << "not at the latch";
    // The change resumes, throws and rolls back inside this call, which is why the holder is ready
    // on the next line without another turn of the event loop.
    latch.release();
    EXPECT_TRUE(holder.isReady()) << "holder";
    // The task keeps the exception until somebody awaits it, so it appears here and not at the
    // release.
    EXPECT_THROW(runTask(std::move(holder)), std::runtime_error);
    // With the transaction gone the waiting print can go through. The job is there afterwards
    // while the marker is not, so the job was no part of the change that was undone.
    const qint64 id = runTask(std::move(queued));
    EXPECT_EQ(storedJob(id).text(QStringLiteral("reason")), QStringLiteral("test"));
    EXPECT_FALSE(stored(order).contains("_stop"));
}

QCoro::Task<void> patchAndPrint(AppData* tx, qint64 order, bool fail, qint64* id) {
    Json parts{{"_stop", 3}};
    co_await tx->patch(QStringLiteral("orders"), order, std::move(parts));
    // The queue is built on the transaction's own AppData, which makes the job part of the change.
    // A queue on the outer one would wait for this transaction to end, as in the test above, while
    // the transaction waited for the print.
    PrintQueue queue(*tx);
    *id = co_await queue.test(QStringLiteral("front"), QStringLiteral("Sam"));
    // Thrown after the job's id has been handed out, so the caller can look for the job that was
    // undone.
    if (fail)
        throw std::runtime_error("the change failed");
}

// Gives back the id of the job whether the change held or failed. The expected runtime_error is
// swallowed here, and an exception of another kind would still reach the test.
QCoro::Task<qint64> printInsideAChange(AppData* data, qint64 order, bool fail) {
    qint64 id = 0;
    auto change = [&id, order, fail](AppData& tx) { return patchAndPrint(&tx, order, fail, &id); };
    try {
        co_await data->inTransaction(change);
    } catch (const std::runtime_error&) {
    }
    co_return id;
}

TEST_F(PrintQueueTest, AJobQueuedInsideAChangeIsKeptOrUndoneWithIt) {
    const qint64 kept = takeawayOrder();
    const qint64 keptJob = runTask(printInsideAChange(&*data, kept, false));
    EXPECT_FALSE(storedJob(keptJob).isEmpty());
    EXPECT_TRUE(stored(kept).contains("_stop"));

    const qint64 undone = takeawayOrder();
    const qint64 undoneJob = runTask(printInsideAChange(&*data, undone, true));
    // The job did get an id inside the change, so its absence below is the work of the rollback
    // and not of a print that never happened.
    EXPECT_GT(undoneJob, 0);
    EXPECT_TRUE(storedJob(undoneJob).isEmpty());
    EXPECT_FALSE(stored(undone).contains("_stop"));
}

} // namespace
} // namespace harlune::testing::print_queue_test
