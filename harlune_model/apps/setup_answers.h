#pragma once

#include "harlune_model/apps/menu_dish.h"
#include "platform/json/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harlune {

// What the owner answered in the business setup steps of a ready-made app: the record an app is made from.
struct SetupAnswers {
    // "#" and six hexadecimal digits, or empty for the style's own colour.
    std::string accent = {};
    std::string address = {};
    // The cover photo in base64, empty when none.
    std::string cover = {};
    std::string email = {};
    // Keep the template's example records.
    bool examples = false;
    // The offered features by id, in the order offered, and whether each is on.
    std::vector<std::pair<std::string, bool>> features = {};
    std::optional<double> lat = {};
    std::optional<double> lng = {};
    // The logo in base64, empty when none.
    std::string logo = {};
    // The ticked dishes of an approved menu.
    std::vector<MenuDish> menu = {};
    std::string name = {};
    std::string phone = {};
    // Question text -> answer, with the "__" keys of the steps ("__later__", "__social__<network>",
    // "__features__", "__delivery_radius_km__").
    Json setup = Json::object();
    // The chosen style id; empty: the template's own.
    std::string style = {};

    // Whether the feature is on; `fallback` when it was not offered.
    bool featureOn(std::string_view id, bool fallback) const;
    // The phone assistant gets tools for the app unless the owner switched "duz" off.
    bool duz() const { return featureOn("duz", true); }

    bool operator==(const SetupAnswers&) const = default;
};

} // namespace harlune
