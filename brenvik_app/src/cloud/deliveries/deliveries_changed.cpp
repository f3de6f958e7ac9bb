#include "brenvik_app/src/cloud/deliveries/deliveries_changed.h"

namespace brenvik {

void DeliveriesChanged::bump() {
    ++_value;
    notifyListeners();
}

DeliveriesChanged& deliveriesChanged() {
    // Lives as long as the process: listeners come and go with their pages.
    static DeliveriesChanged* const signal = new DeliveriesChanged();
    return *signal;
}

} // namespace brenvik

#include "moc_deliveries_changed.cpp"
