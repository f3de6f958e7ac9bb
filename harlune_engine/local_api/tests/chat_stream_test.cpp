/*
 * Checks the streamed chat reply at two levels. ChatStreamTest writes a ChatStream into memory and
 * compares bytes, filler lines, stage times and the live transcript. ChatRouteTest sends HTTP
 * requests to the host server, with lambdas for the steps of a turn; the streamed step waits at a
 * gate until the test opens it. TurnContext is the state that test and stream share: one side sets
 * the mode, room or spoken text, the other reports back through fields such as filled, stages and
 * clientGone. Keep-alives and fillers run on the test clock and need both an advance and fireDue.
 */
#include "harlune_core/services/llm/cancelled.h"
#include "harlune_engine/call_slots/call_slots.h"
#include "harlune_engine/engine/chat_stream.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_engine/engine/tests/utf16_text.h"
#include "harlune_engine/engine/turn_context.h"
#include "harlune_engine/local_api/chat_route.h"
#include "harlune_engine/local_api/tests/voice_api_fixture.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/category_messages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoroTimer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;

// Compared byte by byte with what curl prints under -i, so the order of the headers counts as
// well.
const QByteArray kHead = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: "
                         "no-cache\r\nConnection: close\r\n\r\n";

// One event as the voice agent must receive it, from the test clock's start (1700000000000 ms).
QByteArray event(const QByteArray& model, const QByteArray& delta, const QByteArray& finish = "null",
                 qint64 created = 1'700'000'000) {
    // The id keeps the time at which the turn began, while created moves with the clock: an event
    // sent two seconds in has the same id and 1700000002.
    return R"(data: {"id":"chatcmpl-1700000000000000","object":"chat.completion.chunk","created":)" +
           QByteArray::number(created) + R"(,"model":")" + model + R"(","choices":[{"index":0,"delta":)" +
           delta + R"(,"finish_reason":)" + finish + "}]}\n\n";
}

// Sent as soon as the stream opens, before there is any text: it names the role and has empty
// content.
QByteArray opening(const QByteArray& model = "caller") {
    return event(model, R"({"role":"assistant","content":""})");
}

// An empty delta with the finish reason, followed by the end mark. Both are expected once per
// stream.
QByteArray closing(const QByteArray& model = "caller", qint64 created = 1'700'000'000) {
    return event(model, "{}", R"("stop")", created) + "data: [DONE]\n\n";
}

// The content deltas of the events in a stream, in order.
QStringList contents(const QByteArray& stream) {
    QStringList out;
    for (const QByteArray& line : stream.split('\n')) {
        // Leaves out the keep-alives, which start with a colon, and the "[DONE]" line, which has
        // no brace.
        if (!line.startsWith("data: {"))
            continue;
        // The first six characters are "data: ". A line that does not parse becomes null, which
        // has no content and is skipped; the empty content of the opening event is skipped too.
        const Json delta = platform::parseJson(line.mid(6)).value_or(Json())["choices"][0]["delta"];
        if (delta.contains("content") && delta["content"] != Json(""))
            out << platform::stringOf(delta["content"]);
    }
    return out;
}

// A stream over an in-memory device on a test clock, with the live transcript it feeds.
class ChatStreamTest : public ::testing::Test {
protected:
    ChatStreamTest() {
        turn.room = QStringLiteral("pstn-in-1-_447700900123_x");
        // LiveCalls gets no callbacks; these tests just read the transcript it keeps.
        live = std::make_unique<LiveCalls>(callSlots, timers, clock, LiveCallsDeps{});
    }
    // No event loop runs in these tests, so objects left to deleteLater would stay. They are
    // deleted by hand here, while out, the byte array the buffers write to, still exists.
    ~ChatStreamTest() override {
        stream.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The stream works on the fixture's own turn, so a change made to turn after opening is seen
    // by it. The reference returned is good until the stream is reset or another one is opened.
    ChatStream& open() {
        auto* device = new QBuffer(&out);
        device->open(QIODevice::WriteOnly);
        stream = std::make_unique<ChatStream>(device, turn, timers, clock, live.get());
        return *stream;
    }

    // Moving the clock does not run anything by itself; fireDue then runs what has become due.
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        timers.fireDue();
    }

