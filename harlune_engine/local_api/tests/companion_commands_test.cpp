/*
 * Exercises the companion commands end to end: requests go over real HTTP to a host server in the
 * test's own process, and the JSON answers are compared with what the database, the hooks and the
 * device's event socket hold. The fixture builds the chain database, AI source, speech, commands,
 * server, then pairs a device whose token goes with the requests. Its hooks read and write the
 * fixture's own fields, so a test steers a turn by setting fields before a call and reads the
 * recorded ones after it. Waiting is done with the event loop turning, because client, server and
 * device socket share it.
 */
#include "harlune_core/data/db.h"
#include "harlune_core/services/companion/device_questions.h"
#include "harlune_core/services/companion/host_server.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_core/services/speech/tool_run.h"
#include "harlune_core/testing/db_fixture.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/companion_commands.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/http/http_client.h"
#include "platform/process/end_with_application.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

// One turn as the assistant turn runner was asked for it.
struct TurnSeen {
    std::vector<ChatMessage> messages;
    QSet<QString> scopes;
    // The callback itself is not kept, just whether the turn was given one to report its tool
    // events to.
    bool hasEvents = false;
};

// The device's end of its event socket: answers every approval question with `answer` (none: stays silent).
class DeviceEvents {
public:
    // The handler captures this, so the object has to stay where it was built while the socket
    // lives.
    DeviceEvents() {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            Json message = Json::parse(text.toStdString());
            // Recorded before any reply is sent, so a test that has its HTTP answer can already
            // count the question here.
            received.push_back(message);
            if (message.value("type", "") == "approve" && answer) {
                // A copy takes the id, which leaves the test's template unchanged for the next
                // question. The id ties the reply to the question it answers.
                Json reply = *answer;
                reply["id"] = message["id"];
                socket.sendTextMessage(platform::dumpJsonQ(reply));
            }
        });
    }
    // Waits for a first message from the server, not just for the connection, so the server is
    // known to be talking to this socket before a test goes on. That message stays in received: a
    // test that counts must clear it or count it in.
    bool open(quint16 port, const QString& token) {
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/events?token=%2").arg(port).arg(token)));
        return QTest::qWaitFor([&] { return !received.empty(); }, 10'000);
    }

    QWebSocket socket;
    std::vector<Json> received;
    // Read when a question arrives, so it can be changed between calls on the same open socket.
    std::optional<Json> answer;
};

