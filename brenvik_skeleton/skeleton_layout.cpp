/*
 * Works out the placeholder blocks, the position of the light band and the colours as plain
 * values, without drawing. skeletonBlocks() rejects an empty area, then lets one function per
 * family of shapes add to a Blocks collector, which it hands back in drawing order. shimmerBand()
 * places the gradient for a moment of the sweep, and colourAt() reads a colour from it. Nothing is
 * kept between calls, so equal arguments give equal results.
 */
#include "brenvik_skeleton/skeleton_layout.h"

#include <algorithm>

namespace brenvik {

namespace {

// Collects blocks, dropping those with nothing to fill.
class Blocks {
public:
    void add(qreal x, qreal y, qreal w, qreal h, qreal r = 6) {
        // Lets the shapes compute sizes without checks of their own: in a list narrower than 72
        // the text widths turn negative and only the avatars remain.
        if (w > 0 && h > 0)
            _out.push_back({QRectF(x, y, w, h), r});
    }
    std::vector<SkeletonBlock> take() { return std::move(_out); }

private:
    std::vector<SkeletonBlock> _out{};
};

void rows(Blocks& out, SkeletonLayout layout, qreal W, qreal H) {
    const bool avatar = layout != SkeletonLayout::settings;
    const qreal x = avatar ? 72 : 0;
    for (qreal y = 8; y < H; y += 88) {
        if (avatar)
            out.add(0, y, 56, 56, layout == SkeletonLayout::orders ? 8 : 28);
        out.add(x, y + 4, (W - x) * 0.65, 18);
        out.add(x, y + 34, (W - x) * 0.9, 14);
    }
}

void cards(Blocks& out, qreal W) {
    // Columns share what the 16-point gaps leave: a width of 700 gives two of (700 - 16) / 2 =
    // 342, the second starting at 358.
    const int n = W >= 1200 ? 3 : W >= 700 ? 2 : 1;
    const qreal c = (W - 16 * (n - 1)) / n;
    const qreal p = c / 2.1;
    for (int i = 0; i < n; ++i) {
        const qreal x = i * (c + 16);
        out.add(x, 8, c, p);
        out.add(x, p + 18, c * 0.65, 20);
        out.add(x, p + 42, c * 0.85, 14);
        out.add(x, p + 66, c * 0.45, 14);
    }
}

void article(Blocks& out, qreal W, qreal H, qreal hero) {
    const qreal w = W - 32;
    out.add(0, 0, W, hero);
    out.add(16, hero + 20, w * 0.55, 24);
    out.add(16, hero + 60, w * 0.8, 14);
    // With a picture of 210 the first section starts at 318, so an area 288 high has none. A
    // height of 431 fits the starts of two, at 318 and 430.
    for (qreal y = hero + 108; y < H; y += 112) {
        out.add(16, y, w * 0.6, 20);
        out.add(16, y + 34, w * 0.65, 14);
        out.add(16 + w * 0.76, y, w * 0.24, 88);
    }
}

void steps(Blocks& out, qreal W) {
    out.add(0, 0, W * 0.65, 24);
    for (int i = 0; i < 4; ++i) {
        const qreal y = 54 + 56 * i;
        out.add(0, y, 24, 24, 12);
        out.add(40, y + 4, W * 0.6, 16);
        // Centred under the 24-point circle (10 to 14 around 12), with 4 points free above and
        // below. The last step has no successor and so no connector.
        if (i < 3)
            out.add(10, y + 28, 4, 24, 0);
    }
}

void chart(Blocks& out, qreal W, qreal H) {
    out.add(0, 0, W * 0.5, 20);
    out.add(0, 36, W * 0.3, 32);
    // Reaches 0 at a width of 72; from there down the bars are dropped and the headings stay.
    const qreal b = W / 6 - 12;
    for (int i = 0; i < 6; ++i) {
        const qreal h = 50 + 34 * (i % 3);
        out.add(i * W / 6, H - h, b, h);
    }
}

void grid(Blocks& out, qreal W, qreal H) {
    // The bound is on where a tile starts: being 56 wide, one may reach almost 8 points past the
    // edge.
    for (qreal y = 16; y < H - 48; y += 96)
        for (qreal x = 16; x < W - 48; x += 96)
            out.add(x, y, 56, 56, 18);
}

void chat(Blocks& out, qreal W) {
    for (int i = 0; i < 4; ++i) {
        const bool odd = i % 2 == 1;
        const qreal b = W * (odd ? 0.55 : 0.7);
        out.add(odd ? W - b : 0, 66 * i, b, 48, 14);
    }
}

QColor mix(QColor from, QColor to, qreal f) {
    const auto lerp = [f](float a, float b) { return a + (b - a) * float(f); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

} // namespace

std::vector<SkeletonBlock> skeletonBlocks(SkeletonLayout layout, QSizeF area, qreal heroHeight) {
    const qreal W = area.width();
    const qreal H = area.height();
    Blocks out;
    // Needed despite the check in add(): avatars and step circles have fixed sizes and would
    // appear even at width 0.
    if (W <= 0 || H <= 0)
        return out.take();
    switch (layout) {
    case SkeletonLayout::list:
    case SkeletonLayout::settings:
    case SkeletonLayout::orders:
        rows(out, layout, W, H);
        break;
    case SkeletonLayout::cards:
        cards(out, W);
        break;
    case SkeletonLayout::article:
        article(out, W, H, heroHeight);
        break;
    case SkeletonLayout::steps:
        steps(out, W);
        break;
    case SkeletonLayout::chart:
        chart(out, W, H);
        break;
    case SkeletonLayout::grid:
        grid(out, W, H);
        break;
    case SkeletonLayout::chat:
        chat(out, W);
        break;
    }
    return out.take();
}

ShimmerBand shimmerBand(qreal t, qreal width) {
    // Alignment a lies at (a + 1) / 2 of the width.
    const auto at = [width](qreal alignment) { return (alignment + 1) / 2 * width; };
    // The ends are 2 apart in alignment, so the band is as wide as the area.
    return {at(6 * t - 3), at(6 * t - 1)};
}

QColor ShimmerBand::colourAt(qreal x, QColor base, QColor highlight) const {
    const qreal span = end - start;
    // A band without width would divide by zero; it counts as all base colour instead.
    const qreal p = span > 0 ? std::clamp((x - start) / span, 0.0, 1.0) : 0.0;
    return p <= 0.5 ? mix(base, highlight, p * 2) : mix(highlight, base, (p - 0.5) * 2);
}

SkeletonColours skeletonColours(bool dark) {
    return dark ? SkeletonColours{QColor::fromRgba(0xFF34383E), QColor::fromRgba(0xFF454B53)}
                : SkeletonColours{QColor::fromRgba(0xFFE4E6E9), QColor::fromRgba(0xFFF3F4F5)};
}

} // namespace brenvik
