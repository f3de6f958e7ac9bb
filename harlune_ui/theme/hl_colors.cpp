/*
 * Holds the theme's palettes: two sets of colour roles, one for each brightness, and four accents,
 * one for each side and brightness. The constants are parsed from hex text on first use and handed
 * out by reference. The initialisers, roles() and lerp() all list the members by hand in
 * declaration order, so a new role has to go in the same place in each of them.
 */
#include "harlune_ui/theme/hl_colors.h"

namespace harlune::ui {
namespace {

// Expects text that QColor can parse, such as "#F3F5F8"; other text gives an invalid colour and no
// error.
QColor hex(const char* text) {
    return QColor(QString::fromLatin1(text));
}

// Blends each channel, alpha included, along a straight line: t = 0 gives a and t = 1 gives b. Red
// 0x10 and 0x08 at 0.5 give (16 + 8) / 2 = 12 of 255. t is not clamped here, so it has to arrive
// within 0..1.
QColor mix(const QColor& a, const QColor& b, double t) {
    const auto channel = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(channel(a.redF(), b.redF())), float(channel(a.greenF(), b.greenF())),
                            float(channel(a.blueF(), b.blueF())), float(channel(a.alphaF(), b.alphaF())));
}

// The arguments follow the member order of HLAccent. They are all plain strings, so two swapped
// ones would still compile.
HLAccent accent(const char* base, const char* raised, const char* focus, const char* text, const char* muted,
                const char* primary, const char* onPrimary, const char* highlight, const char* onHighlight) {
    return HLAccent{hex(base),    hex(raised),    hex(focus),     hex(text),       hex(muted),
                    hex(primary), hex(onPrimary), hex(highlight), hex(onHighlight)};
}

} // namespace

const HLColors& HLColors::light() {
    // A function-local static is built once, on the first call, even when threads race for it, and
    // the reference stays valid until the program exits.
    static const HLColors colors{hex("#F3F5F8"), hex("#FFFFFF"), hex("#14202E"), hex("#5D6B7C"),
                                 hex("#DFE4EB"), hex("#FDF1DC"), hex("#E3F6EC"), hex("#FDE8E8"),
                                 hex("#E5EEFB"), hex("#9A5F00"), hex("#127A49"), hex("#B42318"),
                                 hex("#1F5BB0"), hex("#10233A")};
    return colors;
}

const HLColors& HLColors::dark() {
    // Same positions as in light(): the Soft tones turn dark and the Ink tones turn light.
    static const HLColors colors{hex("#0C1826"), hex("#13233A"), hex("#E6EDF5"), hex("#8FA1B5"),
                                 hex("#22385A"), hex("#3A2C14"), hex("#12342A"), hex("#3B1A1D"),
                                 hex("#15294A"), hex("#F5C06F"), hex("#5FD69C"), hex("#F58B8E"),
                                 hex("#8FB6EF"), hex("#081320")};
    return colors;
}

QList<QColor> HLColors::roles() const {
    return {pageBg,  surface,  ink,      inkMuted, lineColor, amberSoft, greenSoft,
            redSoft, blueSoft, amberInk, greenInk, redInk,    blueInk,   navy};
}

HLColors HLColors::lerp(const HLColors& a, const HLColors& b, double t) {
    return HLColors{mix(a.pageBg, b.pageBg, t),
                    mix(a.surface, b.surface, t),
                    mix(a.ink, b.ink, t),
                    mix(a.inkMuted, b.inkMuted, t),
                    mix(a.lineColor, b.lineColor, t),
                    mix(a.amberSoft, b.amberSoft, t),
                    mix(a.greenSoft, b.greenSoft, t),
                    mix(a.redSoft, b.redSoft, t),
                    mix(a.blueSoft, b.blueSoft, t),
                    mix(a.amberInk, b.amberInk, t),
                    mix(a.greenInk, b.greenInk, t),
                    mix(a.redInk, b.redInk, t),
                    mix(a.blueInk, b.blueInk, t),
                    mix(a.navy, b.navy, t)};
}

const HLAccent& HLAccent::businessLight() {
    static const HLAccent value = accent("#10233A", "#183150", "#22406A", "#C9D6E6", "#6F86A3", "#10233A",
                                         "#FFFFFF", "#FDF1DC", "#10233A");
    return value;
}

const HLAccent& HLAccent::businessDark() {
    // Differs from businessLight() in base, primary, on-primary and the two highlight colours. The
    // other four are equal, so a blend between the two leaves them as they are.
    static const HLAccent value = accent("#081320", "#183150", "#22406A", "#C9D6E6", "#6F86A3", "#F2A93B",
                                         "#10233A", "#3A2C14", "#F5C06F");
    return value;
}

const HLAccent& HLAccent::customerLight() {
    static const HLAccent value = accent("#8A3A1C", "#9C4524", "#B0552E", "#FBE6DA", "#EBC0AB", "#A8431D",
                                         "#FFFFFF", "#FBE3D6", "#8A3A1C");
    return value;
}

const HLAccent& HLAccent::customerDark() {
    // The primary is lighter here than in customerLight(), and the colour on it changes from white
    // to the dark base #2A140C.
    static const HLAccent value = accent("#2A140C", "#3D1F13", "#6B321C", "#F6D9CA", "#C9A08C", "#F08A5D",
                                         "#2A140C", "#4A2416", "#F5A47F");
    return value;
}

QList<QColor> HLAccent::roles() const {
    return {accentBase,    accentRaised,    accentFocus,     accentText,       accentMuted,
            accentPrimary, accentOnPrimary, accentHighlight, accentOnHighlight};
}

HLAccent HLAccent::lerp(const HLAccent& a, const HLAccent& b, double t) {
    return HLAccent{mix(a.accentBase, b.accentBase, t),
                    mix(a.accentRaised, b.accentRaised, t),
                    mix(a.accentFocus, b.accentFocus, t),
                    mix(a.accentText, b.accentText, t),
                    mix(a.accentMuted, b.accentMuted, t),
                    mix(a.accentPrimary, b.accentPrimary, t),
                    mix(a.accentOnPrimary, b.accentOnPrimary, t),
                    mix(a.accentHighlight, b.accentHighlight, t),
                    mix(a.accentOnHighlight, b.accentOnHighlight, t)};
}

} // namespace harlune::ui

#include "moc_hl_colors.cpp"
