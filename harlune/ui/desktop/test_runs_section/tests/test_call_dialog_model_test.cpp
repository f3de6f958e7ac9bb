/*
 * Checks the model behind the test call dialog on three levels: the form and its fact lines with
 * no engine, the list of conversation lines on its own, and whole calls over a real engine. A call
 * test starts the desk, scripts both speakers, opens a dialog model on the app state, starts it
 * and waits for done. It then compares the lines the model shows with the requests the customer's
 * side received and the call that was saved. A second call in the same test first needs a new
 * room.
 */
#include "harlune/ui/desktop/test_runs_section/test_call_dialog_model.h"

#include "harlune/ui/desktop/test_runs_section/test_call_examples.h"
#include "harlune/ui/desktop/test_runs_section/tests/test_dialogs_fixture.h"
#include "harlune_engine/engine/engine_host.h"
#include "platform/json/json.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::desk {
namespace {

using namespace std::chrono_literals;
using testing::kDialogGreeting;
using testing::kDialogNumber;
using testing::ModelPeer;

// One row of the table below; the name only labels a failure.
struct TestCallFactsCase {
    const char* name;
    QString person;
    QString facts;
    QStringList expected;
};

// The name line is kept even when the name is blank, while a blank fact line is dropped. In the
// second row the text splits into seven pieces, of which only "Day: Friday" and "Time: 8pm"
// survive; the carriage return after 8pm goes with the trimmed spaces.
TEST(TestCallFacts, TheNameComesFirstThenEveryTrimmedLineThatHoldsSomething) {
    const TestCallFactsCase cases[] = {
        {"the defaults",
         QStringLiteral("Dana Whitlow"),
         QStringLiteral("Day: tomorrow\nTime: 7pm\nPeople: 2"),
         {QStringLiteral("Your name: Dana Whitlow"), QStringLiteral("Day: tomorrow"),
          QStringLiteral("Time: 7pm"), QStringLiteral("People: 2")}},
        {"spaces and empty lines",
         QStringLiteral("  Sam Jones \t"),
         QStringLiteral("\n  Day: Friday  \n\n   \n\tTime: 8pm\r\n\n"),
         {QStringLiteral("Your name: Sam Jones"), QStringLiteral("Day: Friday"),
          QStringLiteral("Time: 8pm")}},
        {"no facts", QStringLiteral("Kim"), QString(), {QStringLiteral("Your name: Kim")}},
        {"no name either", QStringLiteral("   "), QStringLiteral(" \n "), {QStringLiteral("Your name: ")}},
    };
    for (const TestCallFactsCase& c : cases)
        EXPECT_EQ(testCallFacts(c.person, c.facts), c.expected) << c.name;
}

TEST(TestCallDialogForm, OpensOnTheTableBookingWithItsChipPicked) {
    TestCallDialogModel dialog;
    EXPECT_EQ(dialog.goal(), "Book a table for 2 tomorrow at 7pm.");
    EXPECT_EQ(dialog.facts(), "Day: tomorrow\nTime: 7pm\nPeople: 2");
    EXPECT_EQ(dialog.name(), "Dana Whitlow");
    EXPECT_EQ(dialog.from(), "+447700900999");
    EXPECT_EQ(dialog.exampleLabels(),
              (QStringList{"Book a table", "Order for delivery", "Order for collection", "Change my booking",
                           "Cancel my booking", "Book a haircut", "Ask a price", "Speak to a person"}));
    // The picked chip is derived by comparing the goal with the examples, so a fresh form already
    // matches the first one.
    EXPECT_EQ(dialog.matchingExample(), 0);
    EXPECT_FALSE(dialog.started());
    EXPECT_FALSE(dialog.running());
    EXPECT_FALSE(dialog.done());
    EXPECT_EQ(dialog.startLabel(), "Start the call");
    // The end text stays empty until a call has ended or was refused.
    EXPECT_EQ(dialog.endText(), QString());
}

// The match is on the whole text and minds case and spaces; -1 means that no example fits.
TEST(TestCallDialogForm, OnlyTheExactGoalPicksAChip) {
    const QString goal = testCallExamples()[0].goal;
    // The rows run in order on one dialog, so the last one also shows that a lost match comes back
    // once the goal is exact again.
    const struct {
        const char* name;
        QString goal;
        int picked;
    } cases[] = {
        {"one character more", goal + u'x', -1},
        {"one character less", goal.chopped(1), -1},
        {"a leading space", u' ' + goal, -1},
        {"another case", goal.toLower(), -1},
        {"the haircut's goal", testCallExamples()[5].goal, 5},
        {"back to the table", goal, 0},
    };
    TestCallDialogModel dialog;
    for (const auto& c : cases) {
        dialog.setGoal(c.goal);
        EXPECT_EQ(dialog.matchingExample(), c.picked) << c.name;
    }
}

TEST(TestCallDialogForm, AnExampleSetsGoalAndFactsAndLeavesNameAndNumber) {
    TestCallDialogModel dialog;
    dialog.setName(QStringLiteral("Sam"));
    dialog.setFrom(QStringLiteral("+447700900123"));
    // The spy starts after the name and number are set, so those two changes are not counted.
    QSignalSpy changes(&dialog, &TestCallDialogModel::formChanged);
    const std::vector<TestCallExample>& examples = testCallExamples();
    ASSERT_EQ(examples.size(), 8u);
    for (int i = 0; i < int(examples.size()); ++i) {
        // Leftover text makes every pick prove that it overwrites the facts, also for an example
        // whose own facts are empty.
        dialog.setFacts(QStringLiteral("left over"));
        dialog.pickExample(i);
        EXPECT_EQ(dialog.goal(), examples[std::size_t(i)].goal) << i;
        EXPECT_EQ(dialog.facts(), examples[std::size_t(i)].facts.join(u'\n')) << i;
        EXPECT_EQ(dialog.matchingExample(), i);
        EXPECT_EQ(dialog.name(), "Sam");
        EXPECT_EQ(dialog.from(), "+447700900123");
    }
    // Only a lower bound: setting the facts may signal too, and how many signals one pick sends is
    // left open.
    EXPECT_GE(changes.count(), 8);
    // "Ask a price" has no facts: they are emptied, not kept.
    dialog.pickExample(6);
    // Joining an empty list gives an empty string, and Qt treats null and empty strings as equal
    // here.
    EXPECT_EQ(dialog.facts(), QString());
    // Out of range does nothing.
    for (int index : {-1, 8, 1000}) {
        // With eight examples the last index is 7, so 8 is the first one past the end. The pick of
        // example 6 must survive all three calls.
        dialog.pickExample(index);
        EXPECT_EQ(dialog.matchingExample(), 6) << index;
    }
}

TEST(TestCallLines, TurnsAndNotesAreAppendedAsTheyCome) {
    TestCallLines lines;
    // The tester watches the model from before the first row and aborts the test as soon as a
    // change breaks the rules of Qt's item models.
    QAbstractItemModelTester tester(&lines, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&lines, &QAbstractItemModel::modelReset);
    // Four appends must give four inserts and no reset, so an attached view can add one row at a
    // time and keep the ones it has.
    QSignalSpy inserts(&lines, &QAbstractItemModel::rowsInserted);
    lines.append(QStringLiteral("ai"), QStringLiteral("Hello, Ava speaking."), Json{{"at", "12:00:01"}});
    lines.append(QStringLiteral("them"), QStringLiteral("A table please."), Json{{"at", "12:00:02"}});
    // A note comes without a time, so its facts are an empty object.
    lines.append(QStringLiteral("note"), QStringLiteral("Passing the call to a person"), Json::object());
    lines.append(QStringLiteral("ai"), QStringLiteral("One moment."),
                 Json{{"at", "12:00:03"}, {"ms", 26000}, {"first_ms", 900}});
    ASSERT_EQ(lines.rowCount(), 4);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), 4);

    // Reads one role of one row; the checks below and the bubble helper go through it.
    const auto role = [&](int row, TestCallLines::Role r) { return lines.data(lines.index(row), r); };
    EXPECT_EQ(role(0, TestCallLines::TurnRole).toString(), "AI: Hello, Ava speaking.");
    EXPECT_EQ(role(1, TestCallLines::TurnRole).toString(), "CALLER: A table please.");
    EXPECT_TRUE(role(2, TestCallLines::NoteRole).toBool());
    EXPECT_EQ(role(2, TestCallLines::WordsRole).toString(), "Passing the call to a person");
    EXPECT_FALSE(role(3, TestCallLines::NoteRole).toBool());

    // The bubbles carry who spoke and the timing facts, slow answers marked.
    const auto bubble = [&](int row) {
        // A row gives its bubble as a list of one map, and value(0) yields an empty map rather
        // than a crash if the list is empty.
        const QVariantList parts = role(row, TestCallLines::PartsRole).toList();
        EXPECT_EQ(parts.size(), 1) << row;
        return parts.value(0).toMap();
    };
    EXPECT_EQ(bubble(0).value("label").toString(), "AI");
    // Without "ms" and "first_ms" the facts are just the time of day.
    EXPECT_EQ(bubble(0).value("facts").toString(), "12:00:01");
    EXPECT_EQ(bubble(1).value("label").toString(), "Caller");
    EXPECT_EQ(bubble(1).value("words").toString(), "A table please.");
    // The millisecond values are shown in seconds with one decimal: 26000 becomes 26.0 s and 900
    // becomes 0.9 s.
    EXPECT_EQ(bubble(3).value("facts").toString(), "12:00:03 · answered in 26.0 s · first words after 0.9 s");
    EXPECT_TRUE(bubble(3).value("slow").toBool());

    lines.clear();
    EXPECT_EQ(lines.rowCount(), 0);
}

