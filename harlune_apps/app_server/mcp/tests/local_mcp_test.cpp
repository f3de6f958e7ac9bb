/*
 * Drives the MCP endpoints of an in-process app server over loopback HTTP and pins down status
 * codes, JSON-RPC answers and the effects of tools. The fixture installs the endpoints, starts the
 * server on a free port and registers a hook that records tool runs in observed. A tool call goes
 * through call() to rpc(), which checks the status and session header of what post() returns.
 * Tests that need another status or odd bytes use post(), sendRequest() or a raw socket directly.
 * Expected answers are often whole strings, so key order counts as well as content.
 */
#include "harlune_apps/app_server/mcp/local_mcp.h"

#include "harlune_apps/app_server/mcp/tests/mcp_fixture.h"
#include "harlune_apps/app_server/tests/api_loopback.h"

#include <QSignalSpy>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace harlune::testing::local_mcp_test {
namespace {

using api_loopback::Answer;
using api_loopback::sendRequest;
using mcp_fixture::kRestaurant;

// One tool run as the hook reported it. Arguments and text can differ from what the tool got and
// what the client was sent: _heard and _picture are dropped from the arguments, and a new password
// is masked in the text.
struct Observed {
    QString app;
    QString tool;
    Json arguments;
    QString text;
    bool error = false;
};

class LocalMcpTest : public mcp_fixture::McpTest {
protected:
    void SetUp() override {
        McpTest::SetUp();
        useLayout(kRestaurant);
        store("menu", Json{{"name", "Margherita"}, {"price", 9}});
        serve();
        // serve() has already given the server the address of hook, so filling it in afterwards is
        // enough. Runs made after this line land in observed.
        hook = [this](const QString& app, const QString& tool, const Json& arguments, const QString& text,
                      bool error) {
            observed.push_back({app, tool, arguments, text, error});
        };
    }
    void TearDown() override {
        // The lambda captures this and writes into observed, so it is emptied before the base
        // teardown runs. A tool run that ended during that teardown could then no longer reach the
        // fixture's members.
        hook = {};
        McpTest::TearDown();
    }
    // Can be called again within a test to replace the owner tools. SetUp has already installed an
    // empty set, so a second call installs the endpoints anew with the given one, and it has to
    // come before the requests that depend on it.
    void serve(OwnerToolSet owner = {}) {
        installLocalMcp(*server, std::move(owner));
        // Only the address is stored, so hook has to stay a member of the fixture; a local of this
        // method would be gone by the first request.
        server->testHook = &hook;
        // Port 0 lets the system pick a free port, which url() reads back for each request. The
        // check keeps a second serve() from starting a server that already listens, so the port
        // stays the same throughout a test.
        if (!server->httpServer)
            server->start(0, QHostAddress::LocalHost);
    }

    QUrl url(const char* path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server->httpServer->port()) +
                    QString::fromUtf8(path));
    }
    // Sends the tool key with each request, and the PIN unless pin is empty, in which case the
    // X-Key header is left out altogether and not sent blank. The default PIN also goes to /mcp,
    // which answers without it just as well. The status is not checked here, so refusals can be
    // tested too.
    Answer post(const char* path, const QByteArray& body, const QByteArray& pin = "4321",
                const QByteArray& method = "POST") {
        std::vector<std::pair<QByteArray, QByteArray>> headers{{"X-Tool-Key", "tool-key"},
                                                               {"Content-Type", "application/json"}};
        if (!pin.isEmpty())
            headers.emplace_back("X-Key", pin);
        return sendRequest(url(path), method, headers, body);
    }
    // Only for requests that are answered with 200: a message without an id gets 202 and an empty
    // body and would fail here. The checks don't stop the test, and a body that isn't JSON becomes
    // a discarded value, so the parse itself doesn't throw.
    Json rpc(const char* path, const Json& message) {
        const Answer answer = post(path, QByteArray::fromStdString(message.dump()));
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        EXPECT_EQ(answer.header("Mcp-Session-Id"), "app");
        return Json::parse(answer.body.toStdString(), nullptr, false);
    }
    // The fixed id 7 comes back in the answer, so tests that compare the whole text expect "id":7.
    Json call(const char* path, const char* tool, const Json& arguments) {
        return rpc(path, Json{{"jsonrpc", "2.0"},
                              {"id", 7},
                              {"method", "tools/call"},
                              {"params", Json{{"name", tool}, {"arguments", arguments}}}});
    }

    ToolObserver hook;
    std::vector<Observed> observed;
};

