#include "brenvik_app/src/market/my_data_records.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_app/src/market/market_json_reading.h"
#include "brenvik_environment/api_exception.h"

namespace brenvik::market {

namespace {

QStringList myDataTexts(const Json& list) {
    QStringList texts;
    for (const Json& entry : listOrEmpty(list))
        texts.append(textOf(entry));
    return texts;
}

bool myDataFlagOrNull(const Json& value) {
    return value.is_null() || value.is_boolean();
}

} // namespace

Favourites Favourites::fromJson(const Json& answer) {
    Favourites read;
    for (const Json& entry : listOrEmpty(member(answer, "places"))) {
        const Json& place = objectOrEmpty(entry);
        read.places.push_back(FavouritePlace{idText(member(place, "id")), textOf(member(place, "name"))});
    }
    for (const Json& entry : listOrEmpty(member(answer, "dishes"))) {
        const Json& dish = objectOrEmpty(entry);
        read.dishes.push_back(FavouriteDish{idText(member(dish, "place_id")), idText(member(dish, "id")),
                                            textOf(member(dish, "name"))});
    }
    return read;
}

DietPrefs DietPrefs::fromJson(const Json& answer) {
    return DietPrefs{myDataTexts(member(answer, "diets")), myDataTexts(member(answer, "allergies"))};
}

MyDetails MyDetails::fromJson(const Json& answer) {
    return MyDetails{textOf(member(answer, "name"))};
}

DefaultPlace DefaultPlace::fromJson(const Json& chosen) {
    const Json& place = objectOrEmpty(member(chosen, "place"));
    const Json& name = member(place, "name");
    if (!(name.is_null() || name.is_string()) || !myDataFlagOrNull(member(place, "open_now")) ||
        !myDataFlagOrNull(member(place, "can_order")))
        throw SignedIn::invalidAnswer();
    DefaultPlace read;
    if (name.is_string())
        read.name = platform::stringOf(name);
    read.undoUntil = answer_fields::date(chosen, "undo_until");
    return read;
}

} // namespace brenvik::market
