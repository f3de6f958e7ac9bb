/*
 * Each apply() run reads the switches and the saved diet data afresh and hands the gate a complete
 * fit, so no state is kept between runs.
 */
#include "brenvik_app/src/market/diet_filter.h"

#include "brenvik_app/src/market/diet_fit.h"
#include "brenvik_app/src/market/dish_gate.h"
#include "brenvik_app/src/market/my_data.h"

#include <optional>

namespace brenvik::market {

DietFilter::DietFilter(Prefs prefs, MyData& mine, DishGate& gate, QObject* parent)
    : platform::Notifier(parent)
    , _prefs(std::move(prefs))
    , _mine(&mine)
    , _gate(&gate) {
    _listening = mine.addListener([this] { apply(); });
    apply();
}

DietFilter::~DietFilter() {
    if (_mine && _listening != 0)
        _mine->removeListener(_listening);
}

void DietFilter::dispose() {
    if (_mine && _listening != 0)
        _mine->removeListener(_listening);
    // Zero marks the listener as removed, so the destructor does not remove it a second time.
    _listening = 0;
    platform::Notifier::dispose();
}

void DietFilter::apply() {
    if (!_gate || isDisposed())
        return;
    const ServerPreferences& server = _prefs.server();
    std::optional<DietFit> fit;
    if (server.getBool(QLatin1String(onKey)).value_or(false)) {
        const std::optional<DietPrefs> saved = _mine ? _mine->dietPrefs() : std::nullopt;
        // An empty fit is not the same as none: verdict() still answers unknown for a dish whose
        // allergy facts are not given.
        fit = saved ? DietFit::make(saved->allergies, saved->diets) : DietFit::make({}, {});
    }
    _gate->setFit(std::move(fit), server.getBool(QLatin1String(hidePlacesKey)).value_or(true));
}

} // namespace brenvik::market

#include "moc_diet_filter.cpp"
