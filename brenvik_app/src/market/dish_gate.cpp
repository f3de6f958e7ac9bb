#include "brenvik_app/src/market/dish_gate.h"

#include "harlune_model/apps/allergens.h"
#include "platform/json/json_fields.h"

#include <algorithm>
#include <memory>

namespace brenvik::market {

DishGate::DishGate(QObject* parent)
    : platform::Notifier(parent) {}

void DishGate::setAllergies(const QStringList& allergies) {
    // Trimmed when stored, and matched trimmed and in lower case: a saved "Peanuts " still guards against
    // peanuts, filter or not.
    std::set<QString> trimmed;
    for (const QString& allergy : allergies) {
        const QString text = platform::fields::trimmed(allergy);
        if (!text.isEmpty())
            trimmed.insert(text);
    }
    if (trimmed == _allergies)
        return;
    _allergies = std::move(trimmed);
    _allergyAllergens.clear();
    for (const QString& allergy : _allergies)
        if (const std::optional<harlune::Allergen> allergen = harlune::allergenByKey(allergy.toStdString()))
            _allergyAllergens.insert(*allergen);
    notifyListeners();
}

void DishGate::setFit(std::optional<DietFit> fit, bool hidePlaces) {
    if (fit == _fit && hidePlaces == _hidePlaces)
        return;
    _fit = std::move(fit);
    _hidePlaces = hidePlaces;
    notifyListeners();
}

bool DishGate::unsafe(const MenuItem& item) const {
    const harlune::DishDietary& dish = item.dietary;
    for (const harlune::Allergen allergen : dish.allergy.contains) {
        if (_allergyAllergens.count(allergen) > 0)
            return true;
        if (_fit && _fit->allergens.count(QLatin1String(harlune::allergenKey(allergen))) > 0)
            return true;
    }
    // Facts the business has not confirmed keep the dish in view: the customer reads them on the dish.
    if (_fit && dish.allergy.state() == harlune::AllergyState::given)
        return _fit->verdict(dish).fit == Fit::clash;
    return false;
}

std::vector<MenuItem> safeDishes(const DishGate& gate, const std::vector<MenuItem>& items) {
    std::vector<MenuItem> safe;
    safe.reserve(items.size());
    for (const MenuItem& item : items)
        if (!gate.unsafe(item))
            safe.push_back(item);
    return safe;
}

PlacePtr gatedPlace(const DishGate& gate, const PlacePtr& place) {
    if (!place)
        return place;
    const std::vector<MenuItem>& items = place->items;
    if (std::none_of(items.begin(), items.end(), [&gate](const MenuItem& item) { return gate.unsafe(item); }))
        return place;
    // The place read again from its JSON with only the safe dishes. Its records read back equal to what they
    // wrote, and the dishes it kept stay kept as time moves on, so a copy with the safe dishes is that place,
    // without writing and parsing the whole menu again.
    auto gated = std::make_shared<Place>(*place);
    gated->items = safeDishes(gate, items);
    return gated;
}

} // namespace brenvik::market

#include "moc_dish_gate.cpp"