// ---- calls against a real engine ----

class TestCallDialogCall : public testing::DialogsEngineTest {
protected:
    // The model points at the app state, so it is destroyed before the base class tears that down.
    void TearDown() override {
        dialog.reset();
        DialogsEngineTest::TearDown();
    }

    // Replaces any earlier model, so a reference from a previous open() is dead afterwards. The
    // one returned lives until the next open() or a reset of the member.
    TestCallDialogModel& open() {
        dialog = std::make_unique<TestCallDialogModel>();
        dialog->setModelObject(state.get());
        return *dialog;
    }
    // Spins the event loop, without which the call cannot move on. The pointer is checked at each
    // poll because a script callback may have destroyed the dialog; a timeout gives false.
    bool ended() {
        return QTest::qWaitFor([&] { return dialog && dialog->done(); }, 60'000);
    }
    // Flattens the conversation to one string per row, with notes marked by a prefix so that they
    // cannot pass for a turn.
    QStringList turns() const {
        QStringList out;
        const TestCallLines& lines = dialog->lineList();
        for (int row = 0; row < lines.rowCount(); ++row) {
            const QModelIndex at = lines.index(row);
            out << (lines.data(at, TestCallLines::NoteRole).toBool()
                        ? QStringLiteral("note: ") + lines.data(at, TestCallLines::WordsRole).toString()
                        : lines.data(at, TestCallLines::TurnRole).toString());
        }
        return out;
    }
    // The facts block of a customer's prompt: the lines "- <fact>".
    static QString toldFacts(const Json& asked) {
        const QString prompt = ModelPeer::systemText(asked);
        // The block runs from the first line starting with "- " up to the line starting with
        // "Speak like". In "\n- A\nSpeak like" the marks are at 0 and 4, so mid(1, 3) gives "- A"
        // with neither newline. If a mark is missing the result is an empty string, which fails
        // the comparison.
        const qsizetype from = prompt.indexOf(QStringLiteral("\n- "));
        const qsizetype to = prompt.indexOf(QStringLiteral("\nSpeak like"));
        return from < 0 || to < 0 ? QString() : prompt.mid(from + 1, to - from - 1);
    }
    // Another call of the same dialog: a room of its own.
    void nextRoom() {
        // The clock moves before room() is read, so that the agent is set for the new room and not
        // for the last one.
        clock.advance(1s);
        engine().agentChooser().setRoomAgent(room(), agentId);
    }

    // Held by pointer so that a test can destroy the model in the middle of a call.
    std::unique_ptr<TestCallDialogModel> dialog;
};

TEST_F(TestCallDialogCall, AWholeCallShowsEveryLineInOrderAndEndsSavedInTests) {
    startDesk();
    // The first list is what the customer says, in order; the second pairs a phrase the assistant
    // hears with the pieces of its answer. "[END]" makes that line the customer's last one and is
    // cut from what is shown, yet the assistant still answers it.
    script({QStringLiteral("Hi, a table for two tomorrow please."), QStringLiteral("Dana Whitlow. [END]")},
           {{QStringLiteral("a table for two"), {QStringLiteral("Happy to. What name is it under?")}},
            {QStringLiteral("Dana Whitlow"), {QStringLiteral("Thanks Dana, see you then.")}}});
    TestCallDialogModel& call = open();
    QSignalSpy added(&call, &TestCallDialogModel::lineAdded);
    call.start();
    // These hold as soon as start() returns, before the test has spun the event loop.
    EXPECT_TRUE(call.running());
    EXPECT_TRUE(call.started());
    ASSERT_TRUE(ended());

    EXPECT_EQ(turns(), (QStringList{"AI: " + kDialogGreeting, "CALLER: Hi, a table for two tomorrow please.",
                                    "AI: Happy to. What name is it under?", "CALLER: Dana Whitlow.",
                                    "AI: Thanks Dana, see you then."}));
    // Five lines: the greeting, two from the customer and two answers, each signalled once.
    EXPECT_EQ(added.count(), 5);
    EXPECT_FALSE(call.running());
    EXPECT_EQ(call.endText(), TestCallDialogModel::finishedText);
    EXPECT_EQ(call.startLabel(), "Call again");
    // The assistant's answers carry their times.
    const QVariantMap answer =
        call.lineList().data(call.lineList().index(2), TestCallLines::PartsRole).toList().value(0).toMap();
    // Row 2 is the first answer after the greeting. The test does not advance the clock during the
    // call, so both times come out as 0.0 s.
    EXPECT_TRUE(answer.value("facts").toString().contains("answered in 0.0 s · first words after 0.0 s"))
        << answer.value("facts").toString().toStdString();

    const QList<DbRow> saved = testCalls();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].text("number"), kDialogNumber);
    EXPECT_TRUE(saved[0].text("name").startsWith("Test call: Book a table for 2"));
}

