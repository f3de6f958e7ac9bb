#pragma once

#include "harlune_model/apps/templates/app_template.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Website features recognised in a template's plan. The lookups read the plan's raw maps as a template
// holds them ("access" the word "add" or {"add": true}, "qty" the boolean true), not a stored app's JSON.
namespace harlune {

// One website feature the owner may switch on or off before the app is made.
struct SiteFeature {
    std::string id;
    std::string title;
    std::string description;
    bool defaultOn = true;
    // Another feature's id: this one is shown and counted only while that one is on.
    std::optional<std::string> requiredFeature = {};

    bool operator==(const SiteFeature&) const = default;
};

// An order-type option meaning the customer collects: "collect", "pick up" (one character or none
// between) or "takeaway", anywhere, in any case.
bool isCollectOption(const Json& option);
// An option meaning delivery: it starts with "deliver", in any case.
bool isDeliverOption(const Json& option);

// Customers add to it and it has an order basket (a "links" field with quantities).
bool isOrderTable(const Json& table);
// The first order table of a plan's tables, or nullptr.
const Json* orderTableOf(const Json& tables);
// A choice field with at least one collection or delivery option.
bool isOrderTypeField(const Json& field);
// The first order-type field of a table that customers fill in, or nullptr. Staff-only fields are passed
// over: a status option such as "Collected" says nothing about how customers get their order.
const Json* orderTypeFieldOf(const Json& table);
// The ways an order table takes orders: its order-type field's options, or "Collection" alone when it has
// no such field (the customer comes for the order).
std::vector<Json> orderOptionsOf(const Json& orderTable);
// The tables of a plan that take bookings (a date and a time), leaving out its order table.
std::vector<Json> bookingTablesOf(const Json& tables);

// Tests on one block or table map.
bool isDecorationBlock(const Json& block); // "hero", "text" or "features"
bool isEntryBlock(const Json& block);      // "form" or "availability"
bool isGalleryBlock(const Json& block);
bool isReviewsTable(const Json& table);
bool isTableBookingTable(const Json& table); // id and purpose speak of tables or reservations
bool isMenuTable(const Json& table);         // the id contains "menu"

// The features offered for a template, in the order they are shown; "market" only when the listing is
// available to the business.
std::vector<SiteFeature> siteFeaturesOf(const AppTemplate& from, bool marketAllowed);

} // namespace harlune
