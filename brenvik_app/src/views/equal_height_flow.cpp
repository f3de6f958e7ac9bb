/*
 * Lays out the grid's shown children in rows whose cells share one height. The static cells method
 * does the arithmetic on plain numbers; layout feeds it the children's implicit heights, applies
 * the rectangles in the same order, and then publishes the implicit size and the row count.
 */
#include "brenvik_app/src/views/equal_height_flow.h"

#include <algorithm>

namespace brenvik {

QList<QRectF> EqualHeightFlow::cells(const QList<qreal>& heights, qreal width, int columns, qreal gap,
                                     bool mirrored, bool spreadLastRow) {
    const qsizetype perRow = std::max(columns, 1);
    QList<QRectF> out;
    out.reserve(heights.size());
    qreal y = 0;
    for (qsizetype first = 0; first < heights.size(); first += perRow) {
        const qsizetype count = std::min(perRow, heights.size() - first);
        // With heights 10, 30 and 20, width 100, 2 columns and gap 10, the first row's cells are
        // 45 wide and 30 high; the last row starts at y 40 with one cell 100 wide, or 45 when it
        // is not spread.
        const qsizetype shared = spreadLastRow ? count : perRow;
        // Gaps that add up to more than the width would make the cells negative, hence the floor
        // of 0.
        const qreal cellWidth = std::max<qreal>(0, (width - gap * qreal(shared - 1)) / qreal(shared));
        const qreal rowHeight = *std::max_element(heights.begin() + first, heights.begin() + first + count);
        for (qsizetype i = 0; i < count; ++i) {
            qreal x = qreal(i) * (cellWidth + gap);
            if (mirrored)
                x = width - x - cellWidth;
            out.append(QRectF(x, y, cellWidth, rowHeight));
        }
        y += rowHeight + gap;
    }
    return out;
}

void EqualHeightFlow::layout() {
    // A repeater sits among the cells it makes but is none of them.
    auto children = shownChildren();
    children.removeIf([](QQuickItem* child) { return child->inherits("QQuickRepeater"); });
    QList<qreal> heights;
    heights.reserve(children.size());
    qreal widest = 0;
    for (QQuickItem* child : children) {
        heights.append(child->implicitHeight());
        widest = std::max(widest, child->implicitWidth());
    }
    const QList<QRectF> placed = cells(heights, width(), columns(), gap(), mirrored());
    for (qsizetype i = 0; i < children.size(); ++i) {
        children[i]->setPosition(placed[i].topLeft());
        children[i]->setSize(placed[i].size());
    }
    const int perRow = std::max(columns(), 1);
    const int rows = int((children.size() + perRow - 1) / perRow);
    // Cells of the last row share one height, so the last cell's bottom is the grid's, with no
    // trailing gap.
    const qreal bottom = placed.isEmpty() ? 0 : placed.last().bottom();
    const int shownColumns = std::min<int>(perRow, int(children.size()));
    setImplicitSize(widest * shownColumns + gap() * std::max(shownColumns - 1, 0), bottom);
    _rowCount = rows;
    Q_EMIT laidOut();
}

} // namespace brenvik

#include "moc_equal_height_flow.cpp"
