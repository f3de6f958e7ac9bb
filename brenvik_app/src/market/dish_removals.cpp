/*
 * Builds the option group in two passes: the first tidies and filters the ingredients, the second
 * names and numbers what was kept. Nothing is held between calls.
 */
#include "brenvik_app/src/market/dish_removals.h"

#include "platform/json/json.h"

#include <algorithm>
#include <vector>

namespace brenvik::market {

namespace {
constexpr qsizetype kRemovalsMaxChoices = 30;
constexpr qsizetype kRemovalsMaxLength = 100;
} // namespace

QString DishRemovals::lowerFirst(const QString& text) {
    // A digit, space or hyphen as second character equals its own lower case, so "T-bone" becomes
    // "t-bone".
    if (text.size() <= 1 || text.at(1) != text.at(1).toLower())
        return text;
    return text.at(0).toLower() + text.mid(1);
}

std::optional<harlune::DishOptionGroup> DishRemovals::group(const QStringList& ingredients, bool persian) {
    std::vector<QString> kept;
    std::vector<QString> keptLower;
    for (const QString& ingredient : ingredients) {
        const QString text = ingredient.simplified();
        if (text.isEmpty() || text.size() > kRemovalsMaxLength)
            continue;
        // Repeats are compared in lower case but the first spelling is kept: "Onions" then
        // "onions" gives one choice, from "Onions".
        const QString lower = text.toLower();
        if (std::find(keptLower.begin(), keptLower.end(), lower) != keptLower.end())
            continue;
        kept.push_back(text);
        keptLower.push_back(lower);
        // The cap counts kept choices, so skipped ingredients use up no place.
        if (qsizetype(kept.size()) == kRemovalsMaxChoices)
            break;
    }
    if (kept.empty())
        return std::nullopt;
    harlune::DishOptionGroup removals;
    removals.id = "remove";
    removals.name = persian ? platform::toStdString(QStringLiteral("حذف از غذا")) : std::string("Leave out");
    removals.min = 0;
    removals.max = int(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const QString name =
            persian ? QStringLiteral("بدون ") + kept[i] : QStringLiteral("No ") + lowerFirst(kept[i]);
        // Ids follow the kept position, not the ingredient's: "Onions", "", "Salt" give remove-1
        // and remove-2.
        removals.choices.push_back(
            harlune::DishOption{"remove-" + std::to_string(i + 1), platform::toStdString(name), 0});
    }
    return removals;
}

} // namespace brenvik::market
