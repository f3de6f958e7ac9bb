/*
 * Takes switched-off website features out of a template's plan in two passes: it first works out
 * which table ids go, then rebuilds the page list without the blocks that rest on those tables.
 * The table ids join the two passes, so they must be settled before the pages are pruned. Pages
 * that go leave their own ids behind, and a last sweep removes the links to them. The order-type
 * setting is worked out separately, from the same remaining options that decide whether the order
 * table stays.
 */
#include "harlune_model/apps/templates/template_switches.h"

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/site_features.h"
#include "harlune_model/apps/spec_text.h"

#include <set>

namespace harlune {

namespace {

// An id missing from the map counts as on, so only an explicit false removes anything.
bool isOff(const FeatureSwitches& switches, std::string_view id) {
    const auto found = switches.find(id);
    return found != switches.end() && !found->second;
}

// The order table's ways of ordering that the switches leave.
std::vector<Json> remainingOrderOptions(const Json& orderTable, const FeatureSwitches& switches) {
    const bool collectionOff = isOff(switches, "collection");
    const bool deliveryOff = isOff(switches, "delivery");
    std::vector<Json> left;
    for (const Json& option : orderOptionsOf(orderTable))
        if (!(collectionOff && isCollectOption(option)) && !(deliveryOff && isDeliverOption(option)))
            left.push_back(option);
    return left;
}

std::set<std::string> droppedTables(const Json& tables, const FeatureSwitches& switches) {
    std::set<std::string> dropped;
    if (const Json* orders = orderTableOf(tables); orders && remainingOrderOptions(*orders, switches).empty())
        dropped.insert(renderedText(at(*orders, "id")));
    if (isOff(switches, "booking"))
        for (const Json& table : bookingTablesOf(tables))
            dropped.insert(renderedText(at(table, "id")));
    if (isOff(switches, "reviews") && tables.is_array())
        for (const Json& table : tables)
            if (isReviewsTable(table))
                dropped.insert(renderedText(at(table, "id")));
    return dropped;
}

// A block that names no table can't be lost with one.
bool overDropped(const Json& block, const std::set<std::string>& tables) {
    const Json& table = at(block, "table");
    return !table.is_null() && tables.count(renderedText(table));
}

// The pages kept, each with the blocks the switches leave, and the ids of the pages dropped.
Json prunedPages(const Json& pages, const std::set<std::string>& tables, bool galleryOff,
                 std::set<std::string>& droppedPages) {
    Json kept = Json::array();
    if (!pages.is_array())
        return kept;
    for (const Json& page : pages) {
        const Json& blocks = at(page, "blocks");
        if (!blocks.is_array()) {
            kept.push_back(page);
            continue;
        }
        Json left = Json::array();
        bool lost = false;
        bool lostEntry = false;
        for (const Json& block : blocks) {
            if (overDropped(block, tables) || (galleryOff && isGalleryBlock(block))) {
                lost = true;
                lostEntry = lostEntry || isEntryBlock(block);
            } else {
                left.push_back(block);
            }
        }
        bool onlyDecoration = true;
        for (const Json& block : left)
            onlyDecoration = onlyDecoration && isDecorationBlock(block);
        // A page that lost nothing stays, even if it is all decoration. One that lost a block goes
        // when only decoration is left (no blocks at all counts too, as the flag starts true), or
        // when it lost an entry block and an earlier page is already kept. So the first page can
        // lose its form and stay if one other block is not decoration, while a later page like it
        // goes.
        if (lost && (onlyDecoration || (lostEntry && !kept.empty()))) {
            droppedPages.insert(renderedText(at(page, "id")));
            continue;
        }
        Json copy = page;
        copy["blocks"] = std::move(left);
        kept.push_back(std::move(copy));
    }
    return kept;
}

// Runs once the whole list is pruned, since a page can link to one that comes after it. The button
// goes with the link it belongs to.
void unlinkDroppedPages(Json& pages, const std::set<std::string>& droppedPages) {
    for (Json& page : pages) {
        if (!page.is_object() || !at(page, "blocks").is_array())
            continue;
        for (Json& block : page["blocks"])
            if (block.is_object() && block.contains("link") &&
                droppedPages.count(renderedText(block["link"]))) {
                block.erase("link");
                block.erase("button");
            }
    }
}

} // namespace

SwitchedPlan applySwitches(const Json& plan, const FeatureSwitches& switches) {
    SwitchedPlan result{plan.is_object() ? plan : Json::object(), {}};
    // Refers to the caller's plan, not to the copy in the result, so replacing the copy's tables
    // below can't disturb it.
    const Json& tables = at(plan, "tables");
    const std::set<std::string> dropped = droppedTables(tables, switches);
    if (tables.is_array()) {
        Json kept = Json::array();
        for (const Json& table : tables) {
            if (table.is_object() && dropped.count(renderedText(at(table, "id")))) {
                result.dropped.push_back(renderedText(table["id"]));
                continue;
            }
            kept.push_back(table);
        }
        result.plan["tables"] = std::move(kept);
    }
    if (at(plan, "pages").is_array()) {
        std::set<std::string> droppedPages;
        Json pages = prunedPages(plan["pages"], dropped, isOff(switches, "gallery"), droppedPages);
        unlinkDroppedPages(pages, droppedPages);
        result.plan["pages"] = std::move(pages);
    }
    return result;
}

std::optional<std::string> orderTypesFromSwitches(const Json& plan, const FeatureSwitches& switches) {
    if (!isOff(switches, "collection") && !isOff(switches, "delivery"))
        return std::nullopt;
    const Json* orders = orderTableOf(at(plan, "tables"));
    if (!orders)
        return std::nullopt;
    std::string joined;
    // The comma goes in only once the string has text, so two options left give "A,B".
    for (const Json& option : remainingOrderOptions(*orders, switches))
        joined += (joined.empty() ? "" : ",") + renderedText(option);
    if (joined.empty())
        return std::nullopt;
    return AppSpec::cleanSiteValue("order_types", joined);
}

} // namespace harlune
