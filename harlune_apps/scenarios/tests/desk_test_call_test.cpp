/*
 * Plays whole test calls through DeskTestCall on the bench engine and checks the result wherever
 * it can be seen: the returned conversation, the lines given to the callback, the requests the
 * model received, and the call and audit rows. The fixture first ties an agent to the room the
 * call will use; a test then scripts the model, runs the call and reads the traces back through
 * the fixture's helpers. They share one bench clock, which is part of the room's name, so moving
 * the clock means setting the room's agent again before the next call. The later tests cover the
 * ways a call ends or fails: an end mark, silence, the turn limit, a pass, a hang-up, a refused
 * request and a missing service.
 */
#include "harlune_apps/scenarios/desk_test_call.h"
#include "harlune_apps/testing/bench_fixture.h"

#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/role_template.h"
#include "platform/core/user_error.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;

const QString kDeskNumber = QStringLiteral("+447700900456");
// SetUp writes this into the agent's row, so it is the first line of the conversation and the
// first thing the customer hears.
const QString kDeskGreeting = QStringLiteral("Hello, Trattoria Prova, Ava speaking.");
// fromCustomer tells the two speakers apart by this opening alone. It must match the start of the
// real customer prompt word for word; otherwise the customer's requests would get the
// receptionist's answers.
const QString kDeskCustomerHead =
    QStringLiteral("You are role-playing a CUSTOMER phoning a business. You are NOT the assistant. ");

// One call of the onLine callback. The tests see three values in who: "ai", "them" and "note".
struct DeskShownLine {
    QString who;
    QString text;
    Json details;
};

// The desktop's test call against the bench's engine: the scripted model plays both the customer (asked
// with the customer's prompt) and the engine's receptionist (every other request), answering by what the
// request carries.
class DeskTestCallTest : public BenchTest {
protected:
    void SetUp() override {
        BenchTest::SetUp();
        RoleTemplate receptionist;
        receptionist.name = QStringLiteral("Ava");
        receptionist.role = QStringLiteral("Receptionist");
        receptionist.instructions = QStringLiteral("Take table bookings.");
        receptionist.answers = true;
        // The id is needed twice below, for the greeting and for the room, so the task has to
        // finish first.
        agentId = platform::testing::runTask(engine().agents().addRole(receptionist));
        db().update(QStringLiteral("agents"), agentId, DbRow{{QStringLiteral("greeting"), kDeskGreeting}});
        // What was logged before the call is no part of it.
        clock.advance(1s);
        // The call's room is known ahead: the clock stands still.
        engine().agentChooser().setRoomAgent(room(), agentId);
    }

    // Must equal the name the call gives its own room. With the clock at 5000 ms it is
    // "pstn-in-0-_+447700900456_test5000", so after any clock.advance the agent set for the
    // earlier name no longer applies.
    QString room() const {
        return QStringLiteral("pstn-in-0-_") + kDeskNumber + QStringLiteral("_test") +
               QString::number(clock.nowMs());
    }

    static bool fromCustomer(const Json& body) {
        return ModelPeer::systemText(body).startsWith(kDeskCustomerHead);
    }

    // The customer says its lines in turn ("[END]" once they run out); the receptionist answers the
    // customer's latest line with the reply listed for it, or a plain question.
    void script(QStringList customer, std::map<QString, QStringList> replies) {
        model.reply([customer, replies](const Json& body) {
            if (fromCustomer(body)) {
                const int turn = ModelPeer::countOf(body, "assistant");
                return ModelAnswer::says({customer.value(turn, QStringLiteral("[END]"))});
            }
            const QString heard = ModelPeer::lastUser(body);
            // A std::map is walked in key order, not in the order the test lists its entries, so
            // if two keys occur in the same line the one that sorts first wins. Keep the keys
            // distinct enough that one line matches one key.
            for (const auto& [line, reply] : replies)
                if (heard.contains(line))
                    return ModelAnswer::says(reply);
            // This is a question, so a customer line marked [END] that falls through to it does
            // not finish the call.
            return ModelAnswer::says({QStringLiteral("Anything else I can help with?")});
        });
    }

