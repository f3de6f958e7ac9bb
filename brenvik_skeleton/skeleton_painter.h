#pragma once

#include "brenvik_skeleton/skeleton_layout.h"

#include <QImage>
#include <QPainterPath>
#include <vector>

class QPainter;

namespace brenvik {

/**
 * @brief Draws a skeleton's blocks with the shimmer's paint. The blocks' coverage is rasterised once for a
 * size and shape; a frame of the sweep then only multiplies it by one row of gradient colours, which keeps a
 * frame cheap however many rounded corners the shape has.
 */
class SkeletonPainter {
public:
    void setShape(SkeletonLayout layout, qreal heroHeight);
    void setColours(SkeletonColours colours) { _colours = colours; }
    SkeletonColours colours() const { return _colours; }

    /** @brief One frame at shimmer time `t`, clipped to `area` (anchored at the painter's origin). */
    void paint(QPainter& painter, QSizeF area, qreal t);

private:
    QPainterPath outline(QSizeF area) const;
    bool prepare(QSizeF area, qreal scale);
    void compose(qreal t, QSizeF area);

    SkeletonLayout _layout{SkeletonLayout::list};
    qreal _heroHeight{210};
    SkeletonColours _colours{skeletonColours(false)};
    // Kept for one area and device scale.
    QSizeF _area{};
    qreal _scale{0};
    bool _valid{false};
    // Runs of covered pixels: the rest of the frame stays transparent from one frame to the next.
    struct Run {
        int y{0};
        int from{0};
        int to{0};
        bool full{false};
    };
    std::vector<Run> _runs{};
    QImage _coverage{};
    QImage _frame{};
    std::vector<QRgb> _row{};
};

} // namespace brenvik
