/*
 * Runs MCP clients as node programs against an in-process app server and checks the tools and
 * results they see. SetUp fills the app with data, starts the server on a free port and keeps its
 * address in base. sdk() and inspector() each run one client, expect exit code 0 and return its
 * JSON output for the tests to compare. The conformance suite goes through a proxy that is given
 * the key header. Node and the installed client packages are needed.
 */
#include "harlune_apps/app_server/mcp/local_mcp.h"

#include "harlune_apps/app_server/mcp/tests/mcp_fixture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/node_http_server.h"
#include "platform/testing/node_run.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune::testing::mcp_clients_test {
namespace {

using mcp_fixture::kRestaurant;
using platform::testing::nodeProgram;
using platform::testing::NodeRun;
using platform::testing::runTask;

// The path hangs on where this source file lies: from harlune_apps/app_server/mcp/tests three
// steps up lead to harlune_apps, and from there down to harlune_apps/tests/fixtures/mcp. Moving
// the file means changing the number of steps.
QString clientFixtures() {
    return QDir::cleanPath(QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
                           QStringLiteral("/../../../tests/fixtures/mcp"));
}

// A node program on an entry file of the clients' folder unless said otherwise.
NodeRun runNode(const QStringList& arguments, const QString& folder = clientFixtures()) {
    // The qualified name is needed: a bare runNode with these two arguments would pick this
    // function and call itself without end.
    return platform::testing::runNode(arguments, folder);
}

class McpClientsTest : public mcp_fixture::McpTest {
protected:
    void SetUp() override {
        McpTest::SetUp();
        // Without node the tests are skipped, unless CI is set to a non-empty value; then SetUp
        // goes on, so a missing node isn't hidden behind a skip. Both a skip and a failed
        // assertion in SetUp keep the test body from running.
        if (nodeProgram().isEmpty() && qEnvironmentVariableIsEmpty("CI"))
            GTEST_SKIP() << "node is not installed";
        ASSERT_TRUE(
            QFileInfo::exists(clientFixtures() + QStringLiteral("/node_modules/@modelcontextprotocol/sdk")))
            << "the MCP clients are not installed: run scripts/deps.sh";
        useLayout(kRestaurant);
        store("menu", Json{{"name", "Margherita"}, {"price", 9}});
        store("hours", Json{{"opens", "12:00"}, {"closes", "22:00"}});
        store("dining", Json{{"name", "T1"}, {"seats", 4}, {"area", "Inside"}});
        installLocalMcp(*server);
        server->start(0, QHostAddress::LocalHost);
        // The port is known only after start(), because 0 leaves the choice to the system.
        base = QStringLiteral("http://127.0.0.1:%1").arg(server->httpServer->port());
    }

    Json plainHeaders() const { return Json{{"X-Tool-Key", "tool-key"}}; }
    Json managerHeaders() const { return Json{{"X-Tool-Key", "tool-key"}, {"X-Key", "4321"}}; }

    // Passes the whole plan as one JSON argument and reads the output as one JSON report, so any
    // other text printed there makes the parse fail. A failure member in the report fails the test
    // even when the exit code is 0. The checks don't stop the test, so the report is returned in
    // any case.
    Json sdk(const QString& path, const Json& headers, const Json& calls) {
        const Json plan{{"url", (base + path).toStdString()}, {"headers", headers}, {"calls", calls}};
        const NodeRun run = runNode({QStringLiteral("sdk_client.mjs"), QString::fromStdString(plan.dump())});
        EXPECT_EQ(run.code, 0) << run.errors.toStdString();
        const Json report = Json::parse(run.output.toStdString(), nullptr, false);
        EXPECT_FALSE(report.is_discarded()) << run.output.toStdString() << run.errors.toStdString();
        EXPECT_FALSE(report.contains("failure")) << report.dump();
        return report;
    }

    // Each header is a full "Name: value" text and gets its own --header. The method list is the
    // tail of the command line, from --method onward. Exit code 0 is expected even when the tool
    // result has isError, as with the refused call further down.
    Json inspector(const QString& path, const QStringList& headers, const QStringList& method) {
        // The CLI finds its own package file from the folder it runs in.
        const QString folder =
            clientFixtures() + QStringLiteral("/node_modules/@modelcontextprotocol/inspector-cli/build");
        QStringList arguments{folder + QStringLiteral("/index.js"), base + path,
                              QStringLiteral("--transport"), QStringLiteral("http")};
        for (const QString& header : headers)
            arguments << QStringLiteral("--header") << header;
        const NodeRun run = runNode(arguments + method, folder);
        EXPECT_EQ(run.code, 0) << run.output.toStdString() << run.errors.toStdString();
        const Json answer = Json::parse(run.output.toStdString(), nullptr, false);
        EXPECT_FALSE(answer.is_discarded()) << run.output.toStdString();
        return answer;
    }

