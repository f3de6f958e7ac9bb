#pragma once

#include <string>
#include <string_view>
#include <vector>

// The fixed looks a business website can wear: style presets and their font pairs. All of it is built
// once on first use and never changed, so pointers into it stay valid for the life of the program.
namespace harlune {

// A heading face and a body face, as CSS font-family lists, with the web-font request that loads both.
struct FontPair {
    std::string id, name, head, body, webFonts;
    bool serif = false;

    // The first family of the heading list and of the body list, unquoted and trimmed, without repeats.
    std::vector<std::string> families() const;
    // Only the pairs owners may choose; the pairs of the retired presets are never found.
    static const FontPair* byId(std::string_view id);
};

// One complete site design: colours, fonts, shapes and layout choices.
struct SiteStyle {
    std::string id, name, about, goodFor, bg, surface, ink, muted, line, accent;
    const FontPair* fonts = nullptr;
    int radius = 0;
    int headWeight = 400;
    bool dark = false, navUpper = false, legacy = false;
    std::vector<std::string> kinds, moods;
    double typeScale = 1.25, headTrack = 0.0;
    std::string button, card, shadow, nav, hero, heroOverlay, menu, photoRatio, density;

    // Any preset, retired ones included; "modern" for an id that names none.
    static const SiteStyle& byId(std::string_view id);
};

const std::vector<SiteStyle>& siteStyles();
// The presets still offered: every preset that is not retired, in the same order.
const std::vector<const SiteStyle*>& sitePresets();
// The offered presets meant for a business kind first, then all the others; always every offered preset.
std::vector<const SiteStyle*> sitePresetsFor(std::string_view kind);
// The font pairs owners may choose.
const std::vector<FontPair>& fontPairs();
// The newer design that replaces a retired preset ("clean" when it has none).
const SiteStyle& retiredStyle(std::string_view legacyId);

} // namespace harlune
