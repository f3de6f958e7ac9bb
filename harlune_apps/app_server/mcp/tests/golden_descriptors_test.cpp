#include "harlune_apps/app_server/mcp/local_mcp.h"

#include "harlune_apps/app_server/app_server_hooks.h"
#include "harlune_apps/app_server/mcp/tests/mcp_fixture.h"
#include "harlune_apps/app_server/tests/api_loopback.h"
#include "harlune_apps/deliveries/receipt_draft.h"
#include "harlune_model/llm/chat_message.h"
#include "platform/testing/checkout_paths.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

namespace harlune::testing::golden_descriptors_test {
namespace {

// The tools lists as written out by hand from the rules of the catalogues, one file per app and endpoint:
// the manager endpoint's lists hold the table tools and then the owner's tools.
Json goldenOf(const char* name) {
    QFile file(QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
               QStringLiteral("/fixtures/golden/") + QString::fromUtf8(name) + QStringLiteral(".json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}

struct GoldenCase {
    const char* name;
    const char* layout;
    // The site setting "printers", or none.
    const char* printers = nullptr;
};

// A restaurant's one receipt printer, so that printing is offered.
constexpr const char* kKitchenPrinter =
    R"j([{"id": "kitchen", "name": "Kitchen", "link": "network", "address": "192.168.1.50"}])j";

// The hooks the apps manager gives every app, so the tools that need them are offered; none is called.
void giveManagerHooks(AppServer& server) {
    server.hooks.decideOrder = [](QString, qint64, bool, QString,
                                  QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    server.hooks.readReceipt = [](QStringList) -> QCoro::Task<ReceiptDraft> { co_return ReceiptDraft{}; };
    server.hooks.appAsk = [](QList<ChatMessage>, QString, bool) -> QCoro::Task<QString> {
        co_return QString();
    };
}

class GoldenDescriptorsTest : public mcp_fixture::McpTest,
                              public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenDescriptorsTest, ToolsListOfBothEndpointsIsExactlyAsWritten) {
    Json layout = Json::parse(GetParam().layout);
    if (GetParam().printers)
        layout["site"]["printers"] = GetParam().printers;
    const std::string text = layout.dump();
    useLayout(text.c_str());
    giveManagerHooks(*server);
    installLocalMcp(*server, ownerTools());
    server->start(0, QHostAddress::LocalHost);
    for (const auto& [path, suffix] : {std::pair{"/mcp", "_plain"}, std::pair{"/mcp/manager", "_manager"}}) {
        const QUrl url(QStringLiteral("http://127.0.0.1:%1").arg(server->httpServer->port()) +
                       QLatin1String(path));
        const api_loopback::Answer answer =
            api_loopback::sendRequest(url, "POST", {{"X-Tool-Key", "tool-key"}, {"X-Key", "4321"}},
                                      R"j({"jsonrpc":"2.0","id":1,"method":"tools/list"})j");
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        const Json expected = goldenOf((std::string(GetParam().name) + suffix).c_str());
        ASSERT_FALSE(expected.is_discarded()) << GetParam().name << suffix;
        const std::string wanted = R"j({"jsonrpc":"2.0","id":1,"result":{"tools":)j" + expected.dump() + "}}";
        EXPECT_EQ(answer.body.toStdString(), wanted) << GetParam().name << suffix;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Apps, GoldenDescriptorsTest,
    ::testing::Values(GoldenCase{"restaurant", mcp_fixture::kRestaurant, kKitchenPrinter},
                      GoldenCase{"salon", mcp_fixture::kSalon},
                      GoldenCase{"guest_house", mcp_fixture::kGuestHouse},
                      GoldenCase{"no_tables", R"j({"name": "Quiet Shop"})j"}),
    [](const ::testing::TestParamInfo<GoldenCase>& each) { return std::string(each.param.name); });

} // namespace
} // namespace harlune::testing::golden_descriptors_test
