/*
 * Runs finished call reports through CallEnd on a database, a hand-set clock and a scripted model,
 * then reads back what was left behind. store is the part without a wait: it writes the call row,
 * moves the task on and clears the live state. callEnded does the same and then asks the model for
 * a summary. CallWorld carries what the tests compare, such as the slots, the forgotten callers,
 * the log lines and the messages sent to the model.
 */
#include "harlune_core/testing/db_fixture.h"
#include "harlune_engine/engine/tests/call_end_fixture.h"
#include "platform/testing/run_task.h"

#include <QTest>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::HttpPeer;
using platform::testing::runTask;

// The reports for this room carry no number, so the 447700900123 and the direction "incoming" that
// the tests expect can only come from this name.
const QString kInRoom = QStringLiteral("pstn-in-3-_447700900123_ab");

class CallEndTest : public DataFolderTest {
protected:
    // The base class comes first, then the database, then the world that is built on it. Database
    // and world get the same clock, so a time filled in by the code under test can be compared
    // exactly with clock.nowMs().
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
        db->setClock(clock);
        CallEndOptions options;
        // Kept short because one test holds the model's reply back until callEnded has given up by
        // itself.
        options.summaryIdle = 400ms;
        world = std::make_unique<CallWorld>(*db, clock, options);
    }
    // Takes things down in the reverse order of SetUp: the world was built on *db, so it has to go
    // while the database still exists.
    void TearDown() override {
        world.reset();
        db.reset();
        DataFolderTest::TearDown();
    }

    // The number is stored just as written, spaces and brackets included, so the tests can check
    // that matching copes with the different ways to write one.
    void addContact(const QString& name, const QString& number) {
        db->insert(QStringLiteral("contacts"), DbRow{{QStringLiteral("name"), name},
                                                     {QStringLiteral("number"), number},
                                                     {QStringLiteral("rule"), QStringLiteral("normal")}});
    }

    // The id must belong to a stored task, because first() needs at least one row in the result.
    DbRow task(qint64 id) {
        return db->query(QStringLiteral("call_tasks"), DbQuery{QStringLiteral("id = ?"), {id}}).first();
    }

    platform::ManualClock clock;
    std::unique_ptr<Db> db;
    std::unique_ptr<CallWorld> world;
};

TEST_F(CallEndTest, TheCallIsClearedAndStoredBeforeAnyWait) {
    LiveCalls& live = *world->live;
    // Slot, live words and a waiting ring answer are all in place before the report arrives, so
    // each check below shows that store itself cleared them.
    ASSERT_TRUE(live.takeSlot(kInRoom, 1));
    live.callerSaid(kInRoom, QStringLiteral("Hello"), true);
    const std::shared_ptr<PendingRingAnswer> ring = live.expectRingAnswer(kInRoom);
    addContact(QStringLiteral("Ann"), QStringLiteral("07700 900123"));

    // The report names only the room. The live "Hello" does not count as an answer: outcome and
    // transcript follow the report, which gives "No answer" and "[]".
    const StoredCall stored = world->end->store(Json{{"room", kInRoom.toStdString()}});
    EXPECT_EQ(world->callSlots.length(), 0);
    EXPECT_FALSE(live.liveCalls().count(kInRoom));
    ASSERT_EQ(live.recentLive().size(), 1);
    // Whoever still waits for the ring answer must be released with "gone", or they would wait for
    // a call that no longer exists.
    EXPECT_EQ(*ring->value(), (Json{{"go", "gone"}}));
    EXPECT_EQ(world->forgottenCallers, QStringList{"447700900123"});
    ASSERT_EQ(world->forgottenCalls.size(), 1u);
    EXPECT_EQ(world->forgottenCalls[0], std::make_pair(kInRoom, QStringLiteral("447700900123")));

    const std::optional<DbRow> row = world->lastCall();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->integer("id"), stored.callId);
    EXPECT_EQ(row->text("direction"), "incoming");
    // The contact was saved as 07700 900123 and the room says 447700900123. Both end in 0900123,
    // and those seven digits are enough to find Ann.
    EXPECT_EQ(row->text("name"), "Ann");
    EXPECT_EQ(row->text("number"), "447700900123");
    EXPECT_EQ(row->text("line"), "");
    EXPECT_EQ(row->integer("started_at"), clock.nowMs());
    EXPECT_EQ(row->integer("duration_s"), 0);
    EXPECT_EQ(row->text("outcome"), "No answer");
    EXPECT_EQ(row->text("summary"), "No answer.");
    EXPECT_TRUE(row->value("recording").isNull());
    EXPECT_EQ(row->text("transcript"), "[]");
    // Nobody spoke in the report, so there is nothing to send to the model.
    EXPECT_TRUE(stored.summaryRequest.isEmpty());

    // A report without a room is still stored, as an incoming call.
    world->end->store(Json::object());
    // Without a room there is no number to look up, so the name falls back to "Caller" and the
    // number handed on for forgetting is "-".
    EXPECT_EQ(world->lastCall()->text("name"), "Caller");
    EXPECT_EQ(world->forgottenCallers.last(), "-");
}