    // Reads the lines of whatever room turn names at the moment, so a test that switches rooms
    // sees the new room's transcript. An unknown room gives an empty list.
    QStringList transcript() const {
        QStringList lines;
        const auto found = live->liveText().find(turn.room);
        if (found != live->liveText().end()) {
            for (const LiveLine& line : found->second)
                lines << line.who + u':' + line.text;
        }
        return lines;
    }

    // Order matters: timers, callSlots and live refer to the members above them, and members are
    // destroyed from the bottom up.
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    CallSlots callSlots{&clock};
    std::unique_ptr<LiveCalls> live;
    TurnContext turn;
    QByteArray out;
    std::unique_ptr<ChatStream> stream;
};

TEST_F(ChatStreamTest, TheStreamIsWrittenByteForByteWithKeepAlives) {
    turn.mode = QStringLiteral("outbound#12");
    ChatStream& chat = open();
    EXPECT_EQ(turn.completionId, "chatcmpl-1700000000000000");
    EXPECT_EQ(turn.turnStart, 1'700'000'000'000);
    EXPECT_EQ(out, opening("outbound#12"));

    // At 1999 ms there must be nothing new, and at 2000 ms the first keep-alive.
    advance(1999ms);
    EXPECT_EQ(out, opening("outbound#12"));
    advance(1ms);
    chat.say(QStringLiteral("Hello, it’s “Luigi’s”."));
    advance(2000ms);
    chat.chunk(Json{{"content", platform::toStdString(ReplyMarkers::hangup)}});
    // The second end must add nothing, and ten more seconds must not bring another keep-alive
    // after the end mark.
    chat.end();
    chat.end();
    advance(10s);
    // The sentence goes out at 2 s and the hang-up marker at 4 s, which is where the created
    // values ending in 002 and 004 come from. A keep-alive stands before each of them.
    EXPECT_EQ(
        out, opening("outbound#12") + ": working\n\n" +
                 event("outbound#12", R"({"content":"Hello, it’s “Luigi’s”."})", "null", 1'700'000'002) +
                 ": working\n\n" + event("outbound#12", R"({"content":" [hangup]"})", "null", 1'700'000'004) +
                 closing("outbound#12", 1'700'000'004));
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(ChatStreamTest, TheReplyMarkers) {
    EXPECT_EQ(ReplyMarkers::hangup, " [hangup]");
    EXPECT_EQ(ReplyMarkers::connect(4), " [connect:4] ");
    EXPECT_EQ(ReplyMarkers::voice(QStringLiteral("default"), QStringLiteral("Maya")),
              " [voice:default|Maya] ");
}

TEST_F(ChatStreamTest, TheTimedFillerSaysTheRightLineOnlyWhenTheCallerWaitsInSilence) {
    // after is the exact moment at which the filler is due, and line is what must be said then, or
    // nullopt where silence is right.
    struct Case {
        const char* what;
        QString mode;
        QString language;
        QStringList earlierReplies;
        QString callerText;
        std::function<void(TurnContext&)> set;
        std::chrono::milliseconds after;
        std::optional<QString> line;
    };
    const auto none = [](TurnContext&) {};
    // Callers wait 1800 ms and the owner 2500 ms. A line found in an earlier reply is skipped
    // whatever its case, so after "One moment." and "JUST A SECOND." comes "Bear with me a
    // moment."; once all four were heard the last one is used again. Polish has no line of its own
    // and gets the English one. Thanks or a goodbye from the caller call for silence, but not when
    // the word stands in the system note below the caller's text.
    const std::vector<Case> cases{
        {"a caller", "caller", "en", {}, "A table for two", none, 1800ms, s(u"One moment. ")},
        {"lines already heard",
         "caller",
         "en",
         {"One moment. It is free.", "Sure. JUST A SECOND. Done."},
         "And tomorrow?",
         none,
         1800ms,
         s(u"Bear with me a moment. ")},
        {"every line heard",
         "outbound#3",
         "en",
         {"one moment.", "just a second.", "bear with me a moment.", "nearly there."},
         "And Sunday?",
         none,
         1800ms,
         s(u"Nearly there. ")},
        {"an owner",
         "owner",
         "en",
         {},
         "How many bookings today?",
         none,
         2500ms,
         s(u"One moment, let me check that. ")},
        {"a Persian caller", "caller", "fa", {}, "سلام", none, 1800ms, s(u"یک لحظه، بررسی می\u200cکنم. ")},
        {"a language without a filler",
         "caller",
         "pl",
         {},
         "Dzień dobry",
         none,
         1800ms,
         s(u"One moment, let me check that. ")},
        {"a caller who thanks", "caller", "en", {}, "Thanks a lot", none, 1800ms, std::nullopt},
        {"a caller who says goodbye", "caller", "en", {}, "right, bye for now", none, 1800ms, std::nullopt},
        {"thanks only in the engine's note",
         "caller",
         "en",
         {},
         "Book it\n\n(System note: they said thanks.)",
         none,
         1800ms,
         s(u"One moment. ")},
        {"two caller lines",
         "caller",
         "en",
         {},
         "hello",
         [](TurnContext& t) { t.twoCallerLines = true; },
         1800ms,
         std::nullopt},
        {"a holding line last time",
         "caller",
         "en",
         {},
         "hello",
         [](TurnContext& t) { t.lastWasFiller = true; },
         1800ms,
         std::nullopt},
        {"an earlier check answers",
         "caller",
         "en",
         {},
         "hello",
         [](TurnContext& t) { t.alreadyChecked = true; },
         1800ms,
         std::nullopt},
        {"a recent filler",
         "caller",
         "en",
         {},
         "hello",
         [](TurnContext& t) { t.recentFiller = true; },
         1800ms,
         std::nullopt},
        {"something was said",
         "caller",
         "en",
         {},
         "hello",
         [](TurnContext& t) { t.spoken = "Yes."; },
         1800ms,
         std::nullopt},
    };
    for (const Case& each : cases) {
        // The old stream goes first because it works on turn, which is replaced in the next
        // statement.
        stream.reset();
        turn = TurnContext();
        turn.mode = each.mode;
        turn.language = each.language;
        // Each earlier reply follows a user message, so that the conversation alternates as in a
        // real call. The caller's present line is added last.
        for (const QString& reply : each.earlierReplies) {
            turn.conversation.emplace_back(QStringLiteral("user"), QStringLiteral("hi"));
            turn.conversation.emplace_back(QStringLiteral("assistant"), reply);
        }
        turn.conversation.emplace_back(QStringLiteral("user"), each.callerText);
        turn.callerText = each.callerText;
        each.set(turn);
        // The next stream writes into the same byte array, so the bytes of the previous case are
        // removed.
        out.clear();
        ChatStream& chat = open();
        chat.startFiller();
        // One millisecond before the moment there must be no line. In the owner's case a
        // keep-alive has been written by then, at 2000 ms, but contents() does not count it.
        advance(each.after - 1ms);
        EXPECT_EQ(contents(out), QStringList()) << each.what;
        advance(1ms);
        EXPECT_EQ(contents(out), each.line ? QStringList{*each.line} : QStringList()) << each.what;
        EXPECT_EQ(turn.filled, each.line.has_value()) << each.what;
    }
}

TEST_F(ChatStreamTest, FillingWorksOnceAndNeverOverWhatWasSaid) {
    turn.language = QStringLiteral("de");
    ChatStream& chat = open();
    // The first fill speaks and sets turn.filled, which stops the second. For the third the flag
    // is cleared by hand, so the spoken text alone has to stop it.
    chat.fill();
    chat.fill(QStringLiteral("Sure. "));
    turn.filled = false;
    turn.spoken = QStringLiteral("Gern.");
    chat.fill();
    EXPECT_EQ(contents(out), QStringList{"Einen Moment, ich schaue nach. "});
    EXPECT_EQ(turn.spoken, "Gern.") << "a filler is not part of what was spoken";

    turn.spoken.clear();
    // The text is spoken after the timer was started, so the stream has to look at turn.spoken
    // when the timer fires and not just at the start.
    chat.startFiller();
    turn.spoken = QStringLiteral("Ja.");
    advance(2s);
    EXPECT_EQ(contents(out).size(), 1) << "the timer fires after something was said";
}

TEST_F(ChatStreamTest, AFailedTurnApologisesAndNotesTheErrorForTheLogOnly) {
    ChatStream& chat = open();
    turn.spoken = QStringLiteral("Let me see.");
    // The two places differ on purpose: the caller gets a set sentence, while the reason is added
    // in brackets to turn.spoken and must not appear in the stream.
    chat.apologise(QStringLiteral("The booking tool timed out."));
    EXPECT_EQ(contents(out), QStringList{" Sorry, I had a problem answering that."});
    EXPECT_EQ(turn.spoken, "Let me see. [error: The booking tool timed out.]");
}

TEST_F(ChatStreamTest, StagesAddUpTheTimeBetweenMarks) {
    ChatStream& chat = open();
    // A mark books the time since the mark before it, and the first one counts from the opening:
    // 30 ms for "start", 0 for "route". The name "save_on_yes" is marked twice and adds up, 50 +
    // 20 = 70.
    advance(30ms);
    chat.mark(QStringLiteral("start"));
    chat.mark(QStringLiteral("route"));
    advance(50ms);
    chat.mark(QStringLiteral("save_on_yes"));
    advance(1200ms);
    chat.mark(QStringLiteral("reply"));
    advance(20ms);
    chat.mark(QStringLiteral("save_on_yes"));
    EXPECT_EQ(turn.stages,
              (QMap<QString, qint64>{{"start", 30}, {"route", 0}, {"save_on_yes", 70}, {"reply", 1200}}));
}

TEST_F(ChatStreamTest, ChunksFeedTheLiveTranscriptExceptOnOwnerTurns) {
    ChatStream& chat = open();
    chat.say(QStringLiteral("We are open till ten."));
    // The marker gives a note and not a spoken line, so the transcript shows what the marker does
    // and not its text.
    chat.say(ReplyMarkers::connect(4));
    EXPECT_EQ(transcript(),
              (QStringList{"ai:We are open till ten.", "note:♪ on hold — connecting a person"}));

    // In a room whose speech the voice agent reports, only the markers are the engine's to add.
    turn.room = QStringLiteral("pstn-in-1-_447700900999_y");
    // This report marks the room as one whose speech comes from the voice agent. The sentence in
    // the next chunk is then left out, or it would stand there twice, while the note about Maya is
    // still added.
    live->aiSaid(turn.room, QStringLiteral("Hi."), true);
    chat.say(QStringLiteral("Passing you to Maya.") +
             ReplyMarkers::voice(QStringLiteral("nova"), QStringLiteral("Maya")));
    EXPECT_EQ(transcript(), (QStringList{"ai:Hi.", "note:♪ on hold — passed to Maya"}));

    // Mode and room are changed on the open stream. An owner's turn must leave no transcript for
    // the new room.
    turn.mode = QStringLiteral("owner");
    turn.room = QStringLiteral("pstn-in-1-_447700900777_z");
    chat.say(QStringLiteral("Three bookings today."));
    EXPECT_EQ(transcript(), QStringList());
    // The four are the sentence, the connect marker, the sentence with the voice marker, and the
    // owner's answer.
    EXPECT_EQ(contents(out).size(), 4) << "every chunk is still sent";
}

TEST(ChatRequestTest, TheRequestIsReadAsTheVoiceAgentSendsIt) {
    struct Case {
        const char* what;
        Json body;
        QString mode;
        QString hint;
        QString room;
        bool stream;
    };
    // The model name carries "mode:language:room". Missing parts become "caller", "en" and an
    // empty room, and what follows a third colon is dropped: "staff:de:talk-1:extra" gives the
    // room "talk-1". Streaming needs a real true; "yes" and 1 count as false.
    const std::vector<Case> cases{
        {"no model", Json::object(), "caller", "en", "", false},
        {"owner in Persian", Json{{"model", "owner:fa"}, {"stream", true}}, "owner", "fa", "", true},
        {"an outbound call", Json{{"model", "outbound#12:en:pstn-out-1-x"}, {"stream", "yes"}}, "outbound#12",
         "en", "pstn-out-1-x", false},
        {"staff is a caller; a room with a colon is cut", Json{{"model", "staff:de:talk-1:extra"}}, "caller",
         "de", "talk-1", false},
        {"a model that is no text", Json{{"model", 7}, {"stream", 1}}, "caller", "en", "", false},
    };
    for (const Case& each : cases) {
        const ChatRequest request = ChatRequest::read(each.body);
        EXPECT_EQ(request.mode, each.mode) << each.what;
        EXPECT_EQ(request.languageHint, each.hint) << each.what;
        EXPECT_EQ(request.room, each.room) << each.what;
        EXPECT_EQ(request.usage.label, "call") << each.what;
        EXPECT_EQ(request.usage.room, each.room) << each.what;
        EXPECT_EQ(request.stream, each.stream) << each.what;
    }

    // Of these seven entries four remain. The system and tool messages and the loose text are
    // dropped. From a list of parts just the one of type "text" is used. Content that is an object
    // or absent becomes an empty text, but the message keeps its place in the conversation.
    const ChatRequest request = ChatRequest::read(Json::parse(R"({"messages":[
        {"role":"system","content":"You are Ava."},
        {"role":"assistant","content":"Hello, Luigi's."},
        {"role":"user","content":[{"type":"text","text":"My card is 4111 1111 1111 1111"},{"type":"image"},"loose",{"text":7}]},
        {"role":"tool","content":"done"},
        {"role":"assistant","content":{"text":"odd"}},
        {"role":"user"},
        "not a message"]})"));
    ASSERT_EQ(request.conversation.size(), 4u);
    EXPECT_EQ(request.conversation[0], ChatMessage("assistant", "Hello, Luigi's."));
    // The card number is replaced, and the note for the model is put in brackets behind the
    // caller's words.
    EXPECT_EQ(request.conversation[1].content(),
              "My card is [card number removed] (" + ChatRequest::cardNote + ")");
    EXPECT_TRUE(ChatRequest::cardNote.startsWith("The caller started giving a card number. It was removed"));
    EXPECT_EQ(request.conversation[2], ChatMessage("assistant", ""));
    EXPECT_EQ(request.conversation[3], ChatMessage("user", ""));
}

// The whole road over HTTP: the host server hands the socket to the stream; the turn waits on a gate the test
// opens.
class ChatRouteTest : public VoiceApiTest {
protected:
    void SetUp() override {
        VoiceApiTest::SetUp();
        gate.setSingleShot(true);
        // An hour keeps the gate shut for the length of a test; openGate starts the timer again
        // with no delay.
        gate.start(1h);
        live = std::make_unique<LiveCalls>(callSlots, timers, clock, LiveCallsDeps{});
        ChatRouteServices services;
        services.timers = &timers;
        services.clock = &clock;
        services.live = live.get();
        // Runs before the stream is opened. An error thrown here, as for the room "broken", can
        // therefore still be answered with an error status.
        services.turn.prepare = [this](ChatRequest request, TurnContext& turn) -> QCoro::Task<void> {
            requests.push_back(request);
            if (request.room == u"broken")
                throw platform::UserError(QStringLiteral("The agent could not be read."));
            turn.callerText =
                request.conversation.empty() ? QString() : request.conversation.back().content();
            co_return;
        };
        // current points to the turn while it waits at the gate and while script runs. Tests use
        // it to see that a turn has begun, to read clientGone, and to see that the script has
        // returned.
        services.turn.streamed = [this](ChatRequest, ChatStream& stream,
                                        TurnContext& turn) -> QCoro::Task<void> {
            current = &turn;
            co_await qCoro(gate).waitForTimeout();
            co_await script(stream, turn);
            current = nullptr;
        };
        // The padding is there to be trimmed by the route, and the language hint shows that the
        // request came through.
        services.turn.reply = [](ChatRequest request, TurnContext&) -> QCoro::Task<QString> {
            co_return QStringLiteral("  We open at nine, ") + request.languageHint + QStringLiteral(".  ");
        };
        addChatRoute(routes, services);
    }

    // A streamed request as the voice agent sends it, on a raw connection.
    std::unique_ptr<QTcpSocket> connectAgent(const QByteArray& body) {
        // A plain socket is used because the test has to close one direction or drop the
        // connection in the middle of the reply, and has to see bytes as they come.
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, voiceServer->port());
        EXPECT_TRUE(socket->waitForConnected(5000));
        socket->write("POST /v1/chat/completions HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                      voiceServer->engineToken().toUtf8() +
                      "\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        return socket;
    }

    // Adds to received, so that several calls on one connection build up the whole stream. It
    // answers false if the ending has not been seen within 10 seconds.
    bool readUntil(QTcpSocket& socket, QByteArray& received, const QByteArray& ending) {
        return QTest::qWaitFor(
            [&] {
                received += socket.readAll();
                return received.endsWith(ending);
            },
            10'000);
    }

    // May be called before the request is sent: a timer that has already fired does not hold the
    // turn up.
    void openGate() { gate.start(0); }

    platform::ClockTimers timers{clock};
    CallSlots callSlots{&clock};
    std::unique_ptr<LiveCalls> live;
    QTimer gate;
    std::vector<ChatRequest> requests;
    TurnContext* current = nullptr;
    // The fixture keeps the lambda because a running coroutine reads its captures from the lambda
    // object. A test may therefore replace it between turns, but not while one is under way.
    std::function<QCoro::Task<void>(ChatStream&, TurnContext&)> script =
        [](ChatStream&, TurnContext&) -> QCoro::Task<void> { co_return; };
};

TEST_F(ChatRouteTest, AStreamedTurnReachesTheVoiceAgentByteForByte) {
    script = [](ChatStream& stream, TurnContext& turn) -> QCoro::Task<void> {
        stream.mark(QStringLiteral("start"));
        // say() does not add to turn.spoken; the turn's own code does that, as here.
        turn.spoken += QStringLiteral("We have a table at seven.");
        stream.say(QStringLiteral("We have a table at seven."));
        stream.say(ReplyMarkers::hangup);
        co_return;
    };
    openGate();
    const Json body{{"model", "caller:en:pstn-in-1-_447700900123_x"},
                    {"messages", Json::array({Json{{"role", "user"}, {"content", "A table tonight?"}}})},
                    {"stream", true}};
    // With -i the headers are part of the output, so the comparison covers them as well; -N keeps
    // curl from buffering.
    const CurlAnswer answer = agent("/v1/chat/completions", QByteArray::fromStdString(body.dump()),
                                    {QStringLiteral("-i"), QStringLiteral("-N")});
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, kHead + opening() + event("caller", R"({"content":"We have a table at seven."})") +
                               event("caller", R"({"content":" [hangup]"})") + closing());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].room, "pstn-in-1-_447700900123_x");
    // The space at the end is the one that began " [hangup]": the marker was cut out of the
    // transcript and its space stayed.
    EXPECT_EQ(live->liveText().at("pstn-in-1-_447700900123_x").first().text, "We have a table at seven. ");
}

TEST_F(ChatRouteTest, AVoiceAgentThatGoesAwayMidReplyGetsNothingMore) {
    // The agent can leave in two ways. With a half close it stops sending but can still receive,
    // so the test can see what the server writes afterwards; with abort the connection is gone at
    // once.
    for (const bool halfClose : {true, false}) {
        platform::testing::CategoryMessages messages("harlune.engine.chat_stream");
        // The first round left the gate open, so it is shut again for the second.
        gate.start(1h);
        bool scriptRan = false;
        script = [&scriptRan](ChatStream& stream, TurnContext& turn) -> QCoro::Task<void> {
            stream.say(QStringLiteral("Too late."));
            stream.fill();
            stream.mark(QStringLiteral("reply"));
            // Becomes true just when the script has run and has seen that the agent is gone, so
            // one flag proves both.
            scriptRan = turn.clientGone;
            co_return;
        };
        const Json body{{"model", "caller:en:room-a"}, {"stream", true}};
        std::unique_ptr<QTcpSocket> socket = connectAgent(QByteArray::fromStdString(body.dump()));
        QByteArray received;
        ASSERT_TRUE(readUntil(*socket, received,
                              R"("finish_reason":null}]})"
                              "\n\n"))
            << received.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return current != nullptr; }, 5000));
        // Two seconds bring a keep-alive, which shows that the stream was alive before the agent
        // left.
        clock.advance(2s);
        timers.fireDue();
        ASSERT_TRUE(readUntil(*socket, received, ": working\n\n"));

        if (halfClose)
            ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
        else
            socket->abort();
        // The turn is still at the gate, so the departure has to be noticed without the turn
        // writing anything.
        ASSERT_TRUE(QTest::qWaitFor([&] { return current && current->clientGone; }, 5000));
        openGate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return current == nullptr; }, 5000));
        EXPECT_TRUE(scriptRan);
        if (halfClose) {
            // What the agent got before it left, and then the end of the connection.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    received += socket->readAll();
                    return socket->state() == QAbstractSocket::UnconnectedState;
                },
                5000));
            received += socket->readAll();
            // Neither the sentence, nor the filler, nor the closing events may follow the
            // keep-alive.
            EXPECT_EQ(received, kHead + opening("caller") + ": working\n\n");
        }
        // One log line for the whole turn, though the script tried to write more than once after
        // the agent had gone.
        ASSERT_EQ(messages.lines.size(), 1) << halfClose;
        EXPECT_TRUE(
            messages.lines.first().startsWith("The voice agent went away during the turn in room room-a"))
            << messages.lines.first().toStdString();
        // Ten more seconds would have brought several keep-alives; no timer may be left running.
        clock.advance(10s);
        timers.fireDue();
        EXPECT_EQ(timers.activeCount(), 0);
    }
}

