/*
 * Runs two caller turns through one engine at the same time and checks that nothing of one shows
 * up in the other. A scripted model holds back both calls' first requests until the two have
 * arrived, so that the turns overlap, then streams a different reply to each. After both streams
 * close, the test compares what was heard, what the model was sent, the state kept per room and
 * the log. The two tests differ only in whether the rooms share a phone number.
 */
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_engine/host/tests/caller_turn_fixture.h"
#include "harlune_engine/host/tests/open_turn.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QTimer>

#include <memory>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::HttpPeer;

// Each reply has words the other lacks: this one says Alice and Friday, the next says Saturday.
// The checks for mixed-up turns depend on that, so keep them apart when changing either.
const QString kAfterTool = QStringLiteral("Sorry Alice, Friday at seven did not go through just now.");
const QString kSaturday = QStringLiteral("Saturday at eight for six is free. Shall I book it for you?");

// The model's side of two calls: every call's first request waits until both calls' first requests have
// arrived, then each is answered from its own words, streamed in pieces so that the two replies interleave.
struct HeldModel {
    int firstRequests = 0;
    bool bothArrived = false;

    static QString lastContent(const Json& body) {
        const Json& messages = body["messages"];
        return messages.empty() ? QString() : QString::fromStdString(messages.back().value("content", ""));
    }

    static bool afterTool(const Json& body) {
        for (const Json& message : body["messages"])
            if (message.value("role", "") == "tool")
                return true;
        return false;
    }

    // Tools are offered under a name with the app in front, as in mario_s__find_my_bookings, so
    // the tool is found by its ending. The first match wins; without one the result is an empty
    // string.
    static QString toolEndingWith(const Json& body, const QString& suffix) {
        for (const Json& tool : body.value("tools", Json::array())) {
            const QString name = QString::fromStdString(tool["function"].value("name", ""));
            if (name.endsWith(suffix))
                return name;
        }
        return QString();
    }

    // One event per word, each word with a space after it, then an event with the stop reason and
    // the closing DONE mark. The 13 words of kSaturday thus give 15 pieces, enough for two replies
    // to be under way together.
    static HttpPeer::Script says(const QString& reply) {
        std::vector<QByteArray> lines;
        for (const QString& word : reply.split(u' ', Qt::SkipEmptyParts))
            lines.push_back(
                "data: " +
                QByteArray::fromStdString(modelDelta(Json{{"content", (word + u' ').toStdString()}}).dump()) +
                "\n\n");
        lines.push_back("data: " + QByteArray::fromStdString(modelDelta(Json::object(), "stop").dump()) +
                        "\n\n");
        lines.push_back("data: [DONE]\n\n");
        return HttpPeer::pieces(std::move(lines), 10ms);
    }

    // Static, with the state passed as a shared_ptr by value, so the coroutine's own frame keeps
    // it alive across the awaits.
    static QCoro::Task<platform::http::Response> answer(std::shared_ptr<HeldModel> held,
                                                        platform::http::Request request) {
        const Json body = platform::parseJson(request.body()).value_or(Json::object());
        const QString last = lastContent(body);
        // The first request raises the count to 1 and waits; the second raises it to 2, skips the
        // loop and lets the first go on at its next check. The request that carries the tool
        // result is not held. After five seconds the wait ends anyway, so a missing second request
        // cannot hang the model.
        if (!afterTool(body) && held->firstRequests < 2) {
            ++held->firstRequests;
            const QDeadlineTimer deadline(5000);
            while (held->firstRequests < 2 && !deadline.hasExpired()) {
                // Awaiting a timer hands control back to the event loop, which the second request
                // needs in order to arrive.
                QTimer pause;
                pause.setSingleShot(true);
                pause.start(5);
                co_await pause;
            }
            if (held->firstRequests == 2)
                held->bothArrived = true;
        }
        // Named before the await: GCC 12 mishandles braced temporaries across co_await.
        HttpPeer::Script script = says(QStringLiteral("Fine."));
        // The tool result is looked for first, so that the request after the booking gets closing
        // words and not another tool call. The phrase "just agreed" comes from the engine's note
        // and not from the caller's "Yes please.", so the booking call depends on that note. A
        // request that matches nothing gets "Fine.", which the heard checks reject.
        if (afterTool(body)) {
            script = says(kAfterTool);
        } else if (last.contains(QStringLiteral("just agreed"))) {
            const Json booking =
                Json::parse(R"({"date":"2026-12-04","time":"19:00","guests":2,"name":"Alice Hart"})");
            script = modelCalls(toolEndingWith(body, QStringLiteral("add_bookings")), booking);
        } else if (last.contains(QStringLiteral("Saturday"))) {
            script = says(kSaturday);
        }
        co_return co_await script(std::move(request));
    }
};