TEST_F(LocalMcpTest, InitializeNamesTheApp) {
    // The answer is parsed and dumped again before it is compared. That works only because Json
    // keeps keys in the order they arrived: sorted keys would put id before jsonrpc.
    EXPECT_EQ(
        rpc("/mcp", Json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}}).dump(),
        R"j({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2025-06-18","capabilities":{"tools":{}},"serverInfo":{"name":"Bella Cucina","version":"1"},"instructions":"Italian kitchen in Leeds."}})j");
    const Json manager = rpc("/mcp/manager", Json{{"jsonrpc", "2.0"}, {"id", "a"}, {"method", "initialize"}});
    EXPECT_EQ(manager["result"]["serverInfo"]["name"], "Bella Cucina (manager)");
}

// Null params mean that the message is sent with no params member at all, which is a different
// case from params that merely lack a version.
struct VersionCase {
    const char* label;
    Json params;
    const char* answered;
};

class LocalMcpVersionTest : public LocalMcpTest, public ::testing::WithParamInterface<VersionCase> {};

// Two versions are echoed, 2025-06-18 and 2025-03-26; the other cases are answered with 2025-06-18
// and no error. The match is on the exact text: 2025-03-26 with a leading space falls back, and so
// do the number 20250326 and a list that holds a spoken version.
TEST_P(LocalMcpVersionTest, InitializeAnswersAVersionItSpeaks) {
    Json message{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}};
    if (!GetParam().params.is_null())
        message["params"] = GetParam().params;
    for (const char* path : {"/mcp", "/mcp/manager"})
        EXPECT_EQ(rpc(path, message)["result"]["protocolVersion"], GetParam().answered) << path;
}

// The labels become part of the test names, so they must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(
    Versions, LocalMcpVersionTest,
    ::testing::Values(
        VersionCase{"newest", Json{{"protocolVersion", "2025-06-18"}}, "2025-06-18"},
        VersionCase{"older_spoken", Json{{"protocolVersion", "2025-03-26"}}, "2025-03-26"},
        VersionCase{"before_the_http_transport", Json{{"protocolVersion", "2024-11-05"}}, "2025-06-18"},
        VersionCase{"newer_than_spoken", Json{{"protocolVersion", "2025-11-25"}}, "2025-06-18"},
        VersionCase{"unknown_date", Json{{"protocolVersion", "1999-01-01"}}, "2025-06-18"},
        VersionCase{"markup", Json{{"protocolVersion", "<script>"}}, "2025-06-18"},
        VersionCase{"padded", Json{{"protocolVersion", " 2025-03-26"}}, "2025-06-18"},
        VersionCase{"a_number", Json{{"protocolVersion", 20250326}}, "2025-06-18"},
        VersionCase{"a_list", Json{{"protocolVersion", Json::array({"2025-03-26"})}}, "2025-06-18"},
        VersionCase{"no_version", Json{{"capabilities", Json::object()}}, "2025-06-18"},
        VersionCase{"no_params", Json(), "2025-06-18"}),
    [](const ::testing::TestParamInfo<VersionCase>& each) { return std::string(each.param.label); });

TEST_F(LocalMcpTest, IdsComeBackExactlyAsSent) {
    // 0 and the empty text are ids that a plain truth test would take for missing, and the message
    // would then be treated as a notification and get an empty 202. Fractions, lists and objects
    // are echoed too, with no complaint about their type.
    for (const Json& id : {Json(0), Json(""), Json(-3.5), Json::array({1}), Json{{"k", "v"}}}) {
        const Json answer = rpc("/mcp", Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "ping"}});
        EXPECT_EQ(answer.dump(), Json({{"jsonrpc", "2.0"}, {"id", id}, {"result", Json::object()}}).dump());
    }
    // The loop builds its expected text with the same Json type that reads the answer. This
    // literal ties the result to fixed characters as well.
    EXPECT_EQ(rpc("/mcp", Json{{"jsonrpc", "2.0"}, {"id", 0}, {"method", "ping"}}).dump(),
              R"j({"jsonrpc":"2.0","id":0,"result":{}})j");
}

