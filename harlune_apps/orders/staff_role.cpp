/*
 * Holds the fixed list of staff sections and looks one up by its id.
 */
#include "harlune_apps/orders/staff_role.h"

namespace harlune {

const std::vector<StaffRole>& StaffRole::values() {
    // Built on the first call and shared afterwards. The texts are views of string literals, so
    // copies of a role stay valid anywhere.
    static const std::vector<StaffRole> all = {
        {"manager", "Manager", "Everything: orders, bookings, menu, team, numbers"},
        {"kitchen", "Kitchen", "Orders to cook: start them and mark them ready"},
        {"counter", "Counter / till",
         "Today\u2019s orders and bookings: take phone orders, mark them paid and collected"},
        {"waiter", "Waiting staff", "Tables: orders ready to serve, today\u2019s bookings, seating guests"},
        {"driver", "Delivery", "Deliveries: take them out and mark them delivered"},
    };
    return all;
}

// The letter case counts: "kitchen" is found, "Kitchen" is not.
std::optional<StaffRole> StaffRole::byId(std::string_view id) {
    for (const StaffRole& role : values())
        if (role.id == id)
            return role;
    return std::nullopt;
}

} // namespace harlune
