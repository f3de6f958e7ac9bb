#pragma once

#include <array>
#include <string>
#include <string_view>

// Colour arithmetic of site looks and QR cards: colours are "#RRGGBB" texts, readability is the WCAG 2
// contrast ratio of relative luminances.
namespace harlune {

// "#" and exactly six hexadecimal digits, after trimming.
bool isHexColour(std::string_view text);

// Red, green and blue of a colour; every "#" is ignored and text that is no hexadecimal number reads as
// black. Meant for colours that passed isHexColour.
std::array<int, 3> rgbOf(std::string_view colour);

// "#RRGGBB" in upper case, each channel clamped to 0..255 first.
std::string rgbHex(int red, int green, int blue);

// WCAG 2 relative luminance, 0 for black to 1 for white.
double luminance(std::string_view colour);

// WCAG 2 contrast ratio, from 1 (equal luminance) to 21 (black on white), in either order.
double contrastRatio(std::string_view a, std::string_view b);

// The more readable of white and near-black text on the colour; a tie goes to white.
std::string inkOn(std::string_view colour);

// The text colour the older site presets chose: a rougher luminance (the channel is squared rather than
// raised to 2.4) with a fixed threshold. Kept so that those sites look as they always did.
std::string legacyInk(std::string_view colour);

// The colour fraction of the way from a to b, channel by channel.
std::string mixColour(std::string_view a, std::string_view b, double fraction);

// Hue, saturation and lightness, each from 0 to 1.
struct Hsl {
    double h = 0;
    double s = 0;
    double l = 0;
};
Hsl hslOf(std::string_view colour);
std::string hslToHex(double hue, double saturation, double lightness);

// The colour, upper-cased, when it reads at min:1 on the background and on the card colour and carries
// readable text itself; otherwise the first of up to 60 lightness steps (darker on a light background,
// lighter on a dark one) that does, or near-black / near-white when none does.
std::string fitAccent(std::string_view colour, std::string_view background, std::string_view card,
                      double min = 4.5);

} // namespace harlune
