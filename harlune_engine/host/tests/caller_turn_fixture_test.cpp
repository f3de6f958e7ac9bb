#include "harlune_engine/host/tests/caller_turn_fixture.h"

namespace harlune::testing {
namespace {

using CallerTurnSetUp = CallerTurnTest;

// The scenarios' peers are really joined up: the voice agent's routes answer with the receptionist of the
// app, and the engine reaches the app's endpoint for its tools.
TEST_F(CallerTurnSetUp, TheVoiceAgentsRoutesAndTheAppsToolsAnswerThroughTheEngine) {
    startEngine();

    const HeardStream config = postRaw(port, engine->hostServer()->engineToken(),
                                       "/api/voice-config?room=" + QUrl::toPercentEncoding(room), "");
    ASSERT_EQ(config.status(), 200) << config.head.toStdString();
    EXPECT_EQ(config.json().value("name", ""), agentName.toStdString());
    EXPECT_EQ(config.json().value("greeting", ""), receptionist().greeting.toStdString());

    const HeardStream models = postRaw(port, engine->hostServer()->engineToken(), "/v1/models", "");
    EXPECT_EQ(models.json()["data"][0].value("id", ""), "caller");
    // Only the engine's own token opens the voice agent's routes.
    EXPECT_EQ(postRaw(port, QStringLiteral("not-the-token"), "/v1/models", "").status(), 401);

    QStringList tools;
    for (const McpTool& tool : serverRow().tools())
        tools.append(tool.name());
    for (const char* name : {"add_bookings", "check_bookings", "find_my_bookings", "cancel_my_bookings",
                             "change_my_bookings", "chase_my_orders", "add_orders", "list_menu"})
        EXPECT_TRUE(tools.contains(QString::fromLatin1(name))) << name;

    const McpToolResult menu =
        runTask(engine->mcp().call(serverId, QStringLiteral("list_menu"), Json::object()));
    EXPECT_FALSE(menu.isError);
    EXPECT_EQ(menu.text, QStringLiteral("Margherita £9.50. Lamb bhuna £12.00."));
    EXPECT_EQ(calledTools(), QStringList{QStringLiteral("list_menu")});
    EXPECT_TRUE(appRows().empty());
}

} // namespace
} // namespace harlune::testing