TEST_F(CallEndTest, OutcomeSummaryAndTaskFollowWhatHappened) {
    const qint64 line =
        db->insert(QStringLiteral("lines"), DbRow{{QStringLiteral("provider"), QStringLiteral("sip")},
                                                  {QStringLiteral("label"), QStringLiteral("Shop")},
                                                  {QStringLiteral("number"), QStringLiteral("+442070000000")},
                                                  {QStringLiteral("config"), QStringLiteral("{}")},
                                                  {QStringLiteral("status"), QStringLiteral("ok")}});
    // One report and what it should leave behind. The cases run in turn on the same database, so
    // rows and log lines of earlier cases are still there.
    struct Case {
        const char* name;
        QString taskStatus; // empty: no task
        QString room;       // %1 is the task id
        Json report;
        QString direction, outcome, summary, taskAfter;
        // False means that no call row may be added; the expected texts are then not looked at.
        bool row = true;
    };
    // The agent's own outcome wins over "answered": "  Line busy " is trimmed to the outcome "Line
    // busy", and a full stop makes it the summary "Line busy.".
    const Case cases[] = {
        {"picked up, said nothing: a failed task too becomes no answer", "failed", "pstn-out-%1-x",
         Json{{"answered", true}}, "outgoing", "Picked up, no reply",
         "They picked up but didn’t say anything (maybe voicemail).", "no_answer"},
        {"nobody answered: a failed task stays failed", "failed", "pstn-out-%1-x", Json{{"answered", false}},
         "outgoing", "No answer", "No answer.", "failed"},
        {"the agent's outcome text", "calling", "pstn-out-%1-x",
         Json{{"outcome", "  Line busy "}, {"answered", true}}, "outgoing", "Line busy", "Line busy.",
         "no_answer"},
        {"a room whose task part is no number reads no task", "calling", "pstn-out-x%1-y", Json::object(),
         "incoming", "No answer", "No answer.", "calling"},
        {"a talk where only the AI spoke stores nothing", "", "talk-caller-a-b_447700900123_c",
         Json{{"transcript", Json::array({Json{{"role", "assistant"}, {"text", "Hello"}}})}}, "", "", "", "",
         false},
    };
    for (const Case& c : cases) {
        const qint64 before = db->count(QStringLiteral("calls"));
        const qint64 id = c.taskStatus.isEmpty()
                              ? 0
                              : world->addTask(QStringLiteral("Dr Patel"), QStringLiteral("+441632960001"),
                                               c.taskStatus, line);
        Json report = c.report;
        // The id is known only once the task is inserted, so the room is completed here: task 4
        // gives pstn-out-4-x. The talk room has no %1 and stays as it is.
        report["room"] = c.room.arg(id).toStdString();
        world->end->store(report);
        if (!c.row) {
            EXPECT_EQ(db->count(QStringLiteral("calls")), before) << c.name;
            // Must skip the rest: lastCall() would give the row of the case before, and task(0)
            // would find no row.
            continue;
        }
        const DbRow row = *world->lastCall();
        EXPECT_EQ(row.text("direction"), c.direction) << c.name;
        EXPECT_EQ(row.text("outcome"), c.outcome) << c.name;
        EXPECT_EQ(row.text("summary"), c.summary) << c.name;
        EXPECT_EQ(task(id).text("status"), c.taskAfter) << c.name;
        // For an outgoing call the name and number are those of the task, and the line is the
        // number of the lines row that the task points to.
        if (c.direction == u"outgoing") {
            EXPECT_EQ(row.text("name"), "Dr Patel") << c.name;
            EXPECT_EQ(row.text("number"), "+441632960001") << c.name;
            EXPECT_EQ(row.text("line"), "+442070000000") << c.name;
        } else {
            EXPECT_EQ(row.text("line"), "") << c.name;
        }
    }
    // Five cases leave two entries, from the first and the third, where the task's status changed
    // to no_answer. The task that stayed failed and the reports that reached no task log nothing.
    EXPECT_EQ(world->logged, (QStringList{"Call to Dr Patel: no answer", "Call to Dr Patel: no answer"}));
}

