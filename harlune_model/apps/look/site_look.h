#pragma once

#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/design_choice.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harlune {

// The eight colours a site wears.
struct Palette {
    std::string bg, surface, ink, muted, line, accent, onAccent;
    bool dark = false;

    bool operator==(const Palette&) const = default;
};

// What a website actually wears: its preset, the owner's design choice, the worked-out palette and font
// pair, and notes about changes made to the owner's colour so that text stays readable. Computed on
// demand from the stored settings, never stored.
struct SiteLook {
    const SiteStyle* style = nullptr; // never null in a look made by of()
    DesignChoice choice;
    Palette palette;
    const FontPair* fonts = nullptr;
    std::vector<std::string> warnings;

    // Never fails: an unknown style is the "modern" preset, an accent that is no "#RRGGBB" colour is
    // ignored, a design text that says nothing readable is the empty choice.
    static SiteLook of(std::string_view style, std::string_view accent,
                       std::optional<std::string_view> design = std::nullopt);

    // "sharp", "soft" or "round".
    std::string corners() const;
    // "compact", "cosy" or "airy" (or whatever an odd preset says).
    std::string density() const;
    double spaceScale() const;
    // Corner radius in pixels.
    int radius() const;
    // "rounded", "square" or "pill".
    std::string buttonShape() const;
    // The CSS length of button corners, such as "13px" or "999px".
    std::string buttonRadius() const;

    // Heading sizes in pixels: the smallest and largest of h1 and h2 (phone to wide screen) and h3.
    int h1Min() const;
    int h1Max() const;
    int h2Min() const;
    int h2Max() const;
    int h3() const;
    // Spacing in pixels: between sections, between smaller sections, and between items.
    int section() const;
    int sectionSmall() const;
    int gap() const;

    // The body element's class names, which the site stylesheet keys on.
    std::string classes() const;
    // One line about the look for owners and the language model.
    std::string describe() const;
};

// The look's CSS custom properties as one ":root{...}" rule without spaces or line breaks.
std::string lookCss(const SiteLook& look);

} // namespace harlune
