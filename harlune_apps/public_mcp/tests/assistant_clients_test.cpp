// Real MCP clients from npm against the public assistant endpoints: the SDK's own OAuth flow, the inspector
// CLI with a bearer token and the conformance suite.

#include "harlune_apps/public_mcp/public_serve.h"

#include "harlune_apps/public_mcp/tests/oauth_fixture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/node_http_server.h"
#include "platform/testing/node_run.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace harlune::testing::assistant_clients_test {
namespace {

using namespace oauth_fixture;
using platform::testing::NodeRun;

// The consent lands on the assistant's own loopback address; nothing needs to listen there, as the provider
// reads the code from the redirect itself.
const char* const kLoopbackRedirect = "http://127.0.0.1:9/callback";

QString clientFixtures() {
    return QDir::cleanPath(QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
                           QStringLiteral("/../../tests/fixtures/mcp"));
}

// One request of a client run: "POST /mcp 401", with " refresh_token" or " authorization_code" after a
// token request.
std::vector<std::string> requestsOf(const Json& report) {
    std::vector<std::string> lines;
    for (const Json& request : report.value("requests", Json::array())) {
        std::string line = request.value("method", "") + " " + request.value("path", "") + " " +
                           std::to_string(request.value("status", 0));
        if (request.contains("grant"))
            line += " " + request.value("grant", "");
        lines.push_back(line);
    }
    return lines;
}

// A run's report for a failure message, without the tokens and verifier it keeps.
std::string shown(Json report) {
    report.erase("saved");
    return report.dump();
}

// Whether `steps` come in `lines` in this order (other lines may come between them).
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& steps) {
    auto at = lines.begin();
    for (const std::string& step : steps) {
        at = std::find(at, lines.end(), step);
        if (at == lines.end())
            return false;
        ++at;
    }
    return true;
}

// The refused requests of a run: the first, without a usable token, and the SDK's try at a stream of
// server events, which the endpoint does not offer.
std::vector<std::string> refusalsOf(const std::vector<std::string>& lines) {
    std::vector<std::string> refused;
    for (const std::string& line : lines)
        if (line.find(" 4") != std::string::npos || line.find(" 5") != std::string::npos)
            refused.push_back(line);
    return refused;
}

class AssistantClientsTest : public OAuthTest {
protected:
    void SetUp() override {
        OAuthTest::SetUp();
        if (platform::testing::nodeProgram().isEmpty() && qEnvironmentVariableIsEmpty("CI"))
            GTEST_SKIP() << "node is not installed";
        ASSERT_TRUE(
            QFileInfo::exists(clientFixtures() + QStringLiteral("/node_modules/@modelcontextprotocol/sdk")))
            << "the MCP clients are not installed: run scripts/deps.sh";
        installPublicMcp(*server);
        store(QStringLiteral("menu"), Json{{"name", "Margherita"}, {"price", 9.5}});
    }

    std::string endpoint(const char* path) const {
        return url(QString::fromLatin1(path)).toString().toStdString();
    }

    // The SDK client's report of one run; `saved` is what an earlier run kept.
    Json sdk(const char* path, const QByteArray& cookie, const Json& calls, const Json& saved = nullptr) {
        Json plan{{"url", endpoint(path)},
                  {"cookie", cookie.toStdString()},
                  {"redirect", kLoopbackRedirect},
                  {"calls", calls}};
        if (!saved.is_null())
            plan["saved"] = saved;
        const NodeRun run = platform::testing::runNode(
            {QStringLiteral("oauth_client.mjs"), QString::fromStdString(plan.dump())}, clientFixtures());
        EXPECT_EQ(run.code, 0) << run.errors.toStdString();
        const Json report = Json::parse(run.output.toStdString(), nullptr, false);
        EXPECT_FALSE(report.is_discarded()) << run.output.toStdString() << run.errors.toStdString();
        EXPECT_FALSE(report.contains("failure")) << shown(report);
        return report;
    }

    // The inspector CLI's answer to one method, run from its own folder, where it finds its package file.
    Json inspector(const QString& access, const QStringList& method) {
        const QString folder =
            clientFixtures() + QStringLiteral("/node_modules/@modelcontextprotocol/inspector-cli/build");
        const QStringList arguments{
            folder + QStringLiteral("/index.js"), QString::fromStdString(endpoint("/mcp")),
            QStringLiteral("--transport"),        QStringLiteral("http"),
            QStringLiteral("--header"),           QStringLiteral("Authorization: Bearer ") + access};
        const NodeRun run = platform::testing::runNode(arguments + method, folder);
        EXPECT_EQ(run.code, 0) << run.output.toStdString() << run.errors.toStdString();
        const Json answer = Json::parse(run.output.toStdString(), nullptr, false);
        EXPECT_FALSE(answer.is_discarded()) << run.output.toStdString();
        return answer;
    }
};

