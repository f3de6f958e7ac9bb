/*
 * Pins down the small decisions made during a call: the key that identifies a write, the tool
 * picked for a booking or an order, whole-word matching, turns that are only thanks, and what the
 * call memory keeps or drops. Conversations are built with talk() and then extended turn by turn,
 * so a test can watch a result change as the caller says more. The memory tests write its maps
 * directly and read them back after a call ends or the language store is full.
 */
#include "harlune_engine/caller/call_endings.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/tests/conversation.h"
#include "harlune_engine/caller/write_key.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

using testing::customerTool;
using testing::talk;

// The same key must come back while the caller is still on one request, and a new one only when
// they ask for another booking. Adding a drink to the order keeps the count at 0, while another
// table raises it to 1 and appends "#1".
TEST(WriteKey, ChangesOnlyWhenTheCallerAsksForAnother) {
    Conversation call =
        talk({{'u', u"Can I book a table for two?"}, {'a', u"Shall I book it?"}, {'u', u"Yes please"}});
    EXPECT_EQ(writeKey(QStringLiteral("call:room1"), QStringLiteral("7:add_booking"), call),
              QStringLiteral("call:room1|7:add_booking"));
    call.emplace_back(QStringLiteral("user"), QString::fromUtf16(u"can I also add a drink to my order"));
    EXPECT_EQ(userTurns(call), 0);
    call.emplace_back(QStringLiteral("user"), QString::fromUtf16(u"I'd also like to book another table"));
    EXPECT_EQ(userTurns(call), 1);
    EXPECT_EQ(writeKey(QStringLiteral("s"), QStringLiteral("t"), call), QStringLiteral("s|t#1"));
    // Only the caller's own words count, not the notes the engine appended.
    call.emplace_back(QStringLiteral("user"),
                      QString::fromUtf16(u"fine\n\n(System note: they may also book another table)"));
    EXPECT_EQ(userTurns(call), 1);
}

// The three steps build on one memory: with nothing stored the first-turn time reads as 0, then
// the stored time is used, and once a room is known it wins although the time is still there.
TEST(WriteKey, CallKeyScopesByRoomElseByNumberAndFirstTurn) {
    CallMemory memory;
    const Conversation call = talk({{'u', u"hello"}});
    EXPECT_EQ(callKey(memory, QStringLiteral("+447700900123"), QStringLiteral("t"), call),
              QStringLiteral("+447700900123@0|t"));
    memory.firstTurnAt.insert(QStringLiteral("+447700900123"), 1700000000123);
    EXPECT_EQ(callKey(memory, QStringLiteral("+447700900123"), QStringLiteral("t"), call),
              QStringLiteral("+447700900123@1700000000123|t"));
    memory.roomByNumber.insert(QStringLiteral("+447700900123"), QStringLiteral("room-9"));
    EXPECT_EQ(callKey(memory, QStringLiteral("+447700900123"), QStringLiteral("t"), call),
              QStringLiteral("call:room-9|t"));
}

// The order of the list decides: add_reservation stands before ADD_Table_Booking, so it is the
// booking tool. find_my_orders mentions orders but only reads them, so alone it gives nullptr. The
// last check shows that case does not matter here.
TEST(ToolKind, PicksTheFirstBookingOrOrderTool) {
    const ToolBindings tools{customerTool("find_my_orders"), customerTool("add_order"),
                             customerTool("add_reservation"), customerTool("ADD_Table_Booking")};
    EXPECT_EQ(toolKind(tools, QStringLiteral("booking")), tools[2]);
    EXPECT_EQ(toolKind(tools, QStringLiteral("order")), tools[1]);
    EXPECT_EQ(toolKind({tools[0]}, QStringLiteral("order")), nullptr);
    EXPECT_EQ(toolKind({tools[3]}, QStringLiteral("booking")), tools[3]);
}

TEST(CallerPatterns, OwnRecordToolsAreCaseSensitive) {
    EXPECT_TRUE(has(Pat::callerTool, QStringLiteral("find_my_booking")));
    EXPECT_FALSE(has(Pat::callerTool, QStringLiteral("FIND_MY_BOOKING")));
}

