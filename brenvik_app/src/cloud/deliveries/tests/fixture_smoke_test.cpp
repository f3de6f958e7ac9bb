/*
 * Two smoke tests of the test helpers themselves: a delivery seeded through the fixture must come
 * back on the engine's board, and the scripted API must replay its outcomes in order.
 */
#include "brenvik_app/src/cloud/deliveries/tests/deliveries_fixture.h"
#include "brenvik_app/src/cloud/deliveries/tests/scripted_deliveries_api.h"

namespace brenvik::deliveries_testing {
namespace {

class DeliveriesFixture : public DeliveriesTest {};

TEST_F(DeliveriesFixture, TheOwnersEngineBoardListsTheSeededDelivery) {
    readyAs(standin_client::ownerId);
    const qint64 app = makeRestaurant();
    addDeliveries(app, {Json{{"name", "Ann"}, {"address", "1 High St"}, {"postcode", "YO1 7HH"}}});
    const DeliveryBoard board = engineBoard();
    ASSERT_EQ(board.orders.size(), 1u);
    EXPECT_EQ(board.orders[0].name, QStringLiteral("Ann"));
}

TEST(ScriptedDeliveriesApi, AnswersInTurnAndFailsOnCue) {
    ScriptedDeliveriesApi api;
    // Both outcomes are queued for one method before any call: setTake(true) uses up the answer,
    // setTake(false) meets the failure.
    api.answer(QStringLiteral("deliveries.setTake"), Json{{"drivers_take", true}});
    api.fail(QStringLiteral("deliveries.setTake"), QStringLiteral("No link"));
    EXPECT_TRUE(runTask(api.setTake(true)));
    EXPECT_THROW(runTask(api.setTake(false)), RpcFailure);
    // Calls count from 0, and the one that failed is recorded too.
    EXPECT_EQ(api.sent(QStringLiteral("deliveries.setTake"), 1), (Json{{"take", false}}));
}

} // namespace
} // namespace brenvik::deliveries_testing
