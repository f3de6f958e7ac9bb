#pragma once

#include "harlune_ui/ui/widgets/kit_layouts.h"

#include <QList>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

/**
 * @brief The kit's grid settings (columns, gap, mirrored) laid out in rows of one height each: the cells of a
 * row share its width and take the height of the row's tallest cell, at any width; a shorter last row
 * spreads its cells over the full width.
 */
class EqualHeightFlow : public harlune::ui::GridFlow {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int rowCount READ rowCount NOTIFY laidOut)

public:
    using GridFlow::GridFlow;

    int rowCount() const { return _rowCount; }

    /**
     * @brief Where each child goes, in the grid's coordinates, for children whose natural heights are
     * `heights` in a grid `width` wide; fewer than one column counts as one. With `spreadLastRow` off, a
     * last row that is not full keeps its empty cells, so its cells stay as wide as the others.
     */
    static QList<QRectF> cells(const QList<qreal>& heights, qreal width, int columns, qreal gap,
                               bool mirrored, bool spreadLastRow = true);

protected:
    void layout() override;

private:
    int _rowCount{0};
};

} // namespace brenvik