    // The number of these shows whether the customer was asked again, which is how the tests prove
    // that a call stopped where it should.
    std::vector<Json> customerRequests() const {
        std::vector<Json> found;
        for (const Json& body : model.chats())
            if (fromCustomer(body))
                found.push_back(body);
        return found;
    }
    // The engine's turns in the call's room, as its voice-turn log has them.
    int engineTurns() const {
        QFile file(QDir(Db::supportDir()).filePath(QStringLiteral("voice-turns.jsonl")));
        // A log that can't be opened counts as no turns, which is what the tests without an engine
        // reply expect.
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        int turns = 0;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (const std::optional<Json> entry = platform::parseJson(line))
                turns += entry->is_object() && platform::stringOf(entry->value("room", Json())) == room();
        return turns;
    }

    // Lines are appended to shown, so a test that runs several calls has to clear it in between.
    // With stopAtOnce the call is told to stop from the first time it asks.
    Json run(QStringList facts, QString goal, bool stopAtOnce = false) {
        DeskTestCall desk(engine());
        auto onLine = [this](const QString& who, const QString& text, const Json& details) {
            shown.push_back({who, text, details});
        };
        auto stopped = [stopAtOnce] { return stopAtOnce; };
        return platform::testing::runTask(
            desk.testCall(std::move(facts), std::move(goal), kDeskNumber, onLine, stopped), 60s);
    }

    // Gives nothing when no test call was stored. More than one row fails the test but still
    // returns the first, so a test that makes several calls must delete the old rows first.
    std::optional<DbRow> testRow() {
        const QList<DbRow> rows = db().query(
            QStringLiteral("calls"), DbQuery{QStringLiteral("direction = ?"), {QStringLiteral("test")}});
        EXPECT_LE(rows.size(), 1);
        return rows.isEmpty() ? std::nullopt : std::optional<DbRow>(rows.first());
    }
    // The engine's own row of the ended room: there once call-ended arrived.
    qint64 endedRows() {
        return db().count(QStringLiteral("calls"),
                          DbFilter{QStringLiteral("direction <> ?"), {QStringLiteral("test")}});
    }
    // Ordered by id, so last() is the newest entry.
    QStringList logged() {
        QStringList whats;
        for (const DbRow& row : db().query(QStringLiteral("audit"), DbQuery{{}, {}, QStringLiteral("id")}))
            whats << row.text(QStringLiteral("what"));
        return whats;
    }
    // Matches the "at" of the shown lines only because the clock does not move during a call. The
    // time is formatted in the local time zone.
    QString at() const {
        return QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toString(QStringLiteral("HH:mm:ss"));
    }

    // Kept for the tests that move the clock and must set the agent for the new room name.
    qint64 agentId = 0;
    std::vector<DeskShownLine> shown;
};

