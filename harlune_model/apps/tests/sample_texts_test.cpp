/*
 * Runs withoutSampleTexts over single blocks and compares what is left with an expected block.
 * trattoria() builds the template whose texts are looked for, and the small builders after it make
 * blocks of kinds that template uses. The call gets the template, the block, the app's name and
 * names the app had before. A result without a value means that the whole block goes; otherwise
 * the block comes back with the template's own texts taken out.
 */
#include "harlune_model/apps/templates/sample_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace harlune;

namespace {

// A small trattoria: a headline and a line naming the sample business, points, questions answered,
// directions, and a second page whose heading only names the page.
AppTemplate trattoria() {
    AppTemplate from;
    from.id = "sample_texts_test";
    from.plan =
        Json{{"name", "Trattoria Bella"},
             {"pages",
              Json::array(
                  {page("home", "Home",
                        Json::array(
                            {heroBlock("Real cooking by the harbour", "Trattoria Bella, since 1998.",
                                       {.button = "Order now", .link = "order"}),
                             featuresBlock("Why guests come back", {"Oven: Wood-fired.", "Pasta: Daily."}),
                             textBlock("## Parking\nFree behind the trattoria."),
                             Json{{"type", "contact"}, {"title", "Find us"}, {"text", "By the car park."}}})),
                   page("menu", "Menu", Json::array({heroBlock("Our menu", "Made here.")}))})}};
    return from;
}

// Without a text the block has no "text" key at all, which is how the cases write a hero whose
// line was removed; an empty string there would compare unequal.
Json hero(const std::string& title, const std::optional<std::string>& text = {}) {
    Json block{{"type", "hero"}, {"title", title}};
    if (text)
        block["text"] = *text;
    return block;
}

Json contact(const std::string& text) {
    return Json{{"type", "contact"}, {"title", "Find us"}, {"text", text}};
}

// The title equals the template's, so the points decide the case: the same two lines remove the
// block, while one changed line of the two keeps both.
Json features(const std::string& text) {
    return Json{{"type", "features"}, {"title", "Why guests come back"}, {"text", text}};
}

} // namespace

// A text counts as the template's after trimming and after the sample name is swapped for the
// app's present name or an earlier one, so a renamed line stays when its name is none of these.
// The block kind matters too: the menu page's hero line stays when a contact block carries it.
TEST(SampleTexts, TheTemplatesStoryComesOffAndTheOwnersWordsStay) {
    struct Case {
        const char* name;
        Json block;
        std::optional<Json> left;
        std::vector<std::string> earlierNames = {};
    };
    const std::vector<Case> cases = {
        {"home headline becomes the name, its line goes",
         hero("Real cooking by the harbour", "Trattoria Bella, since 1998."), hero("Saffron House")},
        {"text with the sample name replaced by the app's",
         hero("Saffron House", " Saffron House, since 1998. "), hero("Saffron House")},
        {"text renamed for a name the app had before",
         hero("Saffron House", "Rose, since 1998."),
         hero("Saffron House"),
         {"Rose"}},
        {"text renamed for another business", hero("Saffron House", "Rose, since 1998."),
         hero("Saffron House", "Rose, since 1998.")},
        {"the owner's own headline and line", hero("Persian food in Leeds", "Since 2024."),
         hero("Persian food in Leeds", "Since 2024.")},
        {"another page's heading names only the page", hero("Our menu", "Made here."), hero("Our menu")},
        {"a line of another page's hero", hero("Menu", "Made here."), hero("Menu")},
        {"a heading of another page is no headline", hero("Our menu"), hero("Our menu")},
        {"the template's points", features("Oven: Wood-fired.\nPasta: Daily."), std::nullopt},
        {"points the owner changed", features("Oven: Charcoal.\nPasta: Daily."),
         features("Oven: Charcoal.\nPasta: Daily.")},
        {"directions", contact("By the car park."), Json{{"type", "contact"}, {"title", "Find us"}}},
        {"the owner's directions", contact("Opposite the mosque."), contact("Opposite the mosque.")},
        {"a hero text under a contact block's key", contact("Made here."), contact("Made here.")},
        {"the template's questions and answers",
         Json{{"type", "text"}, {"text", "## Parking\nFree behind the trattoria."}}, std::nullopt},
        {"a text block of the owner's", Json{{"type", "text"}, {"text", "Made here."}},
         Json{{"type", "text"}, {"text", "Made here."}}},
    };
    const AppTemplate from = trattoria();
    for (const Case& c : cases)
        EXPECT_EQ(withoutSampleTexts(from, c.block, "Saffron House", c.earlierNames), c.left) << c.name;
}

// With an empty app name the headline has no replacement, so the block comes back as it was.
TEST(SampleTexts, AHeadlineStaysWhenThereIsNoNameToPutThere) {
    const Json block = hero("Real cooking by the harbour");
    EXPECT_EQ(withoutSampleTexts(trattoria(), block, ""), block);
    // A template without pages has no story to find.
    EXPECT_EQ(withoutSampleTexts(AppTemplate{}, block, "Saffron House"), block);
}
