#pragma once

#include "harlune_model/apps/allergens.h"

#include <optional>
#include <string>
#include <vector>

namespace harlune {

// Diets a dish may suit, in the order every diet list is written. Pescatarian is recognised but never
// kept: dishes for pescatarians are the vegetarian ones.
enum class Diet { vegetarian, vegan, pescatarian, glutenFree, dairyFree, halal, kosher };

const std::vector<Diet>& allDiets();
const char* dietKey(Diet diet);   // "vegetarian", ..., "gluten_free", "dairy_free", ...
const char* dietLabel(Diet diet); // "Vegetarian", ..., "Gluten-free", ...
// Whether the diet is offered for choice and kept (every diet but pescatarian).
bool dietOffered(Diet diet);
// The offered diets, in diet order.
const std::vector<Diet>& offeredDiets();
// The offered diets among these, in diet order, with vegetarian added to vegan.
std::vector<Diet> dietSetOf(const std::vector<Diet>& diets);

// The diet facts of one dish; unanswered when no diet is set and `none` is false.
struct DietInfo {
    std::vector<Diet> diets; // always through dietSetOf
    bool none = false;       // said to suit none of the diets

    static const DietInfo& unknown();
    // A list of diet words; anything else is unknown.
    static DietInfo fromList(const Json& value);
    // The older vegetarian, vegan and gluten-free marks.
    static DietInfo fromFlags(bool vegetarian, bool vegan, bool glutenFree);
    // ["none"], or the diet keys in diet order.
    Json toJson() const;
    bool isAnswered() const { return !diets.empty() || none; }
    // What the owner must still answer, or nullopt when the facts are complete.
    std::optional<std::string> problem() const;
    // The three marked diets taken from a record's values (true only for the boolean true); nullopt when
    // the result is unanswered.
    std::optional<DietInfo> withFlags(const Json& values) const;

    bool operator==(const DietInfo&) const = default;
};

enum class AllergyState { given, confirm, missing };
const char* allergyStateName(AllergyState state);

// The allergen facts of one dish.
struct AllergyInfo {
    std::vector<Allergen> contains; // in allergen order
    bool none = false;              // contains none of the 14
    std::string other;              // other notes: one line, at most 200 characters
    bool confirmed = false;

    static const AllergyInfo& missing();
    // Builds the facts with the contained allergens put in order and the notes cleaned.
    static AllergyInfo make(std::vector<Allergen> contains, bool none, std::string_view other,
                            bool confirmed);
    // Anything but an object gives `missing()`.
    static AllergyInfo fromJson(const Json& value);
    // An older free allergy text.
    static AllergyInfo fromText(std::optional<std::string_view> text);
    // Control characters as spaces, runs of white space as one space, trimmed, at most 200 characters.
    static std::string cleanOther(std::string_view text);

    AllergyState state() const;
    bool isAnswered() const { return !contains.empty() || none; }
    // What the owner must still answer, or nullopt when the facts are complete.
    std::optional<std::string> problem() const;
    // "Cereals containing gluten, Milk. Also: <other>", or "None of the 14 allergens".
    std::string summary() const;
    AllergyInfo confirmedCopy() const;
    // {"contains", "none", "other", "confirmed", "state"}
    Json toJson() const;

    bool operator==(const AllergyInfo&) const = default;
};

// A dish's allergy and diet facts.
struct DishDietary {
    AllergyInfo allergy;
    DietInfo diets;

    // The facts from their current values, falling back to the older text and marks.
    static DishDietary read(const Json& allergy, const Json& diets,
                            std::optional<std::string_view> legacyAllergens, bool vegetarian, bool vegan,
                            bool glutenFree);
    // From a menu item, market item or editor state ("allergy", "diets").
    static DishDietary fromJson(const Json& object);
    // From a menu record's values ("_allergy", "_diets").
    static DishDietary fromRow(const Json& values);
    // {"allergy", "diets"}, "diets" null when unanswered.
    Json toJson() const;

    bool operator==(const DishDietary&) const = default;
};

} // namespace harlune
