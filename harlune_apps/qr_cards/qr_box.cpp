/*
 * Turns a box about its centre and returns where its four corners end up.
 */
#include "harlune_apps/qr_cards/qr_box.h"

#include <cmath>
#include <numbers>

namespace harlune {

std::array<QrPoint, 4> rotatedCorners(const QrBox& box, double rot) {
    const double theta = rot * std::numbers::pi / 180;
    const double cx = box.x + box.w / 2;
    const double cy = box.y + box.h / 2;
    constexpr std::array<std::array<int, 2>, 4> signs{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    std::array<QrPoint, 4> corners{};
    for (std::size_t i = 0; i < signs.size(); ++i) {
        const double dx = signs[i][0] * box.w / 2;
        const double dy = signs[i][1] * box.h / 2;
        // With y growing downwards, this rotation runs clockwise. A 4 by 2 box at the origin
        // turned by 90 degrees has its centre at (2, 1), and its top-left corner lands on (3, -1).
        corners[i] = QrPoint{cx + dx * std::cos(theta) - dy * std::sin(theta),
                             cy + dx * std::sin(theta) + dy * std::cos(theta)};
    }
    return corners;
}

} // namespace harlune
