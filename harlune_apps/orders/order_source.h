#pragma once

#include "platform/json/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harlune {

// Where an order came from, worked out from the traces its row carries; reports group sales by it and
// spoken deletions can be limited to one of them.
class OrderSource {
public:
    enum Value { website, app, phone, byHand, deliveroo, justEat, uberEats, localReceipt, other };

    constexpr OrderSource(Value value)
        : _value(value) {}

    // The nine values in their fixed order: every list and schema that enumerates them uses it.
    static const std::vector<OrderSource>& values();

    // The source of an order row (stored JSON or row view). A given platform value stands in for the
    // row's own "platform" field. Never fails: a row without traces is `other`.
    static OrderSource of(const Json& row, std::optional<std::string> platform = std::nullopt);
    // The value whose id is exactly the text.
    static std::optional<OrderSource> byId(std::string_view id);
    // The value for a platform display name (as `platformName` gives), or nullopt for "Other" and the rest.
    static std::optional<OrderSource> byName(std::string_view name);

    // The name tools and filters use ("by_hand").
    std::string_view id() const;
    // The text shown for it ("By hand").
    std::string_view label() const;
    Value value() const { return _value; }

    bool operator==(const OrderSource&) const = default;

private:
    Value _value;
};

// The display name of a platform however it was written: "Deliveroo", "Just Eat", "Uber Eats", "Brenvik",
// "Website", "Phone" or "Other".
std::string platformName(std::string_view text);

} // namespace harlune
