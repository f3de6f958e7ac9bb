/*
 * Checks the print calls in both directions: the JSON arguments they send, and how the answers are
 * read into setups, jobs and taken tasks. The earlier tests call the building and reading
 * functions directly on literal JSON. The later ones run whole calls: ScriptedCallApi overrides
 * call(), the one step where a request goes out and its answer comes back, so everything around
 * that step is the real code. The last test uses an api made without a link. Tasks are run by
 * runTask, which returns their result or lets their exception through to the test.
 */
#include "brenvik_app/src/cloud/printing/print_api.h"
#include "platform/json/record_error.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <utility>

namespace brenvik::testing::print_api_test {
namespace {

using harlune::PrinterSetup;
using platform::RecordError;
using platform::testing::runTask;

// The entry has no paper width, and reading it fills in 80, as the expected text of "save of both"
// shows. It is returned by value, so a test can spoil the id of its own copy.
Json kitchenEntry() {
    return Json::parse(R"({"id":"kit","name":"Kitchen","link":"network","address":"192.168.1.50"})");
}

// The reading result is dereferenced straight away, so kitchenEntry() has to stay a valid printer.
// Tests of invalid printers work on the Json instead.
PrinterSetup kitchen() {
    return *PrinterSetup::fromJson(kitchenEntry());
}

// One row of the table: a label for the failure report, the built call, and the method and
// argument text it has to give.
struct CallCase {
    const char* what;
    PrintCall call;
    const char* method;
    // The exact dumped text, so spacing and key order count as well as the values.
    const char* named;
};

TEST(PrintCalls, SendOnlyTheArgumentsThatHoldAValueInTheirOrder) {
    // Absent and empty are different things here. A list that is nullopt leaves its key out, while
    // an empty list is sent as "printers":[]. In the same way print_orders is sent when it is
    // false, and ok is sent either way, but retry appears only when it is true: "finish printed"
    // passes false for it and expects no such key.
    const CallCase cases[] = {
        {"setup without app", printSetupCall(std::nullopt), "print.setup", "{}"},
        {"setup with app", printSetupCall(7), "print.setup", R"({"app":7})"},
        {"save with neither value", printSaveCall(std::nullopt, std::nullopt), "print.save", "{}"},
        {"save of print orders off only", printSaveCall(std::nullopt, false), "print.save",
         R"({"print_orders":false})"},
        {"save of both", printSaveCall(std::vector<PrinterSetup>{kitchen()}, true), "print.save",
         R"({"printers":[{"id":"kit","name":"Kitchen","link":"network","address":"192.168.1.50","paper":80}],)"
         R"("print_orders":true})"},
        {"save of an empty list", printSaveCall(std::vector<PrinterSetup>{}, std::nullopt), "print.save",
         R"({"printers":[]})"},
        {"test", printTestCall(QStringLiteral("kit")), "print.test", R"({"printer":"kit"})"},
        {"order without app",
         printOrderCall(QStringLiteral("orders"), 12, QStringLiteral("kit"), std::nullopt), "print.order",
         R"({"table":"orders","id":12,"printer":"kit"})"},
        {"order with app", printOrderCall(QStringLiteral("orders"), 12, QStringLiteral("kit"), 3),
         "print.order", R"({"table":"orders","id":12,"printer":"kit","app":3})"},
        {"kitchen ticket",
         printTicketCall(QStringLiteral("orders"), 5, harlune::TicketStyle::kitchen, std::nullopt),
         "print.ticket", R"({"table":"orders","id":5,"style":"kitchen"})"},
        {"full ticket with app", printTicketCall(QStringLiteral("orders"), 5, harlune::TicketStyle::full, 2),
         "print.ticket", R"({"table":"orders","id":5,"style":"full","app":2})"},
        {"take", printTakeCall(QStringLiteral("dev-1"), {QStringLiteral("kit"), QStringLiteral("bar")}),
         "print.take", R"({"device":"dev-1","printers":["kit","bar"]})"},
        {"take of nothing", printTakeCall(QStringLiteral("dev-1"), {}), "print.take",
         R"({"device":"dev-1","printers":[]})"},
        {"finish printed", printFinishCall(9, QStringLiteral("dev-1"), true, std::nullopt, false),
         "print.finish", R"({"job":9,"device":"dev-1","ok":true})"},
        {"finish failed",
         printFinishCall(9, QStringLiteral("dev-1"), false, QStringLiteral("Bar: jammed"), false),
         "print.finish", R"({"job":9,"device":"dev-1","ok":false,"error":"Bar: jammed"})"},
        {"finish to wait again",
         printFinishCall(9, QStringLiteral("dev-1"), false, QStringLiteral("Bar: out of paper"), true),
         "print.finish", R"({"job":9,"device":"dev-1","ok":false,"error":"Bar: out of paper","retry":true})"},
    };
    // The rows share the same two checks, so the trace label is what tells which row failed.
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call.method, QLatin1String(c.method));
        // Text is compared rather than Json values, to pin the order too. "table", "id", "printer"
        // is not alphabetical, so this holds only while Json keeps keys in the order they were
        // inserted.
        EXPECT_EQ(c.call.named.dump(), c.named);
    }
}

