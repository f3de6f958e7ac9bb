/*
 * A QML item that borrows its cell: QML sets the cell and the radius, and the item never owns or
 * deletes the cell.
 */
#pragma once

#include "harlune_ui/ui/photo_pick/dish_photo_cell_model.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/** @brief Paints a dish photo cell's decoded picture over the whole item, inside rounded corners. */
class DishPhotoPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(harlune::ui::DishPhotoCellModel* cell READ cell WRITE setCell NOTIFY cellChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit DishPhotoPicture(QQuickItem* parent = nullptr);

    DishPhotoCellModel* cell() const { return _cell; }
    void setCell(DishPhotoCellModel* cell);
    qreal radius() const { return _radius; }
    void setRadius(qreal radius);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void cellChanged();
    void radiusChanged();

private:
    // Becomes null when the cell is destroyed, which paint checks before it draws.
    QPointer<DishPhotoCellModel> _cell{};
    // The connection to the current cell's signal, kept so that setCell can end exactly that one.
    QMetaObject::Connection _watch{};
    qreal _radius{0};
};

} // namespace harlune::ui
