#pragma once

#include "brenvik_app/src/prefs.h"
#include "platform/core/notifier.h"

#include <QPointer>

namespace brenvik::market {

class DishGate;
class MyData;

// Turns the customer's saved diets and allergies and the two local switches into the dish gate's fit: on
// every change of the data, and once when made. The session makes it with the market client's gate and
// disposes it when it ends.
class DietFilter : public platform::Notifier {
    Q_OBJECT
public:
    // Region-scoped flags, only read here: the filter is on (false when absent), and places without a safe
    // dish are hidden (true when absent).
    static constexpr const char* onKey = "brenvik.customer.diet_filter";
    static constexpr const char* hidePlacesKey = "brenvik.customer.diet_filter.hide_places";

    DietFilter(Prefs prefs, MyData& mine, DishGate& gate, QObject* parent = nullptr);
    ~DietFilter() override;

    // Applies the switches as they are now; the session calls it after changing one of them.
    void apply();
    // Stops following the data, then disposes the notifier.
    void dispose();

private:
    Prefs _prefs;
    QPointer<MyData> _mine;
    QPointer<DishGate> _gate;
    ListenerId _listening = 0;
};

} // namespace brenvik::market
