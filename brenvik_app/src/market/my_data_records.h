#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The records the market answers about the signed-in customer's own data. Missing or null keys give their
// defaults; a list that is no list reads as empty, and an entry that is no object as an empty object.
namespace brenvik::market {

struct FavouritePlace {
    QString id{};
    QString name{};
};

struct FavouriteDish {
    QString placeId{};
    QString id{};
    QString name{};
};

struct Favourites {
    std::vector<FavouritePlace> places{};
    std::vector<FavouriteDish> dishes{};

    bool isEmpty() const { return places.empty() && dishes.empty(); }
    static Favourites fromJson(const Json& answer);
};

struct DietPrefs {
    QStringList diets{};
    QStringList allergies{};

    static DietPrefs fromJson(const Json& answer);
};

struct MyDetails {
    QString name{};

    static MyDetails fromJson(const Json& answer);
};

struct DefaultPlace {
    std::optional<QString> name{};
    std::optional<QDateTime> undoUntil{};

    // Reads the answer's "default" object; throws the invalid-answer ApiException when the place's "name"
    // is neither a text nor null, or its "open_now" or "can_order" neither a flag nor null.
    static DefaultPlace fromJson(const Json& chosen);
};

} // namespace brenvik::market
