/*
 * Reads one dish from a place's answer and writes it back. Several fields are worked out from
 * others (the size group from the two prices, vegetarian from vegan, the spice level from the
 * spicy mark), so the order of the reading steps matters. The caller's place id is only a last
 * resort for dishes that name no place. Malformed option groups end the reading with an exception,
 * and no partly read dish comes out.
 */
#include "brenvik_app/src/market/market_menu_item.h"

#include "brenvik_app/src/market/market_json_reading.h"
#include "brenvik_wire/wire_fields.h"

#include <algorithm>

namespace brenvik::market {

namespace {

// None for an empty or unreadable text, so a bad return time costs the dish only that time.
// "2030-05-01T18:00:00+01:00" becomes 17:00 UTC, which lets it be compared with the clock
// directly.
std::optional<QDateTime> menuItemInstant(const Json& value) {
    const QString text = textOf(value);
    if (text.isEmpty())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toUTC();
}

} // namespace

MenuItem MenuItem::fromJson(const Json& object, const QString& placeId) {
    MenuItem item;
    item.id = idText(member(object, "id"));
    item.name = textOf(member(object, "name"));
    item.category = textOf(member(object, "category"));
    item.description = textOf(member(object, "description"));
    item.pricePence = intOrNull(member(object, "price_pence")).value_or(0);
    item.priceLargePence = intOrNull(member(object, "price_large_pence"));
    // Needs both prices, so they are read first.
    item.optionGroups = harlune::DishOptions::withLargeSize(member(object, "option_groups"), item.pricePence,
                                                            item.priceLargePence);
    item.photo = textOrNull(member(object, "photo"));
    item.vegan = isYes(member(object, "vegan"));
    // Uses the vegan mark read just above; swapping the two lines would leave a dish marked only
    // as vegan without the vegetarian mark.
    item.vegetarian = isYes(member(object, "vegetarian")) || item.vegan;
    item.glutenFree = isYes(member(object, "gluten_free"));
    const std::optional<qint64> level = intOrNull(member(object, "spice_level"));
    const bool saidSpicy = isYes(member(object, "spicy"));
    item.spicy = saidSpicy || level.value_or(0) >= 1;
    // A given level wins over the mark, which stands for level 1 only when there is no level. So
    // level 5 is held at 3, level -1 at 0, and "spicy" with level 0 stays spicy at level 0.
    item.spiceLevel = int(std::clamp<qint64>(level.value_or(saidSpicy ? 1 : 0), 0, 3));
    item.popular = isYes(member(object, "popular"));
    item.allergens = textOf(member(object, "allergens"));
    // Not read with isYes, which would turn a missing key into a dish that is off.
    item.available = wire_fields::falseOnlyWhenFalse(member(object, "available"));
    item.unavailable = textOrNull(member(object, "unavailable"));
    item.backAt = menuItemInstant(member(object, "back_at"));

    const Json& place = member(object, "place");
    std::optional<QString> named = textOrNull(member(object, "place_id"));
    // "place" may be an object with its own id or the bare id itself; it is asked only when
    // "place_id" gives nothing.
    if (!named)
        named = place.is_object() ? textOrNull(member(place, "id")) : textOrNull(place);
    item.placeId = named.value_or(placeId);
    item.placeName = textOrNull(member(object, "place_name"));
    if (!item.placeName && place.is_object())
        item.placeName = textOrNull(member(place, "name"));

    item.dietary = harlune::DishDietary::fromJson(object);
    return item;
}

Json MenuItem::toJson() const {
    Json groups = Json::array();
    for (const harlune::DishOptionGroup& group : optionGroups)
        groups.push_back(group.toJson());
    Json json{{"id", jsonText(id)},
              {"name", jsonText(name)},
              {"category", jsonText(category)},
              {"description", jsonText(description)},
              {"price_pence", pricePence},
              {"price_large_pence", jsonOrNull(priceLargePence)},
              {"option_groups", std::move(groups)},
              {"photo", jsonOrNull(photo)},
              {"vegetarian", vegetarian},
              {"vegan", vegan},
              {"gluten_free", glutenFree},
              {"spicy", spicy},
              {"spice_level", spiceLevel},
              {"popular", popular},
              {"allergens", jsonText(allergens)}};
    // Only the allergy and diet parts are taken over, each under its own key. The parts are moved
    // out, so facts must not be used for them again.
    Json facts = dietary.toJson();
    json["allergy"] = std::move(facts["allergy"]);
    // Unanswered diet facts as an empty list rather than null: read back, null would let the
    // vegetarian, vegan and gluten-free marks above answer them, and a dish the business marked "yes"
    // (not the JSON true) would come back with diets it never had.
    json["diets"] = dietary.diets.isAnswered() ? std::move(facts["diets"]) : Json::array();
    json["available"] = available;
    // The optional keys from here on are left out when absent, unlike "photo" and the large price,
    // which are written as null.
    if (unavailable)
        json["unavailable"] = jsonText(*unavailable);
    if (backAt)
        json["back_at"] = jsonText(backAt->toUTC().toString(Qt::ISODateWithMs));
    json["place_id"] = jsonText(placeId);
    if (placeName)
        json["place_name"] = jsonText(*placeName);
    return json;
}

} // namespace brenvik::market
