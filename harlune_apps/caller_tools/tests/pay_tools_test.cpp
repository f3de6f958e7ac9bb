/*
 * Checks the two card payment tools a caller can use, one to text a link and one to check whether
 * it was paid. Tests store orders through the fixture and run payTool on an AppData built from a
 * payingDiner layout, which reads those same orders. payTool first needs a known tool, a call and
 * an order placed from the caller's number; after that the order's _pay state decides the answer.
 * payToolSchemas is tested apart, from the layout alone.
 */
#include "harlune_apps/caller_tools/pay_tools.h"

#include "harlune_apps/caller_tools/caller_tool_schemas.h"
#include "harlune_apps/caller_tools/tests/caller_fixture.h"

#include <gtest/gtest.h>

namespace harlune::testing::pay_tools_test {
namespace {

using platform::testing::runTask;

// The diner taking card payments: its orders carry a manager-only total.
std::string payingDiner(const char* payOnline, bool phoneField = true) {
    Json layout = Json::parse(kCallerDiner);
    if (payOnline)
        layout["site"]["pay_online"] = payOnline;
    layout["tables"][1]["fields"].push_back(
        {{"id", "total"}, {"label", "Total"}, {"type", "money"}, {"manager_only", true}});
    // Changes the type and keeps the field, so stored orders still hold the number but the layout
    // no longer marks it as a phone.
    if (!phoneField)
        layout["tables"][1]["fields"][1]["type"] = "text";
    return layout.dump();
}

class PayToolsTest : public CallerDinerTest {
protected:
    // Failures become text with an "ERROR: " prefix, so answers and refusals can be compared in
    // one table. Exceptions other than AppDataError still end the test. An empty caller or room
    // stands for no call.
    QString pay(AppData& over, const char* tool, Json arguments, const char* caller = kCallerPhone,
                const char* room = "room-1") {
        try {
            return runTask(payTool(over, QString::fromUtf8(tool), std::move(arguments),
                                   QString::fromUtf8(caller), QString::fromUtf8(room)));
        } catch (const AppDataError& error) {
            return QStringLiteral("ERROR: ") + error.message();
        }
    }
};

// An order counted as paid is reported so before availability is looked at; the others get the
// not-available error when a link is asked for. Checking works either way, and tells a refunded
// order from one never sent a link ("later" or no _pay).
TEST_F(PayToolsTest, TheStateOfTheOrderDecidesTheAnswer) {
    AppData paying = dataOf(payingDiner("yes").c_str());
    const QString notAvailable = QStringLiteral(
        "ERROR: Card payments aren’t available right now: they can pay on collection or delivery.");
    struct Case {
        Json pay;
        QString text;
        QString check;
    };
    const std::vector<Case> cases{
        {nullptr, notAvailable, QStringLiteral("No payment link has been texted for #%1.")},
        {{{"state", "paid"}},
         QStringLiteral("#%1 is paid already."),
         QStringLiteral("Paid: #%1 is paid by card. Thank them.")},
        {{{"state", "part_refunded"}},
         QStringLiteral("#%1 is paid already."),
         QStringLiteral("Paid: #%1 is paid by card. Thank them.")},
        {{{"state", "disputed"}},
         QStringLiteral("#%1 is paid already."),
         QStringLiteral("Paid: #%1 is paid by card. Thank them.")},
        // A refunded order is not paid.
        {{{"state", "refunded"}},
         notAvailable,
         QStringLiteral("Not paid: the card payment for #%1 was refunded.")},
        {{{"state", "awaiting"}},
         notAvailable,
         QStringLiteral(
             "Not paid yet. They can open the text and pay there; check again when they say it’s done.")},
        {{{"state", "texted"}},
         notAvailable,
         QStringLiteral(
             "Not paid yet. They can open the text and pay there; check again when they say it’s done.")},
        {{{"state", "later"}}, notAvailable, QStringLiteral("No payment link has been texted for #%1.")},
    };
    for (const Case& c : cases) {
        // The number in the answers is the row's id; _no is 1 on each of these orders.
        Json more = {{"_no", 1}};
        if (!c.pay.is_null())
            more["_pay"] = c.pay;
        const qint64 id = anOrder(1, more);
        const Json before = stored(id);
        EXPECT_EQ(pay(paying, "text_pay_orders", {{"id", id}}),
                  c.text.contains(u'%') ? c.text.arg(id) : c.text)
            << c.pay.dump();
        EXPECT_EQ(pay(paying, "check_pay_orders", {{"id", std::to_string(id)}}),
                  c.check.contains(u'%') ? c.check.arg(id) : c.check)
            << c.pay.dump();
        // Neither tool may alter the order, whatever it answers.
        EXPECT_EQ(stored(id), before);
    }
    EXPECT_EQ(db->count(QStringLiteral("audit")), 0);
}

TEST_F(PayToolsTest, OnlyTheCallersOwnOrderDuringACall) {
    AppData paying = dataOf(payingDiner("only").c_str());
    const qint64 mine = anOrder(1, {{"_pay", {{"state", "paid"}}}});
    const qint64 theirs = anOrder(2, {{"phone", "+44 7700 111123"}, {"_pay", {{"state", "paid"}}}});
    // One text covers another caller's order, an id that does not exist and an id that is not a
    // number, so the answer does not reveal whether an order exists.
    const QString notYours =
        QStringLiteral("ERROR: That orders isn’t one placed from the number they are calling "
                       "from, so no link can be sent for it. Give no details of it.");
    const QString noCall =
        QStringLiteral("ERROR: Payment links are only texted during a phone call. Card payments "
                       "can be made on the website.");
    EXPECT_EQ(pay(paying, "check_pay_orders", {{"id", theirs}}), notYours);
    EXPECT_EQ(pay(paying, "check_pay_orders", {{"id", 9999}}), notYours);
    EXPECT_EQ(pay(paying, "check_pay_orders", {{"id", "one"}}), notYours);
    // The order is the caller's own and paid, yet without a number or a room the call check
    // refuses first.
    EXPECT_EQ(pay(paying, "check_pay_orders", {{"id", mine}}, ""), noCall);
    EXPECT_EQ(pay(paying, "text_pay_orders", {{"id", mine}}, kCallerPhone, ""), noCall);
    EXPECT_EQ(pay(paying, "check_pay_dishes", {{"id", mine}}),
              QStringLiteral("ERROR: Unknown tool check_pay_dishes."));
    EXPECT_EQ(pay(paying, "check_pay_", {{"id", mine}}), QStringLiteral("ERROR: Unknown tool check_pay_."));

    // The same order that belongs to the caller above is refused here: ownership is read from a
    // field of phone type, not from its id.
    AppData noPhone = dataOf(payingDiner("yes", false).c_str());
    EXPECT_EQ(pay(noPhone, "check_pay_orders", {{"id", mine}}), notYours);
}

TEST_F(PayToolsTest, TheToolsAreOfferedWhileCardPaymentsAreOn) {
    // The cast gives the list one element type, which a bare nullptr beside string literals would
    // not. "Yes" shows that the setting is case-sensitive.
    for (const char* setting : {static_cast<const char*>(nullptr), "no", "Yes"}) {
        const AppSpec spec = dataOf(payingDiner(setting).c_str()).spec();
        EXPECT_TRUE(payToolSchemas(spec, *spec.table("orders")).empty()) << (setting ? setting : "(unset)");
    }
    const AppSpec spec = dataOf(payingDiner("yes").c_str()).spec();
    EXPECT_TRUE(payToolSchemas(spec, *spec.table("bookings")).empty());
    const std::vector<AppTool> tools = payToolSchemas(spec, *spec.table("orders"));
    // Stops here on a wrong count, since the lines below index both tools.
    ASSERT_EQ(tools.size(), 2u);
    // Unlike the find and change tools, these make id mandatory. Texting is marked as not
    // read-only, checking as read-only.
    EXPECT_EQ(tools[0].toJson(), Json::parse(R"json({"name": "text_pay_orders",
      "description": "On a phone call: texts the caller a secure link to pay for their own order by card, to the number they are calling from. Use it when they want to pay by card. Never ask for card numbers, expiry dates or security codes, and never let them say or type them.",
      "inputSchema": {"type": "object", "properties": {"id": {"type": "integer", "description": "Its id (from add_orders or find_my_orders)"}}, "required": ["id"]},
      "annotations": {"readOnlyHint": false, "harluneAutoApprove": true}})json"));
    EXPECT_EQ(tools[1].toJson(), Json::parse(R"json({"name": "check_pay_orders",
      "description": "On a phone call: whether the caller has paid the link texted to them yet (when they say they have).",
      "inputSchema": {"type": "object", "properties": {"id": {"type": "integer", "description": "Its id"}}, "required": ["id"]},
      "annotations": {"readOnlyHint": true}})json"));
}

} // namespace
} // namespace harlune::testing::pay_tools_test
