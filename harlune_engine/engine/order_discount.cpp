/*
 * Reads the discount of an order from its JSON and turns pence into pounds.
 */
#include "harlune_engine/engine/order_discount.h"

#include "platform/json/json_fields.h"

namespace harlune {

double orderDiscount(const Json& order) {
    const Json& applied = platform::fields::member(order, "_offer");
    // An "_offer" without a usable "discount_pence" gives 0; "offer" is not tried then.
    const Json& offer = applied.is_null() ? platform::fields::member(order, "offer") : applied;
    const Json& pence = platform::fields::member(offer, "discount_pence");
    if (!pence.is_number())
        return 0;
    const double value = pence.get<double>();
    // 250 pence gives 2.5.
    return value > 0 ? value / 100 : 0;
}

} // namespace harlune
