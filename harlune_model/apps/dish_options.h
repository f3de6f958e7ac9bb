#pragma once

#include "platform/json/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harlune {

// One choice of an option group, with the pence it adds to the dish's price (may be negative).
struct DishOption {
    std::string id;
    std::string name;
    std::int64_t priceDeltaPence = 0;

    // {"id", "name", "price_delta_pence"}
    Json toJson() const;

    bool operator==(const DishOption&) const = default;
};

// A group of choices of a dish (sizes, toppings, extras); required when its minimum is at least 1.
struct DishOptionGroup {
    std::string id;
    std::string name;
    int min = 0;
    int max = 1;
    std::vector<DishOption> choices;

    // {"id", "name", "required", "min", "max", "choices"}
    Json toJson() const;

    bool operator==(const DishOptionGroup&) const = default;
};

namespace DishOptions {

// The message of every refusal of a dish's option groups.
inline constexpr char kBadGroups[] = "Please check the dish option groups and choices.";

// The dish's groups; null reads as none. Throws platform::RecordError (kBadGroups) for anything outside the
// format's limits: at most 20 groups of 1 to 30 choices, ids of letters, digits, "_" and "-" (unique in
// the dish), names of at most 120 characters, 0 <= min <= max, max >= 1, and price changes of at most
// 10,000,000 pence either way.
[[nodiscard]] std::vector<DishOptionGroup> parse(const Json& groups);

// The ids a customer chose; null reads as none. Throws (kBadGroups) unless it is a list of at most 100
// distinct valid ids.
[[nodiscard]] std::vector<std::string> chosenIds(const Json& chosen);

// The chosen options of one dish line and the price of one such dish.
struct PricedChoice {
    Json rows = Json::array(); // {"group", "id", "name", "price_delta_pence"} for each chosen choice
    std::int64_t unitPence = 0;
};

// Prices the chosen ids against the dish's groups; `legacyLarge` chooses "large" as well (order lines of
// old that only said "large"). Throws (kBadGroups) when a group gets fewer or more choices than it allows,
// an id is no choice of the dish, or the price leaves 0 to 10,000,000 pence.
[[nodiscard]] PricedChoice rows(std::int64_t basePence, const std::vector<DishOptionGroup>& groups,
                                const Json& chosen, bool legacyLarge = false);

// The groups with a "size" group (Regular, and Large at the large price's difference) added when the dish
// has a large price and no such group yet; the result meets every limit of `parse`.
[[nodiscard]] std::vector<DishOptionGroup> withLargeSize(const Json& groups, std::int64_t pricePence,
                                                         std::optional<std::int64_t> largePricePence);

// Not a text, or a text that is not a valid group or choice id.
bool isBadId(const Json& value);
bool isSizeGroup(const DishOptionGroup& group);

} // namespace DishOptions

} // namespace harlune
