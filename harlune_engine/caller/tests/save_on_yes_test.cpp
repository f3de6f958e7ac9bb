/*
 * Checks when a caller's answer counts as agreement and which tool then saves what was agreed. A
 * table of short conversations goes through saveOnYes, where 'u' marks the caller's turns and 'a'
 * the assistant's, and each row names the expected tool or none. The tests after it check the
 * parts of that decision: whether a new record is wanted, how long an agreement stands, and how
 * yes, a proposal and a stated total are read. Only the test of proposedAction carries a memory
 * from one call to the next.
 */
#include "harlune_engine/caller/save_on_yes.h"
#include "harlune_engine/caller/tests/conversation.h"
#include "harlune_engine/caller/yes_words.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

using testing::customerTool;
using testing::talk;

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. An empty number stands for a call without one.
struct Decision {
    const char* name;
    Conversation conversation;
    const char* number;
    const char* tool; // nullptr: no tool
};

class SaveOnYes : public ::testing::TestWithParam<Decision> {};

TEST_P(SaveOnYes, NamesTheToolTheCallerAgreedTo) {
    // All eight tools are on offer in each case, so the choice has to come from the talk and the
    // number and never from what happens to be available.
    const ToolBindings tools{customerTool("find_my_orders"),     customerTool("add_order"),
                             customerTool("add_reservation"),    customerTool("cancel_my_orders"),
                             customerTool("cancel_my_bookings"), customerTool("change_my_bookings"),
                             customerTool("chase_my_orders"),    customerTool("chase_my_bookings")};
    const ToolBindingPtr chosen =
        saveOnYes(GetParam().conversation, tools, QString::fromLatin1(GetParam().number));
    if (!GetParam().tool) {
        // The message reads chosen only when the check fails, which is when it points to a tool;
        // on a pass it is null and the message is not built.
        EXPECT_EQ(chosen, nullptr) << chosen->tool.name().toStdString();
        return;
    }
    ASSERT_NE(chosen, nullptr) << "expected " << GetParam().tool;
    EXPECT_EQ(chosen->tool.name(), QString::fromLatin1(GetParam().tool));
}

const char* kCallerNumber = "+447700900123";