// An empty pin leaves the X-Key header out. The answer is compared with the raw body, so for a 202
// it is the empty text.
struct RawCase {
    const char* label;
    const char* path;
    QByteArray method;
    QByteArray pin;
    QByteArray body;
    int status;
    const char* answer;
};

class LocalMcpRawTest : public LocalMcpTest, public ::testing::WithParamInterface<RawCase> {};

// Several of these messages leave out the jsonrpc member and are still handled; the JSON-RPC
// answers carry it regardless.
TEST_P(LocalMcpRawTest, AnswersEveryMessageShape) {
    const Answer answer = post(GetParam().path, GetParam().body, GetParam().pin, GetParam().method);
    EXPECT_EQ(answer.status, GetParam().status);
    EXPECT_EQ(answer.body.toStdString(), GetParam().answer);
    // No message here may reach the observer, not even one that names a real tool: list_menu
    // without an id and delete_notes with "12" as a text both end before that.
    EXPECT_TRUE(observed.empty());
}

// A wrong HTTP method, a refused PIN or an unreadable body has its own status and a plain error
// object. A readable message of the wrong shape gets 200 and a JSON-RPC error. Without an id at
// the top level the answer is an empty 202, and the batch falls under this because its id sits
// inside a list element. The NUL is joined on as a one-byte array, since a QByteArray made from a
// literal ends at the first NUL. 1e400 is beyond the range of a double, so reading it fails.
INSTANTIATE_TEST_SUITE_P(
    Messages, LocalMcpRawTest,
    ::testing::Values(
        RawCase{"get", "/mcp", "GET", "", "", 405, R"j({"error":"Use POST"})j"},
        RawCase{"delete_manager", "/mcp/manager", "DELETE", "4321", "", 405, R"j({"error":"Use POST"})j"},
        RawCase{"wrong_pin", "/mcp/manager", "POST", "1111", R"j({"id":1,"method":"ping"})j", 401,
                R"j({"error":"The manager PIN is needed."})j"},
        RawCase{"no_pin", "/mcp/manager", "POST", "", R"j({"id":1,"method":"ping"})j", 401,
                R"j({"error":"The manager PIN is needed."})j"},
        RawCase{"notification", "/mcp", "POST", "",
                R"j({"jsonrpc":"2.0","method":"notifications/initialized"})j", 202, ""},
        RawCase{"call_without_id_runs_nothing", "/mcp", "POST", "",
                R"j({"method":"tools/call","params":{"name":"list_menu"}})j", 202, ""},
        RawCase{"batch", "/mcp", "POST", "", R"j([{"jsonrpc":"2.0","id":1,"method":"ping"}])j", 202, ""},
        RawCase{"empty_plain_body", "/mcp", "POST", "", "", 202, ""},
        RawCase{
            "unknown_method", "/mcp", "POST", "", R"j({"id":3,"method":"resources/list"})j", 200,
            R"j({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"Unknown method resources/list"}})j"},
        RawCase{
            "method_not_text", "/mcp", "POST", "", R"j({"id":3,"method":5})j", 200,
            R"j({"jsonrpc":"2.0","id":3,"error":{"code":-32600,"message":"\"method\" must be a text."}})j"},
        RawCase{
            "params_not_object", "/mcp", "POST", "", R"j({"id":3,"method":"tools/call","params":[1]})j", 200,
            R"j({"jsonrpc":"2.0","id":3,"error":{"code":-32602,"message":"\"params\" must be an object."}})j"},
        RawCase{
            "arguments_not_object", "/mcp", "POST", "",
            R"j({"id":3,"method":"tools/call","params":{"name":"list_menu","arguments":"all"}})j", 200,
            R"j({"jsonrpc":"2.0","id":3,"error":{"code":-32602,"message":"\"arguments\" must be an object."}})j"},
        RawCase{
            "id_as_text", "/mcp/manager", "POST", "4321",
            R"j({"id":3,"method":"tools/call","params":{"name":"delete_notes","arguments":{"id":"12"}}})j",
            200,
            R"j({"jsonrpc":"2.0","id":3,"error":{"code":-32602,"message":"\"id\" must be a number."}})j"},
        RawCase{"not_json", "/mcp", "POST", "", R"j({"id":1,)j", 400,
                R"j({"error":"The request body is not valid JSON."})j"},
        RawCase{"nul_in_text", "/mcp", "POST", "",
                QByteArray("{\"id\":1,\"method\":\"pi") + QByteArray(1, '\0') + "ng\"}", 400,
                R"j({"error":"The request body is not valid JSON."})j"},
        RawCase{"number_too_large", "/mcp", "POST", "", R"j({"id":1e400,"method":"ping"})j", 400,
                R"j({"error":"The request body is not valid JSON."})j"}),
    [](const ::testing::TestParamInfo<RawCase>& each) { return std::string(each.param.label); });

