/*
 * Merges two JSON values that grew from a common base, putting our changes on top of the current
 * value. merged decides for one value, and mergedObjects calls it again for each key, down to
 * where one side is unchanged or the values can't be split. A null Part stands for an absent
 * value, which is how removals are carried.
 */
#include "harlune_apps/manager/own_changes.h"

#include <optional>
#include <set>
#include <string>

namespace harlune {

namespace {

// A part of a value, or none where the value lacks it.
using Part = const Json*;

bool same(Part a, Part b) {
    return a ? b && *a == *b : !b;
}

Part memberOf(const Json& object, const std::string& key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Ids must be strings and unique, or keying by id would lose elements. An empty list qualifies.
bool isIdList(const Json& value) {
    if (!value.is_array())
        return false;
    std::set<std::string> ids;
    for (const Json& element : value) {
        const Part id = element.is_object() ? memberOf(element, "id") : nullptr;
        if (!id || !id->is_string() || !ids.insert(id->get<std::string>()).second)
            return false;
    }
    return true;
}

Json byId(const Json& list) {
    Json keyed = Json::object();
    for (const Json& element : list)
        keyed[element.at("id").get<std::string>()] = element;
    return keyed;
}

Json listOf(const Json& keyed) {
    Json list = Json::array();
    for (const Json& element : keyed)
        list.push_back(element);
    return list;
}

std::optional<Json> merged(Part base, Part ours, Part current);

// Current's keys in current's order, then the keys only ours has.
Json mergedObjects(const Json& base, const Json& ours, const Json& current) {
    Json out = Json::object();
    for (auto each = current.begin(); each != current.end(); ++each)
        if (std::optional<Json> value =
                merged(memberOf(base, each.key()), memberOf(ours, each.key()), &*each))
            out[each.key()] = std::move(*value);
    for (auto each = ours.begin(); each != ours.end(); ++each)
        if (!current.contains(each.key()))
            if (std::optional<Json> value = merged(memberOf(base, each.key()), &*each, nullptr))
                out[each.key()] = std::move(*value);
    return out;
}

std::optional<Json> merged(Part base, Part ours, Part current) {
    // An absent value counts too: what only the other side removed stays removed.
    if (same(ours, base))
        return current ? std::optional<Json>(*current) : std::nullopt;
    if (same(current, base))
        return ours ? std::optional<Json>(*ours) : std::nullopt;
    // Both sides changed. From base {a:1, b:2}, ours {a:5, b:2} and current {a:1, b:3} the result
    // is {a:5, b:3}.
    if (base && ours && current) {
        if (base->is_object() && ours->is_object() && current->is_object())
            return mergedObjects(*base, *ours, *current);
        if (isIdList(*base) && isIdList(*ours) && isIdList(*current))
            return listOf(mergedObjects(byId(*base), byId(*ours), byId(*current)));
    }
    // A conflict that can't be split goes to ours, even if ours is a removal.
    return ours ? std::optional<Json>(*ours) : std::nullopt;
}

} // namespace

Json withOwnChanges(const Json& base, const Json& ours, const Json& current) {
    return merged(&base, &ours, &current).value_or(Json());
}

} // namespace harlune
