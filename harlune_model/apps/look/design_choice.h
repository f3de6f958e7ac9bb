#pragma once

#include "platform/json/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harlune {

// The owner's four adjustments to a preset, stored as the site setting "design"
// ("mode=dark;corners=round;density=airy;fonts=luxe"). An empty field keeps the preset's own.
struct DesignChoice {
    std::string mode, corners, density, fonts;

    // Unknown keys, unknown values and malformed parts are dropped; a later key replaces an earlier one.
    static DesignChoice parse(std::optional<std::string_view> text);
    // The set fields in the order mode, corners, density, fonts, joined by ";".
    std::string encode() const;
    bool isEmpty() const;
    // Each given value replaces its field (an empty one clears it); omitted ones are kept.
    DesignChoice copyWith(std::optional<std::string> mode = {}, std::optional<std::string> corners = {},
                          std::optional<std::string> density = {},
                          std::optional<std::string> fonts = {}) const;

    bool operator==(const DesignChoice&) const = default;
};

// The words "mode", "corners" and "density" allow, in their written order; empty for any other key.
const std::vector<std::string>& designWords(std::string_view key);

// One look answer: nullopt when the answers have no such key (keep the field), the trimmed answer when it
// is exactly one of the allowed values, and the empty text otherwise (back to the preset's own).
std::optional<std::string> lookAnswer(const Json& answers, std::string_view key,
                                      const std::vector<std::string>& allowed);

} // namespace harlune
