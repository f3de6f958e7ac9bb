/*
 * Converts a dish between its JSON form and the MenuDish record. Reading goes field by field
 * through tolerant helpers, and writing leaves out optional texts, prices and flags that hold
 * their default. Both sides must agree on those defaults, since an omitted key has to read back as
 * the value that caused its omission.
 */
#include "harlune_model/apps/menu_dish.h"

#include "harlune_model/apps/image_ref.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_model/apps/spec_text.h"

namespace harlune {

Json priceJson(std::int64_t hundredths) {
    // Tested on the integer, so the choice is exact: 1200 gives the integer 12, while 850 falls
    // through to 8.5.
    if (hundredths % 100 == 0)
        return hundredths / 100;
    return double(hundredths) / 100.0;
}

MenuDish MenuDish::fromJson(const Json& value) {
    MenuDish dish;
    dish.category = textOf(at(value, "category"));
    dish.name = textOf(at(value, "name"));
    dish.description = textOf(at(value, "description"));
    dish.sizes = textOf(at(value, "sizes"));
    dish.allergens = textOf(at(value, "allergens"));
    dish.photo = textOf(at(value, "photo"));
    dish.price = MenuReader::price(at(value, "price"));
    dish.priceLarge = MenuReader::price(at(value, "price_large"));
    dish.vegetarian = isTrue(at(value, "vegetarian"));
    dish.vegan = isTrue(at(value, "vegan"));
    dish.glutenFree = isTrue(at(value, "gluten_free"));
    dish.spicy = isTrue(at(value, "spicy"));
    // Unlike the marks above, a missing value here means true, which is why toJson writes this key
    // only for false.
    dish.keep = at(value, "keep") != false;
    return dish;
}

Json MenuDish::toJson() const {
    Json json = Json::object();
    json["category"] = category;
    json["name"] = name;
    putText(json, "description", description);
    if (price)
        json["price"] = priceJson(*price);
    if (priceLarge)
        json["price_large"] = priceJson(*priceLarge);
    putText(json, "sizes", sizes);
    if (vegetarian)
        json["vegetarian"] = true;
    if (vegan)
        json["vegan"] = true;
    if (glutenFree)
        json["gluten_free"] = true;
    if (spicy)
        json["spicy"] = true;
    putText(json, "allergens", allergens);
    putText(json, "photo", photo);
    if (!keep)
        json["keep"] = false;
    return json;
}

bool MenuDish::hasBadPhoto(const MenuDish& dish) {
    return !dish.photo.empty() && !isImageRef(dish.photo);
}

} // namespace harlune