// Only the JSON value false turns the setting off. A missing key, null, 0 and the text "no" all
// read as on, so an odd answer never stops orders from printing by itself.
TEST(PrintSetupReading, PrintOrdersIsOffOnlyForTheValueFalse) {
    const std::pair<const char*, bool> cases[] = {
        {R"({})", true},
        {R"({"print_orders":false})", false},
        {R"({"print_orders":true})", true},
        {R"({"print_orders":"no"})", true},
        {R"({"print_orders":0})", true},
        {R"({"print_orders":null})", true},
    };
    for (const auto& [json, printOrders] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(PrintSetup::fromJson(Json::parse(json)).printOrders, printOrders);
    }
}

// A bad printer entry is dropped without failing the answer. Of the five entries, the capital id,
// the copies given as text and the bare string go, which leaves kit and ble1 in their order.
TEST(PrintSetupReading, DropsInvalidPrintersAndReadsEveryJob) {
    const PrintSetup setup = PrintSetup::fromJson(Json::parse(R"({
        "printers": [
            {"id":"kit","name":"Kitchen","link":"network","address":"192.168.1.50"},
            {"id":"K","name":"Capital id","link":"network","address":"192.168.1.51"},
            {"id":"cop","name":"Copies as text","link":"network","address":"192.168.1.52","copies":"2"},
            "not an entry",
            {"id":"ble1","name":"Counter","link":"ble","address":"AA-BB-CC","device":"dev-1"}
        ],
        "jobs": [
            {"id":4,"printer":"kit","printer_name":"Kitchen","order":{"table":"orders","id":12},
             "reason":"auto","by":null,"state":"printed","error":null,"created":"2025-03-01T18:04:05.123"},
            {"id":5,"printer":"kit","printer_name":"Kitchen","reason":"test","by":"Sam","state":"waiting",
             "created":"2025-03-01T18:00:00.000","stuck":true}
        ]})"));
    // ASSERT rather than EXPECT, because the indexing below would read past the end of a shorter
    // list.
    ASSERT_EQ(setup.printers.size(), 2u);
    EXPECT_EQ(setup.printers[0].id, "kit");
    EXPECT_EQ(setup.printers[1].id, "ble1");
    ASSERT_EQ(setup.jobs.size(), 2u);
    // Of the order object only its id is kept: {"table":"orders","id":12} becomes 12.
    EXPECT_EQ(setup.jobs[0].order, 12);
    EXPECT_EQ(setup.jobs[0].by, std::nullopt);
    EXPECT_EQ(setup.jobs[0].state, "printed");
    // The second job has no order key at all, which reads as no order and not as an error.
    EXPECT_EQ(setup.jobs[1].order, std::nullopt);
    EXPECT_EQ(setup.jobs[1].by, "Sam");
    EXPECT_TRUE(setup.jobs[1].stuck);
}

