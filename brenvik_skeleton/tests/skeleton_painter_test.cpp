#include "brenvik_skeleton/skeleton_painter.h"

#include <QImage>
#include <QPainter>

#include <gmock/gmock.h>

namespace brenvik {
namespace {

constexpr QRgb transparent = 0x00000000;

// Paints one frame into a cleared image of `canvas`, with the area placed at `origin`.
QImage frame(SkeletonPainter& painter, QSizeF area, qreal t, QSize canvas = {}, QPointF origin = {}) {
    QImage image(canvas.isEmpty() ? area.toSize() : canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.translate(origin);
    painter.paint(p, area, t);
    p.end();
    return image;
}

int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

TEST(SkeletonPainterTest, StillFrameIsBaseOnTheLeftAndBrightensTowardsTheRightEdge) {
    SkeletonPainter painter;
    painter.setShape(SkeletonLayout::settings, 210);
    const SkeletonColours colours = painter.colours();
    const QImage image = frame(painter, {400, 100}, 0.5);
    // The second bar of the first row spans x 0..360 at y 42..56.
    EXPECT_EQ(image.pixel(20, 48), colours.base.rgba());
    EXPECT_EQ(image.pixel(190, 48), colours.base.rgba());
    const ShimmerBand band = shimmerBand(0.5, 400);
    for (int x : {250, 300, 355})
        EXPECT_LE(channelDistance(image.pixel(x, 48),
                                  band.colourAt(x + 0.5, colours.base, colours.highlight).rgba()),
                  2)
            << x;
    // Between the rows nothing is painted.
    EXPECT_EQ(image.pixel(20, 80), transparent);
}

TEST(SkeletonPainterTest, BandSitsOnTheLeftEdgeAtASixthOfTheSweep) {
    SkeletonPainter painter;
    painter.setShape(SkeletonLayout::settings, 210);
    painter.setColours(skeletonColours(true));
    const QImage image = frame(painter, {400, 100}, 1.0 / 6);
    EXPECT_LE(channelDistance(image.pixel(1, 48), 0xFF454B53), 2);
    EXPECT_EQ(image.pixel(300, 48), 0xFF34383Eu);
}

TEST(SkeletonPainterTest, BandIsOffTheAreaAtTheStartOfTheSweep) {
    SkeletonPainter painter;
    painter.setShape(SkeletonLayout::settings, 210);
    const QImage image = frame(painter, {400, 100}, 0);
    for (int x : {1, 100, 355})
        EXPECT_EQ(image.pixel(x, 48), 0xFFE4E6E9u) << x;
}

TEST(SkeletonPainterTest, ClipsBlocksToTheArea) {
    // A low chart's tall bars start above the top and an article's line runs past the bottom: inside a larger
    // canvas, nothing may land outside the area.
    for (SkeletonLayout layout : {SkeletonLayout::chart, SkeletonLayout::article}) {
        SkeletonPainter painter;
        painter.setShape(layout, 210);
        const QSizeF area = layout == SkeletonLayout::chart ? QSizeF(600, 40) : QSizeF(600, 250);
        const QImage image = frame(painter, area, 0.5, QSize(600, 500), QPointF(0, 100));
        for (int y = 0; y < image.height(); ++y) {
            if (y >= 100 && y < 100 + area.height())
                continue;
            for (int x = 0; x < image.width(); x += 3)
                ASSERT_EQ(image.pixel(x, y), transparent) << int(layout) << " at " << x << "," << y;
        }
        // The clipped bar still fills the area's top row.
        if (layout == SkeletonLayout::chart) {
            EXPECT_NE(image.pixel(240, 100), transparent);
        }
    }
}

TEST(SkeletonPainterTest, OverlappingBlocksFillAsOne) {
    // In a 40-high chart the first bar (0, -10, 88, 50) covers the heading bar (0, 0, 300, 20).
    SkeletonPainter painter;
    painter.setShape(SkeletonLayout::chart, 210);
    const QImage image = frame(painter, {600, 40}, 0.5);
    EXPECT_EQ(image.pixel(40, 10), painter.colours().base.rgba());
}

TEST(SkeletonPainterTest, NewShapeOrSizeReplacesTheKeptOutline) {
    SkeletonPainter painter;
    painter.setShape(SkeletonLayout::list, 210);
    EXPECT_NE(frame(painter, {400, 100}, 0.5).pixel(100, 20), transparent);
    painter.setShape(SkeletonLayout::grid, 210);
    // The grid has its first square at 16..72 and nothing where the list's first bar was.
    const QImage grid = frame(painter, {400, 100}, 0.5);
    EXPECT_EQ(grid.pixel(100, 20), transparent);
    EXPECT_NE(grid.pixel(40, 40), transparent);
    // A wider area moves the list's bars.
    painter.setShape(SkeletonLayout::list, 210);
    EXPECT_EQ(frame(painter, {200, 100}, 0.5, QSize(400, 100)).pixel(300, 48), transparent);
    EXPECT_NE(frame(painter, {400, 100}, 0.5).pixel(300, 48), transparent);
}

TEST(SkeletonPainterTest, ArticlePictureFollowsItsHeight) {
    SkeletonPainter painter;
    painter.setShape(SkeletonLayout::article, 210);
    EXPECT_NE(frame(painter, {400, 288}, 0.5).pixel(200, 150), transparent);
    painter.setShape(SkeletonLayout::article, 100);
    EXPECT_EQ(frame(painter, {400, 288}, 0.5).pixel(200, 150), transparent);
}

TEST(SkeletonPainterTest, DrawsAtTheDevicesResolution) {
    SkeletonPainter painter;
    painter.setShape(SkeletonLayout::settings, 210);
    QImage image(800, 200, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, {400, 100}, 0.5);
    p.end();
    // The first row's second bar: 0..360 by 42..56 points, 0..720 by 84..112 pixels.
    EXPECT_EQ(image.pixel(40, 96), painter.colours().base.rgba());
    EXPECT_NE(image.pixel(716, 96), transparent);
    EXPECT_EQ(image.pixel(724, 96), transparent);
    EXPECT_EQ(image.pixel(40, 160), transparent);
}

TEST(SkeletonPainterTest, DrawsNothingWithoutAnArea) {
    SkeletonPainter painter;
    for (QSizeF area : {QSizeF(0, 100), QSizeF(100, 0), QSizeF(-10, 100)}) {
        const QImage image = frame(painter, area, 0.5, QSize(100, 100));
        EXPECT_EQ(image, [] {
            QImage empty(100, 100, QImage::Format_ARGB32_Premultiplied);
            empty.fill(Qt::transparent);
            return empty;
        }());
    }
}

} // namespace
} // namespace brenvik
