/*
 * Checks how DietFit turns free texts into known allergens and diets, and how it then judges a
 * dish. make() takes the allergies first and the diets second, and drops what it does not
 * recognise. verdict() answers fits, clash or unknown, and allows() turns down a clash alone. The
 * dishes are built directly from the model's types, without JSON or a gate.
 */
#include "brenvik_app/src/market/diet_fit.h"

#include <gtest/gtest.h>

namespace brenvik::market {
namespace {

// Allergy facts in the given state: given (confirmed and answered), confirm (answered, not confirmed),
// missing (nothing said).
enum class FitFacts { given, confirm, missing };

// With missing facts the allergy part is left unset and contains is ignored. The diets are filled
// in either way, so a case can combine unconfirmed facts with a diet answer.
harlune::DishDietary fitDish(FitFacts facts, std::vector<harlune::Allergen> contains,
                             std::vector<harlune::Diet> diets, bool noDiet = false) {
    harlune::DishDietary dish;
    if (facts != FitFacts::missing) {
        // Taken before the move below: inside the same call, contains.empty() might be evaluated
        // after the vector had been moved from.
        const bool none = contains.empty();
        dish.allergy = harlune::AllergyInfo::make(std::move(contains), none, "", facts == FitFacts::given);
    }
    dish.diets.diets = std::move(diets);
    // Empty diets with none set say that the dish suits no diet; empty diets without it mean the
    // question was not answered. The first clashes with a wanted diet, the second is unknown.
    dish.diets.none = noDiet;
    return dish;
}

TEST(DietFit, MakesKnownDietsAndAllergensOnly) {
    const DietFit fit =
        DietFit::make({" Peanuts ", "SESAME", "sesame seeds", "gluten", ""},
                      {"Vegan", "Gluten free", "gluten-free", " dairy  -free ", "Paleo", "kosher"});
    // Capitals and outer spaces do not matter, but the whole text has to match: "sesame seeds" and
    // the empty text are dropped, so five texts leave three allergens.
    EXPECT_EQ(fit.allergens, (std::set<QString>{"peanuts", "sesame", "gluten"}));
    // Six texts leave four diets: "Gluten free" and "gluten-free" are one diet, " dairy  -free "
    // is still read as dairy free, and "Paleo" is unknown.
    EXPECT_EQ(fit.diets, (std::set<harlune::Diet>{harlune::Diet::vegan, harlune::Diet::glutenFree,
                                                  harlune::Diet::dairyFree, harlune::Diet::kosher}));
    EXPECT_TRUE(DietFit::make({}, {"Paleo"}).diets.empty());
    EXPECT_EQ(DietFit::make({}, {"Pescatarian"}).diets,
              (std::set<harlune::Diet>{harlune::Diet::pescatarian}));
}

TEST(DietFit, VerdictTable) {
    struct VerdictCase {
        const char* name = "";
        std::vector<QString> allergies{};
        std::vector<QString> diets{};
        harlune::DishDietary dish{};
        Fit fit = Fit::fits;
    };
    // A clash outranks unknown: milk listed in unconfirmed facts still clashes for a milk allergy,
    // and so does a vegetarian dish for a vegan. Without a clash, unconfirmed or missing facts
    // give unknown even if nothing was asked. Every wanted diet must be met, so halal alone fails
    // halal plus gluten free. For a pescatarian the vegetarian tag counts, while a dish tagged
    // pescatarian alone clashes.
    const VerdictCase cases[] = {
        {"nothing asked, facts given", {}, {}, fitDish(FitFacts::given, {}, {}), Fit::fits},
        {"nothing asked, facts unconfirmed", {}, {}, fitDish(FitFacts::confirm, {}, {}), Fit::unknown},
        {"nothing asked, facts missing", {}, {}, fitDish(FitFacts::missing, {}, {}), Fit::unknown},
        {"allergen contained",
         {"milk"},
         {},
         fitDish(FitFacts::given, {harlune::Allergen::milk}, {}),
         Fit::clash},
        {"allergen contained, unconfirmed",
         {"milk"},
         {},
         fitDish(FitFacts::confirm, {harlune::Allergen::milk}, {}),
         Fit::clash},
        {"other allergen", {"milk"}, {}, fitDish(FitFacts::given, {harlune::Allergen::eggs}, {}), Fit::fits},
        {"vegan dish for vegan",
         {},
         {"vegan"},
         fitDish(FitFacts::given, {}, {harlune::Diet::vegetarian, harlune::Diet::vegan}),
         Fit::fits},
        {"vegetarian dish for vegan",
         {},
         {"vegan"},
         fitDish(FitFacts::given, {}, {harlune::Diet::vegetarian}),
         Fit::clash},
        {"diet unanswered", {}, {"vegan"}, fitDish(FitFacts::given, {}, {}), Fit::unknown},
        {"dish suits no diet", {}, {"halal"}, fitDish(FitFacts::given, {}, {}, true), Fit::clash},
        {"pescatarian eats vegetarian",
         {},
         {"pescatarian"},
         fitDish(FitFacts::given, {}, {harlune::Diet::vegetarian}),
         Fit::fits},
        {"dish tagged only pescatarian",
         {},
         {"pescatarian"},
         fitDish(FitFacts::given, {}, {harlune::Diet::pescatarian}),
         Fit::clash},
        {"two diets, one missing",
         {},
         {"halal", "gluten free"},
         fitDish(FitFacts::given, {}, {harlune::Diet::halal}),
         Fit::clash},
        {"allergen asked, facts missing",
         {"fish"},
         {"vegan"},
         fitDish(FitFacts::missing, {}, {}),
         Fit::unknown},
        {"diet clash with unconfirmed facts",
         {},
         {"vegan"},
         fitDish(FitFacts::confirm, {}, {harlune::Diet::vegetarian}),
         Fit::clash},
    };
    for (const VerdictCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const DietFit fit = DietFit::make(QStringList(testCase.allergies.begin(), testCase.allergies.end()),
                                          QStringList(testCase.diets.begin(), testCase.diets.end()));
        EXPECT_EQ(fit.verdict(testCase.dish).fit, testCase.fit);
        // Unknown is allowed: a dish with no diet answer passes for a vegan, although its verdict
        // is not fits.
        EXPECT_EQ(fit.allows(testCase.dish), testCase.fit != Fit::clash);
    }
}

} // namespace
} // namespace brenvik::market