// The leniency towards single printers ends at the containers. A list of another type fails the
// whole answer, and so does a job that is no object or has no id, since jobs are not dropped one
// by one as printers are.
TEST(PrintSetupReading, AnswersOfTheWrongShapeAreTypeErrors) {
    const char* cases[] = {
        R"([])",
        R"("setup")",
        R"({"printers":{"id":"kit"}})",
        R"({"printers":"[]"})",
        R"({"jobs":{}})",
        R"({"jobs":[3]})",
        R"({"jobs":[{"printer_name":"Kitchen"}]})",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        EXPECT_THROW(PrintSetup::fromJson(Json::parse(json)), RecordError);
    }
}

// Numbers with a fraction are cut, not rounded: 41.9 gives the id 41 and 12.7 gives the order 12,
// where rounding would give 42 and 13.
TEST(PrintJobReading, ReadsEachFieldByItsRule) {
    const PrintJob job = PrintJob::fromJson(Json::parse(R"({
        "id":41.9,"printer":"kit","printer_name":"Kitchen","order":{"table":"orders","id":12.7},
        "reason":"asked","by":"Sam","state":"failed","error":"Kitchen: jammed",
        "created":"2025-03-01T18:04:05.123","done":"2025-03-01T18:04:09.000"})"));
    EXPECT_EQ(job.id, 41);
    EXPECT_EQ(job.printerName, "Kitchen");
    EXPECT_EQ(job.reason, "asked");
    EXPECT_EQ(job.state, "failed");
    EXPECT_EQ(job.order, 12);
    EXPECT_EQ(job.by, "Sam");
    EXPECT_EQ(job.error, "Kitchen: jammed");
    // Guards the two dereferences that follow.
    ASSERT_TRUE(job.created.has_value());
    EXPECT_EQ(job.created->date(), QDate(2025, 3, 1));
    EXPECT_EQ(job.created->time(), QTime(18, 4, 5, 123));
    EXPECT_FALSE(job.stuck);

    // The id is the only field a job must have. Missing texts read as empty strings, while a
    // missing order or time reads as nullopt.
    const PrintJob bare = PrintJob::fromJson(Json::parse(R"({"id":3})"));
    EXPECT_EQ(bare.printerName, "");
    EXPECT_EQ(bare.reason, "");
    EXPECT_EQ(bare.state, "");
    EXPECT_EQ(bare.order, std::nullopt);
    EXPECT_EQ(bare.created, std::nullopt);
}

// These two fields never fail a job. A word, a month 13, a number and an empty text all give no
// creation time, and stuck is set only by the JSON value true, so "true", 1 and "yes" leave it
// false.
TEST(PrintJobReading, OddCreationTimesAndStuckValuesReadAsAbsentAndNotStuck) {
    const char* cases[] = {
        R"({"id":1,"created":"yesterday","stuck":"true"})",
        R"({"id":1,"created":"2025-13-01T10:00:00.000","stuck":1})",
        R"({"id":1,"created":1740852245123,"stuck":null})",
        R"({"id":1,"created":"","stuck":"yes"})",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        const PrintJob job = PrintJob::fromJson(Json::parse(json));
        EXPECT_EQ(job.created, std::nullopt);
        EXPECT_FALSE(job.stuck);
    }
}

// In contrast to created and stuck, these fields are strict. The id must be there and be a number,
// the order must be an object whose id is a number, and by and error must not be a number or a
// list.
TEST(PrintJobReading, FieldsOfTheWrongTypeAreTypeErrors) {
    const char* cases[] = {
        R"({"printer_name":"Kitchen"})",   R"({"id":"4"})",      R"({"id":4,"order":"12"})",
        R"({"id":4,"order":{"id":"12"}})", R"({"id":4,"by":7})", R"({"id":4,"error":["jammed"]})",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        EXPECT_THROW(PrintJob::fromJson(Json::parse(json)), RecordError);
    }
}

// Printer and ticket are plain Json so that tests can pass entries that do not read, such as a
// text in place of the ticket.
Json takenEntry(qint64 id, const Json& printer, const Json& ticket) {
    return Json{{"id", id}, {"printer", printer}, {"ticket", ticket}};
}

