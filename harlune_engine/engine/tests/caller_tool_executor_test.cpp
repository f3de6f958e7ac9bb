/*
 * Drives CallerToolExecutor against a running test app and checks what that app received, what the
 * caller's agent is told, and what is remembered and logged. A call passes the model's arguments
 * together with the conversation, the executor corrects or refuses them, and what survives goes
 * over MCP to the app. Tests then read the request back with lastArguments() or seen(), and the
 * memory and log lines from the shared fixture. Two paths are covered: saveThroughApp for a single
 * save, and saveOnceExecutor, which wraps a save call and ends the model's pass by throwing
 * Cancelled.
 */
#include "harlune_engine/engine/tests/caller_tools_fixture.h"

#include "harlune_core/services/llm/cancelled.h"
#include "harlune_engine/caller/call_postcode.h"
#include "harlune_engine/engine/tests/test_caller.h"
#include "platform/testing/free_port.h"

#include <vector>

namespace harlune::testing {
namespace {

// Builds a conversation of a single user turn, so the words given here are all the executor can
// draw names, times, phones or postcodes from.
Conversation callerSaid(const QString& words) {
    return {said("user", words)};
}

// Adds one registered app and a caller with a known room to the shared fixture. GoogleTest builds
// a new instance for each test, so memory and log lines start afresh.
class CallerToolExecutorTest : public CallerToolsTest {
protected:
    // The base SetUp runs first because addApp() and memory belong to the fixture it prepares.
    void SetUp() override {
        CallerToolsTest::SetUp();
        app = addApp();
        memory.roomByNumber.insert(kNumber, kRoom);
    }

    // Runs the save coroutine to its end and returns its outcome. The number defaults to the known
    // caller; pass std::nullopt for a call without one.
    ToolOutcome save(const char* tool, Json args, const Conversation& conversation,
                     std::optional<QString> number = kNumber) {
        return runTask(executor.saveThroughApp(binding(app, QString::fromUtf8(tool)), std::move(args),
                                               std::move(number), conversation));
    }