// The companion commands in a host server on a free port over a fresh database, a paired device, an AI
// source read from the settings, the speech service with whisper.cpp's command-line stand-in, and a
// stand-in assistant turn that records what it was asked.
class CompanionCommandsTest : public DataFolderTest {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, which is
    // why the members are pointers that may be reset while still empty.
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
        db->setClock(clock);
        AiSourceDeps aiDeps;
        // The database is looked up through the fixture at the time of asking, not captured as a
        // pointer now.
        aiDeps.db = [this] { return db.get(); };
        ai = std::make_unique<AiSources>(aiDeps);
        ASSERT_TRUE(QDir().mkpath(tempPath("bin")));
        ASSERT_TRUE(QDir().mkpath(tempPath("tmp")));
        ASSERT_TRUE(QFile::link(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)),
                                tempPath("bin/whisper-cli")));
        SpeechTools tools;
        // With the search path emptied, the two folders below are what is left to find tools in:
        // bin holds the linked whisper-cli, and /usr/bin serves the system's own tools such as
        // espeak-ng.
        tools.locations.searchPath.clear();
        tools.locations.folders = {tempPath("bin"), QStringLiteral("/usr/bin")};
        speech = runTask(Speech::create(tempPath("speech"), tools));
        CompanionOptions options;
        options.tempFolder = tempPath("tmp");
        // Built before the server because the server takes its commands from it. The hooks
        // therefore must not need the server yet.
        companion = std::make_unique<CompanionCommands>(*db, *ai, *speech, hooks(), options);
        HostServerOptions serverOptions;
        // Two ports picked at run time keep a test from colliding with another server on the same
        // machine.
        serverOptions.port = platform::testing::freePort();
        serverOptions.discoveryPort = platform::testing::freePort();
        // The server gets the manual clock's address, so its time limits pass when a test advances
        // the clock, not with real time.
        serverOptions.clock = &clock;
        server = std::make_unique<HostServer>(*db, companion->commands(), QStringLiteral("Front desk"),
                                              HostServer::EngineHandler(), serverOptions);
        server->start();
        ASSERT_TRUE(server->isListening()) << server->lastError().toStdString();
        // Pairing goes straight through the server's device list, and the token it hands out is
        // what send, curlGet and the event socket present.
        const auto paired = server->devices().add(QStringLiteral("Till phone"), QStringLiteral("android"));
        deviceId = paired.id;
        token = paired.token;
    }

    // Taken down in the reverse order of use: the server runs the companion's commands, and both
    // were built on the database, so the database goes last. The base class comes after them
    // because the files lie in its folder.
    void TearDown() override {
        server.reset();
        companion.reset();
        db.reset();
        DataFolderTest::TearDown();
    }

    // The lambdas capture this and read the fields when called, so a change to answering,
    // sttModel, turnReply or toolUse takes effect on the next command without rebuilding the
    // companion.
    CompanionHooks hooks() {
        CompanionHooks h;
        h.hostName = [] { return QStringLiteral("front-desk"); };
        h.answering = [this] { return answering; };
        // Records the value as well as storing it, so a test can tell a switch that was made from
        // a state that merely happened to match.
        h.setAnswering = [this](bool on) -> QCoro::Task<void> {
            switched.push_back(on);
            answering = on;
            co_return;
        };
        h.sttModel = [this] { return sttModel; };
        h.ttsVoice = [] { return QStringLiteral("en_GB-alba-medium"); };
        // The parameters are taken by value because this is a coroutine: they must still exist
        // after it has been suspended in the approval. The turn is recorded before anything else,
        // so an empty turns list proves that no turn was started.
        h.runTurn = [this](std::vector<ChatMessage> messages, ToolLoop::Approve approve, QSet<QString> scopes,
                           std::function<void(const ToolEvent&)> onEvent) -> QCoro::Task<QString> {
            turns.push_back(TurnSeen{messages, scopes, bool(onEvent)});
            if (!toolUse)
                co_return std::as_const(turnReply); // a copy: every turn gets it
            // A tool that needs the person's yes, as the tool loop runs it.
            const Json arguments{{"booking", 7}};
            // Suspends until the device has answered or the question is given up. Nothing is added
            // to approvals before that, which the ninety-second test relies on.
            const bool allowed = co_await approve(toolUse, arguments);
            approvals.push_back(allowed);
            if (onEvent)
                onEvent(ToolEvent{toolUse, arguments, allowed ? "Cancelled." : "", allowed, !allowed});
            co_return allowed ? QStringLiteral("Booking 7 is cancelled.")
                              : QStringLiteral("I left it as it is.");
        };
        h.askDevice = [this](qint64 device, Json question) {
            // The server does not exist yet when the hooks are made, so it is fetched at the
            // moment of the question. That also makes the hook follow a server that a test has
            // replaced. The QPointer turns null if the server is destroyed while the question is
            // open.
            return askConnectedDevice(QPointer<HostServer>(server.get()), device, std::move(question));
        };
        return h;
    }

    // The settings are written first and then loaded, since load reads them from the database. A
    // failed ASSERT in this helper or in addModel ends just the helper; the calling test runs on
    // with the failure recorded.
    void setUpAi() {
        db->setSetting("llm.source", "cloud");
        db->setSetting("llm.cloud", R"({"provider":"openai","apiKey":"","endpoint":"","model":"gpt-4o"})");
        ai->load(*db);
        ASSERT_TRUE(ai->aiReady());
    }

    // Puts a 64-byte file, four letters and 60 zero bytes, where the speech service keeps its
    // hearing models, and makes it the chosen model. Setting sttModel alone chooses a model
    // without providing its file.
    void addModel(const QString& name) {
        ASSERT_TRUE(QDir().mkpath(tempPath("speech/models/stt")));
        QFile model(tempPath("speech/models/stt/" + name));
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        model.write(QByteArray("lmgg") + QByteArray(60, '\0'));
        sttModel = name;
    }

    // The greeting carries the agent's name, so a test can tell from the answer which agent took
    // the call. The handles value decides whether the agent is a candidate for incoming calls.
    qint64 addAgent(const QString& name, const QString& handles) {
        DbRow row;
        row.set("name", name);
        row.set("role", "Reception");
        row.set("greeting", "Hello, " + name + " here.");
        row.set("instructions", "You answer for the bakery.");
        row.set("handles", handles);
        return db->insert("agents", row);
    }

    // Both arguments are taken by value so that they live in the coroutine. A QCoro task starts
    // running at the call, so the request is on its way even if the caller awaits the result
    // later.
    QCoro::Task<platform::http::ClientResponse> send(QString command, Json body) {
        platform::http::ClientRequest request;
        request.method = "POST";
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/api/%2").arg(server->port()).arg(command));
        request.setHeader("Authorization", "Bearer " + token.toUtf8());
        request.setHeader("Content-Type", "application/json");
        request.body = QByteArray::fromStdString(platform::dumpJson(body));
        request.timeout = 60s;
        co_return co_await http.send(request);
    }

    // The answer's status and JSON body.
    std::pair<int, Json> call(const QString& command, const Json& body = Json::object()) {
        const platform::http::ClientResponse response = runTask(send(command, body), 60s);
        return {response.status, response.json()};
    }

    // GET through curl with the token in the query.
    Json curlGet(const QString& command) {
        QProcess process;
        platform::endWithApplication(process);
        // start returns at once, and the wait below keeps the event loop turning. A blocking wait
        // for the process would stop this thread from serving the very request curl is making.
        process.start(
            "curl",
            {"-s", "--max-time", "20",
             QStringLiteral("http://127.0.0.1:%1/api/%2?token=%3").arg(server->port()).arg(command, token)});
        // Longer than curl's own limit of 20 seconds, so curl gives up first and a hanging command
        // shows as a missing body.
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30'000));
        return Json::parse(process.readAllStandardOutput().toStdString());
    }

    // The three names differ on purpose: the approval question shows the title, the tools list in
    // the answer shows the plain name, and the last is the name prefixed with its server.
    static ToolBindingPtr cancelBooking() {
        return makeBinding(4, "Bookings",
                           McpTool::fromJson(Json{{"name", "cancel_booking"}, {"title", "Cancel a booking"}}),
                           "bookings__cancel_booking");
    }

    platform::ManualClock clock;
    std::unique_ptr<Db> db;
    std::unique_ptr<AiSources> ai;
    std::unique_ptr<Speech> speech;
    std::unique_ptr<CompanionCommands> companion;
    std::unique_ptr<HostServer> server;
    platform::http::HttpClient http;
    qint64 deviceId = 0;
    QString token;
    // Serves both as the state the hooks report and as the one they switch, so tests also set it
    // as a starting point.
    bool answering = true;
    std::vector<bool> switched;
    QString sttModel = QStringLiteral("ggml-base.en.bin");
    std::vector<TurnSeen> turns;
    QString turnReply = QStringLiteral("Sure.");
    // Null means a turn that just returns turnReply. When set, the turn asks for approval of this
    // tool first and turnReply goes unused.
    ToolBindingPtr toolUse;
    // One entry for each approval that has been settled, in order; an open question has none yet.
    std::vector<bool> approvals;
};

