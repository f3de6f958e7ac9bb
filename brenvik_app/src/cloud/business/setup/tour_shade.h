#pragma once

#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The tour's dimmed layer: the whole item dimmed except a rounded hole on the highlighted rectangle, which
// is outlined in amber. It repaints only when the rectangle changes.
class TourShade : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Empty: no hole.
    Q_PROPERTY(QRectF hole READ hole WRITE setHole NOTIFY holeChanged)

public:
    static constexpr QRgb dim = 0xB3101A2A;
    static constexpr QRgb outline = 0xFFF2A93B;
    static constexpr qreal radius = 14;
    static constexpr qreal stroke = 2;

    explicit TourShade(QQuickItem* parent = nullptr);

    const QRectF& hole() const { return _hole; }
    void setHole(const QRectF& hole);
    // How often it was painted: tests check that an unchanged hole paints nothing.
    int paints() const { return _paints; }

    void paint(QPainter* painter) override;

signals:
    void holeChanged();

private:
    QRectF _hole{};
    int _paints = 0;
};

} // namespace brenvik