    qint64 app = 0;
    // Member initialisers run before SetUp(), so services() is called while app is still 0. The
    // app therefore reaches the executor through the binding passed to each save, not through this
    // constructor.
    CallerToolExecutor executor{services()};
};

// The caller's words hold no phone, so the choice is between the phone the model gave and the
// number the call came from.
TEST_F(CallerToolExecutorTest, APhoneThatIsNoNumberBecomesTheCallersOwn) {
    const Conversation call = callerSaid(QStringLiteral("a table tomorrow at 7pm for Sam"));
    // Pairs of the phone given and the phone the app must receive. "12345" and "+44 12" are too
    // short to be numbers, so the caller's own is sent. The French and the national number pass
    // through with their spaces and prefix untouched.
    const std::vector<std::pair<const char*, const char*>> phones{
        {"12345", "+447700900123"},
        {"+33 6 12 34 56 78", "+33 6 12 34 56 78"},
        {"07700 900999", "07700 900999"},
        {"+44 12", "+447700900123"},
    };
    for (const auto& [given, sent] : phones) {
        SCOPED_TRACE(given);
        save("add_bookings",
             Json{{"name", "Sam"}, {"date", "2026-12-02"}, {"time", "19:00"}, {"phone", given}}, call);
        EXPECT_EQ(lastArguments()["phone"], sent);
    }
}

TEST_F(CallerToolExecutorTest, TheTimeTheCallerSaidWins) {
    // The model's "7pm" is a valid time but disagrees with the caller: "half past seven in the
    // evening" is read as 19:30, and that is what reaches the app.
    save("add_bookings", Json{{"name", "Sam"}, {"date", "2026-12-02"}, {"time", "7pm"}},
         callerSaid(QStringLiteral("tomorrow, half past seven in the evening please")));
    EXPECT_EQ(lastArguments()["time"], "19:30");
}

// Goes through a save that is made, one the app turns down and one refused for lack of a name.
// Just the first may leave a record, while all three leave a log line.
TEST_F(CallerToolExecutorTest, SavesAreLoggedAndRememberedOnlyWhenMade) {
    const Conversation call = callerSaid(QStringLiteral("a table tomorrow for Sam"));
    const ToolOutcome made =
        save("add_bookings", Json{{"name", "Sam"}, {"date", "2026-12-02"}, {"time", "19:00"}}, call);
    EXPECT_FALSE(made.isError);
    // Compares the start of the text, since the app's reply may go on after the day line.
    EXPECT_TRUE(made.text.startsWith(QStringLiteral("Done. Booked with id 1\nDay: Wednesday 2026-12-02")));
    // Must be an ASSERT: front() on an empty list below would be undefined behaviour, so the test
    // has to stop here if nothing was remembered.
    ASSERT_EQ(memory.savedRecords.value(kNumber).records().size(), 1);
    const SavedRecord record = memory.savedRecords.value(kNumber).records().front();
    // The key ends in the table and the row id, which match the add_bookings tool and the "id 1"
    // in the app's reply.
    EXPECT_EQ(SavedRecords::keyOf(record), QStringLiteral("4|bookings|1"));
    EXPECT_EQ(record.at, clock.nowMs());

    // The app has nothing free at 23:00. Its answer comes back as an error with "Not saved: " in
    // front, so the model cannot take it for a booking.
    const ToolOutcome full =
        save("add_bookings", Json{{"name", "Sam"}, {"date", "2026-12-02"}, {"time", "23:00"}}, call);
    EXPECT_EQ(full.text, QStringLiteral("Not saved: Sorry, nothing is free then."));
    EXPECT_TRUE(full.isError);
    // Neither the arguments nor the words hold a name, so the outcome is an instruction to ask for
    // it.
    const ToolOutcome refused = save("add_bookings", Json{{"date", "2026-12-02"}, {"time", "19:00"}},
                                     callerSaid(QStringLiteral("a table tomorrow")));
    EXPECT_EQ(refused.text, QStringLiteral("Ask the caller for their name first, then save it."));
    EXPECT_TRUE(refused.isError);
    // Still the one record from the first save; the two failures added none.
    EXPECT_EQ(memory.savedRecords.value(kNumber).records().size(), 1);

    // The log holds less than the outcome text: the made save is cut after its first line,
    // dropping "Day: ...", and the app's refusal appears without the "Not saved: " prefix.
    const QStringList expected{
        QStringLiteral("Saved with Mario's \u203a add_bookings on a call: Done. Booked with id 1"),
        QStringLiteral(
            "Did not save with Mario's \u203a add_bookings on a call: Sorry, nothing is free then."),
        QStringLiteral(
            "Did not save with Mario's \u203a add_bookings on a call: Ask the caller for their name "
            "first, then save it.")};
    EXPECT_EQ(logged, expected);
}

TEST_F(CallerToolExecutorTest, AUkBusinessNeedsTheWholePostcode) {
    // A copy of the services, so the UK answer applies to ukExecutor and leaves the fixture's
    // executor as it was.
    CallerToolServices uk = services();
    // Answers true for exactly one binding, so the test also pins down that the executor asks
    // about the single tool being saved. With any other count the business would not be UK and the
    // refusal below would not come.
    uk.isUkBusiness = [](ToolBindings bindings) -> QCoro::Task<bool> { co_return bindings.size() == 1; };
    CallerToolExecutor ukExecutor(uk);
    // Without its space "NN12 Ab" would spell NN1 2AB, but as written the second half has no
    // digit. It is refused rather than regrouped, even though the caller's words hold the same
    // text.
    const ToolOutcome refused = runTask(ukExecutor.saveThroughApp(
        binding(app, QStringLiteral("add_orders")), Json{{"items", "naan"}, {"postcode", "NN12 Ab"}}, kNumber,
        callerSaid(QStringLiteral("one naan to NN12 Ab"))));
    EXPECT_TRUE(refused.isError);
    // The refusal comes before the app is contacted; it has seen no call at all.
    EXPECT_TRUE(seen()["calls"].empty());
    // Without a number the check still holds, and nothing else is changed.
    const ToolOutcome off = runTask(ukExecutor.saveThroughApp(
        binding(app, QStringLiteral("add_orders")), Json{{"items", "naan"}, {"postcode", "NN1 2AB"}},
        std::nullopt, callerSaid(QStringLiteral("to NN1 2AB"))));
    EXPECT_FALSE(off.isError) << off.text.toStdString();
    // Compares the whole object, so an added field, such as an empty phone, would fail the test
    // too.
    EXPECT_EQ(lastArguments(), (Json{{"items", "naan"}, {"postcode", "NN1 2AB"}}));
}

TEST_F(CallerToolExecutorTest, ANameFieldNeverHoldsAnAgentsOrAToolsName) {
    // Gives the name check an agent called Ava to compare against. The first case sends " ava ",
    // which must match despite its case and spaces.
    db->insert(QStringLiteral("agents"), DbRow{{QStringLiteral("name"), QStringLiteral("Ava")},
                                               {QStringLiteral("role"), QStringLiteral("Receptionist")},
                                               {QStringLiteral("greeting"), QStringLiteral("Hi")},
                                               {QStringLiteral("instructions"), QString()}});
    const Json day{{"date", "2026-12-02"}, {"time", "19:00"}};
    // One name from the model and what must come of it. reply is matched as a prefix, and a null
    // sent means the app must receive no call.
    struct Case {
        Json name;
        QString words;
        QString reply;
        Json sent;
    };
    // A bad name is replaced if the caller gave one and asked for otherwise. "add_booking" counts
    // as a tool's name although the tool is add_bookings, and "Sam" from the words takes its
    // place. "mario__add_bookings" is caught as well, but those words hold no name. "Jo" is kept
    // even though the caller's words do not mention it.
    const std::vector<Case> cases{
        {" ava ", QStringLiteral("a table"),
         QStringLiteral(
             "Ask the caller for their name first (\" ava \" is the assistant's name), then save it."),
         nullptr},
        {"add_booking", QStringLiteral("my name is Sam, a table tomorrow"), QStringLiteral("Done."), "Sam"},
        {"mario__add_bookings", QStringLiteral("a table tomorrow"),
         QStringLiteral("Ask the caller for their name first, then save it."), nullptr},
        {"Jo", QStringLiteral("a table tomorrow"), QStringLiteral("Done."), "Jo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.dump());
        // Clears the calls the app has recorded. Without this, a refused case that follows a made
        // one would find the earlier call and fail.
        post(_app->url(QStringLiteral("/reset")));
        Json args = day;
        args["name"] = c.name;
        // callerToolExecutor fixes the binding, conversation and number in advance and returns a
        // call that takes just the arguments, the form in which a model's tool call arrives.
        const CallerToolCall call = executor.callerToolExecutor(binding(app, QStringLiteral("add_bookings")),
                                                                callerSaid(c.words), kNumber);
        const ToolOutcome outcome = runTask(call(args));
        EXPECT_TRUE(outcome.text.startsWith(c.reply)) << outcome.text.toStdString();
        if (c.sent.is_null())
            EXPECT_TRUE(seen()["calls"].empty());
        else
            EXPECT_EQ(lastArguments()["name"], c.sent);
    }
}

// The forced single save: one save, or one chance for the model to mend a failure it can mend.
TEST_F(CallerToolExecutorTest, TheSingleSaveEndsThePassAfterOneSave) {
    // answers are what the wrapped call returns, in order. A case needs at least endsAfter of
    // them, because inner takes one from the front on each call and does not check for an empty
    // list.
    struct Case {
        std::vector<ToolOutcome> answers;
        // Calls after which the pass has ended (Cancelled); the others return to the model.
        int endsAfter;
        // Failed answers counted by the end of the pass, so a mended save still shows one.
        int errors;
    };
    // What decides is whether the model can mend the failure. "Nothing is free" and "already
    // booked" are final, so the pass ends after one call. "Party size is required." lets the model
    // try again, and the second answer ends the pass whether it succeeds or not.
    const std::vector<Case> cases{
        {{{QStringLiteral("Done. id 3"), false}}, 1, 0},
        {{{QStringLiteral("Nothing is free at 8pm"), true}}, 1, 1},
        {{{QStringLiteral("Sorry, this table is already booked"), true}}, 1, 1},
        {{{QStringLiteral("Party size is required."), true}, {QStringLiteral("Still wrong"), true}}, 2, 2},
        {{{QStringLiteral("Party size is required."), true}, {QStringLiteral("Done. id 4"), false}}, 2, 1},
    };
    const ToolBindingPtr add = binding(app, QStringLiteral("add_bookings"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.front().text.toStdString());
        // Shared pointers, because inner is handed to the pass as a std::function-like value while
        // the test still has to read what was sent.
        auto answers = std::make_shared<std::vector<ToolOutcome>>(c.answers);
        auto sent = std::make_shared<std::vector<Json>>();
        CallerToolCall inner = [answers, sent](Json args) -> QCoro::Task<ToolOutcome> {
            sent->push_back(args);
            const ToolOutcome next = answers->front();
            answers->erase(answers->begin());
            co_return next;
        };
        // No caller number is given here, so the phone checked below can come only from the words
        // or from the model's arguments.
        const auto pass = executor.saveOnceExecutor(
            callerSaid(QStringLiteral("Sam, tomorrow at 7pm, call me on 07700 900999")), inner, std::nullopt);
        for (int call = 1; call <= c.endsAfter; ++call) {
            // The phone and date differ from the caller's words on purpose, to show which side
            // wins.
            Json args{{"name", "Sam"}, {"phone", "+447700900123"}, {"date", "2026-12-09"}};
            // Calls before the last return normally, which gives the model its next turn; the last
            // one throws Cancelled to stop the pass.
            if (call < c.endsAfter)
                EXPECT_NO_THROW(runTask(pass->call(add, args)));
            else
                EXPECT_THROW(runTask(pass->call(add, args)), Cancelled);
        }
        EXPECT_EQ(pass->errors(), c.errors);
        // The throw carries no outcome back to the caller of the pass, so the final answer is read
        // from lastResult().
        ASSERT_TRUE(pass->lastResult());
        EXPECT_EQ(pass->lastResult()->text, c.answers.back().text);
        // The phone the caller said, the day they said and their words go with every save.
        EXPECT_EQ(sent->front()["phone"], "07700 900999");
        // "tomorrow" on the test clock is 2026-12-02, and it replaces the model's 2026-12-09.
        EXPECT_EQ(sent->front()["date"], "2026-12-02");
        EXPECT_EQ(sent->front()["_heard"], Json::array({"Sam, tomorrow at 7pm, call me on 07700 900999"}));
    }
}

TEST_F(CallerToolExecutorTest, TheSingleSaveAsksForAPostcodeWithoutCountingAnError) {
    bool called = false;
    // Notes whether the wrapped save was reached. The reference capture holds because runTask
    // finishes within this test.
    CallerToolCall inner = [&called](Json) -> QCoro::Task<ToolOutcome> {
        called = true;
        co_return ToolOutcome{};
    };
    const auto pass =
        executor.saveOnceExecutor(callerSaid(QStringLiteral("one naan delivered")), inner, std::nullopt);
    // The postcode is complete, but the caller did not say it: their words are just "one naan
    // delivered". The model's value is not enough, so the caller must be asked.
    const ToolOutcome asked =
        runTask(pass->call(binding(app, QStringLiteral("add_orders")), Json{{"postcode", "SW1A 1AA"}}));
    EXPECT_EQ(asked.text, QStringLiteral("Ask the caller for their postcode first, then save it."));
    EXPECT_TRUE(asked.isError);
    // Asking is not a failed save. The call returned instead of throwing Cancelled and the error
    // count stays 0, so the pass can go on once the caller answers.
    EXPECT_EQ(pass->errors(), 0);
    EXPECT_FALSE(called);
}

// Answers of 100 KB or in no known form never count as a save, and a slow or absent app fails the call.
TEST_F(CallerToolExecutorTest, OddAnswersAndUnreachableAppsNeverCountAsSaves) {
    const Json booking{{"name", "Sam"}, {"date", "2026-12-02"}, {"time", "19:00"}};
    const Conversation call = callerSaid(QStringLiteral("a table tomorrow for Sam"));
    for (const QStringList& flags :
         {QStringList{QStringLiteral("--big")}, QStringList{QStringLiteral("--garbage")}}) {
        SCOPED_TRACE(flags.join(u' ').toStdString());
        // A second app process, started with the flag that shapes its answers and registered as a
        // server of its own.
        const auto odd = startApp(flags);
        const qint64 server = addAppServer(odd->url(QStringLiteral("/mcp")));
        const ToolOutcome outcome = runTask(
            executor.saveThroughApp(binding(server, QStringLiteral("add_bookings")), booking, kNumber, call));
        // An answer that cannot be read as a save is returned as an error outcome, not thrown,
        // unlike the timeout and the missing app further down.
        EXPECT_TRUE(outcome.isError);
        EXPECT_TRUE(outcome.text.startsWith(QStringLiteral("Not saved: ")))
            << outcome.text.left(80).toStdString();
    }
    EXPECT_TRUE(memory.savedRecords.isEmpty());

    McpLimits impatient = patientMcpLimits();
    // One second for each stage against an app that waits five, so the call runs out of time
    // without the test having to sit through the full delay.
    impatient.postHead = impatient.postBody = impatient.reply = std::chrono::milliseconds(1000);
    mcp.setLimits(impatient);
    const auto slow = startApp({QStringLiteral("--slow-ms"), QStringLiteral("5000")});
    const qint64 slowServer = addAppServer(slow->url(QStringLiteral("/mcp")));
    EXPECT_ANY_THROW(runTask(executor.saveThroughApp(binding(slowServer, QStringLiteral("add_bookings")),
                                                     booking, kNumber, call)));
    // A port that was free a moment ago, so nothing should be listening and the connection fails.
    const quint16 nobody = platform::testing::freePort();
    const qint64 down = addAppServer(QStringLiteral("http://127.0.0.1:%1/mcp").arg(nobody), "customers",
                                     appId, QStringLiteral("Gone"), false);
    // An app that is down cannot list its tools, so the binding is built by hand with the tool
    // description of the working app.
    const ToolBindingPtr gone =
        makeBinding(down, QStringLiteral("Gone"), binding(app, QStringLiteral("add_bookings"))->tool,
                    QStringLiteral("gone__add_bookings"));
    EXPECT_ANY_THROW(runTask(executor.saveThroughApp(gone, booking, kNumber, call)));
    // Neither a timeout nor a failed connection may leave a record, or the caller would later be
    // told of a booking nobody confirmed.
    EXPECT_TRUE(memory.savedRecords.isEmpty());
}

} // namespace
} // namespace harlune::testing
