#pragma once

#include "platform/json/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harlune {

// The 14 allergens of UK food law, in the order every allergen list is written.
enum class Allergen {
    celery,
    gluten,
    crustaceans,
    eggs,
    fish,
    lupin,
    milk,
    molluscs,
    mustard,
    nuts,
    peanuts,
    sesame,
    soya,
    sulphites
};

const std::vector<Allergen>& allAllergens();
// "celery", "gluten", ... (the value's name)
const char* allergenKey(Allergen allergen);
// "Celery", "Cereals containing gluten", ...
const char* allergenLabel(Allergen allergen);
// The words that name the allergen in free text.
const std::vector<const char*>& allergenWords(Allergen allergen);
// The allergen whose key is the text, trimmed and lower-cased.
std::optional<Allergen> allergenByKey(std::string_view text);

// Allergens named in a free allergy text, split into what the dish contains and what it may contain.
struct AllergenFacts {
    bool declared = false;
    std::vector<std::string> contains;   // allergen keys, in allergen order
    std::vector<std::string> mayContain; // allergen keys, in allergen order, none of them in contains
    std::string source;                  // the text, trimmed

    // Never fails; an empty text or one that says nothing is known ("n/a", "unknown") is not declared.
    [[nodiscard]] static AllergenFacts parse(std::optional<std::string_view> text);
    // {"declared", "contains", "may_contain"}
    Json toJson() const;
    // What customers are told when they ask about a dish's allergens: the facts as the business gives
    // them, never that the dish is safe, and always the advice to ask `ask` (on `phone` when given).
    std::string answer(std::string_view dish, std::string_view ask,
                       std::optional<std::string_view> phone = std::nullopt) const;

    bool operator==(const AllergenFacts&) const = default;
};

namespace UkAllergens {
// Lower-case words of a text: anything but a-z and spaces splits words.
std::vector<std::string> wordsOf(std::string_view text);
// Keys of the allergens whose words occur as whole words in the text, in allergen order.
std::vector<std::string> keysIn(std::string_view text);
// The lower-cased label of the allergen a key names ("cereals containing gluten"), else the text itself.
std::string label(std::string_view text);
} // namespace UkAllergens

} // namespace harlune