TEST_F(DeskTestCallTest, AWholeCallIsShownReturnedAndKeptAsATestCall) {
    // The [END] after the name lets the call finish once that line has a plain answer. The first
    // reply comes in two pieces, which must arrive as one message.
    script({QStringLiteral("Hi, a table for two on Friday please."), QStringLiteral("Sam Jones. [END]")},
           {{QStringLiteral("a table for two"),
             {QStringLiteral("Happy to. What name "), QStringLiteral("is it under?")}},
            {QStringLiteral("Sam Jones"), {QStringLiteral("Thanks Sam, see you then.")}}});
    const QStringList facts{QStringLiteral("Your name: Sam Jones"), QStringLiteral("Two people, Friday")};
    const Json conversation = run(facts, QStringLiteral("Book a table"));

    const QString greeting = kDeskGreeting;
    const Json expected = Json::array({
        Json{{"role", "assistant"}, {"content", greeting.toStdString()}},
        Json{{"role", "user"}, {"content", "Hi, a table for two on Friday please."}},
        Json{{"role", "assistant"}, {"content", "Happy to. What name is it under?"}},
        Json{{"role", "user"}, {"content", "Sam Jones."}},
        Json{{"role", "assistant"}, {"content", "Thanks Sam, see you then."}},
    });
    EXPECT_EQ(conversation, expected);

    // The dialog saw every line with its details, in order.
    const Json said{{"at", at().toStdString()}};
    // Answers carry timings as well as the time of day; both are 0 because the clock stands still.
    const Json answered{{"at", at().toStdString()}, {"ms", 0}, {"first_ms", 0}};
    // Has to be fatal: the loop uses the same index into expected, which holds five entries.
    ASSERT_EQ(shown.size(), 5u);
    const QString whos[] = {"ai", "them", "ai", "them", "ai"};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].who, whos[i]) << i;
        EXPECT_EQ(shown[i].text, platform::stringOf(expected[i]["content"])) << i;
        // Index 0 is the greeting, which no model request produced, so it has no timings. Indexes
        // 2 and 4 are the engine's answers; 1 and 3 are the customer's.
        EXPECT_EQ(shown[i].details, i % 2 == 0 && i > 0 ? answered : said) << i;
    }

    // The customer is the engine's own AI, told the goal and facts, the roles swapped.
    const std::vector<Json> asked = customerRequests();
    ASSERT_EQ(asked.size(), 2u);
    const QString prompt =
        kDeskCustomerHead +
        "Your goal: Book a table\nFacts you know (use exactly these, never invent others):\n- Your name: Sam "
        "Jones\n- Two people, Friday\nSpeak like a real phone caller: one or two short sentences. Answer "
        "what you "
        "were just asked. If the assistant suggests a detail that is not in your facts, say no and give the "
        "right "
        "one. When your goal is done (they clearly confirmed it) or clearly cannot be done, say a short "
        "goodbye "
        "and end with [END]. Output only what you say.";
    // The greeting reaches the customer as a "user" message, followed by a cue to speak first.
    EXPECT_EQ(asked[0]["messages"],
              Json::array({Json{{"role", "system"}, {"content", prompt.toStdString()}},
                           Json{{"role", "user"}, {"content", greeting.toStdString()}},
                           Json{{"role", "user"}, {"content", "(Say your opening line now.)"}}}));
    const Json second = asked[1]["messages"];
    // System prompt, greeting, the customer's own first line and the answer to it. The opening cue
    // is not repeated, or there would be five messages.
    ASSERT_EQ(second.size(), 4u) << second.dump();
    EXPECT_EQ(second[2], (Json{{"role", "assistant"}, {"content", "Hi, a table for two on Friday please."}}));
    EXPECT_EQ(second[3], (Json{{"role", "user"}, {"content", "Happy to. What name is it under?"}}));
    // Looks at every request the model saw, so a label on one of the receptionist's requests would
    // push the count above the two customer turns.
    int labelled = 0;
    for (const ModelPeer::Seen& request : model.seen())
        if (request.header("X-HL-Usage") == "test_caller")
            ++labelled;
    EXPECT_EQ(labelled, 2) << "the customer's requests carry their usage label";
    EXPECT_EQ(engineTurns(), 2);

    const std::optional<DbRow> row = testRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("name"), "Test call: Book a table");
    EXPECT_EQ(row->text("number"), kDeskNumber);
    EXPECT_EQ(row->text("line"), "Simulated caller");
    EXPECT_EQ(row->integer("started_at"), clock.nowMs());
    EXPECT_EQ(row->integer("duration_s"), 0);
    EXPECT_EQ(row->text("outcome"), "Test");
    // The summary used when the log got nothing during the call. The "Ran a test call" entry
    // checked below does not count towards it.
    EXPECT_EQ(row->text("summary"), "Nothing was saved.");
    Json transcript = Json::array();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The stored form is flat: the details are merged in beside who and text. Entry 2
        // therefore has who, text, at, ms and first_ms at one level.
        Json entry{{"who", i % 2 ? "them" : "ai"}, {"text", expected[i]["content"]}};
        for (const auto& [key, value] : (i % 2 == 0 && i > 0 ? answered : said).items())
            entry[key] = value;
        transcript.push_back(entry);
    }
    EXPECT_EQ(platform::parseJson(row->text("transcript")).value_or(Json()), transcript);

    EXPECT_EQ(endedRows(), 1) << "the engine heard the call end";
    EXPECT_EQ(logged().last(), "Ran a test call: Book a table");
}