TEST_F(TestCallDialogCall, TheCustomerIsToldTheNameFirstAndOnlyTheFactsThatHoldSomething) {
    startDesk();
    // The customer says goodbye in its first line, so each case costs exactly one customer
    // request.
    script({QStringLiteral("Thanks, bye. [END]")}, {{QStringLiteral("bye"), {QStringLiteral("Goodbye.")}}});
    const struct {
        const char* name;
        int example;
        QString person;
        QString facts;
        QString told;
    } cases[] = {
        {"ask a price: no facts, the name still goes", 6, QStringLiteral("Dana Whitlow"), QString(),
         QStringLiteral("- Your name: Dana Whitlow")},
        {"edited facts", 0, QStringLiteral("  Sam Jones "),
         QStringLiteral("  Day: Friday \n\n \nPeople: 4  \n"),
         QStringLiteral("- Your name: Sam Jones\n- Day: Friday\n- People: 4")},
        {"an empty name", 7, QString(), QStringLiteral("It is about a compliment"),
         QStringLiteral("- Your name: \n- It is about a compliment")},
    };
    for (const auto& c : cases) {
        nextRoom();
        // The log of requests grows over all cases, so each one is measured against its own
        // starting count.
        const std::size_t before = customerRequests().size();
        TestCallDialogModel& call = open();
        // The example goes in first, because picking it overwrites the facts that the next step
        // may replace.
        call.pickExample(c.example);
        // A null string in the table means "keep the example's facts", which is not the same as an
        // empty text typed by the user.
        if (!c.facts.isNull())
            call.setFacts(c.facts);
        call.setName(c.person);
        // Padded with spaces on purpose; the saved number at the end of the test must come out
        // without them.
        call.setFrom(QStringLiteral("  ") + kDialogNumber + u' ');
        call.start();
        ASSERT_TRUE(ended()) << c.name;
        ASSERT_EQ(customerRequests().size(), before + 1) << c.name;
        const QString prompt = ModelPeer::systemText(customerRequests().back());
        EXPECT_TRUE(prompt.contains(QStringLiteral("Your goal: ") +
                                    testCallExamples()[std::size_t(c.example)].goal + u'\n'))
            << c.name;
        EXPECT_EQ(toldFacts(customerRequests().back()), c.told) << c.name;
        EXPECT_EQ(call.endText(), TestCallDialogModel::finishedText) << c.name;
    }
    // The trimmed number is the one called from.
    for (const DbRow& row : testCalls())
        EXPECT_EQ(row.text("number"), kDialogNumber);
}

