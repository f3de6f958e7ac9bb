#include "harlune_apps/manager/without_parts.h"

#include "harlune_model/apps/site_features.h"
#include "harlune_model/apps/spec_text.h"

namespace harlune {

Json objectsOf(const Json& list) {
    Json objects = Json::array();
    if (list.is_array())
        for (const Json& entry : list)
            if (entry.is_object())
                objects.push_back(entry);
    return objects;
}

SwitchedPlan withoutParts(const Json& spec, const FeatureSwitches& off) {
    Json plan = spec.is_object() ? spec : Json::object();
    plan["tables"] = objectsOf(at(spec, "tables"));
    Json pages = Json::array();
    for (Json page : objectsOf(at(spec, "pages"))) {
        page["blocks"] = objectsOf(at(page, "blocks"));
        pages.push_back(std::move(page));
    }
    plan["pages"] = std::move(pages);

    // The cut below reads an order table without an order-type field as collection-only; here nothing of
    // such a table is marked, so switching collection off leaves it.
    FeatureSwitches switches = off;
    if (const Json* orders = orderTableOf(plan["tables"]); orders && !orderTypeFieldOf(*orders))
        switches.erase("collection");
    return applySwitches(plan, switches);
}

} // namespace harlune