TEST_F(CompanionCommandsTest, StatusNamesTheComputerItsAiTheAnsweringAgentAndItsCounts) {
    answering = false;
    // Compared as text, so the order of the keys counts as well as their values. With no AI source
    // set up, ai is null rather than missing.
    EXPECT_EQ(curlGet("status").dump(),
              R"({"hostName":"front-desk","answering":false,"ai":null,"agent":"Duz","lines":0,"calls":0})");

    setUpAi();
    answering = true;
    addAgent("Olive", "outgoing");
    // Olive comes first but handles outgoing calls, and Mina and Rosa both take incoming ones. The
    // status names Mina, the earlier of the two.
    addAgent("Mina", "incoming");
    addAgent("Rosa", "incoming");
    db->execute("INSERT INTO lines (provider, label, config, status) VALUES ('sip', 'Shop', '{}', 'ok')");
    for (int n = 0; n < 3; ++n)
        db->execute(
            "INSERT INTO calls (direction, started_at, outcome, deleted_at) VALUES ('in', 1, 'answered', ?)",
            {n == 1 ? QVariant(5) : QVariant()});
    EXPECT_EQ(curlGet("status").dump(), R"({"hostName":"front-desk","answering":true,"ai":")" +
                                            ai->modelLabel().toStdString() +
                                            R"(","agent":"Mina","lines":1,"calls":2})");
    EXPECT_EQ(ai->modelLabel(), QStringLiteral("OpenAI · gpt-4o"));
}

