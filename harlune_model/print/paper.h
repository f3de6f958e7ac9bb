#pragma once

namespace harlune {

// What a receipt roll of a given width prints: dots per row (8 a millimetre) and characters per row in
// the printer's text mode.
struct Paper {
    int mm = 80;
    int dots = 576;
    int chars = 48;

    // The printable width in millimetres.
    double widthMm() const { return dots / 8.0; }

    // Clamps the width to 40..120 mm; the common rolls have their own figures, any other width is
    // worked out from its margins.
    static Paper of(int mm);

    bool operator==(const Paper&) const = default;
};

} // namespace harlune
