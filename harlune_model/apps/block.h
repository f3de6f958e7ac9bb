#pragma once

#include "platform/json/json.h"

#include <optional>
#include <string>

namespace harlune {

struct AppSpec;

// One content block of a page, held as its canonical JSON map: "type" is one of "hero", "text", "list",
// "form", "info", "availability", "stay", "gallery", "testimonials", "contact" and "features", with the
// keys that belong to that type.
struct Block {
    Json map = Json::object();

    // Any loose description (synonyms for types and keys, a bare text for a text block) to a canonical
    // block; nullopt when it cannot become a useful block.
    static std::optional<Block> fromJson(const Json& value);

    // The block's "type" ("" when the map has none).
    std::string type() const;
    // The block's "table" when it is a text.
    std::optional<std::string> table() const;
    // A few words naming the block for a person ("menu of dishes", "banner"), with the app's table titles.
    std::string describe(const AppSpec& spec) const;

    bool operator==(const Block&) const = default;
};

} // namespace harlune