// The first run signs in through the consent page; after the hour the saved access token is refused, the
// SDK refreshes it and goes on; the refresh token it spent is no good any more.
TEST_F(AssistantClientsTest, TheSdkSignsACustomerInAndRefreshesAfterTheHour) {
    const Json calls = Json::array({Json{{"name", "list_menu"}, {"arguments", Json::object()}}});
    const Json first = sdk("/mcp", customerCookie(cara), calls);
    const std::vector<std::string> signIn = requestsOf(first);
    EXPECT_TRUE(inOrder(signIn, {"POST /mcp 401", "GET /.well-known/oauth-protected-resource/mcp 200",
                                 "GET /.well-known/oauth-authorization-server 200",
                                 "POST /oauth/register 201", "POST /oauth/token 200 authorization_code",
                                 "POST /mcp 200", "POST /mcp 202", "POST /mcp 200", "POST /mcp 200"}))
        << shown(first);
    EXPECT_EQ(refusalsOf(signIn), (std::vector<std::string>{"POST /mcp 401", "GET /mcp 405"}));
    EXPECT_FALSE(first["requests"][0]["bearer"].get<bool>());
    ASSERT_EQ(first["consents"].size(), 1U) << shown(first);
    const Json& consent = first["consents"][0];
    EXPECT_EQ(consent["query"].value("code_challenge_method", ""), "S256");
    EXPECT_EQ(consent["query"].value("code_challenge", "").size(), 43U);
    EXPECT_EQ(consent["query"].value("resource", ""), endpoint("/mcp"));
    EXPECT_EQ(consent["page"], 200);
    EXPECT_EQ(consent["signedIn"], true);
    EXPECT_EQ(consent["decision"], 302);
    EXPECT_EQ(consent["landed"], kLoopbackRedirect);
    EXPECT_EQ(consent["state"], "sdk-state");
    EXPECT_EQ(first["server"]["name"], "Bella Cucina");
    EXPECT_NE(std::find(first["tools"].begin(), first["tools"].end(), "dish_allergens"),
              first["tools"].end());
    ASSERT_EQ(first["calls"].size(), 1U) << shown(first);
    EXPECT_FALSE(first["calls"][0]["isError"].get<bool>());
    EXPECT_NE(first["calls"][0]["text"].get<std::string>().find("Margherita"), std::string::npos);

    const Json& saved = first["saved"];
    const std::string spent = saved["tokens"].value("refresh_token", "");
    ASSERT_FALSE(spent.empty());
    clock.advance(std::chrono::seconds(3601));
    const Json second = sdk("/mcp", QByteArray(), calls, saved);
    const std::vector<std::string> refreshed = requestsOf(second);
    EXPECT_TRUE(inOrder(refreshed, {"POST /mcp 401", "GET /.well-known/oauth-protected-resource/mcp 200",
                                    "GET /.well-known/oauth-authorization-server 200",
                                    "POST /oauth/token 200 refresh_token", "POST /mcp 200", "POST /mcp 202",
                                    "POST /mcp 200", "POST /mcp 200"}))
        << shown(second);
    EXPECT_EQ(refusalsOf(refreshed), (std::vector<std::string>{"POST /mcp 401", "GET /mcp 405"}));
    // The saved access token was sent and refused for its age; nothing was registered again.
    EXPECT_TRUE(second["requests"][0]["bearer"].get<bool>());
    EXPECT_EQ(std::count(refreshed.begin(), refreshed.end(), "POST /oauth/register 201"), 0);
    EXPECT_TRUE(second["consents"].empty()) << shown(second);
    ASSERT_EQ(second["calls"].size(), 1U) << shown(second);
    EXPECT_EQ(second["calls"][0], first["calls"][0]);
    const std::string fresh = second["saved"]["tokens"].value("refresh_token", "");
    EXPECT_FALSE(fresh.empty());
    EXPECT_NE(fresh, spent);

    const QString client = QString::fromStdString(saved["client"].value("client_id", ""));
    const Answer replayed = token(refreshFields(client, QString::fromStdString(spent)));
    EXPECT_EQ(replayed.status, 400);
    EXPECT_EQ(jsonOf(replayed).value("error", ""), "invalid_grant") << replayed.body.toStdString();
}