// Null counts as an empty list. The text "[]" does not: it is a string, and its content is not
// parsed.
TEST(TakenJobsReading, NullGivesNothingAndOtherShapesAreTypeErrors) {
    EXPECT_EQ(readTakenJobs(Json()), TakenJobs{});
    EXPECT_EQ(readTakenJobs(Json::array()), TakenJobs{});
    EXPECT_THROW(readTakenJobs(Json::object()), RecordError);
    EXPECT_THROW(readTakenJobs(Json("[]")), RecordError);
}

// Eight entries meet three fates. 31 and 37 become tasks; 32, 33 and 36 have an id but a bad
// ticket or printer, so they are listed as unreadable under that id. The bare text, the entry
// without an id and the one with the id "35" show up in neither list, as they have no numeric id
// to be listed under.
TEST(TakenJobsReading, AnUnreadableJobFailsAloneAndTheOthersKeepTheirOrder) {
    const Json ticket = Json::parse(R"({"title":"Order #12","lines":[{"t":"text","text":"2 × Tea"}]})");
    Json badPrinter = kitchenEntry();
    badPrinter["id"] = "K";
    Json answer = Json::array();
    answer.push_back(takenEntry(31, kitchenEntry(), ticket));
    answer.push_back(takenEntry(32, kitchenEntry(), "not a ticket"));
    answer.push_back(takenEntry(33, badPrinter, ticket));
    answer.push_back("not a job");
    answer.push_back(Json{{"printer", kitchenEntry()}, {"ticket", ticket}});
    // takenEntry() takes a number, so the text id has to be put in afterwards.
    Json textId = takenEntry(0, kitchenEntry(), ticket);
    textId["id"] = "35";
    answer.push_back(textId);
    answer.push_back(takenEntry(36, kitchenEntry(), Json::array()));
    answer.push_back(takenEntry(37, kitchenEntry(), ticket));

    const TakenJobs taken = readTakenJobs(answer);
    ASSERT_EQ(taken.tasks.size(), 2u);
    EXPECT_EQ(taken.tasks[0].id, 31);
    EXPECT_EQ(taken.tasks[0].printer, kitchen());
    EXPECT_EQ(taken.tasks[0].ticket.title, "Order #12");
    EXPECT_EQ(taken.tasks[1].id, 37);
    ASSERT_EQ(taken.unreadable.size(), 3u);
    EXPECT_EQ(taken.unreadable[0].id, 32);
    EXPECT_EQ(taken.unreadable[1].id, 33);
    EXPECT_EQ(taken.unreadable[2].id, 36);
    // Only the presence of a problem text is checked, which leaves its wording free to change.
    for (const UnreadableJob& job : taken.unreadable)
        EXPECT_FALSE(job.problem.isEmpty());
}

// One letter is too short for a printer id even in lower case. The empty ticket object is not what
// fails here: the same ticket reads well with a valid printer in the print.take answer further
// down.
TEST(TakenJobsReading, AJobWhosePrinterHasAnInvalidIdGivesNoTask) {
    Json printer = kitchenEntry();
    printer["id"] = "k";
    const TakenJobs taken = readTakenJobs(Json::array({takenEntry(8, printer, Json::object())}));
    EXPECT_TRUE(taken.tasks.empty());
    ASSERT_EQ(taken.unreadable.size(), 1u);
    EXPECT_EQ(taken.unreadable[0].id, 8);
}

// Answers each call with what the test set for its method and keeps what was sent.
class ScriptedCallApi : public PrintCallApi {
public:
    // In the order of the calls, which is how the tests index it.
    std::vector<PrintCall> sent;
    // Keyed by method. A method without an entry answers null, because operator[] adds a default
    // Json for it.
    std::map<QString, Json> answers;

protected:
    // The request is recorded before the answer is given, so a call whose answer later fails to
    // read is still in sent.
    QCoro::Task<Json> call(PrintCall request) override {
        sent.push_back(request);
        // A copy: a method called twice gets its answer twice.
        co_return std::as_const(answers[request.method]);
    }
};

TEST(PrintCallApi, EachCallSendsItsArgumentsAndReadsItsAnswer) {
    ScriptedCallApi api;
    api.answers[QStringLiteral("print.setup")] = Json::parse(R"({"printers":[],"print_orders":false})");
    api.answers[QStringLiteral("print.take")] = Json::array({takenEntry(3, kitchenEntry(), Json::object())});
    api.answers[QStringLiteral("print.ticket")] = Json::parse(R"({"title":"Order #5"})");
    api.answers[QStringLiteral("print.test")] = Json::parse(R"({"job":77})");

    EXPECT_FALSE(runTask(api.setup(4)).printOrders);
    const TakenJobs taken = runTask(api.take(QStringLiteral("dev-1"), {QStringLiteral("kit")}));
    ASSERT_EQ(taken.tasks.size(), 1u);
    EXPECT_EQ(taken.tasks[0].id, 3);
    EXPECT_EQ(runTask(api.ticket(QStringLiteral("orders"), 5, harlune::TicketStyle::kitchen)).title,
              "Order #5");
    EXPECT_EQ(runTask(api.test(QStringLiteral("kit"))).dump(), R"({"job":77})");
    // No answer is set for print.finish, so this also shows that finish() accepts null.
    runTask(api.finish(3, QStringLiteral("dev-1"), false, QStringLiteral("Kitchen: jammed"), true));

    // Checked before the two failing calls below, which add to sent as well.
    ASSERT_EQ(api.sent.size(), 5u);
    EXPECT_EQ(api.sent[0].named.dump(), R"({"app":4})");
    EXPECT_EQ(api.sent[1].named.dump(), R"({"device":"dev-1","printers":["kit"]})");
    EXPECT_EQ(api.sent[4].method, "print.finish");
    EXPECT_EQ(api.sent[4].named.dump(),
              R"({"job":3,"device":"dev-1","ok":false,"error":"Kitchen: jammed","retry":true})");

    // From here the answers have the wrong shape: a list for the ticket and an object for the
    // taken jobs. The RecordError has to come out of the api's own task, not just out of the
    // reading function.
    api.answers[QStringLiteral("print.ticket")] = Json::array();
    EXPECT_THROW(runTask(api.ticket(QStringLiteral("orders"), 5, harlune::TicketStyle::full)), RecordError);
    api.answers[QStringLiteral("print.take")] = Json::parse(R"({"jobs":[]})");
    EXPECT_THROW(runTask(api.take(QStringLiteral("dev-1"), {QStringLiteral("kit")})), RecordError);
}

TEST(PrintCallApi, WithoutAnEngineLinkEveryCallFailsBeforeAnythingIsSent) {
    const std::shared_ptr<PrintApi> api = PrintApi::make(nullptr);
    // Generic because the calls return tasks of different result types.
    const auto expectNotConnected = [](auto task) {
        try {
            // The task is moved since a QCoro task cannot be copied.
            runTask(std::move(task));
            // Reached only when nothing was thrown. ADD_FAILURE does not end the test, so the
            // remaining calls are still tried.
            ADD_FAILURE() << "the call went through";
        } catch (const PrintLinkError& error) {
            EXPECT_EQ(error.message(), "The business isn’t connected.");
        }
    };
    expectNotConnected(api->setup());
    expectNotConnected(api->save(std::nullopt, false));
    expectNotConnected(api->test(QStringLiteral("kit")));
    expectNotConnected(api->order(QStringLiteral("orders"), 1, QStringLiteral("kit")));
    expectNotConnected(api->ticket(QStringLiteral("orders"), 1, harlune::TicketStyle::full));
    expectNotConnected(api->take(QStringLiteral("dev-1"), {QStringLiteral("kit")}));
    expectNotConnected(api->finish(1, QStringLiteral("dev-1"), true, std::nullopt));
}

} // namespace
} // namespace brenvik::testing::print_api_test