TEST_F(CompanionCommandsTest, CallsAreTheStoredCallsNewestFirstWithoutTranscripts) {
    db->execute("INSERT INTO calls (direction, name, number, line, started_at, duration_s, outcome, summary, "
                "transcript) "
                "VALUES ('in', 'Sam', '+447700900123', 'Shop', 1000, 42, 'answered', 'Booked a table.', "
                "'Caller: a table for four')");
    // The deleted call takes id 2, so the list has to be 3 and then 1.
    db->execute("INSERT INTO calls (direction, started_at, outcome, transcript, deleted_at) "
                "VALUES ('in', 2000, 'missed', 'gone', 3000)");
    db->execute(
        "INSERT INTO calls (direction, number, started_at, outcome) VALUES ('out', '+441632960000', 4000, "
        "'no_answer')");

    const Json calls = curlGet("calls");
    ASSERT_TRUE(calls.is_array());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["id"], 3);
    EXPECT_EQ(calls[1].dump(),
              R"({"id":1,"direction":"in","name":"Sam","number":"+447700900123","line":"Shop",)"
              R"("started_at":1000,"duration_s":42,"outcome":"answered","summary":"Booked a table.",)"
              R"("recording":null,"deleted_at":null,"deleted_by":null,"deleted_batch":null})");
    for (const Json& call : calls)
        EXPECT_FALSE(call.contains("transcript"));
}

