/*
 * Brings a website's chosen design into the form to be stored and collects what should be said
 * about it. DesignCheck::of works on copies in a fixed order: first the preset, then the design
 * adjustments, then the colour, because the look it measures is built from all three. Corrections
 * made on the way are recorded as notes; the measurements at the end give warnings and change
 * nothing.
 */
#include "harlune_model/apps/look/design_check.h"

#include "harlune_model/apps/look/site_colours.h"
#include "harlune_model/apps/site_choices.h"
#include "harlune_model/apps/spec_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace harlune {

namespace {

// The smallest contrast ratio that passes without a warning. The warning text spells out 4.5:1
// itself, so both have to change together.
constexpr double readable = 4.5;

std::string twoDecimals(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::optional<std::string> settingOf(const SiteSettings& site, std::string_view key) {
    for (const auto& [name, value] : site)
        if (name == key)
            return value;
    return std::nullopt;
}

// Needed because SiteStyle::byId answers an unknown id with modern instead of failing. Retired
// presets count as presets here; DesignCheck::of handles them separately.
bool isPreset(std::string_view id) {
    const std::vector<SiteStyle>& styles = siteStyles();
    return std::any_of(styles.begin(), styles.end(), [id](const SiteStyle& style) { return style.id == id; });
}

// The photos of untitled galleries and a logo need the business's name as words for screen readers.
void screenReaderWarnings(const AppSpec& spec, std::vector<std::string>& warnings) {
    const std::string name = trimText(spec.name);
    // A business called exactly "My app" counts as nameless, just like one with a blank name.
    const bool nameless = name.empty() || name == "My app";
    if (!nameless)
        return;
    for (const PageSpec& page : spec.pages)
        for (const Block& block : page.blocks) {
            const Json& images = at(block.map, "images");
            if (block.type() == "gallery" && images.is_array() && !images.empty() &&
                textOf(at(block.map, "title")).empty())
                warnings.push_back("The photos on \"" + page.title +
                                   "\" have no words for screen readers: give the gallery a title (or the "
                                   "business a name).");
        }
    const std::optional<std::string> logo = settingOf(spec.site, "logo");
    if (logo && !logo->empty())
        warnings.push_back("The logo has no words for screen readers: give the business a name.");
}

} // namespace

std::vector<std::string> LookTokens::check() const {
    std::vector<std::string> warnings;
    if (look.h1Min() > 40)
        warnings.push_back("The main heading is " + std::to_string(look.h1Min()) +
                           " px on a phone: at most 40 px fits.");
    const std::string shrink = "Headings must get smaller from h1 to h3.";
    // h1 and h2 are compared at their largest, h2 and h3 at h2's smallest; equal sizes pass.
    if (look.h1Max() < look.h2Max())
        warnings.push_back(shrink);
    if (look.h2Min() < look.h3())
        warnings.push_back(shrink);
    static constexpr int steps[] = {4, 8, 12, 16, 24, 32, 48, 64, 72, 96};
    // A spacing passes when it lies within 30% of some step. With a scale of 1.25, 72 becomes 90,
    // which is 18 from step 72 and inside its 21.6; with 1.75 it becomes 126, which is 30 from
    // step 96 and outside its 28.8, so a warning follows.
    for (const int spacing : {72, 48, 24}) {
        const long value = std::lround(spacing * look.spaceScale());
        const bool onScale = std::any_of(std::begin(steps), std::end(steps), [value](int step) {
            return std::abs(double(value - step)) <= 0.3 * step;
        });
        if (!onScale)
            warnings.push_back("The spacing " + std::to_string(value) +
                               " px isn't on the spacing scale (4, 8, 12, 16, 24, 32, 48, 64, 72, 96).");
    }
    const std::string& ratio = look.style->photoRatio;
    if (ratio != "4/3" && ratio != "1/1" && ratio != "3/2")
        warnings.push_back("Photos are 4/3, 1/1 or 3/2.");
    return warnings;
}

// Each ratio is taken between a foreground and what lies behind it; the label becomes the subject
// of the warning sentence in DesignCheck::of.
std::vector<std::pair<std::string, double>> contrastNotes(const Palette& palette) {
    return {{"text on background", contrastRatio(palette.ink, palette.bg)},
            {"text on cards", contrastRatio(palette.ink, palette.surface)},
            {"muted text on background", contrastRatio(palette.muted, palette.bg)},
            {"muted text on cards", contrastRatio(palette.muted, palette.surface)},
            {"main colour on background", contrastRatio(palette.accent, palette.bg)},
            {"main colour on cards", contrastRatio(palette.accent, palette.surface)},
            {"text on the main colour", contrastRatio(palette.onAccent, palette.accent)}};
}

DesignCheck DesignCheck::of(const AppSpec& spec, const AppSpec& previous) {
    DesignCheck check;
    SiteSettings site = spec.site;
    std::string colour = spec.theme;
    // A site without a style setting is treated as modern, a retired preset, so it moves to clean
    // unless the previous spec has that style too.
    std::string style = settingOf(site, "style").value_or("modern");

    if (!isPreset(style)) {
        const std::string replacement = spec.defaultStyle();
        check.notes.push_back("\"" + style + "\" isn't one of the designs: used " +
                              SiteStyle::byId(replacement).name + " instead.");
        style = replacement;
        putSiteValue(site, "style", style);
    } else if (const SiteStyle& preset = SiteStyle::byId(style); preset.legacy && previous.style() != style) {
        // A site that already wears a retired preset keeps it; nobody new gets one.
        const SiteStyle& newer = retiredStyle(style);
        check.notes.push_back(preset.name + " is kept only for websites that already have it: used " +
                              newer.name + ", its newer design.");
        style = newer.id;
        putSiteValue(site, "style", style);
    }

    if (const std::optional<std::string> design = settingOf(site, "design")) {
        const std::optional<std::string> normal = normalDesign(*design);
        if (normal != design) {
            putSiteValue(site, "design", normal);
            check.notes.push_back(
                "Only these adjustments exist: mode (light/dark), corners (sharp/soft/round), "
                "spacing (compact/cosy/airy) and a font pair; the rest was left out.");
        }
    }

    if (!colour.empty() && !isHexColour(colour)) {
        check.notes.push_back("The colour wasn't a colour (#rrggbb): the design's own is used.");
        colour.clear();
    }

    // Read again, since the step above may have replaced the value. lookWith refers to this copy
    // and to style, so it is called only now that both are final.
    const std::optional<std::string> design = settingOf(site, "design");
    const auto lookWith = [&](const std::string& accent) {
        return SiteLook::of(style, accent, design ? std::optional<std::string_view>(*design) : std::nullopt);
    };
    SiteLook look = lookWith(colour);
    const std::string* previousDesign = previous.siteValue("design");
    // Compared after the corrections above, so the values about to be stored are held against the
    // previous ones.
    const bool unchanged =
        previous.style() == style && previous.theme == colour &&
        (previousDesign ? std::optional<std::string>(*previousDesign) : std::nullopt) == design;
    // A changed look stores the readable colour; an unchanged one keeps the colour as stored (its pages
    // show the readable one all the same).
    if (!look.style->legacy && !unchanged && !look.warnings.empty()) {
        colour = look.palette.accent;
        // The warnings are copied before look is rebuilt, since the rebuild overwrites them. The
        // new look makes the checks below measure the colour that will be stored.
        check.notes.insert(check.notes.end(), look.warnings.begin(), look.warnings.end());
        look = lookWith(colour);
    }

    // Websites on a retired preset skip the contrast, font and size checks; the screen-reader
    // check below still applies to them.
    if (!look.style->legacy) {
        for (const auto& [pair, ratio] : contrastNotes(look.palette))
            if (ratio < readable)
                check.warnings.push_back(pair + " has a contrast of " + twoDecimals(ratio) +
                                         ":1; it must be at least 4.5:1 (WCAG AA).");
        const std::vector<std::string> families = look.fonts->families();
        if (families.size() > 2) {
            std::string joined;
            for (const std::string& family : families)
                joined += (joined.empty() ? "" : ", ") + family;
            check.warnings.push_back("At most two fonts: " + joined + ".");
        }
        const std::vector<std::string> tokens = LookTokens{look}.check();
        check.warnings.insert(check.warnings.end(), tokens.begin(), tokens.end());
    }

    screenReaderWarnings(spec, check.warnings);

    // The whole spec is copied first; assigned later, it would overwrite the corrected site and
    // theme.
    check.spec = spec;
    check.spec.site = std::move(site);
    check.spec.theme = colour;
    return check;
}

} // namespace harlune
