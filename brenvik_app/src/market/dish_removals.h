#pragma once

#include "harlune_model/apps/dish_options.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik::market {

// The "leave out" option group of a dish, one free choice per ingredient, for the dish options editor.
class DishRemovals {
public:
    // The group "remove" ("Leave out", or "حذف از غذا" in Persian) with up to 30 choices "remove-1", ...
    // ("No onions", or "بدون " and the ingredient); ingredients are tidied, and blanks, repeats (in any case)
    // and texts over 100 characters skipped. None when no ingredient is left.
    static std::optional<harlune::DishOptionGroup> group(const QStringList& ingredients, bool persian);

    // The text with its first character in lower case when its second already is ("Onions", not "BBQ").
    static QString lowerFirst(const QString& text);
};

} // namespace brenvik::market