// A host with a long history lists only its newest calls: the device's limit within bounds, else the default.
TEST_F(CompanionCommandsTest, CallsListsOnlyTheNewestUpToALimit) {
    // Ids and start times both run from 1 to 260, so a call's id tells its place in time. With 259
    // deleted, 259 calls remain, and the default and the largest limit must not exceed that for
    // the expected sizes to hold. One transaction spares a commit for each row.
    db->transaction([this] {
        for (int n = 1; n <= 260; ++n)
            db->execute("INSERT INTO calls (direction, started_at, outcome, deleted_at) VALUES ('in', ?, "
                        "'answered', ?)",
                        {n, n == 259 ? QVariant(5) : QVariant()});
    });
    struct Case {
        const char* name;
        Json body;
        std::size_t count;
    };
    const Case cases[] = {
        {"no limit", Json::object(), std::size_t(CompanionCommands::defaultCallsLimit)},
        {"a few", Json{{"limit", 3}}, 3},
        {"one", Json{{"limit", 1}}, 1},
        {"past the most", Json{{"limit", 100000}}, std::size_t(CompanionCommands::maxCallsLimit)},
        {"zero", Json{{"limit", 0}}, std::size_t(CompanionCommands::defaultCallsLimit)},
        {"negative", Json{{"limit", -4}}, std::size_t(CompanionCommands::defaultCallsLimit)},
        {"a text", Json{{"limit", "1000"}}, std::size_t(CompanionCommands::defaultCallsLimit)},
        {"a fraction", Json{{"limit", 2.5}}, std::size_t(CompanionCommands::defaultCallsLimit)},
        {"null", Json{{"limit", nullptr}}, std::size_t(CompanionCommands::defaultCallsLimit)},
    };
    for (const Case& c : cases) {
        const auto [status, calls] = call("calls", c.body);
        EXPECT_EQ(status, 200) << c.name;
        ASSERT_TRUE(calls.is_array()) << c.name;
        ASSERT_EQ(calls.size(), c.count) << c.name;
        // Newest first, the deleted call left out.
        EXPECT_EQ(calls[0]["id"], 260) << c.name;
        if (c.count > 1) {
            EXPECT_EQ(calls[1]["id"], 258) << c.name;
        }
        // The gap at 259 shifts all but the first entry by one. A limit of 3 gives 260, 258, 257,
        // and 260 - 3 is 257; a limit of 1 stops before the gap, so its last entry is 260 itself.
        EXPECT_EQ(calls[c.count - 1]["id"], c.count == 1 ? 260 : 260 - int(c.count)) << c.name;
    }
}

TEST_F(CompanionCommandsTest, OnlyJsonTrueSwitchesAnsweringOn) {
    const std::vector<std::pair<Json, bool>> cases = {
        {Json{{"on", true}}, true},
        {Json{{"on", false}}, false},
        {Json{{"on", "true"}}, false},
        {Json{{"on", 1}}, false},
        {Json{{"on", nullptr}}, false},
        {Json::object(), false},
        {Json{{"on", Json::array({true})}}, false},
    };
    for (const auto& [body, on] : cases) {
        SCOPED_TRACE(body.dump());
        // Starting from the opposite state means the right answer cannot come from leaving things
        // alone. For a body of {"on": 1} answering starts true and has to end false.
        answering = !on;
        switched.clear();
        const auto [status, answer] = call("answering", body);
        EXPECT_EQ(status, 200);
        EXPECT_EQ(answer, (Json{{"answering", on}}));
        // Exactly one switch is expected even for a missing or malformed value: such a body
        // switches answering off and is not rejected.
        EXPECT_EQ(switched, std::vector<bool>{on});
    }
}

TEST_F(CompanionCommandsTest, ChatRunsAnOwnerTurnOnTheDevicesMessages) {
    setUpAi();
    turnReply = QStringLiteral("You have two bookings today.");
    const Json messages =
        Json::array({Json{{"role", "system"}, {"content", "You help the owner of Rosa's Bakery."}},
                     Json{{"role", "user"}, {"content", "What is booked today?"}}});
    const auto [status, answer] = call("chat", Json{{"messages", messages}});
    EXPECT_EQ(status, 200);
    EXPECT_EQ(answer, (Json{{"reply", "You have two bookings today."}, {"tools", Json::array()}}));
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].messages, (std::vector<ChatMessage>{{"system", "You help the owner of Rosa's Bakery."},
                                                           {"user", "What is booked today?"}}));
    // The owner's chat runs with all three scopes, whereas a talk, which plays a caller, is given
    // just "all".
    EXPECT_EQ(turns[0].scopes, (QSet<QString>{"me", "contacts", "all"}));
    EXPECT_TRUE(turns[0].hasEvents);
}

