#pragma once

#include "brenvik_app/src/cloud/business/reports/report_words.h"
#include "platform/json/json.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

class QPainter;

namespace brenvik {

// A report's rows as horizontal bars: an axis of five values from 0 to the largest value (1 when every
// value is 0), then per row its label (at most four lines), its value in bold at the end side and a bar
// from the start side scaled to the largest value. Right to left, the bars grow from the right.
class ReportChart : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The rows as the reports page gives them: {"label", "valueText", "value" (number, 0 when none)}.
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged)
    // The wording of the axis: five texts.
    Q_PROPERTY(QStringList axis READ axis WRITE setAxis NOTIFY rowsChanged)
    Q_PROPERTY(QColor primary READ primary WRITE setPrimary NOTIFY rowsChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY rowsChanged)
    Q_PROPERTY(QColor mutedColor READ mutedColor WRITE setMutedColor NOTIFY rowsChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY rowsChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY rowsChanged)

public:
    struct Row {
        QString label{};
        QString valueText{};
        double value = 0;
        // What the row's accessibility label reads: label + ": " + value.
        QString spoken() const { return label + QStringLiteral(": ") + valueText; }
    };
    struct Layout {
        // The axis values, 0 to the largest in quarters.
        std::vector<double> axis{};
        double largest = 1;
        // Bar widths for the width laid out.
        std::vector<double> bars{};
    };

    explicit ReportChart(QQuickItem* parent = nullptr);

    // A row's "value" when it is a finite positive number; 0 otherwise.
    static double valueOf(const Json& row);
    // The row's "label", else "name", else empty; as plain text.
    static QString labelOf(const Json& row);
    static Layout layout(const std::vector<double>& values, double width);
    // The page's rows from a report's "rows": only objects, worded by `words`.
    static QVariantList rowsOf(const Json& rows, const ReportValueWords& words);
    static QStringList axisOf(const Json& rows, const ReportValueWords& words);

    const QVariantList& rows() const { return _rows; }
    void setRows(const QVariantList& rows);
    const QStringList& axis() const { return _axis; }
    void setAxis(const QStringList& axis);
    const QColor& primary() const { return _primary; }
    void setPrimary(const QColor& color);
    const QColor& textColor() const { return _text; }
    void setTextColor(const QColor& color);
    const QColor& mutedColor() const { return _muted; }
    void setMutedColor(const QColor& color);
    bool rightToLeft() const { return _rightToLeft; }
    void setRightToLeft(bool rightToLeft);
    const QString& fontFamily() const { return _fontFamily; }
    void setFontFamily(const QString& family);

    // The height the rows need at `width`.
    double heightFor(double width) const;
    // Draws the chart into `width` (also used to render it without a window).
    void paintChart(QPainter& painter, double width) const;
    void paint(QPainter* painter) override;

signals:
    void rowsChanged();

private:
    std::vector<Row> parsedRows() const;
    void relayout();

    QVariantList _rows{};
    QStringList _axis{};
    QColor _primary{0x2F, 0x5D, 0x50};
    QColor _text{0x1F, 0x1D, 0x1A};
    QColor _muted{0x6B, 0x66, 0x5E};
    bool _rightToLeft = false;
    QString _fontFamily{};
};

} // namespace brenvik
