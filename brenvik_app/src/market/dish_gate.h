#pragma once

#include "brenvik_app/src/market/diet_fit.h"
#include "brenvik_app/src/market/market_menu_item.h"
#include "brenvik_app/src/market/market_place.h"
#include "platform/core/notifier.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <vector>

namespace brenvik::market {

// Decides whether a dish is safe for the customer: their saved allergies always, and while the diet
// filter is on, their diets and allergens. One per market client.
class DishGate : public platform::Notifier {
    Q_OBJECT
public:
    explicit DishGate(QObject* parent = nullptr);

    // The saved allergies, trimmed ("Peanuts " is kept as "Peanuts").
    const std::set<QString>& allergies() const { return _allergies; }
    // Set while the diet filter is on.
    const std::optional<DietFit>& fit() const { return _fit; }
    // Copy of the hide-places preference; a change notifies, nothing here reads it.
    bool hidePlaces() const { return _hidePlaces; }

    // Notifies only when the set of (trimmed) allergies changes.
    void setAllergies(const QStringList& allergies);
    // Notifies only when the fit or the flag changes.
    void setFit(std::optional<DietFit> fit, bool hidePlaces);

    // A dish that lists one of the allergies (confirmed or not) or, with facts the business confirmed,
    // clashes with the fit. A dish whose allergy facts are not confirmed is never hidden for its diets.
    bool unsafe(const MenuItem& item) const;

private:
    std::set<QString> _allergies;
    // The allergens the saved allergies name, matched as keys trimmed and in lower case.
    std::set<harlune::Allergen> _allergyAllergens;
    std::optional<DietFit> _fit;
    bool _hidePlaces = true;
};

// The dishes that are not unsafe, in their order.
std::vector<MenuItem> safeDishes(const DishGate& gate, const std::vector<MenuItem>& items);

// The place itself when none of its dishes is unsafe; else a new place equal to the place read again from its
// JSON with only the safe dishes, in menu order.
PlacePtr gatedPlace(const DishGate& gate, const PlacePtr& place);

} // namespace brenvik::market