TEST_F(DeskTestCallTest, StoppedBeforeTheFirstTurnKeepsOnlyTheGreetingUnderTheGoalCutTo60) {
    struct Case {
        const char* name;
        QString goal;
        QString stored;
    };
    const QString sixty = QStringLiteral("Order a large margherita and two cokes for delivery to Elm S");
    // Guards the boundary the cases rest on: 60 characters are kept whole, while 61 become the
    // first 60 plus an ellipsis.
    ASSERT_EQ(sixty.size(), 60);
    const Case cases[] = {
        {"60 characters", sixty, QStringLiteral("Test call: ") + sixty},
        {"61 characters", sixty + u'!', QStringLiteral("Test call: ") + sixty + QStringLiteral("…")},
        {"short", QStringLiteral("Ask"), QStringLiteral("Test call: Ask")},
    };
    script({QStringLiteral("Hello?")}, {});
    for (const Case& c : cases) {
        // Every case must look like a first call: testRow allows one row, endedRows expects
        // exactly one, and shown must hold only this call's line. The clock step gives a new room
        // name, hence the agent is set again.
        db().execute(QStringLiteral("DELETE FROM calls"));
        shown.clear();
        clock.advance(1s);
        engine().agentChooser().setRoomAgent(room(), agentId);
        // The stop already holds when the call first asks, so the greeting is shown and kept but
        // the customer is never asked.
        const Json conversation = run({QStringLiteral("Your name: Kim")}, c.goal, true);
        ASSERT_EQ(conversation.size(), 1u) << c.name;
        EXPECT_EQ(conversation[0]["role"], "assistant") << c.name;
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].who, "ai") << c.name;
        const std::optional<DbRow> row = testRow();
        ASSERT_TRUE(row) << c.name;
        EXPECT_EQ(row->text("name"), c.stored) << c.name;
        EXPECT_EQ(row->text("summary"), "Nothing was saved.") << c.name;
        const Json transcript = platform::parseJson(row->text("transcript")).value_or(Json());
        ASSERT_EQ(transcript.size(), 1u) << c.name;
        EXPECT_EQ(transcript[0]["who"], "ai") << c.name;
        EXPECT_EQ(endedRows(), 1) << c.name << ": call-ended is sent after a stop too";
    }
    EXPECT_TRUE(customerRequests().empty());
    EXPECT_EQ(engineTurns(), 0);
}

TEST_F(DeskTestCallTest, TheSummaryIsWhatTheLogGotDuringTheCall) {
    // Logged a second before the call starts, so it must not turn up in the summary.
    db().audit(QStringLiteral("System"), QStringLiteral("Before the call"));
    clock.advance(1s);
    engine().agentChooser().setRoomAgent(room(), agentId);
    script({QStringLiteral("A table for two please. [END]")},
           {{QStringLiteral("A table for two"), {QStringLiteral("You're all set.")}}});
    // run() is not used here because the callback itself has to write to the log while the call is
    // in progress.
    DeskTestCall desk(engine());
    auto onLine = [this](const QString& who, const QString&, const Json&) {
        // The customer speaks once, so the two entries are written once.
        if (who == u"them") {
            db().audit(QStringLiteral("System"), QStringLiteral("Saved a booking for Sam"));
            db().audit(QStringLiteral("System"), QStringLiteral("Sent a text to Sam"));
        }
    };
    platform::testing::runTask(desk.testCall({QStringLiteral("Your name: Sam")}, QStringLiteral("Book"),
                                             kDeskNumber, onLine, [] { return false; }),
                               60s);
    const std::optional<DbRow> row = testRow();
    ASSERT_TRUE(row);
    // Both entries in the order they were logged, joined by a middle dot, and without the one from
    // before the call.
    EXPECT_EQ(row->text("summary"), "Saved a booking for Sam · Sent a text to Sam");
}

TEST_F(DeskTestCallTest, TheCustomersEndWaitsForAnAnswerThatAsksNothingAndAnEmptyLineEndsAtOnce) {
    // An end mark with a question in the answer goes on; the next end with a plain answer stops.
    script({QStringLiteral("A table for two on Friday. [END]"), QStringLiteral("Sam. [END]"),
            QStringLiteral("Never asked.")},
           {{QStringLiteral("A table for two"), {QStringLiteral("What name should I put it under?")}},
            {QStringLiteral("Sam."), {QStringLiteral("Thanks Sam, see you then.")}}});
    Json conversation = run({QStringLiteral("Your name: Sam")}, QStringLiteral("Book"));
    EXPECT_EQ(conversation.size(), 5u) << conversation.dump();
    EXPECT_EQ(customerRequests().size(), 2u);
    EXPECT_EQ(conversation.back()["content"], "Thanks Sam, see you then.");
    EXPECT_EQ(engineTurns(), 2);
}

