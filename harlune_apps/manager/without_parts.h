#pragma once

#include "harlune_model/apps/templates/template_switches.h"
#include "platform/json/json.h"

namespace harlune {

// The object entries of a JSON list, in order; nothing for a value that is not a list.
Json objectsOf(const Json& list);

// A template's spec cut down to the parts the business kept. `off` maps part keys to on; only
// "collection", "delivery", "booking", "reviews" and "gallery" present with false act. Entries of
// "tables", "pages" and a page's "blocks" that are not objects are left out. The order table goes only
// when its order-type field has every option switched off: a table without such a field keeps taking
// orders. The given spec is not changed; the answer holds the dropped table ids in spec order.
SwitchedPlan withoutParts(const Json& spec, const FeatureSwitches& off);

} // namespace harlune
