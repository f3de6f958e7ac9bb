/*
 * Checks how a customer's words are read as being about their own booking or order, and which tool
 * is then picked. The asksAbout, asksTo checks judge a single message, the pickers choose between
 * the booking and the order tool of one kind, and act writes the advice for the tools on offer.
 * Tool bindings are built by customerTool, so the advice names them with the shop__ prefix.
 */
#include "harlune_engine/caller/own_records.h"
#include "harlune_engine/caller/tests/conversation.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

using testing::customerTool;
using testing::talk;

TEST(OwnRecords, AsksAboutOwnRecords) {
    struct Case {
        const char16_t* words;
        bool own;
    };
    // A wish for a new booking is not about an own record, and words inside a system note do not
    // count, since the customer did not say them.
    const Case cases[] = {
        {u"Where's my food?", true},      {u"it's late again", true},
        {u"what time is my table", true}, {u"I booked with you last week", true},
        {u"Can I book a table?", false},  {u"is it running late", false},
        {u"سفارشم کجاست", true},          {u"hello\n\n(System note: where is my order)", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(asksAboutOwn(talk({{'u', c.words}})[0]), c.own)
            << QString::fromUtf16(c.words).toStdString();
    // The same words from the assistant do not count.
    EXPECT_FALSE(asksAboutOwn(talk({{'a', u"Where's my food?"}})[0]));
    EXPECT_TRUE(asksToCancel(talk({{'u', u"رزرو رو کنسل کنید"}})[0]));
    EXPECT_TRUE(asksToChange(talk({{'u', u"can I move it to 8"}})[0]));
}

TEST(OwnRecords, ActOffersOnlyTheToolsThatExist) {
    // chase_my_orders is on offer too, but the advice expected for a booking look-up does not
    // mention it.
    const ToolBindings tools{customerTool("find_my_bookings"), customerTool("change_my_bookings"),
                             customerTool("cancel_my_bookings"), customerTool("chase_my_orders")};
    EXPECT_EQ(act(*tools[0], tools),
              QStringLiteral(
                  "If they want to change it, call shop__change_my_bookings with only what changes: it "
                  "answers with the change to read back; make it only once they say yes. If they want to "
                  "cancel it, call shop__cancel_my_bookings: it answers what to confirm; it is cancelled "
                  "only once they say yes. Otherwise tell them what it says, briefly and honestly."));
}

TEST(OwnRecords, PicksTheBookingOrOrderTool) {
    // Both a booking and an order tool of each kind, so the words have to decide.
    const ToolBindings tools{customerTool("find_my_bookings"),   customerTool("find_my_orders"),
                             customerTool("cancel_my_bookings"), customerTool("cancel_my_orders"),
                             customerTool("chase_my_bookings"),  customerTool("chase_my_orders")};
    EXPECT_EQ(lookupTool(tools, talk({{'u', u"Has my delivery left yet?"}}))->tool.name(),
              QStringLiteral("find_my_orders"));
    EXPECT_EQ(lookupTool(tools, talk({{'u', u"I want to check my reservation"}}))->tool.name(),
              QStringLiteral("find_my_bookings"));
    EXPECT_EQ(cancelTool(tools, QStringLiteral("cancel my order please"))->tool.name(),
              QStringLiteral("cancel_my_orders"));
    // When the words name neither, cancelling falls to the bookings tool, while "it's late" below
    // goes to the orders tool.
    EXPECT_EQ(cancelTool(tools, QStringLiteral("cancel it"))->tool.name(),
              QStringLiteral("cancel_my_bookings"));
    EXPECT_EQ(chaseTool(tools, talk({{'u', u"about my table booking"}}))->tool.name(),
              QStringLiteral("chase_my_bookings"));
    EXPECT_EQ(chaseTool(tools, talk({{'u', u"it's late"}}))->tool.name(), QStringLiteral("chase_my_orders"));
    // The list holds no tool for changes, and the answer is null, so callers must check for it.
    EXPECT_EQ(changeTool(tools), nullptr);
    // One tool of a kind is used whatever the words say.
    const ToolBindings one{customerTool("find_my_bookings")};
    // "Food" would point to orders, but the single look-up tool is a bookings one and is returned
    // anyway.
    EXPECT_EQ(lookupTool(one, talk({{'u', u"where is my food"}})), one[0]);
}

} // namespace
} // namespace harlune
