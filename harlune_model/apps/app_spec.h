#pragma once

#include "harlune_model/apps/core_spec.h"
#include "harlune_model/apps/features.h"
#include "harlune_model/apps/page_spec.h"
#include "harlune_model/apps/table_spec.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harlune {

struct SiteLook;

// Site settings in their stored order: key and normalised value.
using SiteSettings = std::vector<std::pair<std::string, std::string>>;

// One business app: tables of records, pages of blocks, site settings and the parts it has. A value:
// a change is a copy with some members replaced.
struct AppSpec {
    std::string name = "My app";
    std::string summary;
    std::optional<CoreSpec> core;
    std::string theme; // "#RRGGBB", or "" for the design's own colour
    SiteSettings site;
    bool dark = false;
    std::string font = "sans"; // "sans", "serif" or "rounded"
    std::vector<TableSpec> tables;
    std::vector<PageSpec> pages;
    Features features;

    // Reads what a language model or a store wrote, tolerating synonyms and strays, within the caps
    // (12 tables, 10 pages), and returns it cleaned. Anything that is not an object reads as an empty app.
    static AppSpec fromJson(const Json& value);
    Json toJson() const;

    // Every reference repaired and personal data kept from the public. Cleaning a cleaned spec again
    // changes nothing.
    AppSpec cleaned() const;
    // The same, on this value.
    void clean();

    // The normal form of a site setting's value, or nullopt when the value is refused.
    static std::optional<std::string> cleanSiteValue(std::string_view key, std::string_view value);
    // The 58 known site setting keys, in reading order.
    static const std::vector<std::string>& siteKeys();

    const TableSpec* table(std::string_view id) const;
    const PageSpec* page(std::string_view id) const;
    // The site setting's value, or nullptr when it is not set.
    const std::string* siteValue(std::string_view key) const;

    // The site setting "style", "modern" when it is missing.
    std::string style() const;
    // The kind of business (`siteKindOf`), from the words of its template, cuisine, name, summary and table
    // ids: "barber", "salon", "cafe", "restaurant", "travel", "fitness", "health", "shop" or "generic".
    std::string siteKind() const;
    // "restaurant", "pizza" or "cafe": the kind of food business, for a site that names no cuisine.
    std::string cuisineGuess() const;
    // How customers pay for orders: "yes" (by card or when they collect), "only" (by card), or "" (card
    // payments off). `cardOnly` is for orders that cannot be paid later: "yes" then means "only".
    std::string payOnline(bool cardOnly = false) const;
    // The preset that fits an app without a valid style: the one its own words suggest when it suits the
    // kind of business, else the first preset for that kind.
    std::string defaultStyle() const;
    // The look the app's website wears: its style, its theme colour and its design choices.
    SiteLook siteLook() const;

    bool operator==(const AppSpec&) const = default;
};

} // namespace harlune
