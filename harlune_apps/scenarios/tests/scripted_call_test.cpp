/*
 * Checks how ScenarioRunner plays the caller's side of a phone call and what it records, from
 * single text helpers up to whole conversations. The helper tests need only strings.
 * ScriptedCallTest has a bench engine but sends the runner's API requests to LocalApiPeer, which
 * answers from queues of scripts and keeps what it was asked, so a test must queue its replies
 * before the runner asks for them. EngineCallTest has no such detour: the engine answers with a
 * model peer behind it, first in text and then with a speech program.
 */
#include "harlune_apps/scenarios/scenario_runner.h"
#include "harlune_apps/testing/bench_fixture.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_engine/testing/model_peer.h"
#include "platform/async/clock_timers.h"
#include "platform/http/client_error.h"
#include "platform/http/http_client.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/program_peer.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace harlune::testing {
namespace {
namespace scripted_call_test {

using platform::testing::HttpPeer;
using platform::testing::runTask;
using namespace std::chrono_literals;

// One "data: " line of a reply stream with this text.
QString dataLine(const QString& content) {
    // The text goes through the JSON encoder, so quotes and line breaks in it are escaped and
    // cannot end the line early. The blank line closes the event.
    return QStringLiteral("data: ") +
           platform::dumpJsonQ(modelDelta(Json{{"content", platform::toStdString(content)}})) +
           QStringLiteral("\n\n");
}

// A complete reply: one event per piece, in order, then the end line. With no pieces only the end
// line is left. Cutting a sentence up shows that pieces are joined before words are counted: "Your
// ", "table is", " booked for", " two." makes six words.
QString streamOf(const QStringList& pieces) {
    QString text;
    for (const QString& piece : pieces)
        text += dataLine(piece);
    return text + QStringLiteral("data: [DONE]\n\n");
}

// ---- Reading replies: no engine needed ----

struct StartCase {
    const char* name;
    // The raw stream as received so far, not the plain text.
    QString streamed;
    bool started;
};

// Six words are enough without punctuation, three to five count when a mark such as a full stop,
// comma or colon closes them, and two are too few even when closed. Filler sentences at the start
// are taken off first: "Okay, on it. Hmm, let me see. Friday is free." leaves three closed words
// and passes, while "One moment, let me check that. Friday works" leaves two and fails.
TEST(AnswerStarted, ARealAnswerNeedsSixWordsOrAClosedShortSentence) {
    // Bad input must give false here, not an exception: the line that does not decode lacks its
    // last brace. The prefix has to be "data: " with its space, so the six words after "data:{"
    // count for nothing.
    const std::vector<StartCase> cases = {
        {"six words", streamOf({"We have a table for you"}), true},
        {"five words closed", streamOf({"Your table is booked now."}), true},
        {"three words closed, space after", streamOf({"Yes, we can, "}), true},
        {"three words with a colon", streamOf({"Here it is:"}), true},
        {"two words closed", streamOf({"Booked, thanks."}), false},
        {"four words open", streamOf({"We have a table"}), false},
        {"words over several pieces", streamOf({"Your ", "table is", " booked for", " two."}), true},
        {"filler only", streamOf({"Sure, let me sort that out. "}), false},
        {"fillers then a short answer", streamOf({"Okay, on it. Hmm, let me see. ", "Friday is free."}),
         true},
        {"fillers then too little", streamOf({"One moment, let me check that.", " Friday works"}), false},
        {"filler is case-sensitive", streamOf({"sure, let me sort that out."}), true},
        {"filler only counts at the start", streamOf({"Yes. Okay, on it."}), true},
        {"a line that does not decode is empty",
         QStringLiteral("data: {\"choices\":[{\"delta\":{\"content\":\"one two three four five six\"}}]\n\n"),
         false},
        {"other lines are skipped",
         QStringLiteral(
             "event: x\ndata:{\"choices\":[{\"delta\":{\"content\":\"one two three four five six\"}}]}\n"
             ": one two three four five six\ndata: [DONE]\n"),
         false},
        {"content that is not text", QStringLiteral("data: {\"choices\":[{\"delta\":{\"content\":12}}]}\n"),
         false},
        {"nothing yet", QString(), false},
    };
    for (const StartCase& c : cases)
        EXPECT_EQ(ScenarioRunner::answerStarted(c.streamed), c.started) << c.name;
}

// Markers such as [voice:...] come back untouched. They become hold notes only in the conversation
// a call returns, so code that uses this text still has to deal with them.
TEST(ReplyText, TheContentOfEveryDataLineJoined) {
    EXPECT_EQ(ScenarioRunner::replyText(streamOf({"Friday ", "[voice:af_bella|Ava]", " is free."})),
              "Friday [voice:af_bella|Ava] is free.");
    // Lines without content, other events and the end count for nothing.
    EXPECT_EQ(ScenarioRunner::replyText(QStringLiteral("event: ping\n: comment\ndata: {\"choices\":[]}\n"
                                                       "data: {\"choices\":[{\"delta\":{}}]}\r\n") +
                                        dataLine(QStringLiteral("Hi")) + QStringLiteral("data: [DONE]\n")),
              "Hi");
    // Nothing received is an empty text and no error.
    EXPECT_EQ(ScenarioRunner::replyText(QString()), QString());
    // A data line that does not decode is a broken reply.
    EXPECT_THROW(
        ScenarioRunner::replyText(dataLine(QStringLiteral("Hi")) + QStringLiteral("data: {\"choices\":\n")),
        platform::UserError);
}

struct FarewellCase {
    // Read back with QString::fromUtf8, so the escapes in the cases must be compiled as UTF-8.
    const char* text;
    bool farewell;
};

// Case does not matter, as "GOOD-BYE" and the capital German form show, but whole words do: "Byes"
// contains "bye" and must not match. "Have a lovely evening." is a farewell and "Have a day." is
// not, so the opening words alone are not enough.
TEST(Farewell, GoodbyesInManyLanguagesAndNotOtherWords) {
    const std::vector<FarewellCase> cases = {
        {"Thanks for calling, bye!", true},
        {"GOOD-BYE then", true},
        {"Have a lovely evening.", true},
        {"Thank you for calling Harbour Bistro.", true},
        {"See you on Friday.", true},
        {"Take care.", true},
        {"Adi\u00F3s", true},
        {"Auf Wiedersehen!", true},
        {"TSCH\u00DCSS", true},
        {"Arrivederci", true},
        {"\u062E\u062F\u0627\u062D\u0627\u0641\u0638", true},
        {"Ho\u015F\u00E7a kal\u0131n", true},
        {"Do widzenia", true},
        {"Have a day.", false},
        {"Maybe on Friday.", false},
        {"Byes are rare.", false},
        {"Your table is booked.", false},
    };
    for (const FarewellCase& c : cases)
        EXPECT_EQ(ScenarioRunner::farewell().match(QString::fromUtf8(c.text)).hasMatch(), c.farewell)
            << c.text;
}

struct ToolLineCase {
    const char* tool;
    Json arguments;
    const char* result;
    // Puts the word ERROR between the arrow and the result.
    bool error;
    const char* line;
};

// The result is cut at its first line break, and a carriage return before it goes too: "3
// orders\r\nmore" leaves "3 orders". An empty result still keeps the arrow and the space after it.
// Arguments stay in the order they were given, "name" before "guests", and letters outside ASCII
// are written as they are, not as escapes.
TEST(ToolLine, ToolArgumentsAndTheFirstLineOfTheResult) {
    const std::vector<ToolLineCase> cases = {
        {"add_bookings", Json{{"name", "Ann"}, {"guests", 2}}, "Saved booking 12.\nDetails follow", false,
         "add_bookings({\"name\":\"Ann\",\"guests\":2}) \u2192 Saved booking 12."},
        {"add_bookings", Json{{"day", "Friday"}}, "Friday is full.", true,
         "add_bookings({\"day\":\"Friday\"}) \u2192 ERROR Friday is full."},
        {"list_orders", Json::object(), "3 orders\r\nmore", false, "list_orders({}) \u2192 3 orders"},
        {"find_guest", Json{{"name", "Zo\u00EB"}}, "", false, "find_guest({\"name\":\"Zo\u00EB\"}) \u2192 "},
    };
    for (const ToolLineCase& c : cases)
        EXPECT_EQ(ScenarioRunner::toolLine(QString::fromUtf8(c.tool), c.arguments,
                                           QString::fromUtf8(c.result), c.error),
                  QString::fromUtf8(c.line))
            << c.line;
}

// ---- Calls against a loopback peer playing the engine's local API ----

// Sends the runner's requests for the engine's local API to the peer instead.
class RedirectedAccess : public QNetworkAccessManager {
public:
    RedirectedAccess(quint16 from, quint16 to)
        : _from(from)
        , _to(to) {}

protected:
    // Qt calls this for each request the manager starts. The runner builds its usual address and
    // just the port changes here, so path, query, headers and body reach the peer as the engine
    // would have got them and can be checked there.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
        QNetworkRequest moved(request);
        QUrl url = request.url();
        // A request to another port, such as the speech lab's, keeps its address.
        if (url.port() == _from) {
            url.setPort(_to);
            // The url is a copy, so the new port counts only once it is put back into the request.
            moved.setUrl(url);
        }
        return QNetworkAccessManager::createRequest(op, moved, data);
    }

private:
    quint16 _from = 0;
    quint16 _to = 0;
};

// The voice-config, chat and call-ended routes: a greeting, the next scripted reply, and "ok".
class LocalApiPeer {
public:
    LocalApiPeer() {
        // The handler keeps a pointer to this object, so the object must stay where it was built:
        // a copy or a moved one would have a handler that still reads the queues of the first.
        peer.otherwise([this](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            // Read before the request is moved into a script below.
            const QString path = request.path();
            if (path == u"/api/voice-config") {
                // A queued script replaces the greeting for one request, which is how a test makes
                // the set-up fail.
                if (!configs.empty()) {
                    // Taken off the queue before it is awaited, so a request that comes in
                    // meanwhile gets the next script. The local variable keeps the script alive
                    // until its coroutine has finished.
                    const HttpPeer::Script script = takeFront(configs);
                    platform::http::Response response = co_await script(std::move(request));
                    co_return response;
                }
                co_return platform::http::Response::json(Json{{"greeting", platform::toStdString(greeting)}});
            }
            if (path == u"/v1/chat/completions") {
                // A chat with nothing queued is still answered, so a surplus turn shows up in the
                // transcript and in the count of chats and not as a request that hangs.
                const HttpPeer::Script script =
                    replies.empty() ? HttpPeer::events({modelDelta(Json{{"content", "Unexpected turn?"}})})
                                    : takeFront(replies);
                platform::http::Response response = co_await script(std::move(request));
                co_return response;
            }
            // Without a queued script the end of a call gets the plain "ok" below, so tests of
            // good calls need not arrange anything for it.
            if (path == u"/api/call-ended" && !endings.empty()) {
                const HttpPeer::Script script = takeFront(endings);
                platform::http::Response response = co_await script(std::move(request));
                co_return response;
            }
            co_return platform::http::Response::json(Json{{"ok", true}});
        });
    }

