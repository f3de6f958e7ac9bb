#pragma once

#include "platform/json/json.h"

namespace harlune {

// The offer discount of an order record in pounds: from its "_offer", else its "offer", when that
// holds a "discount_pence" above 0; otherwise 0.
double orderDiscount(const Json& order);

} // namespace harlune