TEST_F(TestCallDialogCall, AHangUpDuringAnAnswerShowsThatAnswerThenEndsTheCall) {
    startDesk();
    bool runningAtHangUp = false;
    // The second customer line is only there to show up if the call wrongly went on after the
    // hang-up.
    script({QStringLiteral("Hi, a table for two tomorrow please."), QStringLiteral("Never asked.")},
           {{QStringLiteral("a table for two"), {QStringLiteral("Happy to. What name is it under?")}}},
           [&](int answer) {
               // Answer 0 is the first scripted answer, not the greeting. The callback runs while
               // that answer is being given.
               if (answer != 0 || !dialog)
                   return;
               // Hanging up only marks the call: it is still running right afterwards, which has
               // to be noted here because it is no longer true once the wait is over.
               dialog->hangUp();
               runningAtHangUp = dialog->running() && dialog->hungUp();
           });
    TestCallDialogModel& call = open();
    call.start();
    ASSERT_TRUE(ended());
    EXPECT_TRUE(runningAtHangUp) << "the call still ran while its answer was on the way";
    EXPECT_EQ(turns(), (QStringList{"AI: " + kDialogGreeting, "CALLER: Hi, a table for two tomorrow please.",
                                    "AI: Happy to. What name is it under?"}));
    EXPECT_EQ(customerRequests().size(), 1u) << "no customer turn after the hang-up";
    EXPECT_EQ(call.endText(), TestCallDialogModel::finishedText);
    // A call that was hung up is saved like one that ran to its end.
    EXPECT_EQ(testCalls().size(), 1);
}