// Two calls whose turns run at the same time: Alice agrees to a booking in one room while another caller
// asks about Saturday in a second room. The engine must keep each turn's state to itself.
class TwoCallsAtOnce : public CallerTurnTest {
protected:
    const QString saturdayWords = QStringLiteral("Have you got a table on Saturday at 8 pm for six?");

    void twoTurnsAtOnce(const QString& secondRoom) {
        startEngine();
        auto held = std::make_shared<HeldModel>();
        model.otherwise(
            [held](platform::http::Request request) { return HeldModel::answer(held, std::move(request)); });

        const QString token = engine->hostServer()->engineToken();
        const std::vector<Said> alice{
            assistant(kGreeting),
            caller(QStringLiteral("A table for two on Friday at 7pm, under Alice Hart.")),
            assistant(QStringLiteral("Friday at 7pm for two is free. Shall I book it under Alice Hart?")),
            caller(QStringLiteral("Yes please."))};
        const std::vector<Said> other{assistant(kGreeting), caller(saturdayWords)};
        // Both turns are opened before any waiting. qWaitFor then runs the event loop, where the
        // engine, the model and both streams make progress; its 30 seconds leave room for the
        // model's five-second hold.
        OpenTurn first(port, token, chatBody(callerModel(), alice, true));
        OpenTurn second(port, token, chatBody(QStringLiteral("caller:en:") + secondRoom, other, true));
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.closed() && second.closed(); }, 30'000));
        EXPECT_TRUE(held->bothArrived)
            << "the second call's model request came only after the first was answered";

        // Each stream carries its own reply only.
        ASSERT_TRUE(first.answer().endsWithDone());
        ASSERT_TRUE(second.answer().endsWithDone());
        const QString heardFirst = first.answer().heard();
        const QString heardSecond = second.answer().heard();
        EXPECT_TRUE(heardFirst.contains(kAfterTool)) << heardFirst.toStdString();
        EXPECT_FALSE(heardFirst.contains(QStringLiteral("Saturday"))) << heardFirst.toStdString();
        EXPECT_TRUE(heardSecond.contains(kSaturday)) << heardSecond.toStdString();
        EXPECT_FALSE(heardSecond.contains(QStringLiteral("Friday")) ||
                     heardSecond.contains(QStringLiteral("Alice")))
            << heardSecond.toStdString();

        expectOwnModelRequests();
        expectOwnRoomState(secondRoom);

