/*
 * Checks the engine calls of the business pages against a model that is also a link, and against
 * models that are not. A test queues answers on the model, runs the call to its end and then looks
 * at what was sent.
 */
#include "brenvik_remote_ui/services/engine_rpc.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "brenvik_remote_ui/services/tests/linked_model.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace {

using brenvik::EngineRpc;
using brenvik::testing::LinkedModel;
using platform::testing::runTask;

TEST(EngineRpc, SendsTheParametersAsNamedArguments) {
    LinkedModel model;
    model.answers.push_back(Json{{"balance", 40}});
    const Json answer =
        runTask(EngineRpc(&model).call(QStringLiteral("business.points"), Json{{"customer", 7}}));
    ASSERT_EQ(model.sent.size(), 1u);
    EXPECT_EQ(model.sent[0].method, QStringLiteral("business.points"));
    EXPECT_EQ(model.sent[0].a, Json::array());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(model.sent[0].n, (Json{{"customer", 7}}));
    EXPECT_EQ(answer, (Json{{"balance", 40}}));
}

// Answers are used in queue order: [1] makes the first call throw, and the object comes back
// unchanged from the second. RpcBusinessApi::callMap differs, as it would read [1] as an empty
// object.
TEST(EngineRpc, AMapCallFailsOnAnAnswerThatIsNotAnObject) {
    LinkedModel model;
    model.answers.push_back(Json::array({1}));
    model.answers.push_back(Json{{"members", Json::array()}});
    EXPECT_THROW(runTask(brenvik::engineCallMap(EngineRpc(&model), QStringLiteral("business.customers"))),
                 brenvik::EngineAnswerUnreadable);
    EXPECT_EQ(runTask(brenvik::engineCallMap(EngineRpc(&model), QStringLiteral("business.customers"))),
              (Json{{"members", Json::array()}}));
}

// A plain app model and a null one are refused alike.
TEST(EngineRpc, WithoutTheRemoteModelItRefusesAndSendsNothing) {
    harlune::ui::testing::FakeAppModel local;
    EXPECT_THROW(runTask(EngineRpc(&local).call(QStringLiteral("business.offers"))),
                 brenvik::BusinessNotConnected);
    EXPECT_THROW(runTask(EngineRpc(nullptr).call(QStringLiteral("business.offers"))),
                 brenvik::BusinessNotConnected);
    EXPECT_TRUE(local.calls.isEmpty());
}

} // namespace