    // Queues one whole AI turn with an event for each piece. Turns are used in the order they were
    // queued, one per chat request.
    void says(const QStringList& pieces) {
        std::vector<Json> events;
        for (const QString& piece : pieces)
            events.push_back(modelDelta(Json{{"content", platform::toStdString(piece)}}));
        replies.push_back(HttpPeer::events(events));
    }
    // Compares only the start of the target, because the target also carries the query with the
    // token. The order of arrival is kept, so back() is the latest request.
    std::vector<HttpPeer::Seen> requestsTo(const QByteArray& path) const {
        std::vector<HttpPeer::Seen> found;
        for (const HttpPeer::Seen& seen : peer.seen())
            if (seen.target.startsWith(path))
                found.push_back(seen);
        return found;
    }
    // Both counts run from the start of the test, so a loop over several cases has to allow for
    // the calls made before.
    std::size_t chats() const { return requestsTo("/v1/chat/completions").size(); }
    std::size_t endsSeen() const { return requestsTo("/api/call-ended").size(); }

    HttpPeer peer;
    // Sent while configs is empty. The runner records it as the first AI turn, ahead of anything
    // the caller says.
    QString greeting = QStringLiteral("Harbour Bistro, how can I help?");
    std::deque<HttpPeer::Script> configs;
    std::deque<HttpPeer::Script> replies;
    // A request that the HTTP client sends again uses up another script, so a drop that is meant
    // to last needs two entries here.
    std::deque<HttpPeer::Script> endings;

private:
    // The queue must not be empty, as front() would then be undefined; the callers check that
    // first. The script is moved out before pop_front() destroys its place.
    static HttpPeer::Script takeFront(std::deque<HttpPeer::Script>& scripts) {
        HttpPeer::Script script = std::move(scripts.front());
        scripts.pop_front();
        return script;
    }
};

// The texts of one side of the conversation, in order. For "assistant" the greeting is entry 0, so
// the first real reply is entry 1. A message whose content is not a string throws.
QStringList contentsOf(const Json& turns, const char* role) {
    QStringList found;
    for (const Json& message : turns)
        if (message["role"] == role)
            found.append(QString::fromStdString(message["content"].get<std::string>()));
    return found;
}

// Keeps the order in which the object holds its keys, so comparing the result checks that order as
// well as which keys are there.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

// The engine runs, but the requests meant for it end at the peer. Its bindings and live lines
// therefore show what the runner did to it directly, without the changes that handling those
// requests would have made.
class ScriptedCallTest : public BenchTest {
protected:
    static inline const QString number = QStringLiteral("+447700900123");
    static inline const QString tag = QStringLiteral("case-1-0");
    // The name the runner has to build from the number and the tag above. Tests look the call up
    // by it, so the three must be changed together.
    static inline const QString room = QStringLiteral("pstn-in-0-_+447700900123_case-1-0");

