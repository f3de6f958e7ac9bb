#pragma once

#include "platform/json/json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace harlune {

// One dish read from a menu. Prices are held in hundredths of the menu's currency (850 for 8.50) and
// written as the decimal amounts the format uses.
struct MenuDish {
    std::string category;
    std::string name;
    std::string description;
    std::string allergens; // as printed, one text
    std::string photo;
    std::string sizes; // the printed sizes and prices, one text
    std::optional<std::int64_t> price;
    std::optional<std::int64_t> priceLarge;
    bool vegetarian = false;
    bool vegan = false;
    bool glutenFree = false;
    bool spicy = false;
    bool keep = true; // saved with the menu unless the owner unticks it

    // Never fails: texts trimmed ("" when absent), prices through the menu price reader, marks only for
    // the boolean true, keep unless exactly false.
    static MenuDish fromJson(const Json& value);
    // Texts and prices only when present, marks only when true, "keep" only when false; keys in the order
    // category, name, description, price, price_large, sizes, marks, allergens, photo, keep.
    Json toJson() const;
    // A photo that is set but is no image reference (say a data URL not yet stored as a file).
    static bool hasBadPhoto(const MenuDish& dish);

    bool operator==(const MenuDish&) const = default;
};

// A price in hundredths as its JSON number: whole amounts as integers (12), others as decimals (8.5).
Json priceJson(std::int64_t hundredths);

} // namespace harlune
