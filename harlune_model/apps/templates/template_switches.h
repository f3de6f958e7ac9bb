#pragma once

#include "platform/json/json.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Website features the owner switched off, taken out of a template's plan before the app is made.
namespace harlune {

// Feature id -> on. A feature that is not listed is left as the template has it.
using FeatureSwitches = std::map<std::string, bool, std::less<>>;

struct SwitchedPlan {
    Json plan;                        // a new plan; the template's own is never changed
    std::vector<std::string> dropped; // ids of the tables taken out, in plan order
};

// The plan without what is switched off: the order table when none of its ways of ordering is left
// ("collection" and "delivery"), the booking tables ("booking"), the reviews table ("reviews"), gallery
// blocks ("gallery"), the blocks over dropped tables, the pages those losses empty, and the buttons and
// links to dropped pages.
SwitchedPlan applySwitches(const Json& plan, const FeatureSwitches& switches);

// The "order_types" site setting when "collection" or "delivery" is off: the order table's remaining ways
// of ordering in their normal form; nullopt when neither is off or nothing is left.
std::optional<std::string> orderTypesFromSwitches(const Json& plan, const FeatureSwitches& switches);

} // namespace harlune
