/*
 * Does the colour arithmetic for looks: reading and writing hex colours, measuring contrast,
 * mixing, and shifting an accent until it can be read. Colours travel between functions as text,
 * and rgbOf turns them into channels, with black for text it cannot read. fitAccent ties the parts
 * together: it tests contrast, moves the lightness through hslOf and hslToHex, and tests again.
 */
#include "harlune_model/apps/look/site_colours.h"

#include "harlune_model/apps/spec_text.h"
#include "platform/text/hex_digit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace harlune {

namespace {

// A signed base-16 integer with white space around it; nothing for anything else or a value too large.
bool readHexNumber(std::string_view text, std::int64_t& value) {
    text = trimView(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        const int digit = platform::hexDigitValue(c);
        // Tested before multiplying: the largest magnitude let through, times 16 plus 15, is
        // exactly the int64 maximum, so the sum cannot overflow.
        if (digit < 0 || magnitude > (std::uint64_t(std::numeric_limits<std::int64_t>::max()) >> 4))
            return false;
        magnitude = magnitude * 16 + std::uint64_t(digit);
    }
    if (magnitude > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return false;
    value = negative ? -std::int64_t(magnitude) : std::int64_t(magnitude);
    return true;
}

double linearChannel(int value) {
    const double c = value / 255.0;
    // The sRGB curve used for WCAG relative luminance. Channels up to 10 take the straight part
    // (10 / 255 is about 0.0392), and 11 upwards the power part.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::string upperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

// Readable on both surfaces and carrying readable text itself.
bool readableAccent(std::string_view colour, std::string_view background, std::string_view card, double min) {
    return contrastRatio(colour, background) >= min && contrastRatio(colour, card) >= min &&
           contrastRatio(colour, inkOn(colour)) >= min;
}

// One channel of the HSL to RGB conversion, with t as a fraction of a full turn. It rises from p
// to q in the first sixth, holds q until one half, falls back by two thirds and then stays at p.
// One wrap is enough for a hue in 0..1, as callers shift it by a third at most.
double hueChannel(double p, double q, double t) {
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 1.0 / 2)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// Rounded half away from zero; values far outside 0..255 (or not numbers at all) are clamped before the
// conversion, which rgbHex would clamp anyway.
int roundedChannel(double value) {
    // std::clamp passes NaN through, and converting NaN to int is undefined.
    if (std::isnan(value))
        return 0;
    return int(std::round(std::clamp(value, -1.0, 256.0)));
}

} // namespace

bool isHexColour(std::string_view text) {
    text = trimView(text);
    return text.size() == 7 && text.front() == '#' &&
           std::all_of(text.begin() + 1, text.end(), [](char c) { return platform::hexDigitValue(c) >= 0; });
}

std::array<int, 3> rgbOf(std::string_view colour) {
    std::string digits;
    digits.reserve(colour.size());
    for (const char c : colour)
        if (c != '#')
            digits += c;
    std::int64_t value = 0;
    if (!readHexNumber(digits, value))
        value = 0;
    // Takes the low 24 bits: "#2563EB" gives 37, 99, 235. Shorter text fills from the blue end, so
    // "#FFF" gives 0, 15, 255.
    return {int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF)};
}

std::string rgbHex(int red, int green, int blue) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (const int channel : {red, green, blue}) {
        const int clamped = std::clamp(channel, 0, 255);
        text += digits[clamped >> 4];
        text += digits[clamped & 0xF];
    }
    return text;
}

double luminance(std::string_view colour) {
    const auto [r, g, b] = rgbOf(colour);
    return 0.2126 * linearChannel(r) + 0.7152 * linearChannel(g) + 0.0722 * linearChannel(b);
}

