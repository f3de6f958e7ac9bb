/*
 * Merges the values a customer link leaves into one process-wide record and notifies its listeners
 * when the merge altered something.
 */
#include "brenvik_app/src/root/customer_visits.h"

namespace brenvik {

namespace {

template <typename T>
void takeSet(std::optional<T>& value, const std::optional<T>& change) {
    if (change)
        value = change;
}

} // namespace

CustomerVisits& CustomerVisits::instance() {
    // Allocated once and never deleted, so the reference stays valid even while other statics are
    // destroyed at exit.
    static CustomerVisits* visits = new CustomerVisits();
    return *visits;
}

void CustomerVisits::apply(const VisitValues& change) {
    // The copy lets the end compare whole states: applying the same link values twice notifies
    // only the first time.
    const VisitValues before = _values;
    _values.rewardsVisit = _values.rewardsVisit || change.rewardsVisit;
    _values.ordersVisit = _values.ordersVisit || change.ordersVisit;
    takeSet(_values.bookingFoodVisit, change.bookingFoodVisit);
    takeSet(_values.bookingGroupVisit, change.bookingGroupVisit);
    takeSet(_values.connectorPayDoneVisit, change.connectorPayDoneVisit);
    takeSet(_values.connectorCheckoutVisit, change.connectorCheckoutVisit);
    takeSet(_values.connectorBasketVisit, change.connectorBasketVisit);
    takeSet(_values.ssoVisit, change.ssoVisit);
    takeSet(_values.placeArrival, change.placeArrival);
    takeSet(_values.inviteArrival, change.inviteArrival);
    if (!(_values == before))
        notifyListeners();
}

} // namespace brenvik
