#pragma once

#include "brenvik_app/src/market/place_arrival.h"
#include "brenvik_app/src/market/sso_link.h"
#include "platform/core/notifier.h"

#include <QString>

#include <optional>

namespace brenvik {

// The values a customer link leaves for the customer side. As a change, an unset value leaves the current
// one alone; the two flags only ever turn on.
struct VisitValues {
    bool rewardsVisit = false;
    bool ordersVisit = false;
    std::optional<QString> bookingFoodVisit{};
    std::optional<QString> bookingGroupVisit{};
    // Whether the payment was cancelled.
    std::optional<bool> connectorPayDoneVisit{};
    std::optional<QString> connectorCheckoutVisit{};
    std::optional<QString> connectorBasketVisit{};
    std::optional<SsoLink> ssoVisit{};
    std::optional<PlaceArrival> placeArrival{};
    std::optional<QString> inviteArrival{};

    bool operator==(const VisitValues&) const = default;
};

// The process-wide visit values: they live for the whole run and keep their last value; a new link of the
// same kind replaces it. Nothing in the business edition listens, but they are recorded all the same.
class CustomerVisits : public platform::Notifier {
public:
    static CustomerVisits& instance();

    const VisitValues& values() const { return _values; }
    // Takes the values the change sets and notifies once when anything changed.
    void apply(const VisitValues& change);

private:
    VisitValues _values;
};

} // namespace brenvik