    void SetUp() override {
        BenchTest::SetUp();
        // A failed ASSERT in the base set-up only returns from that function. Without this check
        // the lines below would go on with a bench that may not be there.
        if (HasFatalFailure())
            return;
        runner = makeRunner();
        // The first port is the one the runner addresses, the second is where the peer listens.
        // The peer is a member and so already exists here.
        access = std::make_unique<RedirectedAccess>(bench->hostPort(), api.peer.port());
        // Replaces the client the runner came with; from here on its requests pass through the
        // redirect.
        runner->client = std::make_unique<platform::http::HttpClient>(access.get());
    }
    // The runner goes first, while the engine and the network access it works with still exist.
    void TearDown() override {
        runner.reset();
        BenchTest::TearDown();
    }

    // One step of a scenario, without facts. A null maxTurns leaves the key out, so the runner
    // uses its own limit; zero, a negative number or a string is passed on as it is.
    static Json scripted(const QStringList& lines, Json maxTurns = Json()) {
        Json script = Json::array();
        for (const QString& line : lines)
            script.push_back(platform::toStdString(line));
        Json step{{"script", std::move(script)}, {"facts", Json::array()}, {"goal", "Book a table."}};
        if (!maxTurns.is_null())
            step["max_turns"] = std::move(maxTurns);
        return step;
    }
    // The "app" value is the key into the runner's appAgents, appIds and appSpecs, so tests fill
    // those maps under "restaurant".
    static Json restaurantCase() {
        return Json{{"id", "case-1"}, {"app", "restaurant"}, {"intent", "book_table"}, {"n", 0}};
    }
    // Waits for the call, with 30 seconds as the limit, and lets its failure out as an exception.
    // Several calls in one test share a room unless each gets its own roomTag.
    CallResult callWith(const Json& step, const QString& roomTag = tag) {
        return runTask(runner->call(step, number, roomTag, restaurantCase()), 30s);
    }
    // Returns the id of the new row, which is what appAgents takes. Greeting and instructions stay
    // empty.
    qint64 addAgent(const QString& name, const QString& voice) {
        return db().insert(QStringLiteral("agents"),
                           DbRow{{QStringLiteral("name"), name},
                                 {QStringLiteral("role"), QStringLiteral("Receptionist")},
                                 {QStringLiteral("greeting"), QString()},
                                 {QStringLiteral("instructions"), QString()},
                                 {QStringLiteral("voice"), voice}});
    }
    // The token is percent-encoded because it stands in a query, and the tests compare the whole
    // target with it.
    QByteArray tokenQuery() const {
        return "token=" + QUrl::toPercentEncoding(engine().hostServer()->engineToken());
    }

    LocalApiPeer api;
    // The HTTP client has only a pointer to this. It is declared before the runner, so it is also
    // destroyed after it.
    std::unique_ptr<RedirectedAccess> access;
    std::unique_ptr<ScenarioRunner> runner;
};

// Three rounds: the first reply hands over to Sam, the second asks a question, the third says
// goodbye and hangs up. The caller's fourth line must stay unsaid. The greeting and three
// exchanges make seven turns.
TEST_F(ScriptedCallTest, ACallWithAHandOverAndAProperGoodbye) {
    const qint64 ava = addAgent(QStringLiteral("Ava"), QStringLiteral("kokoro:af_bella"));
    runner->appAgents.insert(QStringLiteral("restaurant"), ava);
    runner->appIds.insert(QStringLiteral("restaurant"), 77);
    // The marker arrives as a piece of its own. In the conversation it becomes a hold note with
    // the name after the bar, while passedTo keeps its inside without "voice:".
    api.says({"Let me pass you to our booking desk. ", "[voice:kokoro:bm_lewis|Sam]",
              " Hi, Sam here. Friday for two at 7pm?"});
    api.says({"Great, you're booked for Friday at 7pm. ", "Anything else?"});
    // The hang-up marker and the space before it must be gone from the stored text.
    api.says({"Thanks for calling, goodbye! ", "[hangup]"});
    const QStringList lines = {"Hi, a table for two on Friday, please.", "Yes, that's right.",
                               "No, that's all, thanks.", "Never said."};

    const CallResult result = callWith(scripted(lines));

    EXPECT_TRUE(result.hungUp);
    EXPECT_EQ(result.passedTo, QStringList{"kokoro:bm_lewis|Sam"});
    const QStringList ai = contentsOf(result.turns, "assistant");
    EXPECT_EQ(ai,
              (QStringList{
                  "Harbour Bistro, how can I help?",
                  "Let me pass you to our booking desk. \u23F8 (on hold) Sam: Hi, Sam here. Friday for "
                  "two at 7pm?",
                  "Great, you're booked for Friday at 7pm. Anything else?", "Thanks for calling, goodbye!"}));
    EXPECT_EQ(contentsOf(result.turns, "user"), lines.mid(0, 3));
    // The greeting stands at place 0, so the caller's lines are at the odd places and the AI's at
    // the even ones.
    EXPECT_EQ(result.turns[0]["role"], "assistant");
    EXPECT_EQ(result.turns[1]["role"], "user");

    // The requests, as the voice agent makes them.
    const std::vector<HttpPeer::Seen> configs = api.requestsTo("/api/voice-config");
    ASSERT_EQ(configs.size(), 1u);
    // The plus sign of the number is %2B here, since a bare plus in a query can be read as a
    // space. In the JSON bodies below it stays a plus.
    EXPECT_EQ(configs[0].target,
              "/api/voice-config?room=pstn-in-0-_%2B447700900123_case-1-0&mode=caller&lang=en&" +
                  tokenQuery());
    const std::vector<HttpPeer::Seen> chats = api.requestsTo("/v1/chat/completions");
    ASSERT_EQ(chats.size(), 3u);
    for (std::size_t i = 0; i < chats.size(); ++i) {
        EXPECT_EQ(chats[i].target, "/v1/chat/completions?" + tokenQuery());
        EXPECT_EQ(chats[i].header("content-type"), "application/json; charset=utf-8");
        EXPECT_EQ(chats[i].keys(), (std::vector<std::string>{"model", "stream", "messages"}));
        const Json body = chats[i].json();
        // The model field carries the same three values as the set-up's query: mode, language and
        // room.
        EXPECT_EQ(body["model"], "caller:en:pstn-in-0-_+447700900123_case-1-0");
        EXPECT_EQ(body["stream"], true);
        // Each request carries the whole conversation up to the caller's newest line, which is 2 *
        // i + 2 messages: the greeting and one line for the first request, six of the seven turns
        // for the third. The expected list is made by cutting the tail off the final one.
        Json sent = result.turns;
        sent.erase(sent.begin() + static_cast<std::ptrdiff_t>(2 * i + 2), sent.end());
        EXPECT_EQ(body["messages"], sent) << i;
    }
    const std::vector<HttpPeer::Seen> ends = api.requestsTo("/api/call-ended");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].target, "/api/call-ended?" + tokenQuery());
    EXPECT_EQ(ends[0].header("content-type"), "application/json; charset=utf-8");
    // Compared as bytes, so the order of the keys counts too. The transcript goes out empty even
    // though the call had turns.
    EXPECT_EQ(ends[0].body, R"({"room":"pstn-in-0-_+447700900123_case-1-0","transcript":[],"answered":true,)"
                            R"("number":"+447700900123"})");
    // Nothing may be sent after the end of the call.
    EXPECT_EQ(api.peer.seen().back().target, ends[0].target);

    // Timings, without speech keys: greeting, then caller and AI turns in turn.
    ASSERT_EQ(result.times.size(), 7u);
    static const QRegularExpression timeOfDay(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    for (const Json& entry : result.times)
        EXPECT_TRUE(timeOfDay.match(QString::fromStdString(entry["at"].get<std::string>())).hasMatch());
    // Entry n belongs to turn n. Only the AI's replies to the caller have durations here; the
    // greeting comes with the set-up and has just its time of day.
    EXPECT_EQ(keysOf(result.times[0]), std::vector<std::string>{"at"});
    EXPECT_EQ(keysOf(result.times[1]), std::vector<std::string>{"at"});
    EXPECT_EQ(keysOf(result.times[2]), (std::vector<std::string>{"at", "ms", "first_ms", "answer_ms"}));
    EXPECT_EQ(keysOf(result.times[6]), (std::vector<std::string>{"at", "ms", "first_ms", "answer_ms"}));

    // The live view follows the call.
    Json expectedLines = Json::array();
    for (const Json& message : result.turns)
        expectedLines.push_back((message["role"] == "user" ? "CALLER: " : "AI: ") +
                                message["content"].get<std::string>());
    EXPECT_EQ(runner->live["turns"], expectedLines);
    EXPECT_EQ(runner->live["times"], result.times);

    // Set for the call: the room's agent (the engine drops it when the call ends) and the number's app,
    // which the call itself removes; the engine's live line starts with the greeting.
    EXPECT_EQ(engine().agentChooser().roomAgent(room), ava);
    EXPECT_FALSE(engine().agentChooser().bindings().callerApp(number));
    const auto live = engine().liveCalls().liveText().find(room);
    ASSERT_NE(live, engine().liveCalls().liveText().end());
    // The list must be checked before front(), which is undefined on an empty one.
    ASSERT_FALSE(live->second.isEmpty());
    EXPECT_EQ(live->second.front().text, "Harbour Bistro, how can I help?");
    EXPECT_TRUE(live->second.front().done);
}

