/*
 * Reads a dish's option groups strictly, checks a customer's chosen ids against them and works out
 * the price of one dish. parse() builds the groups that rows() prices, and withLargeSize() runs
 * its result through parse() again. Choice ids are unique across the whole dish, which is what
 * lets rows() match a flat list of ids without knowing their groups. A broken limit ends in
 * refuse(), which throws, so callers get a complete result or none.
 */
#include "harlune_model/apps/dish_options.h"

#include "harlune_model/apps/spec_text.h"
#include "platform/json/record_error.h"

#include <algorithm>
#include <set>

namespace harlune {

Json DishOption::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["name"] = name;
    json["price_delta_pence"] = priceDeltaPence;
    return json;
}

Json DishOptionGroup::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["name"] = name;
    // Derived from `min`, so the JSON agrees with itself and parse() accepts it again, as
    // withLargeSize() needs.
    json["required"] = min >= 1;
    json["min"] = min;
    json["max"] = max;
    Json list = Json::array();
    for (const DishOption& choice : choices)
        list.push_back(choice.toJson());
    json["choices"] = std::move(list);
    return json;
}

namespace DishOptions {

namespace {

constexpr std::int64_t kMaxPence = 10000000;

// Being [[noreturn]], it lets the checks below carry on without an else branch: code after a
// refusal can rely on the condition holding.
[[noreturn]] void refuse() {
    throw platform::RecordError(QString::fromUtf8(kBadGroups));
}

bool isIdText(std::string_view id) {
    if (id.empty() || id.size() > 40)
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

// A trimmed id or name that is text, not empty and at most 120 characters; an id must also be id-shaped.
std::string textIn(const Json& map, const char* key, bool id) {
    const Json& value = at(map, key);
    if (!value.is_string())
        refuse();
    std::string text = trimText(value.get_ref<const std::string&>());
    // The text is trimmed before it is measured. An id also has to pass isIdText, so its real
    // limit is 40 characters.
    if (text.empty() || utf16Length(text) > 120 || (id && !isIdText(text)))
        refuse();
    return text;
}

std::int64_t integerIn(const Json& map, const char* key, std::int64_t missing) {
    const Json& value = at(map, key);
    if (value.is_null())
        return missing;
    // Tested first because is_number_integer() is also true for unsigned values, and a huge one
    // would turn negative as a signed integer. The cap of 100,000,000 is still above every limit
    // the callers check, so a capped value is refused all the same.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() > 100000000 ? 100000000 : std::int64_t(value.get<std::uint64_t>());
    if (!value.is_number_integer())
        refuse();
    return value.get<std::int64_t>();
}

} // namespace

bool isBadId(const Json& value) {
    // Unlike textIn(), this does not trim, so a chosen id with a space around it is bad.
    return !value.is_string() || !isIdText(value.get_ref<const std::string&>());
}

bool isSizeGroup(const DishOptionGroup& group) {
    return group.id == "size";
}

std::vector<DishOptionGroup> parse(const Json& groups) {
    if (groups.is_null())
        return {};
    if (!groups.is_array() || groups.size() > 20)
        refuse();
    std::vector<DishOptionGroup> parsed;
    std::vector<std::string> choiceIds;
    for (const Json& entry : groups) {
        if (!entry.is_object())
            refuse();
        DishOptionGroup group;
        group.id = textIn(entry, "id", true);
        group.name = textIn(entry, "name", false);
        const bool required = at(entry, "required") == true;
        // `required` without "min" means a minimum of 1, while `required` with an explicit 0 is
        // refused. As "max" defaults to 1, a "min" of 2 needs its own "max".
        const std::int64_t min = integerIn(entry, "min", required ? 1 : 0);
        const std::int64_t max = integerIn(entry, "max", 1);
        if (min < 0 || max < 1 || max < min || (required && min == 0))
            refuse();
        const Json& choices = at(entry, "choices");
        if (!choices.is_array() || choices.empty() || choices.size() > 30 ||
            std::int64_t(choices.size()) < max)
            refuse();
        if (std::any_of(parsed.begin(), parsed.end(),
                        [&](const DishOptionGroup& g) { return g.id == group.id; }))
            refuse();
        // Both values are now between 0 and 30, because `max` cannot exceed the number of choices,
        // so narrowing to int loses nothing.
        group.min = int(min);
        group.max = int(max);
        for (const Json& item : choices) {
            if (!item.is_object())
                refuse();
            DishOption choice;
            choice.id = textIn(item, "id", true);
            choice.name = textIn(item, "name", false);
            choice.priceDeltaPence = integerIn(item, "price_delta_pence", 0);
            if (choice.priceDeltaPence < -kMaxPence || choice.priceDeltaPence > kMaxPence)
                refuse();
            // choiceIds spans all groups, so the same choice id in two different groups is refused
            // as well.
            if (std::find(choiceIds.begin(), choiceIds.end(), choice.id) != choiceIds.end())
                refuse();
            choiceIds.push_back(choice.id);
            group.choices.push_back(std::move(choice));
        }
        parsed.push_back(std::move(group));
    }
    return parsed;
}

std::vector<std::string> chosenIds(const Json& chosen) {
    if (chosen.is_null())
        return {};
    if (!chosen.is_array() || chosen.size() > 100)
        refuse();
    std::vector<std::string> ids;
    // The views point into `chosen`, which does not change here. Views into `ids` could dangle
    // when that vector grows and moves its strings.
    std::set<std::string_view> seen;
    for (const Json& id : chosen) {
        if (isBadId(id) || !seen.insert(id.get_ref<const std::string&>()).second)
            refuse();
        ids.push_back(id.get<std::string>());
    }
    return ids;
}

PricedChoice rows(std::int64_t basePence, const std::vector<DishOptionGroup>& groups, const Json& chosen,
                  bool legacyLarge) {
    // As a set, it counts "large" once even if the customer chose it and legacyLarge adds it
    // again.
    std::set<std::string> wanted;
    for (std::string& id : chosenIds(chosen))
        wanted.insert(std::move(id));
    if (legacyLarge)
        wanted.insert("large");
    PricedChoice priced;
    priced.unitPence = basePence;
    std::set<std::string_view> known;
    for (const DishOptionGroup& group : groups) {
        int taken = 0;
        for (const DishOption& choice : group.choices) {
            known.insert(choice.id);
            if (!wanted.contains(choice.id))
                continue;
            ++taken;
            // Checked: a caller's base price near the integer limit must be refused, not wrap round.
            if (__builtin_add_overflow(priced.unitPence, choice.priceDeltaPence, &priced.unitPence))
                refuse();
            Json row = Json::object();
            row["group"] = group.id;
            row["id"] = choice.id;
            row["name"] = choice.name;
            row["price_delta_pence"] = choice.priceDeltaPence;
            priced.rows.push_back(std::move(row));
        }
        // Checked for every group, including those with nothing chosen, so leaving out a required
        // group is refused.
        if (taken < group.min || taken > group.max)
            refuse();
    }
    // Only possible after the loop, once the choices of all groups are known. The price range is
    // also checked only on the final sum, so it may dip on the way: 500 with changes of -600 and
    // +200 ends at a valid 100.
    const bool allKnown = std::all_of(wanted.begin(), wanted.end(),
                                      [&known](const std::string& id) { return known.contains(id); });
    if (!allKnown || priced.unitPence < 0 || priced.unitPence > kMaxPence)
        refuse();
    return priced;
}

std::vector<DishOptionGroup> withLargeSize(const Json& groups, std::int64_t pricePence,
                                           std::optional<std::int64_t> largePricePence) {
    std::vector<DishOptionGroup> parsed = parse(groups);
    // Groups are parsed even without a large price, so bad ones are refused either way.
    if (!largePricePence || std::any_of(parsed.begin(), parsed.end(), isSizeGroup))
        return parsed;
    std::int64_t largeDelta = 0;
    if (__builtin_sub_overflow(*largePricePence, pricePence, &largeDelta))
        refuse();
    Json all = Json::array();
    for (const DishOptionGroup& group : parsed)
        all.push_back(group.toJson());
    // With a price of 900 and a large price of 1200, "large" adds 300. A minimum of 0 lets a
    // customer choose neither size and pay the base price. If another group already has a choice
    // called "regular" or "large", the second parse refuses the result.
    all.push_back(
        Json{{"id", "size"},
             {"name", "Size"},
             {"min", 0},
             {"max", 1},
             {"choices",
              Json::array({Json{{"id", "regular"}, {"name", "Regular"}, {"price_delta_pence", 0}},
                           Json{{"id", "large"}, {"name", "Large"}, {"price_delta_pence", largeDelta}}})}});
    // Read again, so the size group meets the same limits as any other (a 21st group is refused).
    return parse(all);
}

} // namespace DishOptions

} // namespace harlune
