/*
 * Sorts an order into a source by the marks on its row, trying them in a fixed order: a receipt, a
 * market map, the channel text and last the platform name. platformName folds free text into a
 * display name and byName turns that name into a value, so the spellings in the two must agree.
 */
#include "harlune_apps/orders/order_source.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace harlune {

namespace {

struct SourceNames {
    std::string_view id;
    std::string_view label;
};

// Indexed by OrderSource::Value.
constexpr std::array<SourceNames, 9> sourceNames = {{
    {"website", "Website"},
    {"app", "Brenvik app"},
    {"phone", "Phone"},
    {"by_hand", "By hand"},
    {"deliveroo", "Deliveroo"},
    {"just_eat", "Just Eat"},
    {"uber_eats", "Uber Eats"},
    {"local_receipt", "Paper receipt"},
    {"other", "Other"},
}};

// An exact, case-sensitive match of the whole text.
bool isOneOf(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), text) != words.end();
}

// The text of a string member, or empty for a missing or non-text one.
std::string textMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only an object counts as a trace; a null or a text under the key does not.
bool hasMap(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_object();
}

// "Other" is not among the names byName knows, so it comes back as nullopt and the caller picks
// the fallback.
std::optional<OrderSource> sourceOfPlatform(std::string_view platform) {
    return OrderSource::byName(platformName(platform));
}

// A known platform outweighs the way the receipt was entered: a pasted Deliveroo receipt is
// deliveroo, not byHand. An unknown platform falls through to the test on "source".
OrderSource sourceOfReceipt(const Json& receipt) {
    const std::string platform = textMember(receipt, "platform");
    if (!platform.empty())
        if (const auto named = sourceOfPlatform(platform))
            return *named;
    // Typed, spoken or pasted by staff is their own work; anything else was a receipt from elsewhere.
    return isOneOf(textMember(receipt, "source"), {"manual", "voice", "pasted"}) ? OrderSource::byHand
                                                                                 : OrderSource::localReceipt;
}

} // namespace

const std::vector<OrderSource>& OrderSource::values() {
    static const std::vector<OrderSource> all = {website, app,      phone,        byHand, deliveroo,
                                                 justEat, uberEats, localReceipt, other};
    return all;
}

// The value indexes the array with no bounds check, so a new enum value needs its row at the same
// position in sourceNames, as well as a place in values().
std::string_view OrderSource::id() const {
    return sourceNames[_value].id;
}

std::string_view OrderSource::label() const {
    return sourceNames[_value].label;
}

std::optional<OrderSource> OrderSource::byId(std::string_view id) {
    for (const OrderSource source : values())
        if (source.id() == id)
            return source;
    return std::nullopt;
}

std::optional<OrderSource> OrderSource::byName(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Value>, 6> names = {{
        {"Deliveroo", deliveroo},
        {"Just Eat", justEat},
        {"Uber Eats", uberEats},
        {"Brenvik", app},
        {"Website", website},
        {"Phone", phone},
    }};
    for (const auto& [known, value] : names)
        if (known == name)
            return OrderSource(value);
    return std::nullopt;
}

OrderSource OrderSource::of(const Json& row, std::optional<std::string> platform) {
    // There is no row to read traces from, so only a platform given by the caller can decide.
    if (!row.is_object())
        return sourceOfPlatform(platform.value_or(std::string())).value_or(other);
    if (hasMap(row, "_receipt"))
        return sourceOfReceipt(row["_receipt"]);
    if (hasMap(row, "_market"))
        return app;
    const auto via = row.find("_via");
    // A "_via" that is present and not null wins even when it is not text: it then reads as empty
    // and "via" is not consulted.
    const std::string way =
        via != row.end() && !via->is_null() ? textMember(row, "_via") : textMember(row, "via");
    if (way == "brenvik")
        return app;
    if (isOneOf(way, {"website", "table", "customer"}))
        return website;
    if (way == "phone")
        return phone;
    if (isOneOf(way, {"manager", "counter", "waiter"}))
        return byHand;
    // Reached when the channel is missing or not one of those above. A given platform replaces the
    // row's field even when it is empty, which ends in other.
    return sourceOfPlatform(platform ? *platform : textMember(row, "platform")).value_or(other);
}

std::string platformName(std::string_view text) {
    std::string letters;
    for (const char c : text) {
        // Only ASCII letters are kept, in lower case, so "Just-Eat 2" is compared as "justeat".
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower >= 'a' && lower <= 'z')
            letters.push_back(lower);
    }
    const auto contains = [&](std::string_view word) { return letters.find(word) != std::string::npos; };
    // These names may stand anywhere in the letters, and the first hit decides.
    if (contains("deliveroo"))
        return "Deliveroo";
    if (contains("justeat"))
        return "Just Eat";
    if (contains("uber"))
        return "Uber Eats";
    if (contains("brenvik"))
        return "Brenvik";
    // Short words must be the whole text, as "web" or "phone" could turn up inside an unrelated
    // name.
    if (isOneOf(letters, {"website", "web", "online"}))
        return "Website";
    if (isOneOf(letters, {"phone", "telephone"}))
        return "Phone";
    return "Other";
}

} // namespace harlune
