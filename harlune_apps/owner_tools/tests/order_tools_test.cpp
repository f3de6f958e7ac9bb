/*
 * Checks how OrderTools finds, shows, prints and deletes orders, and how it deletes bookings and
 * calls. The fixture's helpers turn outcomes into plain strings, so found orders and refusals can
 * share one table of cases. Printing looks up the order, then the printer, then queues a job and
 * logs it; a failure on the way leaves neither job nor log line. Deleting first gives a plan with
 * a count, and goes ahead only when the same details come back with the owner's yes and that
 * count. The tests read the tables and the audit log afterwards, since an answer alone doesn't
 * prove what was written.
 */
#include "harlune_apps/app_data/order_facts.h"
#include "harlune_apps/owner_tools/order_tools.h"
#include "harlune_apps/owner_tools/tests/owner_b_fixture.h"
#include "harlune_apps/print/print_error.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace harlune::testing::order_tools_test {
namespace {

using platform::testing::runTask;

// As a qint64 it can be taken from the clock's milliseconds without narrowing.
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// Adds helpers that write calls and read back print jobs, beside what the shared fixture offers
// for orders and answers.
class OrderToolsTest : public OwnerBTest {
protected:
    // The id of the order findOrder gives, or its refusal.
    QString found(const Json& args) {
        // Only AppDataError is turned into text. Another exception leaves the helper and fails the
        // test, so a crash can't pass for a refusal.
        try {
            const Json order = runTask(OrderTools::findOrder(*server, args));
            return QStringLiteral("id ") + QString::number(order.at("id").get<qint64>());
        } catch (const AppDataError& error) {
            return error.message();
        }
    }
    // The printers setting is JSON held as text, hence the dump. Kitchen stands first, which
    // matters: it is the one used when no printer is named.
    QString printers() {
        return QString::fromStdString(
            Json::array(
                {Json{{"id", "kitchen"},
                      {"name", "Kitchen"},
                      {"link", "network"},
                      {"address", "192.168.1.50"}},
                 Json{{"id", "front"}, {"name", "Front"}, {"link", "network"}, {"address", "192.168.1.52"}}})
                .dump());
    }
    // One line per queued job in the order of queueing, such as "kitchen orders#5 by Mia".
    QStringList jobs() {
        QStringList lines;
        for (const DbRow& row :
             db->select(QStringLiteral("SELECT printer, tbl, row_id, by FROM print_jobs ORDER BY id")))
            lines << row.text(QStringLiteral("printer")) + QLatin1Char(' ') +
                         row.text(QStringLiteral("tbl")) + QLatin1Char('#') +
                         row.text(QStringLiteral("row_id")) + QStringLiteral(" by ") +
                         row.text(QStringLiteral("by"));
        return lines;
    }
    // Writes straight to the calls table. The start is in milliseconds and the length in seconds,
    // so mixing them up would be off by a factor of 1000.
    qint64 call(const char* direction, qint64 startedAt, qint64 seconds) {
        return db->insert(QStringLiteral("calls"),
                          {{QStringLiteral("direction"), QString::fromLatin1(direction)},
                           {QStringLiteral("started_at"), startedAt},
                           {QStringLiteral("duration_s"), seconds},
                           {QStringLiteral("outcome"), QStringLiteral("answered")}});
    }
    // The answer with its random batch id made fixed.
    static QString batchless(QString text) {
        // The date is captured and put back, so it is still checked: "del-20261201-a1b2c3" becomes
        // "del-20261201-XXXXXX".
        static const QRegularExpression batch(QStringLiteral("del-(\\d{8})-[a-z0-9]{6}"));
        return text.replace(batch, QStringLiteral("del-\\1-XXXXXX"));
    }
};

TEST_F(OrderToolsTest, FindOrderReadsIdsNumbersAndDaysAndNamesWhatIsMissing) {
    // Numbers start again each day, so 12 exists on two days, and 7 is stored twice on one day to
    // make a real tie.
    const qint64 today12 = order(12, "2026-12-01");
    const qint64 earlier12 = order(12, "2026-11-28");
    const qint64 first7 = order(7, "2026-11-28");
    const qint64 second7 = order(7, "2026-11-28");
    const qint64 only3 = order(3, "2026-11-20");
    struct Case {
        Json args;
        QString expected;
    };
    // A bare number takes today's order first and otherwise looks at earlier days, as 3 shows. An
    // id beats a number, and "order" beats "number". A number too large for an integer, 1e308, is
    // treated like text that isn't a number. The tie on 7 is not guessed at: both ids are named,
    // the later one first.
    const std::vector<Case> cases{
        {{{"number", 12}}, QStringLiteral("id %1").arg(today12)},
        {{{"number", "#12"}}, QStringLiteral("id %1").arg(today12)},
        {{{"order", 12}, {"number", 3}}, QStringLiteral("id %1").arg(today12)},
        {{{"number", 3}}, QStringLiteral("id %1").arg(only3)},
        {{{"number", 12}, {"day", "2026-11-28"}}, QStringLiteral("id %1").arg(earlier12)},
        {{{"id", "#" + std::to_string(earlier12)}}, QStringLiteral("id %1").arg(earlier12)},
        {{{"id", earlier12}, {"number", 12}}, QStringLiteral("id %1").arg(earlier12)},
        {{{"number", 12}, {"day", "2026-10-23"}}, QStringLiteral("There is no order #12 on 2026-10-23.")},
        {{{"number", 5}}, QStringLiteral("There is no order #5.")},
        {Json::object(), QStringLiteral("Which order (its number of the day)?")},
        {{{"number", 1e308}}, QStringLiteral("Which order (its number of the day)?")},
        {{{"number", "twelve"}}, QStringLiteral("Which order (its number of the day)?")},
        {{{"id", 99999}}, QStringLiteral("There is no order with id 99999.")},
        {{{"number", 12}, {"day", "someday"}}, QStringLiteral("Give the day as YYYY-MM-DD.")},
        {{{"number", 7}},
         QStringLiteral("More than one order is #7: id %1, id %2. Say which (by id).")
             .arg(second7)
             .arg(first7)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(c.args), c.expected) << c.args.dump();
}

TEST_F(OrderToolsTest, ASiteWithoutOrdersTakesNone) {
    Json layout = ownerBLayout();
    // Takes out the orders table, which is at index 1 of this layout.
    layout["tables"].erase(1);
    useLayout(layout);
    EXPECT_EQ(found({{"number", 1}}), QStringLiteral("Quay Pizza takes no orders."));
    // Calls can still be deleted, as can bookings, whose table is left in the layout.
    EXPECT_EQ(OrderTools::deletableLists(*server), (QStringList{"bookings", "calls"}));
    // Even "everything" is refused when the list itself isn't there.
    EXPECT_EQ(refused(OrderTools::deleteRecords, {{"list", "orders"}, {"everything", true}}),
              QStringLiteral("There are no orders to delete here."));
}

TEST_F(OrderToolsTest, OrdersFindDescribesTheOrderAndNamesItsDriver) {
    const qint64 plain = order(4, "2026-12-01");
    order(5, "2026-12-01", {{"_driver", {{"user", "site-1"}, {"name", "Ana"}}}});
    // The expected text is made from the row by OrderFacts, so the test checks that ordersFind
    // gives that text unchanged when there is no driver, and leaves its wording to OrderFacts.
    const std::optional<Json> view = runTask(data->row(QStringLiteral("orders"), plain, true));
    ASSERT_TRUE(view);
    const QString described = runTask(OrderFacts::describeRows(*data, QStringLiteral("orders"), {*view}));
    // Two empty texts would be equal, so an empty description has to stop the test here.
    ASSERT_FALSE(described.isEmpty());
    EXPECT_EQ(answer(OrderTools::ordersFind, {{"number", 4}}), described);
    const QString withDriver = answer(OrderTools::ordersFind, {{"number", 5}});
    EXPECT_TRUE(withDriver.endsWith(QStringLiteral(" · Driver: Ana"))) << withDriver.toStdString();
    // Guards against the driver being named by the description and then added a second time.
    EXPECT_EQ(withDriver.count(QStringLiteral("Driver: ")), 1);
}

TEST_F(OrderToolsTest, OrdersPrintPicksThePrinterQueuesTheJobAndLogsIt) {
    useLayout(ownerBLayout(), {{"printers", printers().toStdString()}});
    const qint64 numbered = order(12, "2026-12-01");
    // This order has no number of the day, so its answer shows the id after the # instead.
    const qint64 unnumbered = store(QStringLiteral("orders"), {{"name", "Jo"}, {"status", "New"}});
    // The start of a name is enough, and case is ignored, as "FRONT" shows next.
    EXPECT_EQ(answer(OrderTools::ordersPrint, {{"order", 12}, {"printer", "kit"}}),
              QStringLiteral("Done: order #12 is sent to Kitchen."));
    EXPECT_EQ(answer(OrderTools::ordersPrint, {{"order", 12}, {"printer", "FRONT"}}),
              QStringLiteral("Done: order #12 is sent to Front."));
    // The call is built by hand to give a name for who asked. No printer is named, so the first
    // one is used.
    EXPECT_EQ(platform::testing::runTask(OrderTools::ordersPrint(
                  callOf({{"id", unnumbered}}, false, std::nullopt, QStringLiteral("Mia")))),
              QStringLiteral("Done: order #%1 is sent to Kitchen.").arg(unnumbered));
    // A job carries the name of whoever asked, here Mia for the last one.
    EXPECT_EQ(jobs(), (QStringList{QStringLiteral("kitchen orders#%1 by The owner’s assistant").arg(numbered),
                                   QStringLiteral("front orders#%1 by The owner’s assistant").arg(numbered),
                                   QStringLiteral("kitchen orders#%1 by Mia").arg(unnumbered)}));
    // The log names the owner's assistant even for Mia's print, and leaves the number out where
    // the order has none.
    EXPECT_EQ(auditLines(),
              (QStringList{
                  QStringLiteral("The owner’s assistant | printed order #12 (id %1) on Kitchen in Quay Pizza")
                      .arg(numbered),
                  QStringLiteral("The owner’s assistant | printed order #12 (id %1) on Front in Quay Pizza")
                      .arg(numbered),
                  QStringLiteral("The owner’s assistant | printed order (id %1) on Kitchen in Quay Pizza")
                      .arg(unnumbered)}));
}

TEST_F(OrderToolsTest, OrdersPrintRefusesAnUnknownPrinterOrOrderAndQueuesNothing) {
    useLayout(ownerBLayout(), {{"printers", printers().toStdString()}});
    order(12, "2026-12-01");
    // The refusal lists the printers there are, so the next try can name one.
    EXPECT_EQ(refused(OrderTools::ordersPrint, {{"order", 12}, {"printer", "Bar"}}),
              QStringLiteral("No printer called \"Bar\". Printers: Kitchen, Front."));
    // The printer is wrong here as well, but the order is what gets reported: it is looked up
    // first.
    EXPECT_EQ(refused(OrderTools::ordersPrint, {{"order", 13}, {"printer", "Bar"}}),
              QStringLiteral("There is no order #13."));
    // A print the queue refuses is answered with its own sentence.
    data->setPrintJobs(nullptr);
    EXPECT_EQ(refused(OrderTools::ordersPrint, {{"order", 12}}), PrintError::notSetUp().message());
    // Covers all three refusals, including the one from the queue. The log line must therefore
    // come after the job is accepted.
    EXPECT_TRUE(jobs().isEmpty());
    EXPECT_TRUE(auditLines().isEmpty());
}

TEST_F(OrderToolsTest, DeleteRecordsRefusesFiltersItCannotRead) {
    // Gives 501 ids, one above the limit. Erasing index 500 takes off the last one and leaves
    // exactly 500, which must pass.
    Json many = Json::array();
    for (int i = 1; i <= 501; ++i)
        many.push_back(i);
    Json fiveHundred = many;
    fiveHundred.erase(500);
    struct Case {
        Json args;
        QString expected;
    };
    // Cases without a list are about orders. "any" is the same as giving no day, and "everything"
    // has to be the value true, so neither can delete a whole list by accident. "2026-02-30" has
    // the right form but is no real date. The last case expects the text that refused gives when
    // nothing was refused.
    const std::vector<Case> cases{
        {{{"list", "Things"}}, QStringLiteral("Orders, bookings or calls?")},
        {{{"ids", many}}, QStringLiteral("At most 500 by id at once.")},
        {{{"list", "calls"}, {"payment", "cash"}},
         QStringLiteral("Calls are deleted by id, or by a day or dates.")},
        {{{"list", "calls"}}, QStringLiteral("Say which calls: by number, or a day or dates.")},
        {{{"day", "any"}},
         QStringLiteral(
             "Say which: by id, a day or dates, cash or card, collection or delivery, where they came from, "
             "or a status.")},
        {{{"everything", "true"}},
         QStringLiteral(
             "Say which: by id, a day or dates, cash or card, collection or delivery, where they came from, "
             "or a status.")},
        {{{"from", "23/10/2026"}}, QStringLiteral("from is a date like 2026-10-23.")},
        {{{"to", "2026-02-30"}}, QStringLiteral("to is a date like 2026-10-23.")},
        {{{"payment", "cheque"}}, QStringLiteral("payment is one of cash, card, unpaid.")},
        {{{"day", "monday"}}, QStringLiteral("day is one of today, tomorrow, yesterday.")},
        {{{"source", "fax"}},
         QStringLiteral(
             "source is one of website, app, phone, by_hand, deliveroo, just_eat, uber_eats, local_receipt, "
             "other.")},
        {{{"ids", fiveHundred}}, QStringLiteral("(no refusal)")},
    };
    // The label is cut to 80 characters because the cases with hundreds of ids would flood the
    // output.
    for (const Case& c : cases)
        EXPECT_EQ(refused(OrderTools::deleteRecords, c.args), c.expected) << c.args.dump().substr(0, 80);
}

// Walks one request through plan, incomplete yes, wrong count, deletion and repeat, checking after
// the steps that must not delete that the four orders are still there.
TEST_F(OrderToolsTest, DeleteRecordsPlansFirstAndDeletesOnlyWithTheYesAndTheCount) {
    const qint64 a = order(1, "2026-12-01", {{"total", 10}, {"payment", "Cash"}});
    const qint64 b = order(2, "2026-12-01", {{"total", 12.5}, {"payment", "Cash"}});
    // The cancelled order is counted among the 3 but adds nothing to the money: 10 + 12.5 = 22.50,
    // not 27.50.
    const qint64 c = order(3, "2026-12-01", {{"total", 5}, {"status", "Cancelled"}, {"payment", "Cash"}});
    // Paid in cash too, but from the day before, so only the day filter keeps it out.
    const qint64 old = order(9, "2026-11-30", {{"total", 7}, {"payment", "Cash"}}, clock.nowMs() - kDayMs);
    const QString question = QStringLiteral(
        "NOT DONE YET: this needs the owner’s yes. Ask them: \"Shall I delete these 3 (they can’t "
        "undo it themselves)?\" Only when they say yes, call this tool again with the same details and "
        "confirm: true. Then also give count: 3.");
    const QString plan = QStringLiteral("Would delete 3 orders (cash, today): £22.50. ") + question;
    // "Orders" with a capital is taken as the list's name.
    const Json args{{"list", "Orders"}, {"day", "today"}, {"payment", "cash"}};
    EXPECT_EQ(answer(OrderTools::deleteRecords, args), plan);

    // Without the yes, or with it but without the count, nothing goes.
    Json withCount = args;
    // The count alone is not a yes, and a yes alone has no count to compare with. Both get the
    // plan again.
    withCount["count"] = 3;
    EXPECT_EQ(answer(OrderTools::deleteRecords, withCount), plan);
    EXPECT_EQ(answer(OrderTools::deleteRecords, args, true), plan);
    EXPECT_EQ(liveIds("orders"), (std::vector<qint64>{a, b, c, old}));
    EXPECT_TRUE(auditLines().isEmpty());

    // The count ties the yes to what the owner was told. If the matches have changed since then,
    // nothing goes, and the new figures are put to the owner again.
    Json wrongCount = args;
    wrongCount["count"] = 2;
    EXPECT_EQ(answer(OrderTools::deleteRecords, wrongCount, true),
              QStringLiteral("NOT DONE: what matches changed. Now: 3 orders (cash, today): £22.50. ") +
                  question);
    // The text "3" is no count, even with the yes. Only the fact of a refusal is checked, not its
    // sentence.
    Json textCount = args;
    textCount["count"] = "3";
    EXPECT_NE(refused(OrderTools::deleteRecords, textCount, true), QStringLiteral("(no refusal)"));
    EXPECT_EQ(liveIds("orders"), (std::vector<qint64>{a, b, c, old}));
    EXPECT_TRUE(auditLines().isEmpty());

    EXPECT_EQ(answer(OrderTools::deleteRecords, withCount, true),
              QStringLiteral(
                  "Done: deleted 3 orders (cash, today): £22.50. They are gone from the business’s lists, "
                  "totals and exports."));
    // The order of the day before is the only one left.
    EXPECT_EQ(liveIds("orders"), (std::vector<qint64>{old}));
    const QStringList lines = auditLines();
    // An assertion and not an expectation, since front() on an empty list is undefined.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(
        batchless(lines.front()),
        QStringLiteral(
            "The owner’s assistant | Deleted 3 orders (cash, today): £22.50. Deletion del-20261201-XXXXXX"));
    // Sending the same call twice does no harm: nothing matches any more, which is said before the
    // count is compared, and no second line is logged.
    EXPECT_EQ(answer(OrderTools::deleteRecords, withCount, true),
              QStringLiteral("Nothing to delete: 0 orders (cash, today)."));
    EXPECT_EQ(auditLines().size(), 1);
}

TEST_F(OrderToolsTest, DeleteRecordsHoldsBackOrdersStillBeingPaidOrAwaited) {
    // Three orders of today: one whose card payment is under way, one with "_market" that is still
    // being prepared, and one with "_market" that is delivered. Only the last may go.
    order(1, "2026-12-01", {{"total", 10}, {"_pay", {{"state", "texted"}}}});
    order(2, "2026-12-01", {{"total", 10}, {"_market", {{"ref", "m1"}}}, {"status", "Preparing"}});
    const qint64 delivered =
        order(3, "2026-12-01", {{"total", 8}, {"_market", {{"ref", "m2"}}}, {"status", "Delivered"}});
    // The part from the question on is cut off. Orders that are held back count in neither the
    // number nor the sum, so it is 1 order and £8, and each reason is given with its own count.
    EXPECT_EQ(
        answer(OrderTools::deleteRecords, {{"day", "today"}}).section(QStringLiteral(" NOT DONE YET"), 0, 0),
        QStringLiteral(
            "Would delete 1 order (today): £8. 1 kept: its card payment is still going through (finish "
            "or refund it first). 1 kept: a Brenvik customer is still waiting for it (finish or cancel "
            "it first)."));
    // With ids, the summary names the id in place of a day.
    EXPECT_EQ(answer(OrderTools::deleteRecords, {{"ids", {delivered}}, {"count", 1}}, true),
              QStringLiteral(
                  "Done: deleted 1 order (id %1): £8. They are gone from the business’s lists, totals and "
                  "exports.")
                  .arg(delivered));
}

TEST_F(OrderToolsTest, DeleteRecordsDeletesBookingsAndCalls) {
    // The fixture's today is 2026-12-01, so this booking is tomorrow's and the next one, a day
    // later, must stay.
    const qint64 booking =
        store(QStringLiteral("bookings"), {{"name", "Kim"}, {"date", "2026-12-02"}, {"time", "19:00"}});
    store(QStringLiteral("bookings"), {{"name", "Lou"}, {"date", "2026-12-03"}, {"time", "19:00"}});
    // Only the start is compared: bookings have no sum of money, so the question follows right
    // after the filter.
    EXPECT_EQ(answer(OrderTools::deleteRecords, {{"list", "bookings"}, {"day", "tomorrow"}}).left(40),
              QStringLiteral("Would delete 1 booking (tomorrow). NOT D"));
    EXPECT_EQ(
        answer(OrderTools::deleteRecords, {{"list", "bookings"}, {"day", "tomorrow"}, {"count", 1}}, true)
            .left(36),
        QStringLiteral("Done: deleted 1 booking (tomorrow). "));
    EXPECT_EQ(liveIds("bookings").size(), 1u);
    EXPECT_NE(liveIds("bookings").front(), booking);

    // The clock must be more than an hour past midnight, or the first call would fall on the day
    // before.
    const qint64 now = clock.nowMs();
    const qint64 first = call("incoming", now - 3600000, 30);
    const qint64 second = call("outgoing", now - 1800000, 100);
    // Neither of these two may be counted: one is a test call, the other is a day old.
    call("test", now - 600000, 20);
    call("incoming", now - kDayMs, 60);
    // The two calls last 30 + 100 = 130 seconds, given as 3 minutes, so part of a minute counts as
    // a whole one. Rounding each call up (1 + 2) gives the same, so these figures don't tell the
    // two ways apart.
    EXPECT_TRUE(answer(OrderTools::deleteRecords, {{"list", "calls"}, {"day", "today"}})
                    .startsWith(QStringLiteral(
                        "Would delete 2 calls (today): 3 minutes, with what was said. NOT DONE")));
    EXPECT_EQ(
        answer(OrderTools::deleteRecords, {{"list", "calls"}, {"day", "today"}, {"count", 2}}, true).left(70),
        QStringLiteral("Done: deleted 2 calls (today): 3 minutes, with what was said. They are"));
    // Deleted calls stay in the table with deleted_at set. Reading them back shows that exactly
    // the two counted calls were marked.
    QList<qint64> deleted;
    for (const DbRow& row :
         db->select(QStringLiteral("SELECT id FROM calls WHERE deleted_at IS NOT NULL ORDER BY id")))
        deleted << row.integer(QStringLiteral("id"));
    EXPECT_EQ(deleted, (QList<qint64>{first, second}));
    // Naming a deleted call by its id doesn't bring it back into the matches.
    EXPECT_EQ(answer(OrderTools::deleteRecords, {{"list", "calls"}, {"ids", {first}}}),
              QStringLiteral("Nothing to delete: 0 calls (id %1).").arg(first));
}

TEST_F(OrderToolsTest, DescriptorsListTheDeletableListsAndPrinters) {
    useLayout(ownerBLayout(), {{"printers", printers().toStdString()}});
    // The printer names come from the setting, so the description changes with it.
    const Json print = OrderTools::ordersPrintTool(*server).toJson();
    EXPECT_EQ(print.at("description"),
              "Prints an order of Quay Pizza on one of its receipt printers, as Print does in "
              "the app (printers: Kitchen, Front).");
    const Json remove = OrderTools::deleteRecordsTool(*server).toJson();
    EXPECT_EQ(remove.at("inputSchema").at("properties").at("list").at("enum"),
              Json::array({"orders", "bookings", "calls"}));
    // Collected one by one because their order is checked as well as their names.
    Json keys = Json::array();
    for (const auto& [key, value] : remove.at("inputSchema").at("properties").items())
        keys.push_back(key);
    EXPECT_EQ(keys, Json::array({"list", "ids", "day", "from", "to", "payment", "fulfilment", "source",
                                 "status", "everything", "count", "confirm"}));
    // The schema asks for the list although the tool takes orders when it is left out.
    EXPECT_EQ(remove.at("inputSchema").at("required"), Json::array({"list"}));
    EXPECT_EQ(OrderTools::ordersFindTool(*server).toJson().at("annotations").at("readOnlyHint"), true);
}

} // namespace
} // namespace harlune::testing::order_tools_test