TEST_F(LocalMcpTest, BrokenUtf8IsReadAsReplacementCharacters) {
    // An unknown name, answered as valid UTF-8.
    const Answer answer =
        post("/mcp/manager",
             QByteArray("{\"id\":4,\"method\":\"tools/call\",\"params\":{\"name\":\"add_notes\xff\xfe\"}}"));
    EXPECT_EQ(answer.status, 200);
    // The bytes FF and FE never occur in UTF-8. Each becomes its own U+FFFD, written EF BF BD, so
    // two broken bytes give six in the answer. The name then no longer equals add_notes, and the
    // call ends as an unknown tool with status 200, not as the 400 for invalid JSON.
    EXPECT_EQ(
        answer.body.toStdString(),
        "{\"jsonrpc\":\"2.0\",\"id\":4,\"result\":{\"content\":[{\"type\":\"text\",\"text\":\"Unknown tool "
        "add_notes\xef\xbf\xbd\xef\xbf\xbd.\"}],\"isError\":true}}");
}

// The tool key is separate from the PIN: a wrong one gives 401 with its own text, even for a ping
// on the plain endpoint, which asks for no PIN.
TEST_F(LocalMcpTest, WithoutTheToolKeyNothingIsServed) {
    const Answer answer =
        sendRequest(url("/mcp"), "POST", {{"X-Tool-Key", "wrong"}}, R"j({"id":1,"method":"ping"})j");
    EXPECT_EQ(answer.status, 401);
    EXPECT_EQ(answer.body, R"j({"error":"Not allowed."})j");
}

