/*
 * Feeds a table of allergen texts through AllergenFacts::parse and then answer, and compares the
 * complete sentence given to a customer who asks about the dish Korma. Every case supplies the
 * business's own text, whom to ask and a phone number, where the text and the number may be
 * missing. Two further checks apply to every case alike, so a new wording must keep them as well
 * as match its own expected sentence.
 */
#include "harlune_model/apps/allergens.h"

#include <gtest/gtest.h>

namespace harlune::testing::allergen_answer_test {
namespace {

TEST(AllergenAnswer, GivesTheBusinesssFactsAndAlwaysTheAdviceToAsk) {
    const struct {
        const char* name;
        // No value means that the business gave nothing. The text "n/a" must lead to the same kind
        // of answer, that allergens are not declared, while words such as "Ask about our recipes"
        // are still quoted back.
        std::optional<std::string_view> text;
        const char* ask;
        // Both no value and an empty string leave out the "on <number>" part, as the "only traces"
        // case shows with "".
        std::optional<std::string_view> phone;
        std::string answer;
    } cases[] = {
        {"contains and may contain, with a phone", "Contains milk. May contain nuts.", "Spice Hut",
         "01632 960000",
         "Korma: contains milk; may contain tree nuts (as the business lists it: \u201cContains milk. May "
         "contain "
         "nuts.\u201d). This is the business\u2019s own information, not a guarantee: please ask Spice Hut "
         "on 01632 "
         "960000 before ordering if you have an allergy."},
        {"labels in allergen order", "wheat, sesame and eggs", "the staff", std::nullopt,
         "Korma: contains cereals containing gluten, eggs, sesame (as the business lists it: \u201cwheat, "
         "sesame "
         "and eggs\u201d). This is the business\u2019s own information, not a guarantee: please ask the "
         "staff before "
         "ordering if you have an allergy."},
        {"only traces", "may contain traces of peanuts", "Spice Hut", "",
         "Korma: may contain peanuts (as the business lists it: \u201cmay contain traces of peanuts\u201d). "
         "This is "
         "the business\u2019s own information, not a guarantee: please ask Spice Hut before ordering if you "
         "have an "
         "allergy."},
        {"words that name no allergen", "Ask about our recipes", "the staff", std::nullopt,
         "Korma: the business lists: \u201cAsk about our recipes\u201d. This is the business\u2019s own "
         "information, "
         "not a guarantee: please ask the staff before ordering if you have an allergy."},
        {"nothing declared", std::nullopt, "Spice Hut", "01632 960000",
         "Spice Hut hasn\u2019t declared allergens for Korma: please ask Spice Hut on 01632 960000 before "
         "ordering "
         "if you have an allergy."},
        {"declared as unknown", "n/a", "the staff", std::nullopt,
         "the staff hasn\u2019t declared allergens for Korma: please ask the staff before ordering if you "
         "have an "
         "allergy."},
    };
    for (const auto& c : cases) {
        // Labels come from the parsed facts, not from the order of the words: "wheat, sesame and
        // eggs" gives cereals containing gluten, eggs, sesame, and "nuts" is reported as tree
        // nuts. The original wording is quoted beside them.
        const std::string answer = AllergenFacts::parse(c.text).answer("Korma", c.ask, c.phone);
        EXPECT_EQ(answer, c.answer) << c.name;
        // Whatever the facts, the answer never calls a dish safe and ends with the advice to ask.
        EXPECT_EQ(answer.find("safe"), std::string::npos) << c.name;
        // The leading space lets one ending fit both forms, after the name to ask and after a
        // phone number.
        EXPECT_TRUE(answer.ends_with(" before ordering if you have an allergy.")) << c.name;
    }
}

} // namespace
} // namespace harlune::testing::allergen_answer_test