// A tool is named when the assistant's last words propose, promise or total something and the
// caller's answer agrees without changing it. "Yes, but make it 8pm" gives none, nor does "Yes"
// after "What time would you like?". In a long answer a yes at its start is not enough; a closing
// "Yes please." is, unless the answer is as long as the one in PlainYesAfterFourHundredCharacters.
// The two rows that cancel a booking differ only in the number: with it the tool is
// cancel_my_bookings, without it none.
const Decision kDecisions[] = {
    {"YesToABookingProposal",
     talk({{'u', u"Can I book a table for four on Friday?"},
           {'a', u"Shall I book a table for four at 7pm on Friday?"},
           {'u', u"Yes please."}}),
     kCallerNumber, "add_reservation"},
    {"YesButChangesIt",
     talk({{'u', u"Can I book a table for four?"},
           {'a', u"Shall I book a table for four at 7pm on Friday?"},
           {'u', u"Yes, but make it 8pm"}}),
     kCallerNumber, nullptr},
    {"WhQuestion",
     talk({{'u', u"I want to book a table"}, {'a', u"What time would you like?"}, {'u', u"Yes"}}),
     kCallerNumber, nullptr},
    {"NameForTheBooking",
     talk({{'u', u"I want to book a table"},
           {'a', u"Can I take your name to book that?"},
           {'u', u"Sam Taylor"}}),
     kCallerNumber, nullptr},
    {"PlainYesOfTwoSentences",
     talk({{'u', u"I'd like to book a table for two"},
           {'a', u"A table for two at 7pm on Friday, is that all correct?"},
           {'u', u"Yes. That's all correct."}}),
     kCallerNumber, "add_reservation"},
    {"TooLongWithoutAPlainYes",
     talk(
         {{'u', u"I'd like to book a table for two"},
          {'a', u"Shall I book a table for two at 7pm?"},
          {'u',
           u"yes and it's for my mother's birthday so maybe a quiet corner would be nice if you have one and "
           u"perhaps a candle on the cake we bring ourselves thank you so much"}}),
     kCallerNumber, nullptr},
    {"LongAnswerEndingInAPlainYes",
     talk({{'u', u"I'd like to book a table for two"},
           {'a', u"Shall I book a table for two at 7pm?"},
           {'u',
            u"We are coming from the station and may be a few minutes late, and my aunt uses a wheelchair "
            u"so a table near the door would help, and we will bring our own cake for her birthday, which "
            u"I hope is fine with you. Yes please."}}),
     kCallerNumber, "add_reservation"},
    {"PlainYesAfterFourHundredCharacters",
     talk({{'u', u"I'd like to book a table for two"},
           {'a', u"Shall I book a table for two at 7pm?"},
           {'u',
            u"We are coming from the station and may be a few minutes late, and my aunt uses a wheelchair "
            u"so a table near the door would help, and we will bring our own cake for her birthday, which "
            u"I hope is fine with you. We also wondered whether there is parking close by, since the last "
            u"time we came we drove around for twenty minutes and nearly missed our table altogether, which "
            u"was a real shame on the night. "
            u"Yes please."}}),
     kCallerNumber, nullptr},
    {"CancelOwnBooking",
     talk({{'u', u"I need to cancel my booking"},
           {'a', u"Would you like me to cancel your booking for Friday?"},
           {'u', u"Yes"}}),
     kCallerNumber, "cancel_my_bookings"},
    {"CancelWithoutANumber",
     talk({{'u', u"I need to cancel my booking"},
           {'a', u"Would you like me to cancel your booking for Friday?"},
           {'u', u"Yes"}}),
     "", nullptr},
    {"CancelAnOrder",
     talk({{'u', u"cancel my order please"}, {'a', u"Shall I cancel order 12?"}, {'u', u"yes"}}),
     kCallerNumber, "cancel_my_orders"},
    {"PassANote",
     talk({{'u', u"my order is late"}, {'a', u"Shall I pass that on to the kitchen?"}, {'u', u"Yes please"}}),
     kCallerNumber, "chase_my_orders"},
    {"PlaceItAfterTheTotal",
     talk({{'u', u"I want to order a large pizza"},
           {'a', u"That comes to £24.50 altogether for delivery."},
           {'u', u"place the order"}}),
     kCallerNumber, "add_order"},
    {"PersianYesToAPersianProposal",
     talk({{'u', u"یک میز برای دو نفر میخواستم"}, {'a', u"رزرو کنم؟"}, {'u', u"بله"}}), kCallerNumber,
     "add_reservation"},
    {"SpanishYes",
     talk({{'u', u"quiero una mesa para dos"},
           {'a', u"¿Lo reservo para las ocho?"},
           {'u', u"Sí, de acuerdo."}}),
     kCallerNumber, "add_reservation"},
    {"ChangeOwnBooking",
     talk({{'u', u"can I move my booking to 8"}, {'a', u"Shall I move your booking to 8pm?"}, {'u', u"yes"}}),
     kCallerNumber, "change_my_bookings"},
    {"PromiseAndThanks",
     talk({{'u', u"I'd like to book a table for two tonight"},
           {'a', u"Lovely, I'll book that for you now."},
           {'u', u"thanks"}}),
     kCallerNumber, "add_reservation"},
    {"NotAfterAReplyOfTheCaller", talk({{'u', u"book a table"}, {'u', u"yes"}}), kCallerNumber, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Decisions, SaveOnYes, ::testing::ValuesIn(kDecisions),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(WantsNewRecord, AnExistingRecordInTheRecentWordsWins) {
    // The question about an existing order is two turns back and still outweighs the newest words,
    // which on their own, as in the next check, do want a new record.
    EXPECT_FALSE(wantsNewRecord(
        talk({{'u', u"where is my order"}, {'a', u"Let me look."}, {'u', u"I want to order a pizza"}})));
    EXPECT_TRUE(wantsNewRecord(talk({{'u', u"I want to order a pizza"}})));
    EXPECT_TRUE(wantsNewRecord(talk({{'u', u"une table pour deux, s'il vous plaît"}})));
    EXPECT_FALSE(wantsNewRecord(talk({{'u', u"hello"}})));
}

TEST(ProposedAction, AnAgreementStandsUntilAnotherRecordIsAsked) {
    CallMemory memory;
    const QString number = QString::fromLatin1(kCallerNumber);
    // Links the number to a room, under which the agreement is remembered for later turns.
    memory.roomByNumber.insert(number, QStringLiteral("room-1"));
    Conversation call = talk({{'u', u"Can I book a table for two?"},
                              {'a', u"Shall I book a table for two at 7pm?"},
                              {'u', u"yes please"}});
    // Has to come before the later calls: this is the turn with the yes, and the memory carries it
    // on from here.
    EXPECT_TRUE(proposedAction(call, number, memory));
    call.emplace_back(QStringLiteral("assistant"), QStringLiteral("What name is it under?"));
    call.emplace_back(QStringLiteral("user"), QStringLiteral("Sam"));
    // "Sam" agrees to nothing by itself, so the answer is still true only through the earlier yes.
    EXPECT_TRUE(proposedAction(call, number, memory));
    call.emplace_back(QStringLiteral("assistant"), QStringLiteral("Thanks Sam."));
    call.emplace_back(QStringLiteral("user"), QStringLiteral("I'd also like to book another table"));
    // Asking for another table opens a new matter that the old yes does not cover.
    EXPECT_FALSE(proposedAction(call, number, memory));
    // Without a room only this turn's agreement counts.
    EXPECT_FALSE(proposedAction(talk({{'u', u"hi"}, {'a', u"Hello"}, {'u', u"yes"}}), QString(), memory));
}

TEST(YesWords, ReadYesNoAndProposals) {
    EXPECT_TRUE(saysYes(QStringLiteral("yeah that's right")));
    EXPECT_TRUE(saysYes(QStringLiteral("everything is correct.")));
    EXPECT_TRUE(saysYes(QStringLiteral("بله")));
    EXPECT_TRUE(saysYes(QStringLiteral("، درسته")));
    EXPECT_TRUE(saysYes(QStringLiteral("evet")));
    EXPECT_FALSE(saysYes(QStringLiteral("no thanks")));
    // The yes has to open the words; one that is only reported further on is not agreement.
    EXPECT_FALSE(saysYes(QStringLiteral("I said yes")));
    // The [hangup] marker after the question is passed over, otherwise the reply would not end in
    // a question mark.
    EXPECT_TRUE(askedYes(talk({{'u', u"hi"}, {'a', u"Shall I book it? [hangup]"}, {'u', u"yes please"}})));
    EXPECT_FALSE(askedYes(talk({{'u', u"hi"}, {'a', u"Shall I book it?"}, {'u', u"no wait"}})));
    // A yes followed by "but at 8" in Persian changes the proposal and so is no agreement.
    EXPECT_FALSE(askedYes(talk({{'u', u"hi"}, {'a', u"Shall I book it?"}, {'u', u"بله ولی ساعت ۸"}})));
    EXPECT_TRUE(isProposal(QStringLiteral("Is that all correct?")));
    EXPECT_TRUE(isProposal(QStringLiteral("ثبتش کنم؟")));
    EXPECT_FALSE(isProposal(QStringLiteral("We open at nine.")));
    // An amount alone is not a total to agree to: the same sentence without "altogether for
    // delivery" is refused below.
    EXPECT_TRUE(statedTotal(QStringLiteral("That comes to £24.50 altogether for delivery.")));
    EXPECT_TRUE(statedTotal(QStringLiteral("مجموع 24 پوند با ارسال")));
    EXPECT_TRUE(statedTotal(QStringLiteral("جمع 24 پوند، می\u200cبرید؟")));
    EXPECT_FALSE(statedTotal(QStringLiteral("That comes to £24.50.")));
    EXPECT_EQ(lastSentence(QStringLiteral(" One. Two? Three ")), QStringLiteral("Three"));
}

} // namespace
} // namespace harlune
