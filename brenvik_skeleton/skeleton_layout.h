#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <vector>

namespace brenvik {

/** @brief The shape a loading skeleton draws, roughly that of the content to come. */
enum class SkeletonLayout { list, settings, orders, cards, article, steps, chart, grid, chat };

/** @brief One placeholder block: a rounded rectangle in the drawing area's points. */
struct SkeletonBlock {
    QRectF rect{};
    qreal radius{6};

    friend bool operator==(const SkeletonBlock&, const SkeletonBlock&) = default;
};

/**
 * @brief The blocks of `layout` for a drawing area of `area` (width W, height H) and the article's picture
 * height. Nothing for W or H of 0 or less; blocks with no width or height are left out. Blocks may reach
 * past the area's edges: the painter clips them.
 */
std::vector<SkeletonBlock> skeletonBlocks(SkeletonLayout layout, QSizeF area, qreal heroHeight);

/**
 * @brief The light band of the shimmer at time `t` (0..1) over a width: the gradient runs base, highlight,
 * base from `start` to `end` (in points from the left edge) and keeps its end colours beyond them.
 */
struct ShimmerBand {
    qreal start{0};
    qreal end{0};

    /** @brief Where the highlight is brightest. */
    qreal centre() const { return (start + end) / 2; }
    /** @brief The paint's colour at `x`. */
    QColor colourAt(qreal x, QColor base, QColor highlight) const;
};

/** @brief The band for `t` over `width`: from the horizontal alignment 6t − 3 to 6t − 1 (−1 left, +1 right).
 */
ShimmerBand shimmerBand(qreal t, qreal width);

/** @brief Base and highlight colours of the blocks. */
struct SkeletonColours {
    QColor base{};
    QColor highlight{};

    friend bool operator==(const SkeletonColours&, const SkeletonColours&) = default;
};

/** @brief The colours for the theme's brightness. */
SkeletonColours skeletonColours(bool dark);

} // namespace brenvik