TEST_F(ChatRouteTest, ATurnThatFailsAfterTheStreamOpenedStillEndsIt) {
    QString spokenAtEnd;
    script = [&spokenAtEnd](ChatStream& stream, TurnContext& turn) -> QCoro::Task<void> {
        stream.say(QStringLiteral("One moment."));
        // The error is noted in turn.spoken after the script has thrown. The end of the stream is
        // a moment when that has happened and turn still exists, so the text is copied then.
        QObject::connect(&stream, &QObject::destroyed, [&spokenAtEnd, &turn] { spokenAtEnd = turn.spoken; });
        throw std::runtime_error("the tool server hung up");
        // The throw comes first, but a co_ keyword in the body is what makes the lambda a
        // coroutine. The exception is then kept in the Task and comes out where the turn awaits
        // it.
        co_return;
    };
    openGate();
    const CurlAnswer answer =
        agent("/v1/chat/completions", R"({"model":"owner","stream":true})", {QStringLiteral("-N")});
    // The stream was already open, so the failure is told inside it: the apology follows as a
    // further chunk, and the stream is closed in the usual way.
    EXPECT_EQ(answer.body, opening("owner") + event("owner", R"({"content":"One moment."})") +
                               event("owner", R"({"content":" Sorry, I had a problem answering that."})") +
                               closing("owner"));
    // The text begins with the error because the script said its sentence without adding it to
    // turn.spoken.
    EXPECT_EQ(spokenAtEnd, " [error: the tool server hung up]");

    // A cancellation once the voice agent has gone ends the turn without another byte.
    script = [](ChatStream&, TurnContext& turn) -> QCoro::Task<void> {
        // The flag is set by hand, as if the connection had been lost, while curl is in fact still
        // listening and can show that nothing follows the opening: no apology and no end mark.
        turn.clientGone = true;
        throw Cancelled();
        co_return;
    };
    gate.start(0);
    const CurlAnswer cancelled =
        agent("/v1/chat/completions", R"({"model":"owner","stream":true})", {QStringLiteral("-N")});
    EXPECT_EQ(cancelled.body, opening("owner"));
}