TEST_F(DeskTestCallTest, ACustomerWhoSaysNothingEndsTheCallWithoutAReply) {
    // Nothing is left once the mark and the spaces are taken away, so no customer line is added
    // and the engine is not asked. The call still counts as held: its row is stored and its end is
    // sent.
    script({QStringLiteral("  [END] ")}, {});
    const Json conversation = run({QStringLiteral("Your name: Sam")}, QStringLiteral("Book"));
    EXPECT_EQ(conversation.size(), 1u);
    EXPECT_EQ(customerRequests().size(), 1u);
    EXPECT_EQ(engineTurns(), 0);
    ASSERT_TRUE(testRow());
    EXPECT_EQ(endedRows(), 1);
}

TEST_F(DeskTestCallTest, TenCustomerTurnsAtMost) {
    // This customer never gives an end mark and the answer is always a question, so only the turn
    // limit can end the call.
    model.reply([](const Json& body) {
        if (fromCustomer(body))
            return ModelAnswer::says(
                {QStringLiteral("Turn %1 here.").arg(ModelPeer::countOf(body, "assistant"))});
        return ModelAnswer::says({QStringLiteral("And then?")});
    });
    const Json conversation = run({QStringLiteral("Your name: Sam")}, QStringLiteral("Chat"));
    // The greeting plus ten exchanges of two lines. Customer turn n, counted from 0, sits at index
    // 2n + 1, so the last one, turn 9, is at 19.
    EXPECT_EQ(conversation.size(), 21u);
    EXPECT_EQ(customerRequests().size(), 10u);
    EXPECT_EQ(conversation[19]["content"], "Turn 9 here.");
}

TEST_F(DeskTestCallTest, APassToAPersonShowsANoteAndEndsTheCall) {
    RoleTemplate manager;
    manager.name = QStringLiteral("Max");
    manager.role = QStringLiteral("Manager");
    manager.when = QStringLiteral("The caller asks for the manager");
    // Marks the role as a person, so a transfer to it ends the call instead of handing it to
    // another agent.
    manager.person = true;
    platform::testing::runTask(engine().agents().addRole(manager));
    script({QStringLiteral("Can I speak to the manager?"), QStringLiteral("Never asked.")},
           {{QStringLiteral("the manager"),
             {QStringLiteral("Of course, passing you to Max now. "),
              QStringLiteral("[transfer:Max|wants the manager]")}}});
    const Json conversation = run({QStringLiteral("Your name: Sam")}, QStringLiteral("Talk to the manager"));

    ASSERT_EQ(conversation.size(), 3u) << conversation.dump();
    EXPECT_EQ(customerRequests().size(), 1u) << "the call ends after the reply";
    const QString message = platform::stringOf(conversation[2]["content"]);
    // The transfer mark steers the call and must not show in the text.
    EXPECT_FALSE(message.contains(u'[')) << message.toStdString();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Of course, passing you to Max now")))
        << message.toStdString();
    // One more than the conversation: the note is shown but is not part of what was said. It comes
    // before the reply it belongs to, and its details are empty, without even a time.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2].who, "note");
    EXPECT_EQ(shown[2].text, "Passing the call to a person");
    EXPECT_EQ(shown[2].details, Json::object());
    EXPECT_EQ(shown[3].who, "ai");
    EXPECT_EQ(shown[3].text, message);
}

TEST_F(DeskTestCallTest, APassToAnotherAgentShowsANoteAndTheCallGoesOn) {
    RoleTemplate orders;
    orders.name = QStringLiteral("Leo");
    orders.role = QStringLiteral("Orders");
    orders.when = QStringLiteral("The caller wants to order food");
    orders.instructions = QStringLiteral("Take food orders.");
    platform::testing::runTask(engine().agents().addRole(orders));
    // script() can't be used because the answer depends on which agent is speaking, read here from
    // the system prompt.
    model.reply([](const Json& body) {
        if (fromCustomer(body)) {
            const int turn = ModelPeer::countOf(body, "assistant");
            return ModelAnswer::says({turn == 0 ? QStringLiteral("I'd like to order food.")
                                                : QStringLiteral("A pizza please. [END]")});
        }
        // Has to be tested before the last answer; otherwise Leo would pass the call to himself.
        if (ModelPeer::systemText(body).contains(QStringLiteral("You are Leo.")))
            return ModelAnswer::says({ModelPeer::lastUser(body).contains(QStringLiteral("pizza"))
                                          ? QStringLiteral("One pizza, noted.")
                                          : QStringLiteral("Leo here, what would you like?")});
        return ModelAnswer::says({QStringLiteral("Let me pass you to Leo. "),
                                  QStringLiteral("[transfer:Leo|wants to order food]")});
    });
    const Json conversation = run({QStringLiteral("Your name: Sam")}, QStringLiteral("Order food"));

    // The receptionist's pass and Leo's first words share one message, so the pass adds no extra
    // entry: a greeting, two customer lines and two replies.
    ASSERT_EQ(conversation.size(), 5u) << conversation.dump();
    EXPECT_EQ(customerRequests().size(), 2u) << "the call goes on with the new agent";
    const QString passed = platform::stringOf(conversation[2]["content"]);
    EXPECT_TRUE(passed.contains(QStringLiteral(" ⏸ (on hold) Leo: "))) << passed.toStdString();
    // Marks that choose a voice must not reach the text either.
    EXPECT_FALSE(passed.contains(QStringLiteral("[voice:"))) << passed.toStdString();
    std::vector<QString> notes;
    for (const DeskShownLine& line : shown)
        if (line.who == u"note")
            notes.push_back(line.text);
    EXPECT_EQ(notes, std::vector<QString>{QStringLiteral("Passed to another agent")});
}

