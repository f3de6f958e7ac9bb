#pragma once

#include <array>

namespace harlune {

// An area of the card in millimetres, from its top-left corner.
struct QrBox {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    bool operator==(const QrBox&) const = default;
};

// A point on the card in millimetres.
struct QrPoint {
    double x = 0;
    double y = 0;
};

// The corners of a box turned by rot degrees (clockwise on the card) about its centre, in the order
// top-left, top-right, bottom-right, bottom-left of the unturned box.
std::array<QrPoint, 4> rotatedCorners(const QrBox& box, double rot);

} // namespace harlune