TEST_F(ChatRouteTest, WithoutStreamingTheAnswerIsOneCompletion) {
    const CurlAnswer answer =
        agent("/v1/chat/completions", R"({"model":"owner:fa","messages":[],"stream":false})");
    EXPECT_EQ(answer.status, 200);
    // The model given back is the mode alone, "owner", without the language. The reply "  We open
    // at nine, fa.  " has lost its outer spaces.
    EXPECT_EQ(
        answer.body,
        R"({"id":"chatcmpl-1700000000000000","object":"chat.completion","model":"owner","choices":[{"index":0,)"
        R"("message":{"role":"assistant","content":"We open at nine, fa."},"finish_reason":"stop"}]})");
    // Still null because the streamed step was not entered; the text came from reply.
    EXPECT_EQ(current, nullptr);
}

TEST_F(ChatRouteTest, AFailureBeforeTheStreamIsAnsweredAsAnError) {
    const CurlAnswer answer = agent("/v1/chat/completions", R"({"model":"caller:en:broken","stream":true})",
                                    {QStringLiteral("-i")});
    // prepare failed before any header was sent, so the answer can be a plain 500, although the
    // request asked for a stream. The text of the UserError is passed on to the agent.
    EXPECT_EQ(answer.status, 500);
    EXPECT_TRUE(answer.body.endsWith(R"({"error":"The agent could not be read."})"))
        << answer.body.toStdString();
    EXPECT_FALSE(answer.body.contains("text/event-stream"));
}

} // namespace
} // namespace harlune::testing