TEST_F(CallEndTest, StoredTranscriptIsScrubbedAndNamesItsSpeakers) {
    // Seven entries of which five survive: the bare string and the 42 are dropped. A number as
    // text is written out and then scrubbed like spoken digits, an object becomes its JSON, and a
    // missing text becomes "". The role "tool" counts as the AI's side.
    const Json transcript = Json::array({
        Json{{"role", "assistant"}, {"text", "Hello, how can I help?"}},
        Json{{"role", "user"},
             {"text", "card four one one one one one one one one one one one one one one one"}},
        "not an object",
        Json{{"role", "user"}, {"text", 4111111111111111LL}},
        Json{{"role", "tool"}, {"text", Json{{"a", 1}}}},
        Json{{"role", "user"}},
        42,
    });
    // The name is trimmed before it goes into the note, and the fraction of started_at is cut off,
    // not rounded: .7 still gives 1'699'000'000'000.
    world->end->store(Json{{"room", kInRoom.toStdString()},
                           {"transcript", transcript},
                           {"taken_over_by", " Sam "},
                           {"started_at", 1'699'000'000'000.7},
                           {"duration_s", 63},
                           {"recording", "rec-1.ogg"}});
    const DbRow row = *world->lastCall();
    // Compared as text, so key order, the compact form and the place of the take-over note at the
    // end matter too.
    EXPECT_EQ(
        row.text("transcript"),
        R"([{"who":"ai","text":"Hello, how can I help?"},{"who":"them","text":"card [card number removed]"},)"
        R"({"who":"them","text":"[card number removed]"},{"who":"ai","text":"{\"a\":1}"},)"
        R"({"who":"them","text":""},{"who":"note","text":"Taken over by Sam"}])");
    EXPECT_EQ(row.text("outcome"), "Answered");
    // store leaves the summary empty when the caller spoke; filling it is left to callEnded.
    EXPECT_EQ(row.text("summary"), "");
    EXPECT_EQ(row.integer("started_at"), 1'699'000'000'000);
    EXPECT_EQ(row.integer("duration_s"), 63);
    EXPECT_EQ(row.text("recording"), "rec-1.ogg");

    // A transcript that has its own note gets no take-over note; wrong types fall back.
    world->end->store(Json{{"room", kInRoom.toStdString()},
                           {"transcript", Json::array({Json{{"role", "note"}, {"text", "Sam took over"}}})},
                           {"taken_over_by", "Sam"},
                           {"started_at", "yesterday"},
                           {"duration_s", 1e300},
                           {"transcript_extra", Json::array()}});
    // "yesterday" is no number, so the clock's time is used, and 1e300 fits no integer, so the
    // duration becomes 0.
    const DbRow second = *world->lastCall();
    EXPECT_EQ(second.text("transcript"), R"([{"who":"note","text":"Sam took over"}])");
    EXPECT_EQ(second.integer("started_at"), clock.nowMs());
    EXPECT_EQ(second.integer("duration_s"), 0);
}

// The two reports differ only in taken_over_by. The first names Sam, who is also marked as having
// taken the live call over, so slot and live state must outlast it; the second clears both.
TEST_F(CallEndTest, ATakenOverCallKeepsItsSlotAndLiveState) {
    LiveCalls& live = *world->live;
    ASSERT_TRUE(live.takeSlot(kInRoom, 1));
    live.liveTakeover(kInRoom, QStringLiteral("Sam"));
    world->end->store(Json{{"room", kInRoom.toStdString()}, {"taken_over_by", "Sam"}});
    EXPECT_TRUE(world->callSlots.holds(kInRoom));
    EXPECT_TRUE(live.liveCalls().count(kInRoom));
    EXPECT_EQ(live.takenOver().at(kInRoom), "Sam");
    // Without the owner's name the report ends the call whatever the owner does.
    world->end->store(Json{{"room", kInRoom.toStdString()}});
    EXPECT_FALSE(world->callSlots.holds(kInRoom));
    EXPECT_FALSE(live.liveCalls().count(kInRoom));
}

