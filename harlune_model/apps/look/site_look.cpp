/*
 * Turns a stored style id, accent and design text into the values a site is drawn with.
 * SiteLook::of settles the preset, palette and fonts first; the other methods then work out sizes,
 * class names and CSS from those fields on each call, taking the owner's choice where it bears on
 * them and the preset's value otherwise. Older presets leave of() early with an empty choice, and
 * lookCss sends them to a shorter rule of their own. The methods read through the style and fonts
 * pointers, so both have to be set, as of() does.
 */
#include "harlune_model/apps/look/site_look.h"

#include "harlune_model/apps/look/site_colours.h"
#include "harlune_model/apps/spec_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace harlune {

namespace {

// The owner's colour as the look uses it: trimmed and upper case; empty when it is no "#RRGGBB" colour.
std::string ownerColour(std::string_view text) {
    if (!isHexColour(text))
        return {};
    std::string colour(trimView(text));
    // Upper case matters for more than looks: fitAccent gives back upper-cased colours and of()
    // compares texts, so "#1a2b3c" left as typed would count as changed and bring up a warning.
    std::transform(colour.begin(), colour.end(), colour.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    return colour;
}

// The preset's colours with the accent made readable on them.
Palette presetPalette(const SiteStyle& style, const std::string& base) {
    // The values follow the member order of Palette, so moving a member there would shift colours
    // here without an error. The two empty ones are filled below, the accent first because
    // onAccent is chosen for the fitted accent.
    Palette palette{style.bg, style.surface, style.ink, style.muted, style.line, {}, {}, style.dark};
    palette.accent = fitAccent(base, style.bg, style.surface);
    palette.onAccent = inkOn(palette.accent);
    return palette;
}

// A dark preset shown light. The background is tinted by the preset's own accent, never the owner's.
Palette lightPalette(const SiteStyle& style, const std::string& base) {
    Palette palette;
    // The other worked-out colours depend on this background, so it is set first. The fraction
    // moves each channel a fortieth of the way to the preset's accent: red 251 with an accent red
    // of 51 moves by 5 to 246.
    palette.bg = mixColour("#FBFAF8", style.accent, 0.025);
    palette.surface = "#FFFFFF";
    palette.ink = "#171513";
    palette.muted = fitAccent("#5F5A54", palette.bg, "#FFFFFF", 4.6);
    palette.line = mixColour(palette.bg, "#000000", 0.08);
    palette.accent = fitAccent(base, palette.bg, "#FFFFFF");
    palette.onAccent = inkOn(palette.accent);
    palette.dark = false;
    return palette;
}

// A light preset shown dark.
Palette darkPalette(const SiteStyle& style, const std::string& base) {
    Palette palette;
    // Each shade builds on the one before: the background, a surface a little lighter than it,
    // then a line a little lighter than the surface. Changing the first shifts all three, and with
    // them what the muted text and accent are fitted to.
    palette.bg = mixColour("#0F0E0D", style.accent, 0.05);
    palette.surface = mixColour(palette.bg, "#FFFFFF", 0.055);
    palette.ink = "#F2EFEA";
    palette.muted = fitAccent("#A39C94", palette.bg, palette.surface, 4.6);
    palette.line = mixColour(palette.surface, "#FFFFFF", 0.09);
    palette.accent = fitAccent(base, palette.bg, palette.surface);
    palette.onAccent = inkOn(palette.accent);
    palette.dark = true;
    return palette;
}

// base × scale^power, rounded half away from zero, kept within the bounds.
int typeSize(double scale, double power, int low, int high) {
    // With a scale of 1.25, power 3 gives 16 × 1.953 = 31.25, rounded to 31 and then held to 30 by
    // h2Min's upper bound.
    return std::clamp(int(std::lround(16 * std::pow(scale, power))), low, high);
}

// The shortest decimal that reads back as the number, always with a digit after the point ("0.0", "-0.015").
std::string decimal(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // The "e" and "n" in the search catch exponents, "inf" and "nan", since ".0" after "1e-05"
    // would spoil the number.
    if (text.find_first_of(".en") == std::string::npos)
        text += ".0";
    return text;
}

std::string px(int value) {
    return std::to_string(value) + "px";
}

// legacyCss passes the preset's darkness, lookCss that of the worked-out palette.
const char* softShade(bool dark) {
    return dark ? "rgba(255,255,255,.06)" : "rgba(15,23,42,.04)";
}

const char* largeShadow(bool dark) {
    return dark ? "0 20px 50px rgba(0,0,0,.5)" : "0 24px 60px rgba(16,24,40,.14)";
}

// Shared by legacyCss and lookCss, so a change here also alters the older sites.
constexpr const char* plainShadow = "0 1px 2px rgba(16,24,40,.04),0 8px 24px rgba(16,24,40,.06)";

// Declarations joined by ";" inside ":root{...}".
class RootRule {
public:
    // The separator goes in front of each declaration but the first, so the rule ends without a
    // trailing ";". Property names are given without their leading "--".
    RootRule& add(std::string_view property, std::string_view value) {
        if (!_empty)
            _text += ';';
        _empty = false;
        _text.append("--").append(property).append(":").append(value);
        return *this;
    }
    // Moves the text out, so closing has to be the last use of a rule.
    std::string close() { return std::move(_text) + "}"; }

private:
    std::string _text = ":root{";
    bool _empty = true;
};

RootRule colours(const SiteLook& look) {
    const Palette& p = look.palette;
    RootRule rule;
    rule.add("bg", p.bg)
        .add("surface", p.surface)
        .add("ink", p.ink)
        .add("muted", p.muted)
        .add("line", p.line);
    rule.add("accent", p.accent).add("on-accent", p.onAccent);
    return rule;
}

// The older presets' rule: fewer properties, and their own shadow on dark pages.
std::string legacyCss(const SiteLook& look) {
    const SiteStyle& style = *look.style;
    RootRule rule = colours(look);
    rule.add("radius", px(style.radius)).add("head", look.fonts->head).add("body", look.fonts->body);
    rule.add("head-weight", std::to_string(style.headWeight))
        .add("nav-case", style.navUpper ? "uppercase" : "none");
    rule.add("soft", softShade(style.dark));
    rule.add("shadow", style.dark ? "0 1px 0 rgba(255,255,255,.04)" : plainShadow);
    rule.add("shadow-lg", largeShadow(style.dark));
    return rule.close();
}

} // namespace

SiteLook SiteLook::of(std::string_view styleId, std::string_view accent,
                      std::optional<std::string_view> design) {
    SiteLook look;
    look.style = &SiteStyle::byId(styleId);
    const SiteStyle& style = *look.style;
    // Empty both for no accent and for an unreadable one, so the two are treated alike below: the
    // preset's accent and no warning.
    const std::string given = ownerColour(accent);
    if (style.legacy) {
        // Kept exactly as those sites always looked: the owner's colour unfitted, no design choice.
        look.palette = Palette{style.bg,    style.surface, style.ink,
                               style.muted, style.line,    given.empty() ? style.accent : given,
                               {},          style.dark};
        look.palette.onAccent = legacyInk(look.palette.accent);
        look.fonts = style.fonts;
        return look;
    }
    look.choice = DesignChoice::parse(design);
    const std::string base = given.empty() ? style.accent : given;
    // A mode matters only when it goes against the preset: "dark" on a dark preset, or no mode at
    // all, keeps the preset's own background.
    if (look.choice.mode == "dark" && !style.dark)
        look.palette = darkPalette(style, base);
    else if (look.choice.mode == "light" && style.dark)
        look.palette = lightPalette(style, base);
    else
        look.palette = presetPalette(style, base);
    // Only a change to the owner's colour is reported; a preset accent that fitAccent had to move
    // goes unmentioned.
    if (!given.empty() && look.palette.accent != given) {
        const char* change =
            luminance(look.palette.accent) < luminance(given) ? "a little darker" : "a little lighter";
        look.warnings.push_back("Your colour " + given + " was made " + change + " (" + look.palette.accent +
                                ") so text and buttons stay readable (WCAG AA).");
    }
    const FontPair* chosen = FontPair::byId(look.choice.fonts);
    look.fonts = chosen ? chosen : style.fonts;
    return look;
}

// Without a choice the word is read off the preset's radius: up to 4 is sharp, 5 to 15 soft, 16
// and more round. radius() and buttonShape() look at the choice itself, so a preset with radius 12
// is "soft" here yet keeps its 12 pixels instead of the 10 of a chosen "soft".
std::string SiteLook::corners() const {
    if (!choice.corners.empty())
        return choice.corners;
    if (style->radius <= 4)
        return "sharp";
    return style->radius < 16 ? "soft" : "round";
}

std::string SiteLook::density() const {
    return choice.density.empty() ? style->density : choice.density;
}

// Any word besides "compact" and "airy" counts as 1.0, so an odd preset gets normal spacing.
double SiteLook::spaceScale() const {
    const std::string spacing = density();
    if (spacing == "compact")
        return 0.8;
    return spacing == "airy" ? 1.25 : 1.0;
}

int SiteLook::radius() const {
    if (choice.corners == "sharp")
        return 2;
    if (choice.corners == "soft")
        return 10;
    if (choice.corners == "round")
        return 20;
    return style->radius;
}

std::string SiteLook::buttonShape() const {
    if (choice.corners == "sharp")
        return "square";
    if (choice.corners == "round")
        return "pill";
    if (choice.corners == "soft")
        return "rounded";
    return style->button;
}

// Rounded buttons grow with the corner radius up to 14 pixels: a chosen "soft" has radius 10, so
// 0.75 × 10 + 4 = 11.5 rounds to 12px, while a radius of 20 would give 19 and is cut to 14px.
std::string SiteLook::buttonRadius() const {
    const std::string shape = buttonShape();
    if (shape == "pill")
        return "999px";
    if (shape == "square")
        return px(std::min(radius(), 4));
    return px(int(std::lround(std::min(0.75 * radius() + 4, 14.0))));
}

int SiteLook::h1Min() const {
    return typeSize(style->typeScale, 4.5, 30, 40);
}

int SiteLook::h1Max() const {
    return typeSize(style->typeScale, 7, 44, 84);
}

int SiteLook::h2Min() const {
    return typeSize(style->typeScale, 3, 24, 30);
}

// Same power as h1Min but other bounds: a scale of 1.25 gives 44 for both, which stands here and
// is cut to 40 there.
int SiteLook::h2Max() const {
    return typeSize(style->typeScale, 4.5, 28, 48);
}

int SiteLook::h3() const {
    return typeSize(style->typeScale, 1.5, 19, 26);
}

// Compact spacing gives 57.6, rounded to 58, and airy gives 90; sectionSmall and gap follow the
// same factor.
int SiteLook::section() const {
    return int(std::lround(72 * spaceScale()));
}

int SiteLook::sectionSmall() const {
    return int(std::lround(48 * spaceScale()));
}

int SiteLook::gap() const {
    return int(std::lround(24 * spaceScale()));
}

// For older styles "dark" follows the preset, for the others the worked-out palette, so a dark
// preset shown light loses the class. The button class follows the owner's corners; card, nav,
// hero and menu come straight from the preset.
std::string SiteLook::classes() const {
    if (style->legacy)
        return std::string(style->dark ? "dark " : "") + "st-" + style->id;
    std::string names = "ds st-" + style->id + " btn-" + buttonShape() + " card-" + style->card + " nav-" +
                        style->nav + " hero-" + style->hero + " menu-" + style->menu;
    if (palette.dark)
        names += " dark";
    return names;
}

std::string SiteLook::describe() const {
    std::string line = style->name + ": " + fonts->name + ", colour " + palette.accent + ", " +
                       (palette.dark ? "dark" : "light");
    if (!choice.corners.empty())
        line += ", " + choice.corners + " corners";
    if (!choice.density.empty())
        line += ", " + choice.density + " spacing";
    return line;
}

std::string lookCss(const SiteLook& look) {
    const SiteStyle& style = *look.style;
    if (style.legacy)
        return legacyCss(look);
    const bool dark = look.palette.dark;
    RootRule rule = colours(look);
    rule.add("radius", px(look.radius())).add("btn-radius", look.buttonRadius());
    rule.add("head", look.fonts->head).add("body", look.fonts->body);
    rule.add("head-weight", std::to_string(style.headWeight))
        .add("head-track", decimal(style.headTrack) + "em");
    rule.add("nav-case", style.navUpper ? "uppercase" : "none").add("soft", softShade(dark));
    // Darkness is tested first, so on a dark page this property is "none" even when the preset
    // asks for "lifted".
    if (dark || style.shadow == "none")
        rule.add("shadow", "none");
    else if (style.shadow == "lifted")
        rule.add("shadow", "0 2px 4px rgba(16,24,40,.05),0 12px 32px rgba(16,24,40,.10)");
    else
        rule.add("shadow", plainShadow);
    rule.add("shadow-lg", largeShadow(dark)).add("fs-body", "16px");
    rule.add("h1-min", px(look.h1Min())).add("h1-max", px(look.h1Max())).add("h2-min", px(look.h2Min()));
    rule.add("h2-max", px(look.h2Max())).add("h3", px(look.h3()));
    rule.add("sec", px(look.section())).add("sec-sm", px(look.sectionSmall())).add("gap", px(look.gap()));
    rule.add("container", "1160px").add("img-ratio", style.photoRatio);
    // Any overlay other than "scrim" gets the second gradient, which starts lighter at the top and
    // ends darker.
    rule.add("hero-overlay",
             style.heroOverlay == "scrim"
                 ? "linear-gradient(180deg,rgba(0,0,0,.42) 0%,rgba(0,0,0,.58) 60%,rgba(0,0,0,.66) 100%)"
                 : "linear-gradient(180deg,rgba(0,0,0,.18) 0%,rgba(0,0,0,.40) 45%,rgba(0,0,0,.76) 100%)");
    return rule.close();
}

} // namespace harlune