        // Each turn's log line names its own room, words and reply.
        const std::vector<Json> lines = voiceTurns();
        ASSERT_EQ(lines.size(), 2u);
        // The turns may finish in either order, so the room in a line decides which words it must
        // hold.
        for (const Json& line : lines) {
            const bool isFirst = QString::fromStdString(line.value("room", "")) == room;
            EXPECT_EQ(QString::fromStdString(line.value("heard", "")),
                      isFirst ? QStringLiteral("Yes please.") : saturdayWords)
                << line.dump();
            EXPECT_EQ(QString::fromStdString(line.value("said", "")), isFirst ? heardFirst : heardSecond)
                << line.dump();
        }
        EXPECT_EQ(uncaught, 0);
    }

    // Each call's notes reach its own model request, and the first call's tool result only its own.
    void expectOwnModelRequests() {
        int firstRequests = 0;
        int secondRequests = 0;
        int toolResults = 0;
        // Requests are told apart by content, since their order is not fixed. Three are expected:
        // the caller's agreement, the follow-up with the tool result, and the Saturday question.
        for (const auto& seen : model.seen()) {
            const Json body = seen.json();
            const QString last = HeldModel::lastContent(body);
            if (HeldModel::afterTool(body)) {
                ++toolResults;
                // The conversation after the system prompt, which names no call.
                Json conversation = body["messages"];
                conversation.erase(conversation.begin());
                const QString all = QString::fromStdString(conversation.dump());
                EXPECT_TRUE(all.contains(QStringLiteral("Alice Hart"))) << all.toStdString();
                EXPECT_FALSE(all.contains(QStringLiteral("Saturday"))) << all.toStdString();
            } else if (last.startsWith(QStringLiteral("Yes please."))) {
                ++firstRequests;
                EXPECT_TRUE(last.contains(QStringLiteral("the caller just agreed"))) << last.toStdString();
                EXPECT_FALSE(last.contains(QStringLiteral("20:00"))) << last.toStdString();
            } else if (last.startsWith(saturdayWords)) {
                ++secondRequests;
                EXPECT_TRUE(last.contains(QStringLiteral("The time they said is 20:00")))
                    << last.toStdString();
                EXPECT_FALSE(last.contains(QStringLiteral("just agreed"))) << last.toStdString();
            }
        }
        // Without exact counts, a request that never came or matched no branch would leave the
        // checks above unrun and the test passing.
        EXPECT_EQ(firstRequests, 1);
        EXPECT_EQ(secondRequests, 1);
        EXPECT_EQ(toolResults, 1);
    }

    // The engine's state kept per room: the live transcript, the call's number and the agreement to save.
    void expectOwnRoomState(const QString& secondRoom) {
        const auto& text = engine->liveCalls().liveText();
        ASSERT_TRUE(text.count(room) && text.count(secondRoom));
        // Puts speaker and words on one line, so a check such as "caller:Yes please." also proves
        // who said it.
        auto joined = [](const QList<LiveLine>& lines) {
            QStringList all;
            for (const LiveLine& line : lines)
                all << line.who + u':' + line.text;
            return all.join(u'\n');
        };
        const QString firstLines = joined(text.at(room));
        const QString secondLines = joined(text.at(secondRoom));
        EXPECT_TRUE(firstLines.contains(QStringLiteral("caller:Yes please."))) << firstLines.toStdString();
        EXPECT_TRUE(firstLines.contains(kAfterTool)) << firstLines.toStdString();
        EXPECT_FALSE(firstLines.contains(QStringLiteral("Saturday"))) << firstLines.toStdString();
        EXPECT_TRUE(secondLines.contains(QStringLiteral("caller:") + saturdayWords))
            << secondLines.toStdString();
        EXPECT_TRUE(secondLines.contains(kSaturday)) << secondLines.toStdString();
        EXPECT_FALSE(secondLines.contains(QStringLiteral("Alice"))) << secondLines.toStdString();

        const auto& states = engine->liveCalls().liveCalls();
        ASSERT_TRUE(states.count(room) && states.count(secondRoom));
        EXPECT_EQ(states.at(room).number, LiveCalls::numberFromRoom(room));
        EXPECT_EQ(states.at(secondRoom).number, LiveCalls::numberFromRoom(secondRoom));

        // Only the call whose caller agreed counts its agreement. With one number in both rooms the save
        // guard keeps it under the room the number spoke from last, so only the two numbers tell them apart.
        EXPECT_TRUE(engine->callMemory().agreementTurns.contains(room));
        if (LiveCalls::numberFromRoom(secondRoom) != LiveCalls::numberFromRoom(room)) {
            EXPECT_FALSE(engine->callMemory().agreementTurns.contains(secondRoom));
        }
    }
};

// The second number ends in 456 and Alice's in 123, so the agreement check covers both rooms.
TEST_F(TwoCallsAtOnce, CallsFromTwoNumbersKeepTheirTurnsApart) {
    twoTurnsAtOnce(QStringLiteral("pstn-in-2-_+447700900456_c3d4"));
}

// Both rooms carry +447700900123, so state filed by number instead of by room would mix the calls.
// The check that the second room has no agreement is skipped here.
TEST_F(TwoCallsAtOnce, TwoCallsFromOneNumberInTwoRoomsKeepTheirTurnsApart) {
    twoTurnsAtOnce(QStringLiteral("pstn-in-2-_+447700900123_c3d4"));
}

} // namespace
} // namespace harlune::testing