TEST_F(CompanionCommandsTest, FailuresAnswer500WithTheirSentenceAndNothingOfTheInside) {
    const Json chat{{"messages", Json::array({Json{{"role", "user"}, {"content", "Hi"}}})}};
    EXPECT_EQ(call("chat", chat),
              std::make_pair(500, Json{{"error", "The AI isn’t set up on the computer yet."}}));
    EXPECT_EQ(call("talk", Json{{"text", "Hi"}}),
              std::make_pair(500, Json{{"error", "The AI isn’t set up on the computer yet."}}));
    setUpAi();
    for (const Json& body :
         {Json::object(), Json{{"messages", "Hi"}}, Json{{"messages", Json::array({"Hi"})}},
          Json{{"messages", Json::array({Json{{"role", "user"}, {"content", 5}}})}}}) {
        SCOPED_TRACE(body.dump());
        const auto [status, answer] = call("chat", body);
        EXPECT_EQ(status, 500);
        // Either sentence is accepted, since the bodies fail at different depths: two have no list
        // of messages at all, and two have a list with an unusable entry.
        EXPECT_TRUE(answer["error"] == "Send the conversation as a list of messages." ||
                    answer["error"] == "Each message needs a role and a text.");
    }
    EXPECT_TRUE(turns.empty());

    // A failure of the program's own working is answered with a plain sentence instead of its text.
    server.reset();
    companion = std::make_unique<CompanionCommands>(*db, *ai, *speech, [this] {
        CompanionHooks h = hooks();
        h.runTurn = [](std::vector<ChatMessage>, ToolLoop::Approve, QSet<QString>,
                       std::function<void(const ToolEvent&)>) -> QCoro::Task<QString> {
            throw std::runtime_error("sqlite3_step failed at /home/owner/.harlune/harlune.db");
            // Not reached, but the co_return makes the lambda a coroutine. The exception is then
            // carried in the task and surfaces where the command awaits it, not at the call.
            co_return QString();
        };
        return h;
    }());
    HostServerOptions options;
    options.port = platform::testing::freePort();
    options.discoveryPort = platform::testing::freePort();
    options.clock = &clock;
    // The device is not paired again. The new server stands on the same database, and the token
    // from SetUp still has to get the request through to the command.
    server = std::make_unique<HostServer>(*db, companion->commands(), "Front desk",
                                          HostServer::EngineHandler(), options);
    server->start();
    const auto [status, answer] = call("chat", chat);
    EXPECT_EQ(status, 500);
    EXPECT_EQ(answer, (Json{{"error", "Something went wrong on the computer. Try again."}}));
}

TEST_F(CompanionCommandsTest, ChatToolsNeedTheDevicesExactYesOverItsEventSocket) {
    setUpAi();
    toolUse = cancelBooking();
    DeviceEvents device;
    ASSERT_TRUE(device.open(server->port(), token));
    const Json chat{{"messages", Json::array({Json{{"role", "user"}, {"content", "Cancel booking 7"}}})}};
    // Just the JSON value true under the key ok counts as a yes. A text, a number, a missing key
    // and a yes under another key are all refusals.
    const std::vector<std::pair<Json, bool>> answers = {
        {Json{{"ok", true}}, true},   {Json{{"ok", "true"}}, false}, {Json{{"ok", 1}}, false},
        {Json{{"ok", false}}, false}, {Json::object(), false},       {Json{{"allow", true}}, false},
    };
    for (const auto& [reply, allowed] : answers) {
        SCOPED_TRACE(reply.dump());
        device.answer = reply;
        // Drops the message that came with opening the socket, or the question of the round
        // before, so that the single message expected below is this round's question.
        device.received.clear();
        const auto [status, answer] = call("chat", chat);
        EXPECT_EQ(status, 200);
        EXPECT_EQ(answer["reply"], allowed ? "Booking 7 is cancelled." : "I left it as it is.");
        EXPECT_EQ(
            answer["tools"],
            Json::array({Json{
                {"server", "Bookings"}, {"tool", "cancel_booking"}, {"ok", allowed}, {"denied", !allowed}}}));
        ASSERT_EQ(device.received.size(), 1u);
        Json question = device.received[0];
        EXPECT_TRUE(question["id"].is_string());
        // The id is the server's choice, so it is checked for its type and removed before the rest
        // is compared as text.
        question.erase("id");
        EXPECT_EQ(question.dump(),
                  R"({"type":"approve","server":"Bookings","tool":"Cancel a booking","args":{"booking":7}})");
    }
}

