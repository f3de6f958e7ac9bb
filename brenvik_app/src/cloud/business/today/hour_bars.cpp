/*
 * Turns the day's hourly counts into a painted strip of bars. A changed property emits the one
 * shared signal and asks for a repaint; paint then cleans the raw values, picks the span of hours,
 * cuts the counts to it and hands them to bars for geometry and colour before paintBars fills
 * them. The steps between are static and depend on their arguments alone, so they can be checked
 * without a scene.
 */
#include "brenvik_app/src/cloud/business/today/hour_bars.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace brenvik {

namespace hour_bars {

const QColor kAmber = QColor::fromRgba(0xFFF2A93Bu);

// Keeps one entry per value, because the position is the hour: "x", -2, 5 becomes 0, 0, 5 rather
// than a shorter list.
QList<qint64> countsOf(const QVariantList& values) {
    QList<qint64> counts;
    for (const QVariant& value : values) {
        bool ok = false;
        const qint64 count = value.toLongLong(&ok);
        counts.append(ok && count > 0 ? count : 0);
    }
    return counts;
}

} // namespace hour_bars

HourBars::HourBars(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setImplicitHeight(34);
    setAntialiasing(true);
}

void HourBars::setCounts(const QVariantList& counts) {
    // Repaint only when what the bars show changed.
    if (counts == _counts)
        return;
    _counts = counts;
    emit countsChanged();
    update();
}

void HourBars::setHour(int hour) {
    if (hour == _hour)
        return;
    _hour = hour;
    emit countsChanged();
    update();
}

void HourBars::setLineColor(const QColor& color) {
    if (color == _lineColor)
        return;
    _lineColor = color;
    emit countsChanged();
    update();
}

void HourBars::setRightToLeft(bool rightToLeft) {
    if (rightToLeft == _rightToLeft)
        return;
    _rightToLeft = rightToLeft;
    emit countsChanged();
    update();
}

std::optional<std::pair<int, int>> HourBars::window(const QList<qint64>& counts) {
    if (counts.size() != 24)
        return std::nullopt;
    int first = -1;
    int last = -1;
    for (int hour = 0; hour < 24; ++hour) {
        if (counts[hour] > 0) {
            if (first < 0)
                first = hour;
            last = hour;
        }
    }
    // No hour has a count above 0, so last is unset too and the fixed span is returned.
    if (first < 0)
        return std::pair{8, 22};
    return std::pair{std::min(first, 8), std::max(last, 20)};
}

// The 4 added at the end keeps a tiny count taller than the stub of 2: a count of 2 at scale 4 in
// a height of 34 gives 30 × 2 ÷ 4 + 4 = 19.
double HourBars::barHeight(qint64 count, qint64 scale, double height) {
    if (count <= 0)
        return 2;
    return (height - 4) * double(count) / double(scale > 0 ? scale : 1) + 4;
}

std::vector<HourBars::Bar> HourBars::bars(const QList<qint64>& counts, int highlight, QSizeF size,
                                          const QColor& line, bool rightToLeft) {
    std::vector<Bar> bars;
    if (counts.isEmpty())
        return bars;
    const qint64 largest = *std::max_element(counts.begin(), counts.end());
    const qint64 scale = largest > 0 ? largest : 1;
    const double slot = size.width() / double(counts.size());
    for (int index = 0; index < counts.size(); ++index) {
        const double height = barHeight(counts[index], scale, size.height());
        QColor color = line;
        // Tested before the count, so the current hour is full amber even as a stub without
        // orders.
        if (index == highlight)
            color = hour_bars::kAmber;
        else if (counts[index] > 0) {
            color = hour_bars::kAmber;
            color.setAlphaF(0.45f);
        }
        // Mirrors the place alone; the returned list stays in hour order.
        const int place = rightToLeft ? int(counts.size()) - 1 - index : index;
        // The 18 % left before the bar and its 64 % width leave another 18 % after it, which
        // centres it in the slot.
        bars.push_back(
            {QRectF(slot * place + slot * 0.18, size.height() - height, slot * 0.64, height), color});
    }
    return bars;
}

void HourBars::paintBars(QPainter& painter, const std::vector<Bar>& bars) {
    painter.setPen(Qt::NoPen);
    for (const Bar& bar : bars) {
        QPainterPath path;
        path.addRoundedRect(bar.rect, 2, 2);
        painter.fillPath(path, bar.color);
    }
}

void HourBars::paint(QPainter* painter) {
    const QList<qint64> all = hour_bars::countsOf(_counts);
    const std::optional<std::pair<int, int>> shown = window(all);
    if (!shown)
        return;
    // The last hour is included, hence the + 1.
    const QList<qint64> counts = all.mid(shown->first, shown->second - shown->first + 1);
    // Shifts the hour to an index in the cut list: with 8 to 20 shown, 12 becomes 4 and 6 becomes
    // -1.
    const int highlight = _hour >= shown->first && _hour <= shown->second ? _hour - shown->first : -1;
    paintBars(*painter, bars(counts, highlight, size(), _lineColor, _rightToLeft));
}

} // namespace brenvik

#include "moc_hour_bars.cpp"
