/*
 * Follows calls through the data tool runner to the tools for callers and for card payments,
 * checking that they receive the arguments they depend on, including keys that begin with an
 * underscore. Records are put in with store, a tool is called through run or refused, and the
 * answer or the stored record is then examined. The cancelling test calls the same tool without
 * and then with the confirmation, and the payment test varies the caller's number.
 */
#include "harlune_apps/app_server/mcp/data_tool_runner.h"

#include "harlune_apps/app_server/mcp/data_tools.h"
#include "harlune_apps/app_server/mcp/tests/mcp_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace harlune::testing::handover_test {
namespace {

using mcp_fixture::kRestaurant;

// The restaurant taking card payments: its orders carry a total.
std::string payingRestaurant(const char* payOnline) {
    // Works on a parsed copy, so kRestaurant stays as it is for other tests. Tables[1] is the
    // orders table.
    Json layout = Json::parse(kRestaurant);
    layout["site"]["pay_online"] = payOnline;
    layout["tables"][1]["fields"].push_back(
        Json{{"id", "total"}, {"label", "Total"}, {"type", "money"}, {"manager_only", true}});
    return layout.dump();
}

// Looks in the plain set, where the payment tools would appear.
bool offers(AppData& data, const char* name) {
    const std::vector<AppTool> tools = dataTools(data, false);
    return std::any_of(tools.begin(), tools.end(),
                       [&](const AppTool& tool) { return tool.name == QLatin1String(name); });
}

class HandoverTest : public mcp_fixture::McpTest {};

TEST_F(HandoverTest, CallerToolsGetTheirArgumentsAndTheConfirmation) {
    useLayout(kRestaurant);
    // The id returned here goes into the booking as its table, which lets the answer show "T1"
    // instead of a number.
    const qint64 table = store("dining", Json{{"name", "T1"}, {"seats", 4}, {"area", "Inside"}});
    const qint64 booking = store("bookings", Json{{"name", "Ann Smith"},
                                                  {"phone", "07700900123"},
                                                  {"day", "2026-12-03"},
                                                  {"time", "19:00"},
                                                  {"guests", 2},
                                                  {"table", table},
                                                  {"status", "Booked"}});
    // The phone is written with a space here and without one in the record, and the booking must
    // still be found.
    const Json ask{
        {"phone", "07700 900123"}, {"name", "Ann Smith"}, {"id", booking}, {"_heard", Json::array({"Ann"})}};
    const QString found = run("find_my_bookings", ask);
    EXPECT_TRUE(found.startsWith(QStringLiteral("Found 1 "))) << found.toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("Table: T1"))) << found.toStdString();
    // The answer must not read the name or the number back, though both were given and both match.
    EXPECT_FALSE(found.contains(QStringLiteral("Ann")) || found.contains(QStringLiteral("900123")))
        << found.toStdString();

    // Without "_confirmed" the call must change nothing: the booking is still "Booked" afterwards.
    const QString held = run("cancel_my_bookings", ask);
    EXPECT_EQ(stored(booking).value("status", ""), "Booked") << held.toStdString();
    // A copy that differs in one key, so the confirmation alone accounts for the different
    // outcome.
    Json confirmed = ask;
    confirmed["_confirmed"] = true;
    const QString cancelled = run("cancel_my_bookings", confirmed);
    EXPECT_TRUE(cancelled.startsWith(QStringLiteral("Cancelled. "))) << cancelled.toStdString();
    EXPECT_NE(stored(booking).value("status", ""), "Booked");
    // What was heard accompanies the call and must not end up in the record it changes.
    EXPECT_FALSE(stored(booking).contains("_heard"));
    // Caller tools are never in the manager set.
    EXPECT_EQ(refused("find_my_bookings", ask, true), QStringLiteral("Unknown tool find_my_bookings."));
}

TEST_F(HandoverTest, PayToolsAreOfferedOnlyWhileCardPaymentsAreOnAndGetTheCall) {
    // The order matters: "yes" comes last, so the rest of the test runs with card payments on.
    for (const char* setting : {"no", "yes"}) {
        const std::string layout = payingRestaurant(setting);
        useLayout(layout.c_str());
        EXPECT_EQ(offers(*data, "text_pay_orders"), std::string(setting) == "yes") << setting;
        EXPECT_EQ(offers(*data, "check_pay_orders"), std::string(setting) == "yes") << setting;
    }
    // The phone stored here is what the "_caller" values below are compared with.
    const qint64 order = store("orders", Json{{"name", "Ann"},
                                              {"phone", "07700900123"},
                                              {"order_type", "Collection"},
                                              {"items", Json::array()},
                                              {"total", 12.5}});
    // With neither "_caller" nor "_room" the call does not count as a phone call, so it is refused
    // even though the order exists.
    EXPECT_EQ(
        refused("check_pay_orders", Json{{"id", order}}),
        QStringLiteral("Payment links are only texted during a phone call. Card payments can be made on the "
                       "website."));
    // The caller's number matches the order's, so the tool gets as far as looking for a link and
    // reports that none was texted.
    EXPECT_EQ(run("check_pay_orders", Json{{"id", order}, {"_caller", "07700900123"}, {"_room", "call-1"}}),
              QStringLiteral("No payment link has been texted for #%1.").arg(order));
    // Same order and room, but a number ending in 999 instead of 123: knowing the id is not
    // enough.
    EXPECT_EQ(
        refused("check_pay_orders", Json{{"id", order}, {"_caller", "07700900999"}, {"_room", "call-1"}}),
        QStringLiteral(
            "That orders isn’t one placed from the number they are calling from, so no link can be "
            "sent for it. Give no details of it."));
}

} // namespace
} // namespace harlune::testing::handover_test
