/*
 * Fixes by example how loose JSON values become ids, titles, plain texts and flags, and how texts
 * are measured and cut in UTF-16 units. The tests share no state and can run in any order.
 */
#include "harlune_model/apps/spec_text.h"

#include <gtest/gtest.h>

using namespace harlune;

TEST(SpecText, SlugIdTable) {
    struct Case {
        Json value;
        const char* fallback;
        std::string id;
    };
    // A run of other characters becomes one underscore and none is left at the ends, so the
    // accented letter and the space in the café name give a single "_". An id that would start
    // with a digit gets "t_" in front, as 42 does.
    const Case cases[] = {
        {"Opening Hours!", "item", "opening_hours"},
        {"   ", "item", "item"},
        {nullptr, "", ""},
        {"2 for 1 deals on every single pizza of the whole week", "item",
         "t_2_for_1_deals_on_every_single_pizza_of_the_whole_week"},
        {std::string(60, 'a'), "item", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"Menu Items!", "item", "menu_items"},
        {42, "item", "t_42"},
        {"Caf\u00e9 Cr\u00e8me", "item", "caf_cr_me"},
        {"\u0645\u0646\u0648", "text", "text"}, // Arabic letters are not id characters
        {"\u0130stanbul", "item", "i_stanbul"}, // capital dotted I lower-cases to i and a combining dot
        // A cut that would end in "_" drops it, so the id reads back as itself.
        {std::string(39, 'a') + " b", "item", std::string(39, 'a')},
        {"t_2 for 1 deals on every single pizza of the whole week", "item",
         "t_2_for_1_deals_on_every_single_pizza_of_the_whole_week"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slugId(c.value, c.fallback), c.id) << c.value.dump();
    // Feeding an id back in must return it unchanged, even where the id is the fallback or empty.
    for (const Case& c : cases)
        EXPECT_EQ(slugIdOf(slugId(c.value, c.fallback), c.fallback), slugId(c.value, c.fallback));
}

TEST(SpecText, TitleFromId) {
    EXPECT_EQ(titleFromId("opening_hours"), "Opening hours");
    EXPECT_EQ(titleFromId("menu"), "Menu");
    // With no word to show, the id comes back as it is instead of as a blank title.
    EXPECT_EQ(titleFromId("_"), "_");
    EXPECT_EQ(titleFromId("\u00e9t\u00e9"), "\u00c9t\u00e9");
}

TEST(SpecText, TextOfAndFlagOf) {
    EXPECT_EQ(textOf(nullptr), "");
    EXPECT_EQ(textOf(" a b \u00a0\u3000"), "a b");
    EXPECT_EQ(textOf(12), "12");
    EXPECT_EQ(textOf(true), "true");
    EXPECT_EQ(textOf(Json::parse(R"({"a":[1]})")), R"({"a":[1]})");
    struct Case {
        Json value;
        bool flag;
    };
    // Letter case is ignored but spaces are not trimmed, so " yes" is false. Of the numbers here
    // only 1 counts as true.
    const Case cases[] = {{"Yes", true}, {"true", true}, {"1", true},    {true, true},    {1, true},
                          {"y", false},  {2, false},     {false, false}, {" yes", false}, {nullptr, false}};
    for (const Case& c : cases)
        EXPECT_EQ(flagOf(c.value), c.flag) << c.value.dump();
}

TEST(SpecText, CutTextKeepsWholeCharactersAndNoTrailingSpace) {
    EXPECT_EQ(cutText("abc", 5), "abc");
    // The first three units are "ab " and the space at the cut is dropped, so the result can be
    // shorter than the limit.
    EXPECT_EQ(cutText("ab cd", 3), "ab");
    // An emoji is two UTF-16 units: a cut in its middle leaves it out whole.
    EXPECT_EQ(cutText("ab\U0001F336", 3), "ab");
    EXPECT_EQ(cutText("ab\U0001F336", 4), "ab\U0001F336");
    // Four letters of one unit each and an emoji of two make six.
    EXPECT_EQ(utf16Length("\u0633\u0644\u0627\u0645\U0001F600"), 6u);
}
