/*
 * Positions visible children in a stretched column or an equal-width grid and reports the space
 * they need as implicit size. Changes to children, width or settings only request a polish, so
 * several changes before a frame end in one layout pass. The base class does the tracking and
 * filtering, while each subclass supplies the placement.
 */
#include "harlune_ui/ui/widgets/kit_layouts.h"

#include "harlune_ui/ui/widgets/kit_style.h"

#include <algorithm>

namespace harlune::ui {

KitLayout::KitLayout(QQuickItem* parent)
    : QQuickItem(parent) {}

void KitLayout::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemChildAddedChange) {
        QQuickItem* child = data.item;
        connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        // Visibility is watched because hidden children are left out of the layout, so showing or
        // hiding one moves those after it.
        connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // Without this, a child moved to another parent would go on requesting layouts here.
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void KitLayout::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only the width feeds the placement. Height is a result of it, so a change in height alone
    // needs no new pass.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void KitLayout::componentComplete() {
    QQuickItem::componentComplete();
    // Lays out at once instead of waiting for a frame, so the implicit size is available as soon
    // as the component is complete.
    layout();
}

void KitLayout::updatePolish() {
    layout();
}

QList<QQuickItem*> KitLayout::shownChildren() const {
    QList<QQuickItem*> shown;
    for (QQuickItem* child : childItems()) {
        if (child->isVisible())
            shown.append(child);
    }
    return shown;
}

void StretchColumn::setSpacing(qreal spacing) {
    if (qFuzzyCompare(_spacing, spacing))
        return;
    _spacing = spacing;
    Q_EMIT spacingChanged();
    polish();
}

void StretchColumn::layout() {
    qreal y = 0;
    qreal widest = 0;
    const auto children = shownChildren();
    for (QQuickItem* child : children) {
        // With spacing 8 and heights 20 and 30, the children sit at 0 and 28 and the total is 58.
        // No gap is added while y is still 0, so leading children without height take no spacing.
        if (y > 0)
            y += _spacing;
        child->setPosition(QPointF(0, y));
        // The width is set before the implicit height is read, since wrapped text gets its height
        // from its width.
        child->setWidth(width());
        child->setHeight(child->implicitHeight());
        y += child->implicitHeight();
        widest = std::max(widest, child->implicitWidth());
    }
    setImplicitSize(widest, y);
}

void GridFlow::setColumns(int columns) {
    if (_columns == columns)
        return;
    _columns = columns;
    Q_EMIT settingsChanged();
    polish();
}

void GridFlow::setGap(qreal gap) {
    if (qFuzzyCompare(_gap, gap))
        return;
    _gap = gap;
    Q_EMIT settingsChanged();
    polish();
}

void GridFlow::setMirrored(bool mirrored) {
    if (_mirrored == mirrored)
        return;
    _mirrored = mirrored;
    Q_EMIT settingsChanged();
    polish();
}

void GridFlow::layout() {
    const int count = gridColumns(width(), _columns);
    _cellWidth = gridCellWidth(width(), _columns, _gap);
    qreal y = 0;
    qreal rowHeight = 0;
    int column = 0;
    const auto children = shownChildren();
    for (QQuickItem* child : children) {
        // Wrapping waits until another child needs a place, so a full last row does not open an
        // empty one below it.
        if (column == count) {
            y += rowHeight + _gap;
            rowHeight = 0;
            column = 0;
        }
        child->setWidth(_cellWidth);
        child->setHeight(child->implicitHeight());
        qreal x = column * (_cellWidth + _gap);
        // At width 656 with two columns and gap 16, cells are 320 wide and start at 0 and 336;
        // mirrored, the same children start at 336 and 0.
        if (_mirrored)
            x = width() - x - _cellWidth;
        child->setPosition(QPointF(x, y));
        rowHeight = std::max(rowHeight, child->implicitHeight());
        ++column;
    }
    // y is the top of the last row, whose height has not been added yet.
    setImplicitHeight(children.isEmpty() ? 0 : y + rowHeight);
    Q_EMIT laidOut();
}

} // namespace harlune::ui

#include "moc_kit_layouts.cpp"
