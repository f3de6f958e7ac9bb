/*
 * Checks how diet and allergy answers are read from current JSON, older free text and flags, and
 * written back in one normal form. Raw input goes through a reader such as fromList, fromJson or
 * fromText, and the result is compared as dumped JSON text, so key order and list order count as
 * much as the values. Allergy state is worked out from the answer and its confirmation, not taken
 * from the input. DishDietary at the end joins both halves and chooses between current keys and
 * legacy ones.
 */
#include "harlune_model/apps/dietary.h"

#include <gtest/gtest.h>

using namespace harlune;

// Reading folds case, spaces and hyphens, drops unknown entries, and writes in a fixed order.
// Vegan brings vegetarian with it, so ["Vegan"] becomes ["vegetarian","vegan"]. A real diet beats
// "none", and " None" with a leading space is not taken as the none answer.
TEST(Dietary, DietLists) {
    struct Case {
        const char* list;
        const char* written;
    };
    const Case cases[] = {
        {R"(["Vegan"])", R"(["vegetarian","vegan"])"},
        {R"(["gluten free","Dairy-Free","pescatarian"])", R"(["gluten_free","dairy_free"])"},
        {R"(["none"])", R"(["none"])"},
        {R"(["none","halal"])", R"(["halal"])"},
        {R"([" None",3,null])", "[]"},
        {R"("vegan")", "[]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DietInfo::fromList(Json::parse(c.list)).toJson().dump(), c.written) << c.list;
    // A bare string is not a list, so it leaves the question unanswered, which differs from an
    // explicit "none".
    EXPECT_FALSE(DietInfo::fromList(Json::parse(R"("vegan")")).isAnswered());
    EXPECT_EQ(DietInfo::fromFlags(false, true, false).toJson().dump(), R"(["vegetarian","vegan"])");
    EXPECT_FALSE(DietInfo::fromFlags(false, false, false).isAnswered());
}

TEST(Dietary, WithFlags) {
    const DietInfo veganHalal = DietInfo::fromList(Json::parse(R"(["vegan","halal"])"));
    // Flags replace the diets they stand for, and an absent flag counts as off: vegan goes because
    // only vegetarian was sent. Halal has no flag here, so it survives.
    EXPECT_EQ(veganHalal.withFlags(Json::parse(R"({"vegetarian":true})"))->toJson().dump(),
              R"(["vegetarian","halal"])");
    // With no flag set, vegan and its implied vegetarian both go. Nothing is left, so the result
    // is empty rather than a "none" answer.
    EXPECT_FALSE(DietInfo::fromList(Json::parse(R"(["vegan"])")).withFlags(Json::object()));
    const DietInfo none{{}, true};
    EXPECT_EQ(none.withFlags(Json::object())->toJson().dump(), R"(["none"])");
}

TEST(Dietary, AllergyObjects) {
    // The names are trimmed, lowercased, deduplicated and sorted, and "tree nuts" folds into nuts.
    // The incoming "given" is ignored: nothing confirmed the answer, so the state comes out as
    // confirm.
    const AllergyInfo read = AllergyInfo::fromJson(
        Json::parse(R"({"contains":["Milk"," eggs ","tree nuts","nuts","nuts"],"state":"given"})"));
    EXPECT_EQ(
        read.toJson().dump(),
        R"({"contains":["eggs","milk","nuts"],"none":false,"other":"","confirmed":false,"state":"confirm"})");
    EXPECT_EQ(AllergyInfo::fromJson("milk"), AllergyInfo::missing());
    // The state needs both parts: an answer plus confirmation is given, a note alone stays at
    // confirm even when confirmed, and confirmation of nothing is missing.
    EXPECT_EQ(AllergyInfo::make({}, true, "", true).state(), AllergyState::given);
    EXPECT_EQ(AllergyInfo::make({}, false, "ask staff", true).state(), AllergyState::confirm);
    EXPECT_EQ(AllergyInfo::make({}, false, "", true).state(), AllergyState::missing);
    // Only real JSON booleans count; the string "true" and the number 1 read as false.
    EXPECT_EQ(AllergyInfo::fromJson(Json::parse(R"({"none":"true","confirmed":1})")), AllergyInfo::missing());
}

TEST(Dietary, LegacyAllergyTexts) {
    struct Case {
        std::optional<std::string> text;
        const char* facts;
    };
    // A recognised "none" phrase sets the flag, "n/a" or no text is missing, and text with no
    // known allergen is kept as the note. "May contain" allergens join the contains list here, and
    // Nutmeg does not match nuts.
    const Case cases[] = {
        {"None", R"({"contains":[],"none":true,"other":"","confirmed":false,"state":"confirm"})"},
        {"no allergens.", R"({"contains":[],"none":true,"other":"","confirmed":false,"state":"confirm"})"},
        {"None of the 14 allergens",
         R"({"contains":[],"none":true,"other":"","confirmed":false,"state":"confirm"})"},
        {"Contains: none",
         R"({"contains":[],"none":false,"other":"Contains: none","confirmed":false,"state":"confirm"})"},
        {"n/a", R"({"contains":[],"none":false,"other":"","confirmed":false,"state":"missing"})"},
        {std::nullopt, R"({"contains":[],"none":false,"other":"","confirmed":false,"state":"missing"})"},
        {"wheat flour, may contain sesame",
         R"({"contains":["gluten","sesame"],"none":false,"other":"","confirmed":false,"state":"confirm"})"},
        {"Nutmeg", R"({"contains":[],"none":false,"other":"Nutmeg","confirmed":false,"state":"confirm"})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AllergyInfo::fromText(c.text).toJson().dump(), c.facts) << c.text.value_or("(none)");
    // The parser keeps the two lists apart, and an allergen in both stays only in contains, so
    // milk is not repeated under may_contain.
    const AllergenFacts facts = AllergenFacts::parse("Milk, eggs. May contain traces of milk and tree nuts");
    EXPECT_EQ(facts.toJson().dump(),
              R"({"declared":true,"contains":["eggs","milk"],"may_contain":["nuts"]})");
}

TEST(Dietary, OtherNotesCleanedToOneLine) {
    const std::string notes = "a\tb\n" + std::string(250, 'c');
    // The tab and newline become single spaces, giving 4 + 250 = 254 characters, which are then
    // cut to 200.
    const std::string cleaned = AllergyInfo::cleanOther(notes);
    EXPECT_EQ(cleaned.size(), 200u);
    EXPECT_EQ(cleaned.substr(0, 5), "a b c");
    // An emoji at the cut is left out whole, never halved.
    EXPECT_EQ(AllergyInfo::cleanOther(std::string(199, 'x') + "\U0001F95C"), std::string(199, 'x'));
}

TEST(Dietary, ConfirmedCopyLabelsAndDishFacts) {
    const AllergyInfo milk = AllergyInfo::make({Allergen::milk}, true, "", false);
    // Confirming settles a contradiction in favour of the listed allergens: none is cleared when
    // milk is present, and kept when the list is empty.
    EXPECT_EQ(milk.confirmedCopy(), AllergyInfo::make({Allergen::milk}, false, "", true));
    EXPECT_EQ(AllergyInfo::make({}, true, "", false).confirmedCopy(), AllergyInfo::make({}, true, "", true));
    EXPECT_EQ(UkAllergens::label("Sesame"), "sesame");
    EXPECT_EQ(UkAllergens::label(" gluten "), "cereals containing gluten");
    // Text that is not an allergen key comes back unchanged instead of matching on its first word.
    EXPECT_EQ(UkAllergens::label("celery salt"), "celery salt");
    EXPECT_EQ(UkAllergens::keysIn("Tree nuts, nutmeg and PRAWNS"),
              (std::vector<std::string>{"crustaceans", "nuts"}));
    const DishDietary legacy = DishDietary::fromJson(
        Json::parse(R"({"allergens":"Contains milk","vegan":true,"gluten_free":"true"})"));
    EXPECT_EQ(
        legacy.toJson().dump(),
        R"({"allergy":{"contains":["milk"],"none":false,"other":"","confirmed":false,"state":"confirm"},)"
        R"("diets":["vegetarian","vegan"]})");
    // Current keys win over legacy ones, so the milk text is ignored. An empty diets list is
    // written as null, and the old vegan flag does not fill it in.
    const DishDietary current = DishDietary::fromJson(Json::parse(
        R"({"allergy":{"none":true,"confirmed":true},"diets":[],"allergens":"milk","vegan":true})"));
    EXPECT_EQ(
        current.toJson().dump(),
        R"({"allergy":{"contains":[],"none":true,"other":"","confirmed":true,"state":"given"},"diets":null})");
}