TEST_F(LocalMcpTest, DeepNestingIsRefused) {
    // The outer object and params are two levels of their own, so a depth of n gives n + 2 levels
    // in all.
    auto nested = [](int depth) {
        return QByteArray("{\"id\":1,\"method\":\"ping\",\"params\":{\"x\":") + QByteArray(depth, '[') +
               QByteArray(depth, ']') + "}}";
    };
    // Past what the reader takes at all: not JSON.
    const Answer unreadable = post("/mcp/manager", nested(10'000));
    EXPECT_EQ(unreadable.status, 400);
    EXPECT_EQ(unreadable.body, R"j({"error":"The request body is not valid JSON."})j");
    // Readable, but deeper than a message may be: 62 lists inside the two objects make 64 levels.
    EXPECT_EQ(rpc("/mcp/manager", Json::parse(nested(62).toStdString())).dump(),
              R"j({"jsonrpc":"2.0","id":1,"result":{}})j");
    // 63 lists make 65 levels, one too many. The refusal is a JSON-RPC error under status 200 that
    // still carries the id, unlike the 10,000 lists above, which end in a 400 without one.
    EXPECT_EQ(
        rpc("/mcp/manager", Json::parse(nested(63).toStdString())).dump(),
        R"j({"jsonrpc":"2.0","id":1,"error":{"code":-32600,"message":"The message is nested too deeply."}})j");
}

TEST_F(LocalMcpTest, PlainBodyOverItsLimitIsTooMuch) {
    // 300 * 1024 gives 307,200 bytes of padding, over the limit of the plain endpoint and far
    // below that of the manager endpoint. The extra pad member doesn't keep the ping from being
    // answered.
    const QByteArray big = R"({"id":1,"method":"ping","pad":")" + QByteArray(300 * 1024, 'a') + R"("})";
    const Answer plain = post("/mcp", big);
    EXPECT_EQ(plain.status, 400);
    EXPECT_EQ(plain.body.toStdString(), R"j({"error":"That’s too much to send at once."})j");
    // The manager endpoint takes up to 14 MiB.
    EXPECT_EQ(post("/mcp/manager", big).status, 200);
}

TEST_F(LocalMcpTest, WrongPinIsRefusedBeforeTheBodyIsSent) {
    // A raw socket allows a request that stays unfinished: 14 * 1024 * 1024 = 14,680,064 bytes are
    // announced, but only the first few characters of the body are written.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server->httpServer->port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    // A 14 MiB body is announced and never sent: the answer must come without it.
    socket.write("POST /mcp/manager HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Tool-Key: tool-key\r\nX-Key: 0000\r\n"
                 "Content-Type: application/json\r\nContent-Length: 14680064\r\n\r\n{\"id\":1,");
    QByteArray got;
    QSignalSpy ready(&socket, &QTcpSocket::readyRead);
    // The answer may come in pieces, so reading goes on until the blank line after the headers has
    // been seen and the last byte closes the JSON object. The blank line alone could end the loop
    // before the body is there. After 10 seconds without new data the loop gives up, and the
    // checks below print what did arrive.
    while (!got.contains("\r\n\r\n") || !got.endsWith("}")) {
        if (!ready.wait(10'000))
            break;
        got += socket.readAll();
    }
    EXPECT_TRUE(got.startsWith("HTTP/1.1 401")) << got.toStdString();
    EXPECT_TRUE(got.endsWith(R"j({"error":"The manager PIN is needed."})j")) << got.toStdString();
}

TEST_F(LocalMcpTest, ListsThePlainSetAndTheManagerSet) {
    auto names = [&](const char* path) {
        std::vector<std::string> found;
        const Json listed = rpc(path, Json{{"id", 1}, {"method", "tools/list"}});
        for (const Json& tool : listed["result"]["tools"])
            found.push_back(tool["name"].get<std::string>());
        return found;
    };
    // The comparison covers the order of the tools as well as their names.
    EXPECT_EQ(names("/mcp"),
              (std::vector<std::string>{"list_menu", "find_my_orders", "change_my_orders", "cancel_my_orders",
                                        "chase_my_orders", "add_orders", "check_bookings", "find_my_bookings",
                                        "change_my_bookings", "cancel_my_bookings", "chase_my_bookings",
                                        "add_bookings", "list_dining", "get_hours", "list_closures"}));
    EXPECT_EQ(names("/mcp/team"), names("/mcp"));
    const std::vector<std::string> manager = names("/mcp/manager");
    // front() and back() are undefined on an empty vector, so this check has to stop the test and
    // not just report.
    ASSERT_FALSE(manager.empty());
    EXPECT_EQ(manager.front(), "add_menu");
    EXPECT_EQ(manager.back(), "delete_notes");
}

TEST_F(LocalMcpTest, AnswersGoOutUnpackedToAClientThatAcceptsGzip) {
    const Answer answer =
        sendRequest(url("/mcp/manager"), "POST",
                    {{"X-Tool-Key", "tool-key"}, {"X-Key", "4321"}, {"Accept-Encoding", "gzip"}},
                    R"j({"jsonrpc":"2.0","id":1,"method":"tools/list"})j");
    ASSERT_EQ(answer.status, 200);
    // The client offers gzip, yet the body has to arrive as plain JSON. The size check below
    // belongs to the proof: a short body might go out unpacked in any case.
    EXPECT_TRUE(answer.header("Content-Encoding").isEmpty());
    ASSERT_GT(answer.body.size(), 1024) << "long enough that the server would otherwise pack it";
    EXPECT_TRUE(Json::parse(answer.body.toStdString(), nullptr, false).contains("result"));
}

TEST_F(LocalMcpTest, ToolResultsAndToolErrorsAreResults) {
    EXPECT_EQ(
        call("/mcp", "list_closures", Json::object()).dump(),
        R"j({"jsonrpc":"2.0","id":7,"result":{"content":[{"type":"text","text":"No closed days yet."}]}})j");
    // A failing tool still gives a JSON-RPC result, marked by isError. On success that key is left
    // out, not set to false.
    EXPECT_EQ(
        call("/mcp", "team_list", Json::object()).dump(),
        R"j({"jsonrpc":"2.0","id":7,"result":{"content":[{"type":"text","text":"Unknown tool team_list."}],"isError":true}})j");
    // Without params the tool name is null, and the text prints it as such. This call is observed
    // as well, which makes it the third entry after a success and an unknown tool.
    const Json nameless = rpc("/mcp", Json{{"id", 2}, {"method", "tools/call"}});
    EXPECT_EQ(nameless["result"]["content"][0]["text"], "Unknown tool null.");
    EXPECT_EQ(nameless["result"]["isError"], true);
    ASSERT_EQ(observed.size(), 3U);
    EXPECT_EQ(observed[1].tool, QStringLiteral("team_list"));
    EXPECT_TRUE(observed[1].error);
    EXPECT_EQ(observed[0].app, QStringLiteral("Bella Cucina"));
}

TEST_F(LocalMcpTest, PausedAppRefusesTableToolsButNotOwnerTools) {
    std::vector<Json> ran;
    OwnerToolSet owner;
    owner.tools = [](AppServer&) {
        AppTool publish;
        publish.name = QStringLiteral("website_publish");
        publish.description = QStringLiteral("Publishes.");
        return std::vector<AppTool>{publish};
    };
    // The name and arguments are taken by value, so the coroutine holds its own copies. ran is
    // captured by reference and must outlive the calls made in this test.
    owner.run = [&ran](AppServer&, QString name, Json arguments) -> QCoro::Task<QString> {
        ran.push_back(arguments);
        co_return QStringLiteral("Done: ") + name;
    };
    serve(owner);
    server->paused = true;
    // A refusal because of the pause is observed like other results, so it is the first of the two
    // entries counted below.
    const Json paused = call("/mcp/manager", "list_orders", Json::object());
    EXPECT_EQ(paused["result"]["content"][0]["text"], "Bella Cucina is paused right now.");
    EXPECT_EQ(paused["result"]["isError"], true);
    const Json owned =
        call("/mcp/manager", "website_publish",
             Json{{"live", true}, {"_heard", Json::array({"yes"})}, {"_picture", "data:x"}, {"_by", "Ann"}});
    EXPECT_EQ(
        owned.dump(),
        R"j({"jsonrpc":"2.0","id":7,"result":{"content":[{"type":"text","text":"Done: website_publish"}]}})j");
    ASSERT_EQ(ran.size(), 1U);
    // The tool receives all four arguments in the order they were sent. The observer gets only
    // live and _by, because _heard and _picture are taken out of its copy.
    EXPECT_EQ(ran[0].dump(), R"j({"live":true,"_heard":["yes"],"_picture":"data:x","_by":"Ann"})j");
    ASSERT_EQ(observed.size(), 2U);
    EXPECT_EQ(observed[1].arguments.dump(), R"j({"live":true,"_by":"Ann"})j");
    // The owner's tools follow the table tools in the manager list.
    const Json list = rpc("/mcp/manager", Json{{"id", 1}, {"method", "tools/list"}});
    EXPECT_EQ(
        list["result"]["tools"].back().dump(),
        R"j({"name":"website_publish","description":"Publishes.","inputSchema":{"type":"object","properties":{}},"annotations":{"readOnlyHint":false}})j");
    // On the plain endpoint an owner tool name is only a table tool name nobody offers.
    const Json plain = call("/mcp", "website_publish", Json::object());
    EXPECT_EQ(plain["result"]["content"][0]["text"], "Bella Cucina is paused right now.");
    // The repeated call shows the order of the checks on the plain endpoint: the pause is answered
    // first, and the name turns out to be unknown only once the app runs again.
    server->paused = false;
    EXPECT_EQ(call("/mcp", "website_publish", Json::object())["result"]["content"][0]["text"],
              "Unknown tool website_publish.");
}

TEST_F(LocalMcpTest, OwnerToolWithoutTheOwnerToolsIsNotAvailable) {
    // SetUp installed an empty owner set. The manager endpoint still recognises team_list as an
    // owner tool, so the answer differs from the "Unknown tool" that the plain endpoint gives for
    // the same name.
    const Json answer = call("/mcp/manager", "team_list", Json::object());
    EXPECT_EQ(answer["result"]["content"][0]["text"], "That isn’t available for Bella Cucina.");
    EXPECT_EQ(answer["result"]["isError"], true);
}

TEST_F(LocalMcpTest, TheOwnersToolsAnswerOnTheManagerEndpointAndObserversNeverSeeANewPassword) {
    serve(ownerTools());
    const Json list = rpc("/mcp/manager", Json{{"id", 1}, {"method", "tools/list"}});
    std::vector<std::string> names;
    for (const Json& tool : list["result"]["tools"])
        names.push_back(tool["name"].get<std::string>());
    EXPECT_NE(std::find(names.begin(), names.end(), "team_invite"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "delete_records"), names.end());

    const Json invited =
        call("/mcp/manager", "team_invite", Json{{"email", "cook@bella.test"}, {"section", "kitchen"}});
    const QString answer = QString::fromStdString(invited["result"]["content"][0]["text"].get<std::string>());
    // section() with start 1 returns what follows the first "this password: ", and left(12) cuts
    // the password from it. If the phrase is missing the result is empty, and the size check stops
    // the test before the password is searched for.
    const QString password = answer.section(QStringLiteral("this password: "), 1).left(12);
    ASSERT_EQ(password.size(), 12) << answer.toStdString();
    ASSERT_EQ(observed.size(), 1U);
    // The client's answer carries the password in clear, while the observer's copy of the same
    // answer has [not shown] in its place.
    EXPECT_FALSE(observed[0].text.contains(password));
    EXPECT_TRUE(observed[0].text.contains(QStringLiteral("[not shown]")));
    // The plain endpoint offers no owner tool.
    const Json plain = call("/mcp", "team_invite", Json{{"email", "cook2@bella.test"}});
    EXPECT_EQ(plain["result"]["content"][0]["text"], "Unknown tool team_invite.");
}

TEST_F(LocalMcpTest, InternalFaultIsAnInternalErrorLoggedAndNotObserved) {
    OwnerToolSet owner;
    owner.run = [](AppServer&, QString, Json) -> QCoro::Task<QString> {
        throw std::runtime_error("disk on fire");
        // Never reached, but it makes the lambda a coroutine. The exception is then kept in the
        // task and comes out when the task is awaited, not at the call.
        co_return QString();
    };
    serve(owner);
    // The name report is passed on to run even though owner.tools is left unset. The client gets a
    // fixed text under code -32603, and the reason appears only in the log.
    EXPECT_EQ(call("/mcp/manager", "report", Json::object()).dump(),
              R"j({"jsonrpc":"2.0","id":7,"error":{"code":-32603,"message":"Something went wrong."}})j");
    EXPECT_TRUE(observed.empty());
    ASSERT_EQ(logged.size(), 1U);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("disk on fire"))) << logged[0].toStdString();
}

TEST_F(LocalMcpTest, WritingToolSavesThroughTheEndpoint) {
    const Json added = call("/mcp/manager", "add_notes", Json{{"note", "Order more flour"}});
    const std::string text = added["result"]["content"][0]["text"].get<std::string>();
    // rfind() with position 0 can match only at the start, so this is a prefix test that leaves
    // the new id open. The row count then shows that the note was stored and not just reported.
    EXPECT_EQ(text.rfind("Done. Added to staff notes with id ", 0), 0U) << text;
    EXPECT_EQ(rowCount("notes"), 1);
}

} // namespace
} // namespace harlune::testing::local_mcp_test
