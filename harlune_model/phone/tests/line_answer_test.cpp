#include "harlune_model/phone/line_answer.h"

#include <gtest/gtest.h>

using harlune::AnswerMode;
using harlune::LineAnswer;

TEST(LineAnswer, RingSecondsAreReadAndBounded) {
    struct Case {
        Json value;
        int expected;
    };
    const Case cases[] = {{2, 5},       {300, 120},  {"45", 45}, {Json(), 20},
                          {5, 5},       {120, 120},  {30.9, 30}, {"abc", 20},
                          {"4", 5},     {-10, 5},    {true, 20}, {"99999999999999999999", 20},
                          {1e300, 120}, {" 45 ", 45}};
    for (const Case& c : cases)
        EXPECT_EQ(LineAnswer::fromJson(Json{{"ringSeconds", c.value}}).ringSeconds(), c.expected)
            << c.value.dump();
    EXPECT_EQ(LineAnswer::fromJson(Json::object()).ringSeconds(), 20);
    EXPECT_EQ(LineAnswer::fromJson(Json("not an object")).ringSeconds(), 20);
}

TEST(LineAnswer, ModeByExactNameElseAi) {
    struct Case {
        Json value;
        AnswerMode expected;
    };
    const Case cases[] = {{"ring", AnswerMode::ring},
                          {"ring_then_ai", AnswerMode::ringThenAi},
                          {"ringThenAi", AnswerMode::ringThenAi},
                          {"RING", AnswerMode::ai},
                          {"off", AnswerMode::off},
                          {"Off", AnswerMode::ai},
                          {"voicemail", AnswerMode::ai},
                          {Json(), AnswerMode::ai}};
    for (const Case& c : cases)
        EXPECT_EQ(LineAnswer::fromJson(Json{{"answerMode", c.value}}).mode(), c.expected) << c.value.dump();
}

TEST(LineAnswer, EachModeHasItsStoredValueAndLabel) {
    struct Case {
        AnswerMode mode;
        const char* stored;
        const char* label;
    };
    const Case cases[] = {{AnswerMode::ai, "ai", "AI answers"},
                          {AnswerMode::ring, "ring", "Ring me"},
                          {AnswerMode::ringThenAi, "ring_then_ai", "Ring me, then the AI"},
                          {AnswerMode::off, "off", "Off"}};
    for (const Case& c : cases) {
        EXPECT_EQ(answerModeName(c.mode), QString::fromUtf8(c.stored));
        EXPECT_EQ(answerModeLabel(c.mode), QString::fromUtf8(c.label));
        EXPECT_EQ(harlune::answerModeByName(QString::fromUtf8(c.stored)), c.mode);
    }
}

TEST(LineAnswer, RingPlansAndSummaries) {
    struct Case {
        AnswerMode mode;
        const char* plan; // nullptr for none
        const char* summary;
    };
    const Case cases[] = {
        {AnswerMode::ai, nullptr, "The AI answers every call."},
        {AnswerMode::ring, R"({"wait":30,"then":"message"})",
         "Your devices and this computer ring for 30 seconds. If nobody answers, the AI takes a message."},
        {AnswerMode::ringThenAi, R"({"wait":30,"then":"ai"})",
         "Your devices and this computer ring for 30 seconds, then the AI answers."},
        {AnswerMode::off, R"({"off":true})", "Calls on this line are not answered here."},
    };
    for (const Case& c : cases) {
        const LineAnswer answer(c.mode, 30);
        const auto plan = answer.ringPlan();
        if (c.plan == nullptr)
            EXPECT_FALSE(plan.has_value()) << c.summary;
        else
            EXPECT_EQ(platform::dumpJson(plan.value_or(Json())), c.plan);
        EXPECT_EQ(answer.summary(), c.summary);
    }
}

TEST(LineAnswer, UnknownModeHasNoRingPlan) {
    EXPECT_FALSE(LineAnswer::fromJson(Json::parse(R"({"answerMode":"weird","ringSeconds":50})"))
                     .ringPlan()
                     .has_value());
}

TEST(LineAnswer, PutIntoCopiesAndKeepsOtherKeys) {
    const Json config = Json::parse(R"({"number":"+447700900123","answerMode":"ai","domain":"d"})");
    const Json written = LineAnswer(AnswerMode::ringThenAi, 45).putInto(config);
    EXPECT_EQ(platform::dumpJson(written),
              R"({"number":"+447700900123","answerMode":"ring_then_ai","domain":"d","ringSeconds":45})");
    EXPECT_EQ(config.at("answerMode"), "ai");
    EXPECT_EQ(LineAnswer::fromJson(written), LineAnswer(AnswerMode::ringThenAi, 45));
}
