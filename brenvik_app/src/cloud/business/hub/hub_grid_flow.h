#pragma once

#include "harlune_ui/ui/widgets/kit_layouts.h"

#include <QList>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The hub's tile grid: as many columns as its width allows (hubGridColumns), every cell the same width, each
// row as tall as its tallest tile with the others stretched to it. A last row that is not full keeps its
// empty cells, so its tiles stay as wide as the others.
class HubGridFlow : public harlune::ui::KitLayout {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal gap READ gap WRITE setGap NOTIFY settingsChanged)
    // Right to left: cells flow from the right edge (bind to LayoutMirroring.enabled).
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY settingsChanged)
    Q_PROPERTY(int columns READ columns NOTIFY laidOut)
    Q_PROPERTY(qreal cellWidth READ cellWidth NOTIFY laidOut)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY laidOut)

public:
    using KitLayout::KitLayout;

    qreal gap() const { return _gap; }
    void setGap(qreal gap);
    bool mirrored() const { return _mirrored; }
    void setMirrored(bool mirrored);
    int columns() const { return _columns; }
    qreal cellWidth() const { return _cellWidth; }
    int rowCount() const { return _rowCount; }

    // Where each child goes for children whose natural heights are `heights` in a grid `width` wide.
    static QList<QRectF> cells(const QList<qreal>& heights, qreal width, qreal gap, bool mirrored);
    static qreal cellWidthAt(qreal width, qreal gap);

Q_SIGNALS:
    void settingsChanged();
    void laidOut();

protected:
    void layout() override;

private:
    qreal _gap{12};
    bool _mirrored{false};
    int _columns{1};
    qreal _cellWidth{0};
    int _rowCount{0};
};

} // namespace brenvik
