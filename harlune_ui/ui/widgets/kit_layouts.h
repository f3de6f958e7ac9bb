#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/** @brief Shared child tracking of the kit's layouts: re-lays out when a child's size wish changes. */
class KitLayout : public QQuickItem {
    Q_OBJECT
public:
    explicit KitLayout(QQuickItem* parent = nullptr);

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void componentComplete() override;
    void updatePolish() override;
    /** @brief Places the visible children; called once per frame at most. */
    virtual void layout() = 0;
    QList<QQuickItem*> shownChildren() const;
};

/** @brief A column that stretches every child to its own width, with a gap between children. */
class StretchColumn : public KitLayout {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
public:
    using KitLayout::KitLayout;
    qreal spacing() const { return _spacing; }
    void setSpacing(qreal spacing);
Q_SIGNALS:
    void spacingChanged();

protected:
    void layout() override;

private:
    qreal _spacing{0};
};

/** @brief The kit's responsive grid: one column below 640, else `columns`, cells of equal width. */
class GridFlow : public KitLayout {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY settingsChanged)
    Q_PROPERTY(qreal gap READ gap WRITE setGap NOTIFY settingsChanged)
    /** @brief Right-to-left: cells flow from the right edge (bind to LayoutMirroring.enabled). */
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY settingsChanged)
    /** @brief The width each child gets at the current width. */
    Q_PROPERTY(qreal cellWidth READ cellWidth NOTIFY laidOut)
public:
    using KitLayout::KitLayout;
    int columns() const { return _columns; }
    void setColumns(int columns);
    qreal gap() const { return _gap; }
    void setGap(qreal gap);
    qreal cellWidth() const { return _cellWidth; }
    bool mirrored() const { return _mirrored; }
    void setMirrored(bool mirrored);
Q_SIGNALS:
    void settingsChanged();
    void laidOut();

protected:
    void layout() override;

private:
    int _columns{2};
    qreal _gap{16};
    qreal _cellWidth{0};
    bool _mirrored{false};
};

} // namespace harlune::ui
