/*
 * Decides which "_" keys of a record a patch may touch, by checking each key against a fixed list
 * of protected ones.
 */
#include "harlune_apps/app_data/system_keys.h"

#include <algorithm>
#include <array>

namespace harlune::SystemKeys {

bool isProtected(std::string_view key) {
    static constexpr std::array<std::string_view, 6> owned = {"_via", "_log",    "_customer",
                                                              "_pay", "_accept", "_offer"};
    return std::find(owned.begin(), owned.end(), key) != owned.end();
}

bool mayPatch(const Json& parts) {
    if (!parts.is_object())
        return false;
    // One unfit key refuses the whole patch; an empty object passes.
    for (const auto& item : parts.items())
        if (!item.key().starts_with('_') || isProtected(item.key()))
            return false;
    return true;
}

} // namespace harlune::SystemKeys
