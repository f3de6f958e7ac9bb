#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace brenvik {

// The day's orders by hour as a 34-high strip of small bars: the hours from the earlier of 8 and the first
// hour with orders to the later of 20 and the last one (8 to 22 on a day without orders), the current hour
// in full amber, other hours with orders in paler amber, empty hours as stubs in the line colour. Without
// exactly 24 counts it stays an empty strip.
class HourBars : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList counts READ counts WRITE setCounts NOTIFY countsChanged)
    // The UK hour now (0 to 23).
    Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY countsChanged)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY countsChanged)
    // The day runs from the right (Persian pages): the first hour shown stands at the right edge.
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY countsChanged)

public:
    struct Bar {
        QRectF rect{};
        QColor color{};
    };

    explicit HourBars(QQuickItem* parent = nullptr);

    const QVariantList& counts() const { return _counts; }
    void setCounts(const QVariantList& counts);
    int hour() const { return _hour; }
    void setHour(int hour);
    const QColor& lineColor() const { return _lineColor; }
    void setLineColor(const QColor& color);
    bool rightToLeft() const { return _rightToLeft; }
    void setRightToLeft(bool rightToLeft);

    // The first and last hour shown; none unless there are exactly 24 counts.
    static std::optional<std::pair<int, int>> window(const QList<qint64>& counts);
    // A bar's height: 2 for 0, else (height − 4) × count ÷ scale + 4 (scale 1 when it is 0).
    static double barHeight(qint64 count, qint64 scale, double height);
    // The bars of `counts` (the hours shown) in a strip of `size`; `highlight` is the current hour's index
    // among them, -1 for none; right to left the first hour takes the rightmost slot.
    static std::vector<Bar> bars(const QList<qint64>& counts, int highlight, QSizeF size, const QColor& line,
                                 bool rightToLeft = false);
    static void paintBars(QPainter& painter, const std::vector<Bar>& bars);

    void paint(QPainter* painter) override;

signals:
    void countsChanged();

private:
    QVariantList _counts{};
    int _hour = 0;
    QColor _lineColor{0xE3, 0xE0, 0xD8};
    bool _rightToLeft = false;
};

} // namespace brenvik
