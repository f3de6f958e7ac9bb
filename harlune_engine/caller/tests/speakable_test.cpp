/*
 * Checks how one written reply becomes text a voice can say: dates, times and phone numbers are
 * put into spoken form, while markup, tool calls, notes and half-written endings are taken out.
 * The table pairs each reply with its exact spoken form, spaces included. Separate tests cover odd
 * or very long input and the removal of hold markers in front of a sentence.
 */
#include "harlune_engine/caller/speakable.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

struct Reply {
    const char* name;
    const char16_t* reply;
    const char16_t* spoken;
};

class Speakable : public ::testing::TestWithParam<Reply> {};

TEST_P(Speakable, SaysWhatAVoiceShouldSay) {
    EXPECT_EQ(speakable(QString::fromUtf16(GetParam().reply)), QString::fromUtf16(GetParam().spoken));
}

// 7:05 and 10:30 could be morning or evening and stay, while 07:05 becomes 7:05 am, 19:30 becomes
// 7:30 pm and 00:15 becomes 12:15 am. The weekday is worked out from the date and not said twice
// when the text already has it; 2026-02-30 is no date and stays. A tail such as "19:" or "CALL_TA"
// is cut because the rest of it may still be on its way.
const Reply kReplies[] = {
    {"TaskBlockCut", u"Done. CALL_TASK {\"a\":1}", u"Done."},
    {"HalfTaskMarker", u"Thanks. CALL_TA", u"Thanks."},
    {"HalfMobile", u"Your number is +44 77", u"Your number is"},
    {"HalfDate", u"Booked for 2026-06-", u"Booked for"},
    {"HalfTime", u"See you at 19:", u"See you at"},
    {"HalfCheckSentence", u"Sure. Let me check the", u"Sure. "},
    {"IsoDateAndTime", u"Your table is booked for 2026-06-13 at 19:30.",
     u"Your table is booked for Saturday 13 June at 7:30 pm."},
    {"WeekdayNotRepeated", u"Saturday, 2026-06-13 is free.", u"Saturday 13 June is free."},
    {"ImpossibleDateKept", u"On 2026-02-30 then.", u"On 2026-02-30 then."},
    {"Noon", u"12:00", u"12 pm"},
    {"AfterMidnight", u"00:15", u"12:15 am"},
    {"LeadingZero", u"07:05", u"7:05 am"},
    {"MorningUnchanged", u"7:05 and 10:30", u"7:05 and 10:30"},
    {"PriceNotATime", u"£12:30 or 3.12:30", u"£12:30 or 3.12:30"},
    {"AlreadyMarked", u"19:30 pm", u"7:30 pm"},
    {"AmPmForms", u"7pm, 7.30PM, 19pm, 0am and 12 a.m.", u"7 pm, 7:30 pm, 7 pm, 12 am and 12 am"},
    {"UkMobiles", u"Call +44 7700 900123 or +447700900123.", u"Call 07700 900123 or 07700 900123."},
    {"Bullets", u"We have:\n- Margherita\n- Hawaiian", u"We have: Margherita. Hawaiian"},
    {"StrayQuote", u"It is \"great and", u"It is"},
    {"CheckSentenceRemoved", u"I'll check that for you. It's free at 7 pm.", u"It's free at 7 pm."},
    {"ThirdPersonRemoved", u"The caller wants a table.", u""},
    {"FieldList", u"Sure! [Name: Sam, Time: 19:30]", u"Sure! name Sam, time 7:30 pm"},
    {"Notes", u"Yes (System note: be brief)  we can.", u"Yes we can."},
    {"ThinkingAndTags", u"<think>plan\nsteps</think>Hello <b>there</b>", u"Hello there"},
    {"UnclosedThinking", u"Hi. <reasoning>still thinking", u"Hi."},
    {"WrittenToolCall", u"Okay. I'll call add_booking({\"name\": \"Sam\"}) now.", u"Okay. now."},
    {"BracketedToolCalls", u"Done [add_booking] [save_order: {\"a\": 1}] [find_my_orders: 12]", u"Done"},
    {"JsonLeftovers", u"Here {\"x\": 1} and \"key\": null, ok", u"Here and ok"},
    {"SelfNoteAboutSaving", u"I need to save it with the tool now. Your table is ready.",
     u"Your table is ready."},
    {"Emphasis", u"**Bold** and __under__ and `code`", u"Bold and under and code"},
    {"ClockInCheckSentence", u"Great. I'll check 7:30 for you. It is free.", u"Great. It is free."},
    {"PersianUntouched", u"بله، ساعت ۷ آزاد است؟", u"بله، ساعت ۷ آزاد است؟"},
};

INSTANTIATE_TEST_SUITE_P(Replies, Speakable, ::testing::ValuesIn(kReplies),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SpeakableInput, HostileTextReturns) {
    const QString lone = QString(QChar(0xD800)) + QStringLiteral(" hello ") + QChar(0xDC00);
    EXPECT_EQ(speakable(lone), QStringLiteral("\ufffd hello \ufffd"));
    // A long run of digits is no number or time to rewrite and comes back at its full length.
    EXPECT_EQ(speakable(QString(10000, u'9')).size(), 10000);
    EXPECT_TRUE(speakable(QString(2000, u'{')).isEmpty());
    EXPECT_TRUE(speakable(QStringLiteral("_*_*_*_*_*")).isEmpty());
}

TEST(StripHoldMarkers, KeepsTheSentenceAfterTheLastMarker) {
    EXPECT_EQ(stripHoldMarkers(QStringLiteral("⏸ (on hold) Sam: I'm back now. ")),
              QStringLiteral("I'm back now."));
    // Of two markers only what follows the last one stays; "hello" between them goes as well.
    EXPECT_EQ(stripHoldMarkers(QStringLiteral("→ Jo] hello → Lisa: hi there")), QStringLiteral("hi there"));
    EXPECT_EQ(stripHoldMarkers(QStringLiteral("[voice:v2|Lisa] Hello!")), QStringLiteral("Hello!"));
    // Without a marker even the outer spaces are kept, unlike the trimmed results above.
    EXPECT_EQ(stripHoldMarkers(QStringLiteral(" no marker ")), QStringLiteral(" no marker "));
}

} // namespace
} // namespace harlune