TEST_F(TestCallDialogCall, CallAgainStartsAnEmptyConversationWithTheSameInputs) {
    startDesk();
    script({QStringLiteral("A table for two please. [END]")},
           {{QStringLiteral("A table for two"), {QStringLiteral("Lovely, see you then.")}}});
    TestCallDialogModel& call = open();
    call.setName(QStringLiteral("Sam Jones"));
    call.start();
    ASSERT_TRUE(ended());
    ASSERT_EQ(turns().size(), 3);
    ASSERT_EQ(customerRequests().size(), 1u);
    EXPECT_EQ(toldFacts(customerRequests()[0]),
              "- Your name: Sam Jones\n- Day: tomorrow\n- Time: 7pm\n- People: 2");

    // The second call needs its own room, set up before it starts.
    nextRoom();
    call.start();
    EXPECT_TRUE(call.running());
    // This matters for the wait below as well: a done flag left over from the first call would end
    // that wait at once.
    EXPECT_FALSE(call.done());
    // Checked before the event loop runs again, so it is start() itself that clears the old lines,
    // not the first new one.
    EXPECT_EQ(call.lineList().rowCount(), 0) << "the conversation starts empty";
    EXPECT_EQ(call.endText(), QString());
    ASSERT_TRUE(ended());
    EXPECT_EQ(turns(), (QStringList{"AI: " + kDialogGreeting, "CALLER: A table for two please.",
                                    "AI: Lovely, see you then."}));
    const std::vector<Json> asked = customerRequests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(ModelPeer::systemText(asked[0]), ModelPeer::systemText(asked[1])) << "the same goal and facts";
    EXPECT_EQ(testCalls().size(), 2);
}