// A staff member's assistant asks for the team endpoint, and gets the member's own tools.
TEST_F(AssistantClientsTest, TheSdkSignsAStaffMemberInOnTheTeamEndpoint) {
    const Json calls = Json::array({Json{{"name", "staff_list_menu"}, {"arguments", Json::object()}}});
    const Json report = sdk("/mcp/team", staffCookie(3), calls);
    EXPECT_EQ(requestsOf(report).at(1), "GET /.well-known/oauth-protected-resource/mcp/team 200")
        << shown(report);
    ASSERT_EQ(report["consents"].size(), 1U) << shown(report);
    EXPECT_EQ(report["consents"][0]["query"].value("resource", ""), endpoint("/mcp/team"));
    EXPECT_EQ(report["tools"].dump(),
              R"(["staff_count_menu","staff_list_menu","staff_fix_menu","staff_count_orders",)"
              R"("staff_list_orders","staff_update_orders","staff_add_orders","staff_count_bookings",)"
              R"("staff_list_bookings","staff_count_dining","staff_list_dining"])");
    ASSERT_EQ(report["calls"].size(), 1U) << shown(report);
    EXPECT_FALSE(report["calls"][0]["isError"].get<bool>());
    EXPECT_NE(report["calls"][0]["text"].get<std::string>().find("Margherita"), std::string::npos)
        << shown(report);
    // The customer's endpoint does not take the member's token.
    const std::string access = report["saved"]["tokens"].value("access_token", "");
    const Answer refused = send("POST", QStringLiteral("/mcp"),
                                {{"Authorization", "Bearer " + QByteArray::fromStdString(access)}}, "{}");
    EXPECT_EQ(refused.status, 401);
}

TEST_F(AssistantClientsTest, TheInspectorCliListsAndCallsWithABearerToken) {
    const QString access =
        QString::fromStdString(tokensFor(registerClient(), customerCookie(cara)).value("access_token", ""));
    const Json listed = inspector(access, {QStringLiteral("--method"), QStringLiteral("tools/list")});
    std::vector<std::string> names;
    for (const Json& tool : listed.value("tools", Json::array()))
        names.push_back(tool.value("name", ""));
    EXPECT_EQ(names.size(), 16U) << listed.dump();
    EXPECT_EQ(names.back(), "dish_allergens");
    const Json called = inspector(access, {QStringLiteral("--method"), QStringLiteral("tools/call"),
                                           QStringLiteral("--tool-name"), QStringLiteral("dish_allergens"),
                                           QStringLiteral("--tool-arg"), QStringLiteral("dish=Margherita")});
    EXPECT_FALSE(called.value("isError", false)) << called.dump();
    EXPECT_NE(called.dump().find("Margherita"), std::string::npos) << called.dump();
    const NodeRun refused = platform::testing::runNode(
        {clientFixtures() +
             QStringLiteral("/node_modules/@modelcontextprotocol/inspector-cli/build/index.js"),
         QString::fromStdString(endpoint("/mcp")), QStringLiteral("--transport"), QStringLiteral("http"),
         QStringLiteral("--header"), QStringLiteral("Authorization: Bearer not-a-token"),
         QStringLiteral("--method"), QStringLiteral("tools/list")},
        clientFixtures() + QStringLiteral("/node_modules/@modelcontextprotocol/inspector-cli/build"));
    EXPECT_NE(refused.code, 0) << refused.output.toStdString();
}

// The installed suite's authorization scenarios all test clients; its server scenarios run here with a
// token a proxy adds, and without one every scenario is refused at its first request.
TEST_F(AssistantClientsTest, TheConformanceSuitePassesWithATokenAndIsRefusedWithout) {
    const QString access =
        QString::fromStdString(tokensFor(registerClient(), customerCookie(cara)).value("access_token", ""));
    platform::testing::NodeHttpServer proxy(
        QStringLiteral("key_proxy.mjs"),
        {QString::fromStdString(endpoint("/mcp")),
         QString::fromStdString(Json{{"Authorization", "Bearer " + access.toStdString()}}.dump())},
        clientFixtures());
    ASSERT_TRUE(proxy.listening) << proxy.output.toStdString();
    QTemporaryDir results;
    const NodeRun run = platform::testing::runNode(
        {QStringLiteral("node_modules/@modelcontextprotocol/conformance/dist/index.js"),
         QStringLiteral("server"), QStringLiteral("--url"),
         QStringLiteral("http://127.0.0.1:%1/mcp").arg(proxy.port), QStringLiteral("--expected-failures"),
         QStringLiteral("conformance_public_expected.yml"), QStringLiteral("-o"), results.path()},
        clientFixtures());
    EXPECT_EQ(run.code, 0) << run.output.toStdString() << run.errors.toStdString();
    for (const char* passing : {"✓ server-initialize", "✓ ping", "✓ tools-list", "✓ tools-call-simple-text"})
        EXPECT_TRUE(run.output.contains(passing)) << passing << "\n" << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("Baseline check passed")) << run.output.toStdString();

    const NodeRun bare = platform::testing::runNode(
        {QStringLiteral("node_modules/@modelcontextprotocol/conformance/dist/index.js"),
         QStringLiteral("server"), QStringLiteral("--url"), QString::fromStdString(endpoint("/mcp")),
         QStringLiteral("--scenario"), QStringLiteral("server-initialize")},
        clientFixtures());
    EXPECT_EQ(bare.code, 1) << bare.output.toStdString() << bare.errors.toStdString();
    EXPECT_TRUE(bare.output.contains("Sign in to Bella Cucina first.")) << bare.output.toStdString();
}

} // namespace
} // namespace harlune::testing::assistant_clients_test
