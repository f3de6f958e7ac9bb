/*
 * Places tiles in columns of one width and stretches each row to one height. A changed gap or
 * direction schedules a polish; layout then measures the shown children, takes their rectangles
 * from cells, and sets the column, width and row figures before laidOut tells bindings to read
 * them again.
 */
#include "brenvik_app/src/cloud/business/hub/hub_grid_flow.h"

#include "brenvik_app/src/cloud/business/hub/hub_views_texts.h"
#include "brenvik_app/src/views/equal_height_flow.h"

#include <algorithm>

namespace brenvik {

void HubGridFlow::setGap(qreal gap) {
    if (qFuzzyCompare(_gap, gap))
        return;
    _gap = gap;
    Q_EMIT settingsChanged();
    polish();
}

void HubGridFlow::setMirrored(bool mirrored) {
    if (_mirrored == mirrored)
        return;
    _mirrored = mirrored;
    Q_EMIT settingsChanged();
    polish();
}

qreal HubGridFlow::cellWidthAt(qreal width, qreal gap) {
    const int perRow = hubGridColumns(width);
    // Gaps lie between columns only: 3 columns in a width of 324 with a gap of 12 are (324 - 24) /
    // 3 = 100 wide. The floor of 0 prevents a negative width.
    return std::max<qreal>(0, (width - gap * qreal(perRow - 1)) / qreal(perRow));
}

QList<QRectF> HubGridFlow::cells(const QList<qreal>& heights, qreal width, qreal gap, bool mirrored) {
    return EqualHeightFlow::cells(heights, width, hubGridColumns(width), gap, mirrored, false);
}

void HubGridFlow::layout() {
    // A repeater sits among the tiles it makes but is none of them.
    auto children = shownChildren();
    children.removeIf([](QQuickItem* child) { return child->inherits("QQuickRepeater"); });
    QList<qreal> heights;
    heights.reserve(children.size());
    for (QQuickItem* child : children)
        heights.append(child->implicitHeight());
    const QList<QRectF> placed = cells(heights, width(), _gap, _mirrored);
    for (qsizetype i = 0; i < children.size(); ++i) {
        children[i]->setPosition(placed[i].topLeft());
        children[i]->setSize(placed[i].size());
    }
    _columns = hubGridColumns(width());
    _cellWidth = cellWidthAt(width(), _gap);
    // Rounds up: 7 tiles in 3 columns take (7 + 2) / 3 = 3 rows.
    _rowCount = int((children.size() + _columns - 1) / _columns);
    setImplicitHeight(placed.isEmpty() ? 0 : placed.last().bottom());
    Q_EMIT laidOut();
}

} // namespace brenvik

#include "moc_hub_grid_flow.cpp"