TEST_F(CompanionCommandsTest, AnApprovalNobodyAnswersIsARefusalAfterNinetySeconds) {
    setUpAi();
    toolUse = cancelBooking();
    DeviceEvents device;
    ASSERT_TRUE(device.open(server->port(), token));
    // The task is kept and not awaited, so the test can move the clock while the request hangs on
    // the open question. device.answer stays unset, so no reply comes.
    QCoro::Task<platform::http::ClientResponse> pending =
        send("talk", Json{{"text", "Cancel booking 7"}, {"history", Json::array()}});
    // The first message is the one from opening the socket, the second the question. Moving the
    // clock before the question is out would let time pass that does not count towards its limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.received.size() == 2; }, 10'000));
    clock.advance(89s);
    // Advancing the clock does not run the timers by itself; fireDue runs those whose time has
    // come.
    server->timers().fireDue();
    // A little real time for the event loop, so that a refusal given too early would have reached
    // approvals before the check. At 89 seconds there must be none, and one second more completes
    // the ninety.
    QTest::qWait(50);
    EXPECT_TRUE(approvals.empty());
    clock.advance(1s);
    server->timers().fireDue();
    const platform::http::ClientResponse answer = runTask(std::move(pending), 30s);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(approvals, std::vector<bool>{false});
    EXPECT_EQ(answer.json()["reply"], "I left it as it is.");
}

TEST_F(CompanionCommandsTest, ADeviceWithoutAnOpenSocketIsRefusedAtOnce) {
    setUpAi();
    toolUse = cancelBooking();
    const auto [status, answer] = call(
        "chat", Json{{"messages", Json::array({Json{{"role", "user"}, {"content", "Cancel booking 7"}}})}});
    EXPECT_EQ(status, 200);
    // The manual clock is not moved here, so a question left waiting for its time limit would not
    // be settled. An answer arriving at all shows that the refusal did not wait.
    EXPECT_EQ(approvals, std::vector<bool>{false});
    EXPECT_EQ(answer["tools"][0]["denied"], true);
}

TEST_F(CompanionCommandsTest, ATalkWithNothingSaidStartsTheCallWithoutATurn) {
    setUpAi();
    addAgent("Olive", "outgoing");
    addAgent("Mina", "incoming");
    // A missing text and one of blanks both count as nothing said, and a null history is treated
    // like a missing one.
    for (const Json& body : {Json::object(), Json{{"text", "   "}, {"history", nullptr}}}) {
        SCOPED_TRACE(body.dump());
        const auto [status, answer] = call("talk", body);
        EXPECT_EQ(status, 200);
        ASSERT_EQ(answer["history"].size(), 2u);
        EXPECT_EQ(answer["history"][0]["role"], "system");
        // The greeting is that of the agent for incoming calls, although Olive was added before
        // her. It is placed in the history as the assistant's words, while reply stays empty.
        EXPECT_EQ(answer["history"][1], (Json{{"role", "assistant"}, {"content", "Hello, Mina here."}}));
        EXPECT_EQ(answer["heard"], "");
        EXPECT_EQ(answer["reply"], "");
        EXPECT_FALSE(answer.contains("audio"));
    }
    EXPECT_TRUE(turns.empty());
}

