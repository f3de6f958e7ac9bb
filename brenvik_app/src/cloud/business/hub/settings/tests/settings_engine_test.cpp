#include "brenvik_app/src/cloud/business/hub/settings/business_settings.h"

#include "brenvik_app/src/workspace.h"

#include "brenvik_remote_ui/testing/remote_engine_test.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <chrono>

namespace brenvik {
namespace {

using platform::testing::runTask;

// The settings screen's reload over a real engine behind the stand-in's remote link.
class SettingsEngineTest : public testing::RemoteEngineTest {
protected:
    void SetUp() override { startEngine(); }
};

TEST_F(SettingsEngineTest, AReloadTakesTheEnginesOverviewAndWithItTheAppsPanels) {
    auto workspace = std::make_shared<Workspace>();
    workspace->id = QStringLiteral("biz_bakery");
    workspace->role = QStringLiteral("owner");
    HubScope scope;
    scope.seenWorkspace = workspace;
    scope.businessApi = RpcBusinessApi(model.get());
    BusinessSettingsState state;
    state.setScope(scope);
    // Before any overview: no app, so no social panel.
    EXPECT_EQ(state.socialPanel(), QString());

    const qint64 app = engineCall(QStringLiteral("apps.createFromTemplate"), Json::array({"restaurant"}),
                                  Json{{"name", "Olive"}, {"duz", false}, {"examples", false}})
                           .get<qint64>();
    runTask(state._reload(nullptr), std::chrono::seconds(30));
    EXPECT_EQ(state.reloads(), 1);
    ASSERT_TRUE(state.overview());
    EXPECT_EQ(state.overview()->app, app);
    EXPECT_EQ(state.socialPanel(), QStringLiteral("social-") + QString::number(app));
    EXPECT_TRUE(state.moreShown());
    // A later scope from the hub keeps the screen's own overview.
    state.setScope(scope);
    EXPECT_EQ(state.overview()->app, app);
}

} // namespace
} // namespace brenvik
