/*
 * Checks what a call through the business facade puts on the remote link and what it makes of the
 * answer. Answers are queued on LinkedModel before the call, and the frames it recorded are read
 * afterwards. The last test swaps in models that are not the remote one and expects a typed
 * refusal.
 */
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "brenvik_remote_ui/services/tests/linked_model.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace {

using brenvik::BusinessNotConnected;
using brenvik::RpcBusinessApi;
using brenvik::testing::LinkedModel;
using platform::testing::runTask;

TEST(RpcBusinessApi, SendsOnlyNamedArgumentsOverTheLink) {
    LinkedModel model;
    model.answers.push_back(Json{{"apps", Json::array()}});
    const RpcBusinessApi api(&model);
    const Json answer = runTask(api.call(QStringLiteral("business.orders"), Json{{"app", 3}}));
    ASSERT_EQ(model.sent.size(), 1u);
    EXPECT_EQ(model.sent[0].method, QStringLiteral("business.orders"));
    EXPECT_EQ(model.sent[0].a, Json::array());
    EXPECT_EQ(model.sent[0].n, (Json{{"app", 3}}));
    EXPECT_EQ(answer, (Json{{"apps", Json::array()}}));
}

TEST(RpcBusinessApi, AMapCallReadsAnythingButAnObjectAsEmpty) {
    LinkedModel model;
    // Answers are used up in the order queued, so the array belongs to the first callMap() and
    // must come back as {}, while the object reaches the second one unchanged.
    model.answers.push_back(Json::array({1, 2}));
    model.answers.push_back(Json{{"ok", true}});
    const RpcBusinessApi api(&model);
    EXPECT_EQ(runTask(api.callMap(QStringLiteral("business.today"))), Json::object());
    EXPECT_EQ(runTask(api.callMap(QStringLiteral("business.today"))), (Json{{"ok", true}}));
}

TEST(RpcBusinessApi, WithoutTheRemoteModelNothingIsSent) {
    harlune::ui::testing::FakeAppModel local;
    // A null model and a local one must end alike: BusinessNotConnected, with no call falling
    // through to the local model.
    for (harlune::ui::AppModel* model :
         {static_cast<harlune::ui::AppModel*>(nullptr), static_cast<harlune::ui::AppModel*>(&local)}) {
        const RpcBusinessApi api(model);
        try {
            runTask(api.call(QStringLiteral("business.orders")));
            ADD_FAILURE() << "a call without the remote model went through";
        } catch (const BusinessNotConnected& error) {
            EXPECT_EQ(error.message(), QStringLiteral("The business isn’t connected."));
        }
    }
    EXPECT_TRUE(local.calls.isEmpty());
}

} // namespace