// A longer word that starts with the sought one must not match, in Latin or Persian script, while
// capitals and punctuation next to the word do no harm.
TEST(WordsPattern, MatchesWholeWordsInAnyScript) {
    const QRegularExpression masa = wordsPattern(QStringLiteral("masa"));
    EXPECT_TRUE(masa.match(QStringLiteral("una masa")).hasMatch());
    EXPECT_FALSE(masa.match(QStringLiteral("un masaje")).hasMatch());
    EXPECT_TRUE(masa.match(QStringLiteral("UNA MASA!")).hasMatch());
    const QRegularExpression table = wordsPattern(QStringLiteral("میز"));
    EXPECT_TRUE(table.match(QStringLiteral("یک میز لطفا")).hasMatch());
    EXPECT_FALSE(table.match(QStringLiteral("میزها")).hasMatch());
}

// A question mark or a further request makes the turn more than thanks. Text in an appended system
// note is ignored, and a long run of thanks is refused although it holds no other word.
TEST(ThankedOnly, OnlyThanksWithNothingMore) {
    struct Case {
        const char16_t* words;
        bool only;
    };
    const Case cases[] = {
        {u"thanks, that's lovely", true},
        {u"thanks, can I also book a table", false},
        {u"thanks?", false},
        {u"ممنون", true},
        {u"merci beaucoup", true},
        {u"teşekkür ederim", true},
        {u"ok", true},
        {u"I want to order a pizza", false},
        {u"thanks\n\n(System note: and also book)", true},
        {u"thanks thanks thanks thanks thanks thanks thanks thanks thanks thanks thanks thanks thanks thanks",
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thankedOnly(QString::fromUtf16(c.words)), c.only)
            << QString::fromUtf16(c.words).toStdString();
}

TEST(CallMemory, DropsTheOldestRoomsNotEveryRoom) {
    CallMemory memory;
    for (int i = 0; i < CallMemory::kLanguageRooms; ++i)
        memory.setLanguage(QStringLiteral("room%1").arg(i), {QStringLiteral("en"), std::nullopt});
    // A live call keeps its language when it is used again before the map fills up.
    memory.setLanguage(QStringLiteral("room0"), {QStringLiteral("fa"), std::nullopt});
    // Setting room0 again made it the newest entry, so the room that goes to make space is room1.
    memory.setLanguage(QStringLiteral("room-new"), {QStringLiteral("de"), std::nullopt});
    EXPECT_EQ(memory.languageRooms(), CallMemory::kLanguageRooms);
    EXPECT_EQ(memory.language(QStringLiteral("room0"))->lang, QStringLiteral("fa"));
    EXPECT_FALSE(memory.language(QStringLiteral("room1")).has_value());
    EXPECT_EQ(memory.language(QStringLiteral("room-new"))->lang, QStringLiteral("de"));
}

TEST(CallMemory, ForgetsAnEndedCall) {
    CallMemory memory;
    memory.setLanguage(QStringLiteral("r1"), {QStringLiteral("fa"), std::nullopt});
    memory.agreementTurns.insert(QStringLiteral("r1"), 0);
    memory.roomByNumber.insert(QStringLiteral("+44"), QStringLiteral("r1"));
    memory.firstTurnAt.insert(QStringLiteral("+44"), 5);
    memory.greetedNames.insert(QStringLiteral("+44"), QStringLiteral("Sara"));
    memory.messageRooms.insert(QStringLiteral("r1"));
    // Some of these stores are keyed by the room and others by the phone number, so forgetting a
    // call needs both.
    memory.forgetCall(QStringLiteral("r1"), QStringLiteral("+44"));
    EXPECT_TRUE(memory.greetedNames.isEmpty());
    EXPECT_TRUE(memory.messageRooms.isEmpty());
    EXPECT_FALSE(memory.language(QStringLiteral("r1")).has_value());
    EXPECT_TRUE(memory.agreementTurns.isEmpty());
    EXPECT_TRUE(memory.roomByNumber.isEmpty());
    EXPECT_TRUE(memory.firstTurnAt.isEmpty());
    // A second call from the same number in another room keeps its room.
    memory.roomByNumber.insert(QStringLiteral("+44"), QStringLiteral("r2"));
    // The number now points to r2, so ending r1 must remove the entry only when it still names r1.
    memory.forgetCall(QStringLiteral("r1"), QStringLiteral("+44"));
    EXPECT_EQ(memory.roomByNumber.value(QStringLiteral("+44")), QStringLiteral("r2"));
}

} // namespace
} // namespace harlune