    // A tool without a name gives an empty text, so it shows up as a difference in the comparison
    // and doesn't throw.
    static std::vector<std::string> namesOf(const Json& tools) {
        std::vector<std::string> names;
        for (const Json& tool : tools)
            names.push_back(tool.value("name", ""));
        return names;
    }

    QString base;
};

// Added through the plain endpoint and later looked for by name in the manager's list, so a
// changed name has to be changed in that check too.
const Json kBooking{{"name", "Ann Smith"},
                    {"phone", "07700 900123"},
                    {"day", "2026-12-02"},
                    {"time", "19:00"},
                    {"guests", 2}};

TEST_F(McpClientsTest, SdkClientWorksBothEndpoints) {
    // The results come back in the order of this list, and the checks below go by index. The last
    // call names a tool that the plain endpoint doesn't offer.
    const Json plainCalls = Json::array({Json{{"name", "list_menu"}, {"arguments", Json::object()}},
                                         Json{{"name", "add_bookings"}, {"arguments", kBooking}},
                                         Json{{"name", "team_list"}, {"arguments", Json::object()}}});
    const Json plain = sdk(QStringLiteral("/mcp"), plainHeaders(), plainCalls);
    EXPECT_EQ(plain["server"].dump(), R"j({"name":"Bella Cucina","version":"1"})j");
    EXPECT_EQ(plain["instructions"], "Italian kitchen in Leeds.");
    EXPECT_EQ(plain["sessionId"], "app");
    EXPECT_EQ(namesOf(plain["tools"]),
              (std::vector<std::string>{"list_menu", "find_my_orders", "change_my_orders", "cancel_my_orders",
                                        "chase_my_orders", "add_orders", "check_bookings", "find_my_bookings",
                                        "change_my_bookings", "cancel_my_bookings", "chase_my_bookings",
                                        "add_bookings", "list_dining", "get_hours", "list_closures"}));
    // Stops the test if a result is missing, since the indexes below would otherwise read past the
    // end.
    ASSERT_EQ(plain["calls"].size(), 3U) << plain.dump();
    EXPECT_FALSE(plain["calls"][0]["isError"].get<bool>());
    EXPECT_NE(plain["calls"][0]["text"].get<std::string>().find("Margherita"), std::string::npos);
    EXPECT_FALSE(plain["calls"][1]["isError"].get<bool>());
    // A prefix test, because the id of the new row follows the text. The row count at the end of
    // this part shows that the booking was really stored.
    EXPECT_EQ(plain["calls"][1]["text"].get<std::string>().rfind("Done. Added to bookings with id ", 0), 0U)
        << plain["calls"][1].dump();
    EXPECT_EQ(plain["calls"][2].dump(), R"j({"isError":true,"text":"Unknown tool team_list."})j");
    EXPECT_EQ(plain["ping"].dump(), "{}");
    EXPECT_EQ(rowCount("bookings"), 1);

    const Json managerCalls =
        Json::array({Json{{"name", "list_bookings"}, {"arguments", Json::object()}},
                     Json{{"name", "add_notes"}, {"arguments", Json{{"note", "Order flour"}}}},
                     Json{{"name", "delete_notes"}, {"arguments", Json{{"id", 999999}}}}});
    // Runs against the same server after the plain part, so list_bookings must show the booking
    // made there. The order of the two parts therefore matters.
    const Json manager = sdk(QStringLiteral("/mcp/manager"), managerHeaders(), managerCalls);
    EXPECT_EQ(manager["server"]["name"], "Bella Cucina (manager)");
    ASSERT_EQ(manager["calls"].size(), 3U) << manager.dump();
    EXPECT_NE(manager["calls"][0]["text"].get<std::string>().find("Ann Smith"), std::string::npos)
        << manager["calls"][0].dump();
    EXPECT_EQ(manager["calls"][1]["text"].get<std::string>().rfind("Done. Added to staff notes with id ", 0),
              0U);
    // No note has the id 999999, so the deletion is reported as a tool error and the one note
    // added before it remains, as the row count confirms.
    EXPECT_EQ(manager["calls"][2].dump(),
              R"j({"isError":true,"text":"No staff notes record with id 999999."})j");
    EXPECT_EQ(manager["ping"].dump(), "{}");
    EXPECT_EQ(rowCount("notes"), 1);
}

TEST_F(McpClientsTest, InspectorCliGivesTheSameListsAndResults) {
    const QStringList plainKey{QStringLiteral("X-Tool-Key: tool-key")};
    const QStringList managerKeys{QStringLiteral("X-Tool-Key: tool-key"), QStringLiteral("X-Key: 4321")};
    // With no calls in the plan, the report serves here only for its list of tools.
    const Json sdkPlain = sdk(QStringLiteral("/mcp"), plainHeaders(), Json::array());
    const Json sdkManager = sdk(QStringLiteral("/mcp/manager"), managerHeaders(), Json::array());
    const Json plain = inspector(QStringLiteral("/mcp"), plainKey,
                                 {QStringLiteral("--method"), QStringLiteral("tools/list")});
    // Both lists are compared as text, so the two clients must agree on key order, descriptions
    // and schemas, not just on names.
    EXPECT_EQ(plain["tools"].dump(), sdkPlain["tools"].dump());
    const Json manager = inspector(QStringLiteral("/mcp/manager"), managerKeys,
                                   {QStringLiteral("--method"), QStringLiteral("tools/list")});
    EXPECT_EQ(manager["tools"].dump(), sdkManager["tools"].dump());

    const Json read = inspector(QStringLiteral("/mcp"), plainKey,
                                {QStringLiteral("--method"), QStringLiteral("tools/call"),
                                 QStringLiteral("--tool-name"), QStringLiteral("get_hours")});
    // Runs the tool in-process, past HTTP and the client, to get the expected text. The test then
    // needs no copy of the wording.
    const QString hours = runTask(runDataTool(*server, QStringLiteral("get_hours"), Json::object(), false));
    EXPECT_EQ(read["content"][0]["text"], hours.toStdString()) << read.dump();
    // A successful result has no isError key, so the lookup needs false as its default.
    EXPECT_FALSE(read.value("isError", false));
    // The note is a single list element, spaces included, so the client receives it as one
    // argument.
    const Json wrote = inspector(QStringLiteral("/mcp/manager"), managerKeys,
                                 {QStringLiteral("--method"), QStringLiteral("tools/call"),
                                  QStringLiteral("--tool-name"), QStringLiteral("add_notes"),
                                  QStringLiteral("--tool-arg"), QStringLiteral("note=Fix the oven")});
    EXPECT_EQ(wrote["content"][0]["text"].get<std::string>().rfind("Done. Added to staff notes with id ", 0),
              0U)
        << wrote.dump();
    const Json refused = inspector(QStringLiteral("/mcp"), plainKey,
                                   {QStringLiteral("--method"), QStringLiteral("tools/call"),
                                    QStringLiteral("--tool-name"), QStringLiteral("website_publish")});
    // The refusal arrives as an ordinary tool result with isError, in the same words that a direct
    // request gets.
    EXPECT_EQ(refused.dump(),
              R"j({"content":[{"type":"text","text":"Unknown tool website_publish."}],"isError":true})j");
}

TEST_F(McpClientsTest, ConformanceSuitePassesWhatAToolsOnlyServerOffers) {
    // The suite below is given just a URL and no headers, while the proxy gets the tool key header
    // and the real address. The proxy is a local of the test, so it lives until the suite has
    // ended.
    platform::testing::NodeHttpServer proxy(
        QStringLiteral("key_proxy.mjs"),
        {base + QStringLiteral("/mcp"), QString::fromStdString(plainHeaders().dump())}, clientFixtures());
    ASSERT_TRUE(proxy.listening) << proxy.output.toStdString();
    QTemporaryDir results;
    // The script and the list of expected failures are relative paths, which works because runNode
    // uses the fixtures folder by default. The reports go to a temporary folder that is removed
    // when the test ends.
    const NodeRun run = runNode(
        {QStringLiteral("node_modules/@modelcontextprotocol/conformance/dist/index.js"),
         QStringLiteral("server"), QStringLiteral("--url"),
         QStringLiteral("http://127.0.0.1:%1/mcp").arg(proxy.port), QStringLiteral("--expected-failures"),
         QStringLiteral("conformance_expected.yml"), QStringLiteral("-o"), results.path()});
    EXPECT_EQ(run.code, 0) << run.output.toStdString() << run.errors.toStdString();
    // The suite runs with a list of expected failures, so a good exit code alone doesn't say which
    // checks passed. These three are therefore looked up by name in the output.
    for (const char* passing : {"✓ server-initialize", "✓ ping", "✓ tools-list"})
        EXPECT_TRUE(run.output.contains(passing)) << passing << "\n" << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("Baseline check passed")) << run.output.toStdString();
}

} // namespace
} // namespace harlune::testing::mcp_clients_test
