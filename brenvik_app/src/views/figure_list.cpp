/*
 * Keeps the label column's width in step with the list's own, measuring again when the width
 * changes and once the component is complete.
 */
#include "brenvik_app/src/views/figure_list.h"

#include <algorithm>

namespace brenvik {

FigureList::FigureList(QQuickItem* parent)
    : QQuickItem(parent) {}

qreal FigureList::labelWidthFor(std::optional<qreal> available) {
    if (!available || !qIsFinite(*available))
        return unboundedLabelWidth;
    // A width of 300 gives 165; 200 gives 110, which is raised to 120; 400 and more stay at 220.
    return std::clamp(*available * 0.55, 120.0, unboundedLabelWidth);
}

void FigureList::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        measure();
}

void FigureList::componentComplete() {
    QQuickItem::componentComplete();
    measure();
}

void FigureList::measure() {
    // A width nobody set follows the list's own implicit width: that is the unlimited case, not a limit.
    const bool bounded = widthValid();
    const qreal next = labelWidthFor(bounded ? std::optional<qreal>(width()) : std::nullopt);
    // The bounded flag is compared too: at a width of 400 the label width equals the unlimited
    // 220, yet the flag differs.
    if (bounded == _bounded && qFuzzyCompare(next, _labelWidth))
        return;
    _bounded = bounded;
    _labelWidth = next;
    Q_EMIT labelWidthChanged();
}

} // namespace brenvik

#include "moc_figure_list.cpp"