// The last hold note in a reply decides: after one for Sam and then one for Ava, the voice is
// Ava's. Without a note the business's own agent speaks. Where this leads to no kokoro voice,
// because the name is unknown, the agent has another kind of voice or the business has no agent,
// the result is "af_heart".
TEST_F(ScriptedCallTest, TheAiSpeaksInTheVoiceOfWhoeverHasTheCall) {
    const qint64 ava = addAgent(QStringLiteral("Ava"), QStringLiteral("kokoro:af_bella"));
    addAgent(QStringLiteral("Sam"), QStringLiteral("kokoro:bm_lewis"));
    // This agent can be found by name, so the case fails on the kind of voice and not on the
    // lookup.
    addAgent(QStringLiteral("Max"), QStringLiteral("piper:en_GB-alan"));
    runner->appAgents.insert(QStringLiteral("restaurant"), ava);
    const Json restaurant = restaurantCase();
    // Has no entry in appAgents.
    const Json salon{{"app", "salon"}};
    struct SpokenBy {
        const char* name;
        Json scenario;
        // The reply as the conversation keeps it, with hold notes in place of the voice markers.
        QString reply;
        const char* voice;
    };
    const std::vector<SpokenBy> cases = {
        {"the business's agent", restaurant, QStringLiteral("Hello, how can I help?"), "kokoro:af_bella"},
        {"the one on hold", restaurant, QStringLiteral("One moment. \u23F8 (on hold) Sam: Hi, Sam here."),
         "kokoro:bm_lewis"},
        {"the last one on hold", restaurant,
         QStringLiteral("\u23F8 (on hold) Sam: Hi. \u23F8 (on hold) Ava: Back with Ava."), "kokoro:af_bella"},
        {"a voice that is not natural", restaurant, QStringLiteral("\u23F8 (on hold) Max: Max speaking."),
         "af_heart"},
        {"a name nobody has", restaurant, QStringLiteral("\u23F8 (on hold) teammate: Hello."), "af_heart"},
        {"a business without an agent", salon, QStringLiteral("Hello."), "af_heart"},
    };
    for (const SpokenBy& c : cases)
        EXPECT_EQ(runner->voiceFor(c.scenario, c.reply), QString::fromLatin1(c.voice)) << c.name;
}

struct HangUpCase {
    const char* name;
    QStringList reply;
    bool hungUp;
    // Null where the stored text is not checked.
    const char* message;
};

// What counts is the text before the first marker: it needs a goodbye near its end and no question
// after it. "Take care. [hangup] Anything else? [hangup]" is a hang-up, since its question comes
// after the first marker. Both markers are then cut out, which leaves two spaces in the middle.
TEST_F(ScriptedCallTest, AHangUpCountsOnlyAfterAGoodbyeThatAsksNothing) {
    // Longer than the 90 characters in which a goodbye counts, so "Bye!" in front of it is too far
    // back, while a goodbye after it is still found.
    const QString filler(100, u'x');
    const std::vector<HangUpCase> cases = {
        {"goodbye then hang-up", {"Thanks for calling, bye! [hangup]"}, true, "Thanks for calling, bye!"},
        {"a question before the hang-up",
         {"Goodbye. Anything else? [hangup]"},
         false,
         "Goodbye. Anything else?"},
        {"hang-up alone", {"[hangup]"}, false, ""},
        {"goodbye too far back", {"Bye! ", filler, " [hangup]"}, false, nullptr},
        {"goodbye in the last 90 characters", {filler, " Have a lovely evening. [hangup]"}, true, nullptr},
        {"only the text before the first hang-up",
         {"Take care. [hangup] Anything else? [hangup]"},
         true,
         "Take care.  Anything else?"},
        {"no hang-up marker", {"Goodbye!"}, false, "Goodbye!"},
        {"a goodbye in Spanish", {"Adi\u00F3s, hasta luego. [hangup]"}, true, "Adi\u00F3s, hasta luego."},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const HangUpCase& c = cases[i];
        api.says(c.reply);
        // With a limit of one turn the call is over after this reply in any case, so hungUp
        // depends on the reply alone.
        const CallResult result =
            callWith(scripted({"That's all, thanks."}, 1), QStringLiteral("hang-%1").arg(i));
        EXPECT_EQ(result.hungUp, c.hungUp) << c.name;
        if (c.message) {
            // For the lone marker the expected text is empty, so the reply has to be kept as an
            // empty turn. If it were dropped, last() would give the greeting.
            EXPECT_EQ(contentsOf(result.turns, "assistant").last(), QString::fromUtf8(c.message)) << c.name;
        }
    }
    // Totals over the loop: each case costs one chat and one end, hung up or not.
    EXPECT_EQ(api.chats(), cases.size());
    EXPECT_EQ(api.endsSeen(), cases.size());
}

struct LengthCase {
    const char* name;
    QStringList script;
    // Null leaves the limit out of the step.
    Json maxTurns;
    // One list of pieces for each AI turn.
    std::vector<QStringList> replies;
    // What the caller said, in order.
    QStringList said;
    QStringList passedTo{};
    // The AI's first reply as the conversation keeps it, when it matters.
    const char* firstReply = nullptr;
};

