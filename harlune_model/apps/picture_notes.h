#pragma once

#include "platform/json/json.h"

#include <optional>
#include <string>

namespace harlune {

// What the local vision model read from one picture the owner added to a build.
struct PictureNotes {
    std::string kind = "other";        // "website", "menu", "logo", "photo" or "other"
    std::string font = "sans";         // "sans", "serif" or "rounded"
    std::string style;                 // the look in a few words
    std::string content;               // useful text read from the picture, one item per line
    std::optional<std::string> accent; // "#RRGGBB"
    bool dark = false;

    static PictureNotes fromJson(const Json& map);
    // {"kind", "accent", "dark", "font", "style", "content"}, accent null when there is none.
    Json toJson() const;
    // "Picture (menu); look: ...; main colour #...; dark background; content: ..."
    std::string asText() const;

    bool operator==(const PictureNotes&) const = default;
};

} // namespace harlune
