#include "brenvik_skeleton/skeleton_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

// A premultiplied colour scaled by a coverage of 0..255.
inline QRgb scaled(QRgb colour, uint coverage) {
    const uint t = (colour & 0xff00ff) * coverage;
    const uint u = ((colour >> 8) & 0xff00ff) * coverage;
    return (((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff) |
           ((u + ((u >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00);
}

} // namespace

void SkeletonPainter::setShape(SkeletonLayout layout, qreal heroHeight) {
    if (layout == _layout && heroHeight == _heroHeight)
        return;
    _layout = layout;
    _heroHeight = heroHeight;
    _valid = false;
}

QPainterPath SkeletonPainter::outline(QSizeF area) const {
    QPainterPath path;
    // Overlapping blocks (a chart's bars over its heading in a low area) fill as one.
    path.setFillRule(Qt::WindingFill);
    for (const SkeletonBlock& block : skeletonBlocks(_layout, area, _heroHeight))
        path.addRoundedRect(block.rect, block.radius, block.radius);
    return path;
}

bool SkeletonPainter::prepare(QSizeF area, qreal scale) {
    if (_valid && area == _area && scale == _scale)
        return true;
    const QSize pixels(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)));
    _valid = false;
    _coverage = QImage(pixels, QImage::Format_Alpha8);
    _frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // An area too large to hold draws nothing rather than failing.
    if (_coverage.isNull() || _frame.isNull())
        return false;
    _coverage.fill(0);
    {
        QPainter p(&_coverage);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.fillPath(outline(area), Qt::white);
    }
    _runs.clear();
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* coverage = _coverage.constScanLine(y);
        for (int x = 0; x < pixels.width();) {
            const uchar kind = coverage[x];
            int end = x + 1;
            if (kind == 255)
                while (end < pixels.width() && coverage[end] == 255)
                    ++end;
            else
                while (end < pixels.width() && coverage[end] != 255 && coverage[end] != 0)
                    ++end;
            if (kind != 0)
                _runs.push_back({y, x, end, kind == 255});
            x = end;
        }
    }
    _frame.fill(Qt::transparent);
    _frame.setDevicePixelRatio(scale);
    _row.resize(size_t(pixels.width()));
    _area = area;
    _scale = scale;
    _valid = true;
    return true;
}

void SkeletonPainter::compose(qreal t, QSizeF area) {
    // The paint depends on x alone: one row of colours, taken at the pixels' centres, serves every row.
    const ShimmerBand band = shimmerBand(t, area.width());
    for (size_t x = 0; x < _row.size(); ++x)
        _row[x] =
            qPremultiply(band.colourAt((qreal(x) + 0.5) / _scale, _colours.base, _colours.highlight).rgba());
    for (const Run& run : _runs) {
        auto* out = reinterpret_cast<QRgb*>(_frame.scanLine(run.y));
        if (run.full) {
            std::copy(_row.begin() + run.from, _row.begin() + run.to, out + run.from);
            continue;
        }
        const uchar* coverage = _coverage.constScanLine(run.y);
        for (int x = run.from; x < run.to; ++x)
            out[x] = scaled(_row[size_t(x)], coverage[x]);
    }
}

void SkeletonPainter::paint(QPainter& painter, QSizeF area, qreal t) {
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // The coverage is kept at the device's resolution, so edges stay sharp on a high-density screen; any
    // other transform just draws the frame transformed.
    const QTransform device = painter.deviceTransform();
    const qreal scale =
        device.type() <= QTransform::TxScale ? std::max(std::abs(device.m11()), std::abs(device.m22())) : 1.0;
    if (!prepare(area, scale > 0 ? scale : 1.0))
        return;
    compose(t, area);
    painter.drawImage(QPointF(0, 0), _frame);
}

} // namespace brenvik