TEST_F(TestCallDialogCall, LinesAfterTheDialogWentAreDroppedAndTheCallRunsToItsEnd) {
    startDesk();
    script({QStringLiteral("Hi, a table for two please."), QStringLiteral("Dana. [END]")},
           {{QStringLiteral("a table for two"), {QStringLiteral("What name is it under?")}},
            {QStringLiteral("Dana"), {QStringLiteral("Thanks Dana, see you then.")}}},
           [&](int answer) {
               // The dialog goes while the assistant is answering its first line.
               if (answer == 0)
                   dialog.reset();
           });
    // No reference is kept, because the callback destroys the model while the call is running.
    open().start();
    // ended() needs a living dialog, so the saved call serves as the sign that the call is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testCalls().isEmpty(); }, 60'000));
    EXPECT_FALSE(dialog);
    const Json transcript = platform::parseJson(testCalls()[0].text("transcript")).value_or(Json());
    // The greeting, two customer lines and two answers, of which the last three came after the
    // dialog was gone. An unreadable transcript would be a null value of size 0 and fail here.
    EXPECT_EQ(transcript.size(), 5u) << "the call was not cut short: " << transcript.dump();
}

// The refusals come before any line: the conversation holds only the end line.
class TestCallDialogRefused : public TestCallDialogCall {
protected:
    // Expects a desk that is already started and lacks the one thing under test. A refused call
    // still counts as started and done, so it can show its reason and offer another try, but it
    // sends nothing to the AI and saves nothing.
    void expectRefusal(const QString& text) {
        TestCallDialogModel& call = open();
        call.start();
        ASSERT_TRUE(ended());
        EXPECT_EQ(call.lineList().rowCount(), 0);
        EXPECT_TRUE(call.started());
        EXPECT_EQ(call.endText(), text);
        EXPECT_EQ(call.startLabel(), "Call again");
        EXPECT_TRUE(model.chats().empty());
        EXPECT_TRUE(testCalls().isEmpty());
    }
};

TEST_F(TestCallDialogRefused, WithoutTheCallService) {
    // Another program holds the host's port, so the engine's call service cannot listen.
    QTcpServer taken;
    // No port is named, so the system picks a free one, and the server holds it until the end of
    // the test.
    ASSERT_TRUE(taken.listen(QHostAddress::AnyIPv4));
    // Set before startDesk(), since the options are used when the engine is built.
    customise = [&](AppStateOptions& options) { options.engine.hostPort = taken.serverPort(); };
    startDesk();
    // Makes sure the setup worked: there is either no host server or one that is not listening.
    ASSERT_FALSE(engine().hostServer() && engine().hostServer()->listening());
    expectRefusal(QStringLiteral("The app's call service isn't running."));
}

TEST_F(TestCallDialogRefused, WithoutTheAi) {
    // The argument leaves the AI without a setup, which the next line confirms.
    startDesk(false);
    ASSERT_FALSE(engine().ai().aiReady());
    expectRefusal(QStringLiteral("Set up the AI first (Settings)."));
}

} // namespace
} // namespace harlune::desk
