/*
 * Pins how one transcript turn and its optional timing record become the bubbles and pills of a
 * test conversation. The small helpers for seconds, slowness and intent are checked on their own,
 * then turnBubble is checked as a whole: speaker, hand-over, timing facts, slow flag, the
 * heard-versus-said line and the length cap. The table-driven tests stream the input into their
 * failure messages, so a failing row can be told from its neighbours.
 */
#include "harlune/ui/desktop/test_runs_section/turn_bubble.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace harlune::desk {
namespace {

// Wraps the parsed record in the optional that isSlowTurn and turnBubble take, so the tables can
// hold plain JSON text. Malformed text throws here and fails the test instead of passing as an
// absent record.
std::optional<Json> timing(const char* json) {
    return Json::parse(json);
}

TEST(SecondsText, OneDecimalOrADash) {
    // Rounding goes to the nearest tenth: 999 ms is 0.999 s and shows as 1.0 s. Zero and negative
    // numbers are still numbers, while the string "1530" and true get the dash because the JSON
    // type decides.
    const std::pair<Json, const char*> cases[] = {
        {Json(1530), "1.5 s"},   {Json(999), "1.0 s"},  {Json(0), "0.0 s"},  {Json(25000.4), "25.0 s"},
        {Json(-1500), "-1.5 s"}, {Json(), "–"},         {Json("1530"), "–"}, {Json::array({1}), "–"},
        {Json(true), "–"},       {Json::object(), "–"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(secondsText(value).toStdString(), expected) << value.dump();
}

TEST(IsSlowTurn, OverFiveSecondsToFirstWordsOrTwentyFiveToTheAnswer) {
    // Both limits are exclusive: 5000 and 25000 pass, 5001 or 25001 is slow. One field over its
    // limit is enough, and a field that is missing or holds text counts as 0.
    const std::pair<const char*, bool> cases[] = {
        {R"({"first_ms": 5000, "ms": 25000})", false},
        {R"({"first_ms": 5001})", true},
        {R"({"ms": 25001})", true},
        {R"({"first_ms": 100, "ms": 25001})", true},
        {R"({})", false},
        {R"({"first_ms": "9000", "ms": "30000"})", false},
        {R"([1, 2])", false},
        {R"("slow")", false},
    };
    for (const auto& [json, slow] : cases)
        EXPECT_EQ(isSlowTurn(timing(json)), slow) << json;
    EXPECT_FALSE(isSlowTurn(std::nullopt));
}

TEST(IntentText, DropsJourneyAndSpacesUnderscores) {
    // The prefix goes wherever it stands: "cancel_journey_order" becomes "cancel_order" and then
    // "cancel order". Null and an array give an empty text.
    const std::pair<Json, const char*> cases[] = {
        {Json("journey_book_a_haircut"), "book a haircut"},
        {Json("cancel_journey_order"), "cancel order"},
        {Json("plain"), "plain"},
        {Json(), ""},
        {Json::array({"journey_x"}), ""},
    };
    for (const auto& [intent, expected] : cases)
        EXPECT_EQ(intentText(intent).toStdString(), expected) << intent.dump();
}

TEST(TurnBubble, SpeakerGivesLabelSideAndWords) {
    struct Case {
        const char* turn;
        bool assistant;
        const char* label;
        const char* words;
    };
    // Only upper-case "AI" at the start marks the assistant; Bob is shown as Caller like anyone
    // else. Words start after the first colon, so "Hi: there" keeps its own colon, and a turn
    // without a colon is kept whole.
    const Case cases[] = {
        {"AI (Sam): Friday works.", true, "Sam", "Friday works."},
        {"AI: Hello there ", true, "AI", "Hello there"},
        {"AI(Sam): no space", true, "AI", "no space"},
        {"CALLER: Hi", false, "Caller", "Hi"},
        {"Bob: Hi: there", false, "Caller", "Hi: there"},
        {"  no speaker at all ", false, "Caller", "no speaker at all"},
        {"ai: lower case", false, "Caller", "lower case"},
    };
    for (const Case& c : cases) {
        const auto parts = turnBubble(QString::fromUtf8(c.turn), std::nullopt);
        // The size and the bubble are asserted, not just expected, because the lines below index
        // the list and dereference the optional.
        ASSERT_EQ(parts.size(), 1u) << c.turn;
        ASSERT_TRUE(parts[0].bubble) << c.turn;
        const Bubble& bubble = *parts[0].bubble;
        EXPECT_EQ(bubble.assistant, c.assistant) << c.turn;
        EXPECT_EQ(bubble.label.toStdString(), c.label) << c.turn;
        EXPECT_EQ(bubble.words.toStdString(), c.words) << c.turn;
        EXPECT_TRUE(bubble.facts.isEmpty()) << c.turn;
    }
}

TEST(TurnBubble, HandOverSplitsIntoBubblePillAndNextAgent) {
    struct Case {
        const char* turn;
        bool before; // a first bubble with the words before the marker
        const char* beforeWords;
        const char* pill;
        const char* nextLabel;
        const char* nextWords;
    };
    // In the second row only spaces stand between "AI:" and the marker, so no empty bubble comes
    // before the pill. In the third row the first marker alone splits the turn; the later one
    // stays in Jo's words as plain text.
    const Case cases[] = {
        {"AI: Let me check. ⏸ (on hold) Sam: Friday works.", true, "Let me check.",
         "♪ on hold, passed to Sam", "Sam", "Friday works."},
        {"AI:   ⏸ (on hold) Front desk: Hello.", false, "", "♪ on hold, passed to Front desk", "Front desk",
         "Hello."},
        {"AI:⏸ (on hold) Jo: Hi ⏸ (on hold) Al: later", false, "", "♪ on hold, passed to Jo", "Jo",
         "Hi ⏸ (on hold) Al: later"},
    };
    const auto record = timing(R"({"ms": 1200, "first_ms": 400})");
    for (const Case& c : cases) {
        const auto parts = turnBubble(QString::fromUtf8(c.turn), record);
        ASSERT_EQ(parts.size(), c.before ? 3u : 2u) << c.turn;
        size_t i = 0;
        if (c.before) {
            ASSERT_TRUE(parts[0].bubble);
            EXPECT_EQ(parts[0].bubble->label, u"AI");
            EXPECT_EQ(parts[0].bubble->words.toStdString(), c.beforeWords);
            EXPECT_EQ(parts[0].bubble->facts, u"answered in 1.2 s · first words after 0.4 s")
                << "the words before the hand-over keep the turn's timing";
            ++i;
        }
        // Here i is the place of the pill: 1 after a first bubble, otherwise 0.
        EXPECT_FALSE(parts[i].bubble);
        EXPECT_EQ(parts[i].pill.toStdString(), c.pill) << c.turn;
        const auto& next = parts[i + 1].bubble;
        ASSERT_TRUE(next);
        EXPECT_TRUE(next->assistant);
        EXPECT_EQ(next->label.toStdString(), c.nextLabel) << c.turn;
        EXPECT_EQ(next->words.toStdString(), c.nextWords) << c.turn;
        EXPECT_TRUE(next->facts.isEmpty()) << "the next agent's bubble has no timing";
    }
}

TEST(TurnBubble, OnlyPlainAssistantTurnsHandOver) {
    // Each turn misses one condition: the first starts with "AI (" instead of "AI:", the second is
    // the caller's, and the third lacks the pause sign and brackets.
    for (const char* turn : {"AI (Sam): wait ⏸ (on hold) Jo: hi", "CALLER: ⏸ (on hold) Jo: hi",
                             "AI: on hold without the marker Jo: hi"}) {
        const auto parts = turnBubble(QString::fromUtf8(turn), std::nullopt);
        EXPECT_EQ(parts.size(), 1u) << turn;
        EXPECT_TRUE(parts[0].bubble) << turn;
    }
}

TEST(TurnBubble, TimingFactsInOrderEachOnlyWithItsField) {
    // stt_ms, ms and ai_match each open a fact; heard_match, first_ms and voice_first_ms only fill
    // one in, so alone they show nothing. A wrong type turns into a dash or 0%, while an "at" that
    // is no text vanishes together with its separator.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"at": "10:00:01"})", "10:00:01"},
        {R"({"stt_ms": 830, "heard_match": 0.974})", "heard in 0.8 s (97% right)"},
        {R"({"stt_ms": 830})", "heard in 0.8 s (0% right)"},
        {R"({"heard_match": 0.9})", ""},
        {R"({"ms": 2100})", "answered in 2.1 s · first words after –"},
        {R"({"first_ms": 2100})", ""},
        {R"({"to_answer_ms": 3260})", "caller waited 3.3 s for the answer"},
        {R"({"voice_first_ms": 300, "ai_match": 0.5})", "voice ready in 0.3 s, 50% clear"},
        {R"({"voice_first_ms": 300})", ""},
        {R"({"ai_match": 1, "to_answer_ms": 1000, "ms": 900, "first_ms": 200, "stt_ms": 100, "at": "9:00"})",
         "9:00 · heard in 0.1 s (0% right) · answered in 0.9 s · first words after 0.2 s · caller waited 1.0 "
         "s "
         "for the answer · voice ready in –, 100% clear"},
        {R"({"at": ["x"], "ms": "fast", "stt_ms": 100, "heard_match": "all"})",
         "heard in 0.1 s (0% right) · answered in – · first words after –"},
    };
    for (const auto& [json, facts] : cases) {
        const auto parts = turnBubble(QStringLiteral("AI: ok"), timing(json));
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].bubble->facts.toStdString(), facts) << json;
    }
}