double contrastRatio(std::string_view a, std::string_view b) {
    const double first = luminance(a);
    const double second = luminance(b);
    // Runs from 1 for equal luminance to 1.05 / 0.05 = 21 for black on white, and the order of the
    // arguments does not matter.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

std::string inkOn(std::string_view colour) {
    return contrastRatio(colour, "#FFFFFF") >= contrastRatio(colour, "#111111") ? "#FFFFFF" : "#111111";
}

// Squares where linearChannel raises to 2.4, and compares with a fixed limit instead of two
// contrasts, so it can disagree with inkOn: "#999999" comes to about 0.39 and gets white here,
// while inkOn picks "#111111".
std::string legacyInk(std::string_view colour) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        if (c <= 0.03928)
            return c / 12.92;
        const double base = (c + 0.055) / 1.055;
        return base * base;
    };
    const auto [r, g, b] = rgbOf(colour);
    const double rough = 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
    return rough > 0.45 ? "#111111" : "#FFFFFF";
}

std::string mixColour(std::string_view a, std::string_view b, double fraction) {
    const std::array<int, 3> from = rgbOf(a);
    const std::array<int, 3> to = rgbOf(b);
    std::array<int, 3> mixed{};
    // Fraction 0 gives a and 1 gives b. Halfway from black to white is 127.5, which rounds to 128,
    // "#808080".
    for (std::size_t i = 0; i < 3; ++i)
        mixed[i] = roundedChannel(from[i] + (to[i] - from[i]) * fraction);
    return rgbHex(mixed[0], mixed[1], mixed[2]);
}

Hsl hslOf(std::string_view colour) {
    const auto [red, green, blue] = rgbOf(colour);
    const double r = red / 255.0;
    const double g = green / 255.0;
    const double b = blue / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    Hsl hsl;
    hsl.l = (max + min) / 2;
    // Greys have no hue, and d would be 0 in the divisions below, so hue and saturation keep their
    // Hsl defaults.
    if (max == min)
        return hsl;
    const double d = max - min;
    hsl.s = hsl.l > 0.5 ? d / (2 - max - min) : d / (max + min);
    // Hue is counted in sixths of a turn from red at 0, green at 2 and blue at 4. Adding 6 when
    // green is below blue keeps it from going negative; dividing by 6 then brings it into 0..1.
    if (max == r)
        hsl.h = (g - b) / d + (g < b ? 6 : 0);
    else if (max == g)
        hsl.h = (b - r) / d + 2;
    else
        hsl.h = (r - g) / d + 4;
    hsl.h /= 6;
    return hsl;
}

std::string hslToHex(double hue, double saturation, double lightness) {
    if (saturation == 0) {
        const int grey = roundedChannel(lightness * 255);
        return rgbHex(grey, grey, grey);
    }
    // q is the highest channel and p the lowest. Lightness 0.5 with saturation 1 gives q = 1 and p
    // = 0, so hue 0 becomes "#FF0000".
    const double q =
        lightness < 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    const double p = 2 * lightness - q;
    return rgbHex(roundedChannel(hueChannel(p, q, hue + 1.0 / 3) * 255),
                  roundedChannel(hueChannel(p, q, hue) * 255),
                  roundedChannel(hueChannel(p, q, hue - 1.0 / 3) * 255));
}

std::string fitAccent(std::string_view colour, std::string_view background, std::string_view card,
                      double min) {
    const std::string upper = upperAscii(colour);
    // A colour that already passes keeps its shade but comes back in upper case.
    if (readableAccent(upper, background, card, min))
        return upper;
    const Hsl hsl = hslOf(upper);
    // Moves away from the background: darker on a light one, lighter on a dark one. Hue and
    // saturation stay as they were.
    const bool darken = luminance(background) > 0.4;
    double lightness = hsl.l;
    for (int step = 0; step < 60; ++step) {
        // Steps build on the unrounded lightness, so hex rounding does not add up. Sixty steps
        // cover at most 0.9 of the range.
        lightness = std::clamp(lightness + (darken ? -0.015 : 0.015), 0.0, 1.0);
        const std::string candidate = hslToHex(hsl.h, hsl.s, lightness);
        if (readableAccent(candidate, background, card, min))
            return candidate;
    }
    // Reached when no step passed; this fixed colour is returned without being measured against
    // min.
    return darken ? "#111111" : "#F5F5F5";
}

} // namespace harlune