// An empty line after a statement ends the call; after a question it becomes "Yes, please.". After
// two of these the third question no longer keeps the call open. A line with [END] is said without
// the marker, and the AI's answer decides: "Thanks [END]" is met with "What time suits you?", so
// the call goes on, then "Seven. [END]" gets a statement and the call ends. An [END] on the first
// turn ends the call although the greeting was a question.
TEST_F(ScriptedCallTest, WhenTheCallerEndsOrTheLimitComes) {
    // Limits of 0 and -3 leave just the greeting, and 1.9 is cut to 1. The string "1" is not read
    // as a number, so a second line is still said. A connect marker ends the call and is kept as
    // "person#12"; a voice marker does not end it, and one with an empty name shows "teammate" in
    // the hold note.
    const std::vector<LengthCase> cases = {
        {"an end on the first turn asks nothing", {"[END]"}, Json(), {}, {}},
        {"no turns at all", {"Hello."}, 0, {}, {}},
        {"a negative limit", {"Hello."}, -3, {}, {}},
        {"an empty line after a statement ends the call",
         {"Book Friday.", "[END]"},
         Json(),
         {{"Booked for Friday."}},
         {"Book Friday."}},
        {"empty lines after questions are yes, twice",
         {"A table for two, please.", "[END]", "[END]", "Never said."},
         Json(),
         {{"For which day?"}, {"And what time?"}, {"Shall I book it?"}},
         {"A table for two, please.", "Yes, please.", "Yes, please."}},
        {"a request for details counts as a question",
         {"Book Friday.", "[END]"},
         Json(),
         {{"Please confirm your name."}, {"Thanks, all done."}},
         {"Book Friday.", "Yes, please."}},
        {"the caller's end after a statement",
         {"Book Friday please.", "Thanks [END]", "Never said."},
         Json(),
         {{"Which time?"}, {"Booked for Friday."}},
         {"Book Friday please.", "Thanks"}},
        {"the caller's end overruled by one question",
         {"Book Friday.", "Thanks [END]", "Seven. [END]", "Never said."},
         Json(),
         {{"Which time?"}, {"What time suits you?"}, {"Booked for seven."}},
         {"Book Friday.", "Thanks", "Seven."}},
        {"the limit cuts the call",
         {"One.", "Two.", "Three."},
         2,
         {{"Which day?"}, {"Which time?"}},
         {"One.", "Two."}},
        {"a fractional limit is cut", {"One.", "Two."}, 1.9, {{"Which day?"}}, {"One."}},
        {"a limit that is not a number is ten",
         {"One.", "Two.", "[END]"},
         "1",
         {{"Which day?"}, {"Booked."}},
         {"One.", "Two."}},
        {"a hand-over to a person ends the call",
         {"Can I speak to the manager?", "Hello?"},
         Json(),
         {{"Putting you through now. [connect:12]"}},
         {"Can I speak to the manager?"},
         {"person#12"}},
        {"a hand-over to another agent does not",
         {"Bookings, please.", "Friday."},
         2,
         {{"Sure. [voice:kokoro:bm_lewis|] Which day?"}, {"Friday is free."}},
         {"Bookings, please.", "Friday."},
         {"kokoro:bm_lewis|"},
         "Sure. \u23F8 (on hold) teammate: Which day?"},
        {"a connect marker leaves one space",
         {"Who is there?"},
         1,
         {{"Putting you [connect:3]through."}},
         {"Who is there?"},
         {"person#3"},
         "Putting you through."},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const LengthCase& c = cases[i];
        const std::size_t chatsBefore = api.chats();
        // A reply left over from an earlier case would otherwise answer this one's first turn.
        api.replies.clear();
        for (const QStringList& reply : c.replies)
            api.says(reply);
        const CallResult result = callWith(scripted(c.script, c.maxTurns), QStringLiteral("len-%1").arg(i));
        EXPECT_EQ(contentsOf(result.turns, "user"), c.said) << c.name;
        EXPECT_EQ(result.passedTo, c.passedTo) << c.name;
        EXPECT_FALSE(result.hungUp) << c.name;
        // Each line said costs one chat, and an unsaid line costs none.
        EXPECT_EQ(api.chats() - chatsBefore, static_cast<std::size_t>(c.said.size())) << c.name;
        // Each case so far must have ended its call exactly once, including those in which the
        // caller said nothing.
        EXPECT_EQ(api.endsSeen(), i + 1) << c.name;
        if (c.firstReply) {
            // Entry 1 is the reply after the greeting. value() gives an empty string if there is
            // none, where an index would be out of range.
            EXPECT_EQ(contentsOf(result.turns, "assistant").value(1), QString::fromUtf8(c.firstReply))
                << c.name;
        }
    }
}

// The flag takes effect between turns. Set before the call, it leaves only the greeting; set while
// a reply is on its way, that reply is still taken in full and then no further line is said. In
// both cases the end of the call is still sent.
TEST_F(ScriptedCallTest, StoppingEndsTheCallBeforeTheNextCallerTurn) {
    runner->stopped = true;
    const CallResult before = callWith(scripted({"Hello.", "Friday."}), QStringLiteral("stop-0"));
    EXPECT_EQ(before.turns.size(), 1u);
    EXPECT_EQ(api.chats(), 0u);
    EXPECT_EQ(api.endsSeen(), 1u);

    runner->stopped = false;
    ScenarioRunner* lane = runner.get();
    api.replies.push_back([lane](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
        // Set while the chat request is being answered, so the reply is already under way when the
        // runner next looks at the flag.
        lane->stopped = true;
        const HttpPeer::Script reply = HttpPeer::events({modelDelta(Json{{"content", "Which day?"}})});
        platform::http::Response response = co_await reply(std::move(request));
        co_return response;
    });
    const CallResult during = callWith(scripted({"Hello.", "Friday.", "Seven."}), QStringLiteral("stop-1"));
    EXPECT_EQ(contentsOf(during.turns, "user"), QStringList{"Hello."});
    EXPECT_EQ(contentsOf(during.turns, "assistant").last(), "Which day?");
    // The first call made no chat, so this one belongs to the second call, which had two more
    // lines to say.
    EXPECT_EQ(api.chats(), 1u);
    EXPECT_EQ(api.endsSeen(), 2u);
}

struct FailureCase {
    const char* name;
    // Sets the failure up before the call. It gets both peers, because some cases fail at the API
    // and one at the model that plays the caller.
    std::function<void(LocalApiPeer&, ModelPeer&)> arrange;
    // The failure must be the call's own, with this status when it is an HTTP one.
    int status = 0;
    // The end's connection drops, which the HTTP client may try once more.
    bool endDropped = false;
};