TEST_F(DeskTestCallTest, AGoodbyeWithAHangUpEndsTheCall) {
    // The customer gives no [END], so only the receptionist's [hangup] can stop the call before
    // the second line. The mark and the space before it are gone from the stored text.
    script(
        {QStringLiteral("Just checking you are open today, thanks, bye."), QStringLiteral("Never asked.")},
        {{QStringLiteral("open today"),
          {QStringLiteral("Yes, we are open. Thanks for calling, "), QStringLiteral("goodbye! [hangup]")}}});
    const Json conversation = run({QStringLiteral("Your name: Sam")}, QStringLiteral("Ask if open"));
    ASSERT_EQ(conversation.size(), 3u) << conversation.dump();
    EXPECT_EQ(customerRequests().size(), 1u);
    EXPECT_EQ(conversation[2]["content"], "Yes, we are open. Thanks for calling, goodbye!");
}

TEST_F(DeskTestCallTest, AFailedRequestStoresNothingAndSendsNoEnd) {
    model.reply([](const Json& body) {
        if (fromCustomer(body))
            return ModelAnswer::refused(503);
        return ModelAnswer::says({QStringLiteral("Hello?")});
    });
    DeskTestCall desk(engine());
    // No onLine and no stopped are given, so the call has to get as far as the refusal without
    // them. The failure must come out as a UserError.
    EXPECT_THROW(platform::testing::runTask(desk.testCall({QStringLiteral("Your name: Sam")},
                                                          QStringLiteral("Book"), kDeskNumber, {}, {}),
                                            60s),
                 platform::UserError);
    // A failed call leaves no trace: no test row, no ended room and no audit entry.
    EXPECT_FALSE(testRow());
    EXPECT_EQ(endedRows(), 0);
    EXPECT_FALSE(logged().contains(QStringLiteral("Ran a test call: Book")));
}

TEST_F(DeskTestCallTest, TheCallServiceIsCheckedBeforeTheAi) {
    // Turns the failure into its message so that the two engines can be compared by text. Any
    // other kind of exception passes through and fails the test.
    const auto failure = [](AppEngine& on) -> std::string {
        DeskTestCall desk(on);
        try {
            platform::testing::runTask(desk.testCall({}, QStringLiteral("Book"), kDeskNumber, {}, {}), 30s);
        } catch (const platform::UserError& error) {
            return error.message().toStdString();
        }
        return "no failure";
    };
    // Neither the call service nor the AI: the call service is named.
    AppEngine idle(quietEngineOptions());
    EXPECT_EQ(failure(idle), "The app's call service isn't running.");

    // The call service without an AI.
    platform::testing::runTask(engine().ai().setLlmSource(AiSources::kLocal));
    // Makes sure the switch of source really left the AI unready; without that the next check
    // would prove nothing.
    ASSERT_FALSE(engine().ai().aiReady());
    EXPECT_EQ(failure(engine()), "Set up the AI first (Settings).");
    // The refusal comes before any request to the model, and again nothing is stored.
    EXPECT_TRUE(model.chats().empty());
    EXPECT_FALSE(testRow());
    EXPECT_EQ(endedRows(), 0);
}

} // namespace
} // namespace harlune::testing