TEST(TurnBubble, SlowFlagFollowsTheTiming) {
    EXPECT_TRUE(turnBubble(QStringLiteral("AI: ok"), timing(R"({"ms": 30000})"))[0].bubble->slow);
    EXPECT_FALSE(turnBubble(QStringLiteral("AI: ok"), timing(R"({"ms": 3000})"))[0].bubble->slow);
    EXPECT_FALSE(turnBubble(QStringLiteral("AI: ok"), std::nullopt)[0].bubble->slow);
}

TEST(TurnBubble, TheySaidOnlyWhenItDiffers) {
    // Both sides are compared trimmed, so outer spaces make no difference but a comma does. A
    // "said" that is not a string is ignored, yet an empty string counts as different words.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"said": "  Friday please "})", ""},
        {R"({"said": "Friday, please"})", "(they said: Friday, please)"},
        {R"({"said": ["Friday"]})", ""},
        {R"({"said": ""})", "(they said: )"},
        {R"({})", ""},
    };
    for (const auto& [json, line] : cases)
        EXPECT_EQ(turnBubble(QStringLiteral("CALLER:  Friday please"), timing(json))[0]
                      .bubble->theySaid.toStdString(),
                  line)
            << json;
}

TEST(TurnBubble, HugeWordsAreCut) {
    const QString turn = QStringLiteral("CALLER: ") + QString(100000, u'a');
    const auto parts = turnBubble(turn, std::nullopt);
    // The bound is looser than the cap of 4000 in the code, which leaves room for the ellipsis.
    EXPECT_LT(parts[0].bubble->words.size(), 5000);
    EXPECT_TRUE(parts[0].bubble->words.endsWith(u'…'));
}

} // namespace
} // namespace harlune::desk