// Whatever breaks, call() has to throw, report the end for its own room and leave neither the
// room's agent nor the number's app in the engine. The end request never reaches the engine here,
// so the runner must remove both itself.
TEST_F(ScriptedCallTest, AFailedRequestStillEndsTheCallAndDropsItsEntries) {
    // An agent and an app are set so that the call has something to bind. Without them the checks
    // at the end of the loop would prove nothing.
    runner->appAgents.insert(QStringLiteral("restaurant"), addAgent(QStringLiteral("Ava"), QString()));
    runner->appIds.insert(QStringLiteral("restaurant"), 77);
    AppSpec spec;
    spec.name = "Harbour Bistro";
    runner->appSpecs.insert(QStringLiteral("restaurant"), spec);
    const std::vector<FailureCase> cases = {
        {"voice set-up refused",
         [](LocalApiPeer& a, ModelPeer&) { a.configs.push_back(HttpPeer::raw("no", 401)); }, 401},
        {"voice set-up dropped",
         [](LocalApiPeer& a, ModelPeer&) { a.configs.push_back(HttpPeer::hangUp()); }},
        {"voice set-up not an object",
         [](LocalApiPeer& a, ModelPeer&) { a.configs.push_back(HttpPeer::json(Json::array({"hi"}))); }},
        {"chat refused", [](LocalApiPeer& a, ModelPeer&) { a.replies.push_back(HttpPeer::raw("down", 500)); },
         500},
        {"stream broken off",
         [](LocalApiPeer& a, ModelPeer&) {
             // The half word comes in a complete data line before the connection breaks, so the
             // runner must not take what it has for the whole reply.
             a.replies.push_back(HttpPeer::breakOff(dataLine(QStringLiteral("Which da")).toUtf8()));
         }},
        {"a stream line that is not JSON",
         [](LocalApiPeer& a, ModelPeer&) {
             // The first line lacks its last brace while the end line still arrives, so the
             // failure can come only from decoding.
             a.replies.push_back(HttpPeer::pieces(
                 {"data: {\"choices\":[{\"delta\":{\"content\":\"Hi\"}}]\n\n", "data: [DONE]\n\n"}));
         }},
        {"the caller's model refused",
         [](LocalApiPeer& a, ModelPeer& m) {
             // The question keeps the call open after its single scripted line, so the next caller
             // turn has to come from the model, which refuses.
             a.says({"Which day?"});
             m.setRefusing(true);
         }},
        {"the end itself refused after a good call",
         [](LocalApiPeer& a, ModelPeer&) {
             a.says({"Booked. Bye! [hangup]"});
             // Queued twice, because a second try by the client would otherwise get the peer's
             // "ok" and the end would succeed.
             a.endings.push_back(HttpPeer::hangUp());
             a.endings.push_back(HttpPeer::hangUp());
         },
         0, true},
        {"the set-up refused and the end dropped: the set-up's failure counts",
         [](LocalApiPeer& a, ModelPeer&) {
             // Two things fail in this case. The 403 must be what call() throws, not the dropped
             // end that follows it.
             a.configs.push_back(HttpPeer::raw("no", 403));
             a.endings.push_back(HttpPeer::hangUp());
             a.endings.push_back(HttpPeer::hangUp());
         },
         403, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const FailureCase& c = cases[i];
        // The peers serve all the cases, so the refusal and unused scripts of the last one are
        // cleared first. An example is the second drop in endings when the client did not try
        // again.
        model.setRefusing(false);
        api.configs.clear();
        api.replies.clear();
        api.endings.clear();
        c.arrange(api, model);
        const std::size_t endsBefore = api.endsSeen();
        const QString roomTag = QStringLiteral("fail-%1").arg(i);
        const QString failedRoom = QStringLiteral("pstn-in-0-_") + number + QStringLiteral("_") + roomTag;
        // One scripted line, then the model plays on.
        const Json step{{"script", Json::array({"A table, please."})},
                        {"facts", Json::array({"Friday"})},
                        {"goal", "Book a table."}};
        // A case with a status must fail as an HttpStatusError with that number. A case with 0
        // must fail in some other way: the first handler would compare the real status with 0, and
        // the second accepts only 0.
        try {
            runTask(runner->call(step, number, roomTag, restaurantCase()), 30s);
            ADD_FAILURE() << c.name << ": the call did not fail";
        } catch (const platform::http::HttpStatusError& error) {
            EXPECT_EQ(error.status(), c.status) << c.name;
        } catch (const std::exception& error) {
            EXPECT_EQ(c.status, 0) << c.name << ": " << error.what();
        }
        if (c.endDropped) {
            // A dropped end is seen once or twice, depending on whether the client tried again.
            EXPECT_GE(api.endsSeen(), endsBefore + 1) << c.name;
        } else {
            EXPECT_EQ(api.endsSeen(), endsBefore + 1) << c.name;
        }
        EXPECT_EQ(api.requestsTo("/api/call-ended").back().json()["room"], failedRoom.toStdString())
            << c.name;
        EXPECT_FALSE(engine().agentChooser().roomAgent(failedRoom)) << c.name;
        EXPECT_FALSE(engine().agentChooser().bindings().callerApp(number)) << c.name;
    }
}

// The bench's own clock moves by a fixed step with each piece, which makes these durations exact
// numbers.
TEST_F(ScriptedCallTest, TimingsOfTheFirstWordsAndOfTheRealAnswer) {
    const auto paced = [this](const QStringList& pieces) {
        std::vector<QByteArray> parts;
        for (const QString& piece : pieces)
            parts.push_back(piece.toUtf8());
        platform::testing::PiecePace pace;
        // The gap keeps the pieces apart on their way, while clockStep says how far the test's
        // clock moves for each. Only the second shows in the results.
        pace.gap = 20ms;
        pace.clock = &clock;
        pace.clockStep = 100ms;
        // The headers give no length and close the connection, so the body lasts until the
        // connection ends.
        return HttpPeer::rawPieces(
            "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n",
            std::move(parts), pace);
    };
    // The clock moves 100 ms before each piece: an empty opening piece and one that starts with a space are
    // not words yet; the filler is, but it is no answer.
    api.replies.push_back(paced({dataLine(QString()), dataLine(QStringLiteral(" ")),
                                 dataLine(QStringLiteral("Sure, let me sort that out. ")),
                                 dataLine(QStringLiteral("Your table for two is booked for Friday.")),
                                 QStringLiteral("data: [DONE]\n\n")}));
    api.replies.push_back(paced(
        {dataLine(QStringLiteral("Sure, let me sort that out. ")), QStringLiteral("data: [DONE]\n\n")}));
    const CallResult result = callWith(scripted({"Book Friday for two.", "Is it booked?"}, 2));
    // Greeting, caller, AI, caller, AI: the two replies are entries 2 and 4.
    ASSERT_EQ(result.times.size(), 5u);
    // The empty piece comes at 100 ms, the single space at 200, the filler at 300, the answer at
    // 400 and the end line at 500.
    EXPECT_EQ(result.times[2]["first_ms"], 300);
    EXPECT_EQ(result.times[2]["answer_ms"], 400);
    EXPECT_EQ(result.times[2]["ms"], 500);
    // Filler at 100 ms, end line at 200. No real answer ever starts, so answer_ms falls back to
    // the length of the whole reply.
    EXPECT_EQ(result.times[4]["first_ms"], 100);
    EXPECT_EQ(result.times[4]["answer_ms"], 200);
    EXPECT_EQ(result.times[4]["ms"], 200);
}

// The log is searched from its end back to the newest line that names the room. The test writes
// the log itself, since the peer answers these calls and the engine logs no turns for them.
TEST_F(ScriptedCallTest, StageTimingsComeFromTheRoomsLastLineInTheEnginesTurnLog) {
    // The log lies in the same folder as the database file.
    QFile log(QFileInfo(db().path()).absolutePath() + QStringLiteral("/voice-turns.jsonl"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // The padding goes into "heard" and serves only to make a line as long as the test needs.
    const auto line = [](const QString& inRoom, const Json& stages, std::size_t padding = 0) {
        return QByteArray::fromStdString(
            Json{{"room", inRoom.toStdString()}, {"heard", std::string(padding, 'x')}, {"stages", stages}}
                .dump() +
            "\n");
    };
    const QString other = QStringLiteral("pstn-in-1-_+447700900999_other");
    // An older line of the same room, which must lose to the newer one below.
    log.write(line(room, Json{{"model", 1}}));
    // The room's latest line is longer than what is read at a time, and far from the end.
    log.write(line(room, Json{{"model", 2}, {"tools", 30}}, 70'000));
    // These lines lie between the end of the file and the wanted one. They must be passed over,
    // and their 9 must not be reported.
    for (int each = 0; each < 3000; ++each)
        log.write(line(other, Json{{"model", 9}}));
    // The runner opens the log on its own while this file is still open, so buffered lines have to
    // be written out first.
    log.flush();
    api.says({"Hello."});
    const CallResult found = callWith(scripted({"Hi."}, 1));
    EXPECT_EQ(found.times[2]["stages"], (Json{{"model", 2}, {"tools", 30}}));

    // A line that does not decode on the way back means no stage timings.
    log.write("{\"room\": \"pstn-in-0-_+447700900123_case-1-0\", \"stag\n");
    // A good line after the broken one, so that the broken line is not simply the unfinished end
    // of the file.
    log.write(line(other, Json{{"model", 9}}));
    log.flush();
    api.says({"Hello."});
    const CallResult broken = callWith(scripted({"Hi."}, 1));
    // The room's good line is still further up in the file. The search has to give up at the
    // broken line and not report the stages of an older turn.
    EXPECT_FALSE(broken.times[2].contains("stages")) << broken.times[2].dump();
}

// The lab holds its answer while the test moves the clock by hand, so the words can be watched one
// by one. The first call is spoken to its end; the second gets its answer after two words.
TEST_F(ScriptedCallTest, TheCallersWordsGrowInTheLiveTranscriptWhileTheyAreSpoken) {
    HttpPeer lab;
    // Setting this address is what turns speech on for the calls.
    runner->speechLab = lab.url();
    // The newest live line if it is the caller's, otherwise an empty string. At the start of a
    // call the newest line is the AI's greeting, so an empty result means that no word of the
    // caller shows yet.
    const auto shown = [this](const QString& inRoom) -> QString {
        const auto lines = engine().liveCalls().liveText().find(inRoom);
        if (lines == engine().liveCalls().liveText().end() || lines->second.isEmpty())
            return {};
        return lines->second.back().who == u"caller" ? lines->second.back().text : QString();
    };
    const auto ticks = [&](int count, const QString& inRoom) {
        QStringList texts;
        for (int tick = 0; tick < count; ++tick) {
            // The clock has to move before fireDue(), which runs the timers due at the new time.
            // One step is the time of one word, so a tick adds at most one.
            clock.advance(260ms);
            engine().timers().fireDue();
            texts.append(shown(inRoom));
        }
        return texts;
    };

    // Every 260 ms one more word, until all of them show.
    lab.then(lab.hold());
    // The answer to the second request, which speaks the AI's reply. The first request stays held
    // until release().
    lab.then(HttpPeer::json(Json{{"heard", "booked"}, {"first_ms", 40}, {"match", 1}}));
    api.says({"Booked."});
    // The call is started but not yet waited for, so it is in progress while the test moves the
    // clock. runTask() further down sees it to its end.
    auto task = runner->call(scripted({"Table for two please"}, 1), number, tag, restaurantCase());
    // The lab must have the request before the clock moves, or the first ticks could pass before
    // the caller has begun to speak.
    ASSERT_TRUE(lab.waitForRequests(1));
    EXPECT_EQ(shown(room), QString());
    // Four words need four ticks. The last two show that the full text then stays as it is.
    EXPECT_EQ(ticks(6, room), (QStringList{"Table", "Table for", "Table for two", "Table for two please",
                                           "Table for two please", "Table for two please"}));
    // The line breaks and double spaces in what was heard must become single spaces in the
    // caller's message.
    lab.release(platform::http::Response::json(
        Json{{"heard", "table\n  for two\nplease"}, {"tts_ms", 9}, {"stt_ms", 30}, {"match", 0.75}}));
    const CallResult result = runTask(std::move(task), 30s);

    // The caller's message is what the lab heard; both sides' speech is in the timings.
    EXPECT_EQ(contentsOf(result.turns, "user"), QStringList{"table for two please"});
    // Compared as text so that the order of the keys counts. The time of day is copied from the
    // result, as it cannot be known beforehand.
    EXPECT_EQ(result.times[1].dump(), Json({{"at", result.times[1]["at"]},
                                            {"said", "Table for two please"},
                                            {"speak_ms", 9},
                                            {"stt_ms", 30},
                                            {"heard_match", 0.75}})
                                          .dump());
    EXPECT_EQ(result.times[2]["voice_first_ms"], 40);
    EXPECT_EQ(result.times[2]["ai_match"], 1);
    EXPECT_EQ(result.times[2]["ai_heard"], "booked");
    // The wait as the caller would feel it: 30 ms to recognise the caller's words, the time to the
    // real answer, and 40 ms to the first sound of the voice.
    EXPECT_EQ(result.times[2]["to_answer_ms"], result.times[2]["answer_ms"].get<qint64>() + 30 + 40);
    ASSERT_EQ(lab.seen().size(), 2u);
    EXPECT_EQ(lab.seen()[0].json(),
              (Json{{"text", "Table for two please"}, {"voice", "am_adam"}, {"lang", "en"}}));
    // No agent is set for the business in this test, hence the fallback voice.
    EXPECT_EQ(lab.seen()[1].json(), (Json{{"text", "Booked."}, {"voice", "af_heart"}, {"lang", "en"}}));

    // Speech that ends early stops the words where they were; a lab that heard nothing leaves the text.
    const QString otherRoom = QStringLiteral("pstn-in-0-_+447700900123_quick");
    lab.then(lab.hold());
    lab.then(HttpPeer::raw("no", 500));
    api.says({"Sure."});
    auto quick =
        runner->call(scripted({"One two three four"}, 1), number, QStringLiteral("quick"), restaurantCase());
    // The first call made two requests, so the third is this call's.
    ASSERT_TRUE(lab.waitForRequests(3));
    EXPECT_EQ(ticks(2, otherRoom), (QStringList{"One", "One two"}));
    // Released after two of four words, with a blank for what was heard.
    lab.release(platform::http::Response::json(Json{{"heard", " "}, {"stt_ms", 5}}));
    const CallResult early = runTask(std::move(quick), 30s);
    // The words must stop growing with the speech, so three more steps change nothing.
    EXPECT_EQ(ticks(3, otherRoom), (QStringList{"One two", "One two", "One two"}));
    // The message is the whole scripted line, although only two of its words were shown live.
    EXPECT_EQ(contentsOf(early.turns, "user"), QStringList{"One two three four"});
    // Values the lab did not send are left out: no speak_ms and no heard_match.
    EXPECT_EQ(keysOf(early.times[1]), (std::vector<std::string>{"at", "said", "stt_ms"}));
    // The lab refused to speak the reply with a 500. The turn then has no voice timings, and the
    // call still succeeds.
    EXPECT_EQ(keysOf(early.times[2]), (std::vector<std::string>{"at", "ms", "first_ms", "answer_ms"}));
}

// ---- A call through the engine itself, spoken and heard by the speech lab stand-in ----

class EngineCallTest : public BenchTest {};

// Plays the same step twice, without and then with the speech lab, so the extra timings can be put
// down to the lab alone. The text call also shows what the engine does when a call ends, which the
// peer in the tests above could not.
TEST_F(EngineCallTest, TheEngineAnswersTheCallAndSpeechAddsItsTimingsOnlyWithTheLab) {
    const QString number = QStringLiteral("+447700900456");
    const qint64 ava =
        db().insert(QStringLiteral("agents"),
                    DbRow{{QStringLiteral("name"), QStringLiteral("Ava")},
                          {QStringLiteral("role"), QStringLiteral("Receptionist")},
                          {QStringLiteral("greeting"), QStringLiteral("Harbour Bistro, Ava speaking.")},
                          {QStringLiteral("instructions"), QStringLiteral("Answer questions.")},
                          {QStringLiteral("voice"), QStringLiteral("kokoro:af_bella")}});
    // Picks the answer by the number of user messages in the request: the opening hours and a
    // question for the first caller turn, the goodbye with the hang-up from the second on. It
    // keeps no state of its own, so both calls can use it.
    model.reply([](const Json& body) {
        if (ModelPeer::countOf(body, "user") >= 2)
            return ModelAnswer::says({"Thanks for calling, ", "goodbye! [hangup]"});
        return ModelAnswer::says({"We open at noon on Friday. ", "Anything else?"});
    });
    std::unique_ptr<ScenarioRunner> runner = makeRunner();
    runner->appAgents.insert(QStringLiteral("restaurant"), ava);
    AppSpec spec;
    spec.name = "Harbour Bistro";
    runner->appSpecs.insert(QStringLiteral("restaurant"), spec);
    Json step{
        {"script", Json::array({"Hello, what time do you open on Friday?", "No, that's all, thanks. Bye!"})},
        {"facts", Json::array({"Friday"})},
        {"goal", "Ask when they open."},
        {"max_turns", 2}};
    const Json scenario{{"app", "restaurant"}, {"lang", "en"}, {"n", 0}};
    // The first four belong to the caller's entry, the last four to the AI's.
    const std::vector<std::string> speechKeys = {"said",           "speak_ms", "stt_ms",   "heard_match",
                                                 "voice_first_ms", "ai_match", "ai_heard", "to_answer_ms"};
    // Counts over all the entries, so with one caller turn and one reply a fully spoken call gives
    // eight.
    const auto speechKeysIn = [&](const CallResult& result) {
        int found = 0;
        for (const Json& entry : result.times)
            for (const std::string& key : speechKeys)
                found += entry.contains(key) ? 1 : 0;
        return found;
    };

    const CallResult text = runTask(runner->call(step, number, QStringLiteral("text-0"), scenario), 60s);
    const QString textRoom = QStringLiteral("pstn-in-0-_+447700900456_text-0");
    ASSERT_EQ(text.turns.size(), 5u) << text.turns.dump();
    EXPECT_EQ(text.turns[0]["content"], "Harbour Bistro, Ava speaking.");
    EXPECT_TRUE(QString::fromStdString(text.turns[2]["content"].get<std::string>()).contains(u"noon"));
    EXPECT_TRUE(text.hungUp) << text.turns.dump();
    EXPECT_EQ(speechKeysIn(text), 0);
    // The engine timed its turns in its voice-turn log.
    EXPECT_TRUE(text.times[2].contains("stages") && text.times[2]["stages"].is_object())
        << text.times[2].dump();
    // The engine ended the call: its room agent is gone and the call is in the history.
    EXPECT_FALSE(engine().agentChooser().roomAgent(textRoom));
    EXPECT_FALSE(engine().agentChooser().bindings().callerApp(number));
    EXPECT_EQ(db().count(QStringLiteral("calls"), DbFilter{QStringLiteral("number = ?"), {number}}), 1);

    // A call spoken and heard.
    const quint16 labPort = platform::testing::freePort();
    platform::testing::ProgramPeer lab;
    // Needs python3 on the path, and SPEECH_LAB_STANDIN must be defined by the build as a path in
    // the checkout.
    lab.start(QStringLiteral("python3"), {platform::testing::sourcePath(QStringLiteral(SPEECH_LAB_STANDIN)),
                                          QStringLiteral("--port"), QString::number(labPort)});
    const QString labUrl = QStringLiteral("http://127.0.0.1:%1").arg(labPort);
    // A failed request becomes a null value, so this can be asked again and again until the
    // program listens. Later the same answer lists the lab's round trips.
    const auto labHealth = [&] {
        platform::http::ClientRequest request;
        request.url = QUrl(labUrl + QStringLiteral("/health"));
        try {
            return runTask(client.sendJson(request));
        } catch (const std::exception&) {
            return Json();
        }
    };
    // The program takes a while to start. If it does not answer within 20 seconds, its output is
    // printed with the failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return labHealth().is_object(); }, 20'000))
        << lab.output().toStdString();
    runner->speechLab = labUrl;
    // One turn means one speech from each side, which the key count and the two round trips below
    // rely on.
    step["max_turns"] = 1;
    const CallResult spoken = runTask(runner->call(step, number, QStringLiteral("spoken-0"), scenario), 120s);
    ASSERT_EQ(spoken.times.size(), 3u);
    EXPECT_EQ(keysOf(spoken.times[1]),
              (std::vector<std::string>{"at", "said", "speak_ms", "stt_ms", "heard_match"}));
    EXPECT_EQ(spoken.times[1]["said"], "Hello, what time do you open on Friday?");
    for (const char* key : {"voice_first_ms", "ai_match", "ai_heard", "to_answer_ms"})
        EXPECT_TRUE(spoken.times[2].contains(key)) << key;
    EXPECT_TRUE(spoken.times[1]["heard_match"].is_number());
    EXPECT_EQ(speechKeysIn(spoken), static_cast<int>(speechKeys.size()));
    // The engine was told what the lab heard.
    const QString heard = QString::fromStdString(spoken.turns[1]["content"].get<std::string>());
    // Needed for the next check, since contains() is true for an empty text whatever the message
    // is.
    EXPECT_FALSE(heard.isEmpty());
    EXPECT_TRUE(ModelPeer::lastUser(model.chats().back()).contains(heard)) << heard.toStdString();
    const Json trips = labHealth()["roundtrips"];
    // Must hold before the entries are read by index.
    ASSERT_EQ(trips.size(), 2u) << trips.dump();
    EXPECT_EQ(trips[0]["voice"], "am_adam");
    // The business's agent speaks the reply. The lab gets the voice without its "kokoro:" prefix.
    EXPECT_EQ(trips[1]["voice"], "af_bella");
}

} // namespace scripted_call_test
} // namespace
} // namespace harlune::testing