TEST_F(CompanionCommandsTest, ATypedTalkRunsACallerTurnAndSpeaksTheReply) {
    setUpAi();
    turnReply = QStringLiteral("We open at nine.");
    const Json history = Json::array({Json{{"role", "system"}, {"content", "You answer for the bakery."}},
                                      Json{{"role", "assistant"}, {"content", "Hello!"}}});
    // The blanks and the line break around the text must be gone from heard, from the turn's
    // message and from the returned history alike.
    const auto [status, answer] = call("talk", Json{{"text", "  When do you open?\n"}, {"history", history}});
    EXPECT_EQ(status, 200);
    EXPECT_EQ(answer["heard"], "When do you open?");
    EXPECT_EQ(answer["reply"], "We open at nine.");
    const QByteArray audio =
        QByteArray::fromBase64(QByteArray::fromStdString(answer["audio"].get<std::string>()));
    // RIFF is how a WAV file begins, so the decoded audio is a sound file and not an error text.
    EXPECT_TRUE(audio.startsWith("RIFF"));
    Json expected = history;
    expected.push_back(Json{{"role", "user"}, {"content", "When do you open?"}});
    expected.push_back(Json{{"role", "assistant"}, {"content", "We open at nine."}});
    EXPECT_EQ(answer["history"], expected);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].scopes, QSet<QString>{"all"});
    EXPECT_EQ(turns[0].messages.back(), ChatMessage("user", "When do you open?"));
    // The two messages sent as history plus the caller's new one. The reply is added afterwards,
    // which makes four in the history that goes back.
    EXPECT_EQ(turns[0].messages.size(), 3u);
}

TEST_F(CompanionCommandsTest, ASpokenTalkIsHeardWithTheHearingModelAndItsRecordingRemoved) {
    setUpAi();
    // The clip lies outside the tmp folder given to the companion, so the later check for an empty
    // tmp concerns the companion's own files alone.
    const QString clip = tempPath("spoken.wav");
    const platform::CapturedRun spoken = runTask(
        platform::runAndCapture(
            toolCommand("espeak-ng", {"-v", "en-us", "-w", clip, "can you book a table for four"}), 30s),
        40s);
    ASSERT_TRUE(spoken.exit.succeeded());
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string audio = file.readAll().toBase64().toStdString();

    // Without the hearing model the recording is refused, a typed text beside it notwithstanding.
    sttModel = QStringLiteral("ggml-small.bin");
    EXPECT_EQ(call("talk", Json{{"audio", audio}, {"text", "Hello"}}),
              std::make_pair(500, Json{{"error", "The computer has no hearing model yet."}}));
    EXPECT_TRUE(turns.empty());

    for (const QString& model : {QStringLiteral("ggml-base.en.bin"), QStringLiteral("ggml-small.bin")}) {
        SCOPED_TRACE(model.toStdString());
        addModel(model);
        // Cleared because the list grows over the whole test and the check below expects just this
        // round's turn.
        turns.clear();
        const auto [status, answer] = call("talk", Json{{"audio", audio}, {"text", "ignored"}});
        ASSERT_EQ(status, 200) << answer.dump();
        const QString heard = QString::fromStdString(answer["heard"].get<std::string>());
        EXPECT_TRUE(heard.contains("table") && heard.contains("book")) << heard.toStdString();
        ASSERT_EQ(turns.size(), 1u);
        EXPECT_EQ(turns[0].messages.back().content(), heard);
        // Checked once the answer is in: whatever the command wrote there to have the recording
        // heard must be gone by then.
        EXPECT_TRUE(QDir(tempPath("tmp")).isEmpty());
    }
    // Placed after the loop, when a hearing model is present, so that the refusal is about the
    // recording. The blank and the exclamation mark do not belong to the Base64 alphabet.
    EXPECT_EQ(call("talk", Json{{"audio", "not base64!"}}),
              std::make_pair(500, Json{{"error", "The recording could not be read."}}));
}

} // namespace
} // namespace harlune::testing
