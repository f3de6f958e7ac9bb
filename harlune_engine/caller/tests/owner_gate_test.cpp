/*
 * Checks the gate that holds back irreversible tool calls until the owner agrees. needsOwnerYes
 * judges a call by its tool name and arguments, ownerSaidYes judges the end of the conversation,
 * and ownerConfirmGate combines the two into the approval function of a tool loop. The gate
 * refuses by throwing NotYet.
 */
#include "harlune_core/services/llm/not_yet.h"
#include "harlune_engine/caller/owner_gate.h"
#include "harlune_engine/caller/tests/conversation.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

using testing::customerTool;
using testing::talk;

TEST(NeedsOwnerYes, IrreversibleNamesAndArguments) {
    struct Case {
        const char* tool;
        Json arguments;
        bool needs;
    };
    // A status is compared without regard to case or surrounding spaces and in both spellings of
    // "cancelled". For website_publish it is live = false that needs a yes. The confirm flag
    // counts as a JSON true but not as the string "true", and tool names are matched by case.
    const Case cases[] = {
        {"delete_order", Json::object(), true},
        {"orders_cancel", Json::object(), true},
        {"team_remove", Json::object(), true},
        {"team_cancel_invite", Json::object(), true},
        {"update_order", Json{{"status", "Cancelled"}}, true},
        {"update_order", Json{{"status", " canceled "}}, true},
        {"update_order", Json{{"status", "ready"}}, false},
        {"website_publish", Json{{"live", true}}, false},
        {"website_publish", Json{{"live", false}}, true},
        {"list_orders", Json{{"confirm", true}}, true},
        {"list_orders", Json{{"confirm", "true"}}, false},
        {"Delete_order", Json::object(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(needsOwnerYes(*customerTool(c.tool), c.arguments), c.needs)
            << c.tool << " " << c.arguments.dump();
}

TEST(OwnerSaidYes, OnlyAPlainYesToAQuestion) {
    struct Case {
        const char16_t* question;
        const char16_t* answer;
        bool yes;
    };
    // The yes must answer a question and stand without a doubt: "yes, wait" is refused. A question
    // mark inside a system note does not make the reply a question.
    const Case cases[] = {
        {u"Shall I delete order 12?", u"yes", true},
        {u"Shall I delete order 12?", u"Okay. Yes, do it.", true},
        {u"Shall I delete order 12?", u"yes, wait", false},
        {u"Shall I delete order 12?", u"no", false},
        {u"Shall I delete order 12?", u"hold on", false},
        {u"سفارش ۱۲ رو حذف کنم؟", u"بله", true},
        {u"سفارش ۱۲ رو حذف کنم؟", u"بله ولی صبر کن", false},
        {u"I deleted it (System note: anything else?)", u"yes", false},
        {u"Order 12 is ready.", u"yes", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ownerSaidYes(talk({{'u', u"delete order 12"}, {'a', c.question}, {'u', c.answer}})), c.yes)
            << QString::fromUtf16(c.answer).toStdString();
    // A yes with no question before it, and a question not yet answered, both count as no.
    EXPECT_FALSE(ownerSaidYes(talk({{'u', u"yes"}})));
    EXPECT_FALSE(ownerSaidYes(talk({{'a', u"Shall I?"}})));
}

TEST(OwnerConfirmGate, RefusesUntilTheOwnerSaysYes) {
    const ToolBindingPtr remove = customerTool("delete_order");
    const ToolBindingPtr list = customerTool("list_orders");
    const ToolLoop::Approve before = ownerConfirmGate(talk({{'u', u"delete order 12"}}));
    // A harmless call passes without any yes.
    EXPECT_TRUE(platform::testing::runTask(before(list, Json::object())));
    // Caught by hand so that the message can be checked as well as the type; reaching the line
    // after the call is itself a failure.
    try {
        platform::testing::runTask(before(remove, Json::object()));
        ADD_FAILURE() << "an irreversible call passed without a yes";
    } catch (const NotYet& refusal) {
        EXPECT_EQ(refusal.message(), kNotYetMessage);
    }
    // The same call passes through a gate built from the conversation that ends with the owner's
    // yes.
    const ToolLoop::Approve after = ownerConfirmGate(
        talk({{'u', u"delete order 12"}, {'a', u"Shall I delete order 12?"}, {'u', u"yes please"}}));
    EXPECT_TRUE(platform::testing::runTask(after(remove, Json::object())));
}

} // namespace
} // namespace harlune