// The order of the inserts matters. Stranger and Ann both end in 0900123 and Stranger has the
// lower id, so Ann can win for +447700900123 only because the whole number is compared before the
// ending. Cat shares just 0456 with Ben, which is too little.
TEST_F(CallEndTest, ContactNamePrefersTheSameNumberOverASharedEnding) {
    addContact(QStringLiteral("Short"), QStringLiteral("900123"));
    addContact(QStringLiteral("Stranger"), QStringLiteral("+1 (212) 770-0900123"));
    addContact(QStringLiteral("Ann"), QStringLiteral("+44 7700 900123"));
    addContact(QStringLiteral("Ben"), QStringLiteral("07700 900456"));
    addContact(QStringLiteral("Cat"), QStringLiteral("020 7946 0456"));
    struct Case {
        QString number;
        std::optional<QString> name;
    };
    const Case cases[] = {
        {QStringLiteral("+447700900123"), QStringLiteral("Ann")},
        {QStringLiteral("447700900123"), QStringLiteral("Ann")},
        {QStringLiteral("07000 900123"), QStringLiteral("Stranger")}, // ending only: the first by id
        {QStringLiteral("+447700900456"), QStringLiteral("Ben")},     // national form, same last 7
        {QStringLiteral("900123"), std::nullopt},                     // under 7 digits never match
        {QStringLiteral("anonymous"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world->end->contactName(c.number), c.name) << c.number.toStdString();
}

TEST_F(CallEndTest, EveryCallWhereTheCallerSpokeIsSummarised) {
    const qint64 id = world->addTask(QStringLiteral("Dr Patel"), QStringLiteral("+441632960001"),
                                     QStringLiteral("calling"));
    // The reply has to be queued before callEnded asks for it. It comes in two pieces that are
    // joined and then trimmed, which gives "They open on Sunday 10 to 4.".
    world->model.then(CallWorld::completion({"  They open ", "on Sunday 10 to 4. "}));
    const QString room = QStringLiteral("pstn-out-%1-z").arg(id);
    runTask(
        world->end->callEnded(Json{
            {"room", room.toStdString()},
            {"transcript", Json::array({Json{{"role", "assistant"}, {"text", "Hi, are you open on Sunday?"}},
                                        Json{{"role", "user"}, {"text", "Yes, 10 to 4."}},
                                        Json{{"role", "note"}, {"text", "Call ended"}}})}}),
        20s);
    // The goal is not in the report, so it must come from the task. Each role has its own form in
    // the text: "Duz:" for the assistant, "Them:" for the user and brackets for a note.
    EXPECT_EQ(world->modelMessages(),
              (QStringList{"system: " + CallEnd::kSummarySystem,
                           "user: Goal: Find out if they open on Sunday\n\nCall:\nDuz: Hi, are you open on "
                           "Sunday?\nThem: Yes, 10 to 4.\n(Call ended)"}));
    EXPECT_EQ(world->lastCall()->text("summary"), "They open on Sunday 10 to 4.");
    EXPECT_EQ(task(id).text("status"), "done");
    // The summary is also saved as the task's result, so the two texts must agree.
    EXPECT_EQ(task(id).text("result"), "They open on Sunday 10 to 4.");
    EXPECT_EQ(world->logged, QStringList{"Call to Dr Patel: done"});

    // An incoming call is summarised too, without a goal.
    world->model.then(CallWorld::completion({"Asked for a table."}));
    runTask(world->end->callEnded(
                Json{{"room", kInRoom.toStdString()},
                     {"transcript", Json::array({Json{{"role", "user"}, {"text", "A table?"}}})}}),
            20s);
    // Requests are counted from zero, so this is the second one. No task belongs to the room,
    // hence no "Goal:" part before the call.
    EXPECT_EQ(world->modelMessages(1).last(), "user: Call:\nThem: A table?");
    EXPECT_EQ(world->lastCall()->text("summary"), "Asked for a table.");
}

TEST_F(CallEndTest, ASilentOrFailingModelLeavesTheSummaryEmpty) {
    const Json report{{"room", kInRoom.toStdString()},
                      {"transcript", Json::array({Json{{"role", "user"}, {"text", "Hello?"}}})}};
    // The held reply does not come while callEnded runs, so the task can end only by giving up on
    // the model.
    world->model.then(world->model.hold());
    runTask(world->end->callEnded(report), 20s);
    EXPECT_EQ(world->lastCall()->text("summary"), "");
    // Lets go of the held request after callEnded has returned and before the next reply is
    // queued.
    world->model.release(platform::http::Response(500, "gone", "text/plain"));

    world->model.then(HttpPeer::raw("overloaded", 503));
    runTask(world->end->callEnded(report), 20s);
    EXPECT_EQ(world->lastCall()->text("summary"), "");
    // Both calls keep their row: a failed summary costs the text, not the record of the call.
    EXPECT_EQ(db->count(QStringLiteral("calls")), 2);
}

TEST_F(CallEndTest, ASummaryThatOutlivesTheEngineIsDropped) {
    world->model.then(world->model.hold());
    QCoro::Task<void> ending =
        world->end->callEnded(Json{{"room", kInRoom.toStdString()},
                                   {"transcript", Json::array({Json{{"role", "user"}, {"text", "Hi"}}})}});
    // The coroutine must already be waiting for the model when the engine goes; without this wait
    // the reset could come before the request.
    ASSERT_TRUE(world->model.waitForRequests(1, 20s));
    world->end.reset();
    // The reply is a success with real text, so if "Late." is missing from the row, that is
    // because the engine is gone.
    world->model.release(platform::http::Response(
        200, "data: {\"choices\":[{\"delta\":{\"content\":\"Late.\"}}]}\n\n", "text/event-stream"));
    // The coroutine still has to run to its end after the object it was started on is destroyed.
    runTask(std::move(ending), 20s);
    EXPECT_EQ(world->lastCall()->text("summary"), "");
}

TEST_F(CallEndTest, AFailedInsertKeepsNothingButStillFreesTheCall) {
    const qint64 id = world->addTask(QStringLiteral("Dr Patel"), QStringLiteral("+441632960001"),
                                     QStringLiteral("calling"));
    const QString room = QStringLiteral("pstn-out-%1-z").arg(id);
    ASSERT_TRUE(world->live->takeSlot(room, 1));
    // RAISE(FAIL) stops the insert but neither undoes earlier changes nor ends the transaction, so
    // a task update made before the insert would not vanish by itself.
    db->execute(QStringLiteral(
        "CREATE TRIGGER no_calls BEFORE INSERT ON calls BEGIN SELECT RAISE(FAIL, 'disk full'); END"));
    // With "answered" and no words the task would normally become no_answer, so the unchanged
    // "calling" below shows that the update was held back. The error reaches whoever called store,
    // yet the slot is free.
    EXPECT_THROW(world->end->store(Json{{"room", room.toStdString()}, {"answered", true}}), DbError);
    EXPECT_EQ(world->callSlots.length(), 0);
    EXPECT_EQ(task(id).text("status"), "calling") << "the task changes only with its call row";
    EXPECT_TRUE(world->logged.isEmpty());
}

TEST_F(CallEndTest, MostCallsAtOnceComeFromTheSettingOrTheMemory) {
    EXPECT_EQ(world->end->maxCalls(), 1) << "unknown memory counts as 8 GiB";
    // The hardware is empty until here, which is the unknown case above; it needs a value before
    // memoryGb can be set.
    world->hardware = Hardware{};
    world->hardware->memoryGb = 32;
    EXPECT_EQ(world->end->maxCalls(), 6);
    db->setSetting(QStringLiteral("calls.max"), QStringLiteral("3"));
    EXPECT_EQ(world->end->maxCalls(), 3);
    // A setting that is no number is passed over, and the limit comes from the 32 GB again.
    db->setSetting(QStringLiteral("calls.max"), QStringLiteral("lots"));
    EXPECT_EQ(world->end->maxCalls(), 6);
}

} // namespace
} // namespace harlune::testing
