#pragma once

#include "harlune_model/apps/dietary.h"
#include "harlune_model/apps/dish_options.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik::market {

// One dish of a place.
struct MenuItem {
    QString id = QStringLiteral("null");
    QString name{};
    QString category{};
    QString description{};
    qint64 pricePence = 0;
    std::optional<qint64> priceLargePence{};
    // With a "size" group (Regular, Large) added when the dish has a large price and no such group.
    std::vector<harlune::DishOptionGroup> optionGroups{};
    std::optional<QString> photo{};
    bool vegetarian = false; // a vegan dish is vegetarian too
    bool vegan = false;
    bool glutenFree = false;
    bool spicy = false;
    int spiceLevel = 0; // 0 to 3
    bool popular = false;
    QString allergens{}; // the business's free allergy wording
    bool available = true;
    std::optional<QString> unavailable{}; // why the dish is off
    std::optional<QDateTime> backAt{};    // in UTC
    QString placeId{};
    std::optional<QString> placeName{};
    harlune::DishDietary dietary{};

    // placeId is the id of the place being read, taken when the item names no place. Throws
    // platform::RecordError ("Please check the dish option groups and choices.") for malformed option groups.
    static MenuItem fromJson(const Json& object, const QString& placeId);
    // The keys in the order the market writes them; reading the result back gives an equal item.
    Json toJson() const;

    bool operator==(const MenuItem&) const = default;
};

} // namespace brenvik::market
