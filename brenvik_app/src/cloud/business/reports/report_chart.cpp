/*
 * Turns a report's JSON rows into display rows and axis texts, then measures and paints them as
 * bars. The static functions produce the shapes that setRows and setAxis take; the setters store
 * what they get, emit rowsChanged and ask for a repaint. Rows, font family and item width affect
 * how labels wrap, so a change to them goes through relayout, which takes the implicit height from
 * heightFor. heightFor and paintChart walk the rows separately with the same fonts, widths and
 * gaps, so a change to the geometry of one needs the same change in the other.
 */
#include "brenvik_app/src/cloud/business/reports/report_chart.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace report_chart {

constexpr double kAxisHeight = 16;
constexpr double kAxisGap = 12;
constexpr double kRowGap = 14;
constexpr double kBarHeight = 20;
constexpr double kLabelGap = 4;
constexpr int kMostLabelLines = 4;

QFont fontOf(const QString& family, double size, bool bold) {
    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    // Pixel size keeps the text in proportion to the fixed bar heights whatever the screen's DPI;
    // it takes whole pixels, so a fraction is dropped.
    font.setPixelSize(int(size));
    font.setBold(bold);
    return font;
}

// The label's lines at the width, at most four (the last one cut with an ellipsis).
QStringList labelLines(const QString& label, const QFont& font, double width) {
    QStringList lines;
    // The callers subtract the value's width from the chart's, so the width can be negative here;
    // they count the empty result as one line.
    if (label.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(label, font);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Setting the width is what breaks the line, so its start and length can be read only
        // afterwards.
        line.setLineWidth(width);
        lines << label.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (lines.size() > kMostLabelLines) {
        // Everything from the fourth line on is joined before eliding: the fourth line alone would
        // fit the width and show no ellipsis. Six lines become the first three plus one made of
        // lines four to six.
        QString last = lines.mid(kMostLabelLines - 1).join(QLatin1Char(' '));
        lines = lines.mid(0, kMostLabelLines - 1);
        lines << QFontMetricsF(font).elidedText(last, Qt::ElideRight, width);
    }
    return lines;
}

} // namespace report_chart

ReportChart::ReportChart(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, &ReportChart::relayout);
}

// A numeric text such as "12" is not parsed and gives 0; a negative number gives 0 too, so no bar
// gets a negative width.
double ReportChart::valueOf(const Json& row) {
    if (!row.is_object())
        return 0;
    const auto value = row.find("value");
    if (value == row.end() || !value->is_number())
        return 0;
    const double number = value->get<double>();
    return std::isfinite(number) && number > 0 ? number : 0;
}

QString ReportChart::labelOf(const Json& row) {
    for (const char* key : {"label", "name"}) {
        const auto found = row.find(key);
        if (found == row.end() || found->is_null())
            continue;
        return found->is_string() ? platform::toQString(found->get<std::string>())
                                  : platform::dumpJsonQ(*found);
    }
    return {};
}

ReportChart::Layout ReportChart::layout(const std::vector<double>& values, double width) {
    Layout laid;
    double largest = 0;
    for (const double value : values)
        largest = std::max(largest, value > 0 && std::isfinite(value) ? value : 0);
    // With no positive value the scale is 1, which avoids a division by zero and gives the axis 0,
    // 0.25, 0.5, 0.75 and 1.
    laid.largest = largest > 0 ? largest : 1;
    for (int step = 0; step <= 4; ++step)
        laid.axis.push_back(laid.largest * step / 4);
    // One width per value, rejected ones included, because paintChart looks bars up by row index.
    // For 50, 200 and -3 at width 400 the widths are 100, 400 and 0.
    for (const double value : values)
        laid.bars.push_back(value > 0 && std::isfinite(value) ? width * value / laid.largest : 0);
    return laid;
}

QVariantList ReportChart::rowsOf(const Json& rows, const ReportValueWords& words) {
    QVariantList shown;
    if (!rows.is_array())
        return shown;
    for (const Json& row : rows) {
        if (!row.is_object())
            continue;
        shown.append(QVariantMap{{QStringLiteral("label"), labelOf(row)},
                                 {QStringLiteral("valueText"), words.text(row.value("value", Json()))},
                                 {QStringLiteral("value"), valueOf(row)}});
    }
    return shown;
}

// Takes the same rows as rowsOf, so the axis ends at the value of the longest bar. Rows that are
// no array still give five texts, in a money report with £ from £0.00 and £0.25 up to £1.00.
QStringList ReportChart::axisOf(const Json& rows, const ReportValueWords& words) {
    std::vector<double> values;
    if (rows.is_array()) {
        for (const Json& row : rows) {
            if (row.is_object())
                values.push_back(valueOf(row));
        }
    }
    QStringList axis;
    for (const double value : layout(values, 0).axis)
        axis << words.text(Json(value));
    return axis;
}

void ReportChart::setRows(const QVariantList& rows) {
    if (rows == _rows)
        return;
    _rows = rows;
    emit rowsChanged();
    relayout();
}

void ReportChart::setAxis(const QStringList& axis) {
    if (axis == _axis)
        return;
    _axis = axis;
    emit rowsChanged();
    // The axis has a strip of fixed height, so its texts need a repaint but no new height.
    update();
}

void ReportChart::setPrimary(const QColor& color) {
    _primary = color;
    emit rowsChanged();
    update();
}

void ReportChart::setTextColor(const QColor& color) {
    _text = color;
    emit rowsChanged();
    update();
}

void ReportChart::setMutedColor(const QColor& color) {
    _muted = color;
    emit rowsChanged();
    update();
}

void ReportChart::setRightToLeft(bool rightToLeft) {
    if (rightToLeft == _rightToLeft)
        return;
    _rightToLeft = rightToLeft;
    emit rowsChanged();
    update();
}

void ReportChart::setFontFamily(const QString& family) {
    if (family == _fontFamily)
        return;
    _fontFamily = family;
    emit rowsChanged();
    relayout();
}

std::vector<ReportChart::Row> ReportChart::parsedRows() const {
    std::vector<Row> rows;
    for (const QVariant& item : _rows) {
        const QVariantMap map = item.toMap();
        // The list comes from a property, so values are checked again here: a missing one reads as
        // 0, and a negative or infinite one becomes 0.
        const double value = map.value(QStringLiteral("value")).toDouble();
        rows.push_back({map.value(QStringLiteral("label")).toString(),
                        map.value(QStringLiteral("valueText")).toString(),
                        std::isfinite(value) && value > 0 ? value : 0});
    }
    return rows;
}

void ReportChart::relayout() {
    // Until the item has a width, 400 is assumed; at width 0 no label would wrap and the height
    // would count one line for each.
    setImplicitHeight(heightFor(width() > 0 ? width() : 400));
    update();
}

double ReportChart::heightFor(double width) const {
    const QFont label = report_chart::fontOf(_fontFamily, 13, false);
    const QFont bold = report_chart::fontOf(_fontFamily, 13, true);
    const double lineHeight = QFontMetricsF(label).height();
    // Two rows with one-line labels need 16 + 12 for the axis, twice the line height + 4 + 20, and
    // one gap of 14: 90 plus two line heights.
    double height = report_chart::kAxisHeight + report_chart::kAxisGap;
    const std::vector<Row> rows = parsedRows();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const double valueWidth = QFontMetricsF(bold).horizontalAdvance(rows[index].valueText);
        const int lines = std::max<int>(
            1, int(report_chart::labelLines(rows[index].label, label, width - valueWidth - 12).size()));
        height += lines * lineHeight + report_chart::kLabelGap + report_chart::kBarHeight;
        // The gap stands between rows only; paintChart also adds it after the last row, where
        // nothing more is drawn.
        if (index + 1 < rows.size())
            height += report_chart::kRowGap;
    }
    return height;
}

void ReportChart::paintChart(QPainter& painter, double width) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont small = report_chart::fontOf(_fontFamily, 11, false);
    const QFont label = report_chart::fontOf(_fontFamily, 13, false);
    const QFont bold = report_chart::fontOf(_fontFamily, 13, true);
    // x measured from the start side: on the right in right-to-left.
    const auto startX = [&](double fromStart, double span) {
        return _rightToLeft ? width - fromStart - span : fromStart;
    };

    painter.setFont(small);
    painter.setPen(_muted);
    for (int step = 0; step < _axis.size() && step <= 4; ++step) {
        const double at = width * step / 4;
        const double span = QFontMetricsF(small).horizontalAdvance(_axis[step]);
        // The first label starts at the edge, the last ends at the other, the others are centred.
        const double from = step == 0 ? 0 : step == 4 ? at - span : at - span / 2;
        painter.drawText(QRectF(startX(from, span), 0, span + 1, report_chart::kAxisHeight),
                         Qt::AlignVCenter | Qt::AlignLeft, _axis[step]);
    }

    const std::vector<Row> rows = parsedRows();
    std::vector<double> values;
    for (const Row& row : rows)
        values.push_back(row.value);
    const Layout laid = layout(values, width);
    const double lineHeight = QFontMetricsF(label).height();
    double y = report_chart::kAxisHeight + report_chart::kAxisGap;
    QColor track = _primary;
    track.setAlphaF(0.07f);
    QColor grid = _primary;
    grid.setAlphaF(0.12f);
    QColor pale = _primary;
    pale.setAlphaF(0.65f);
    const Qt::Alignment start = _rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment end = _rightToLeft ? Qt::AlignLeft : Qt::AlignRight;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        const double valueWidth = QFontMetricsF(bold).horizontalAdvance(row.valueText);
        // The width must match the one in heightFor, or a label could wrap into more lines than
        // the height was measured for.
        const QStringList lines = report_chart::labelLines(row.label, label, width - valueWidth - 12);
        painter.setFont(label);
        painter.setPen(_text);
        for (int line = 0; line < lines.size(); ++line)
            painter.drawText(QRectF(0, y + line * lineHeight, width - valueWidth - 12, lineHeight),
                             int(start | Qt::AlignVCenter) | Qt::TextSingleLine, lines[line]);
        painter.setFont(bold);
        painter.drawText(QRectF(0, y, width, lineHeight), int(end | Qt::AlignVCenter), row.valueText);
        y += std::max<qsizetype>(1, lines.size()) * lineHeight + report_chart::kLabelGap;

        QPainterPath trackPath;
        trackPath.addRoundedRect(QRectF(0, y, width, report_chart::kBarHeight), 6, 6);
        painter.fillPath(trackPath, track);
        // The grid lines sit under the axis quarters, shifted by half their width to centre them,
        // and are drawn before the bar so that it lies over them.
        for (const double quarter : {0.25, 0.5, 0.75})
            painter.fillRect(QRectF(width * quarter - 0.5, y, 1, report_chart::kBarHeight), grid);
        const double bar = laid.bars[index];
        if (bar > 0) {
            const QRectF rect(startX(0, bar), y, bar, report_chart::kBarHeight);
            QLinearGradient shade(rect.topLeft(), rect.topRight());
            // The gradient runs from left to right in both directions, so the colours swap ends to
            // keep the pale one at the start side.
            shade.setColorAt(_rightToLeft ? 1 : 0, pale);
            shade.setColorAt(_rightToLeft ? 0 : 1, _primary);
            QPainterPath barPath;
            barPath.addRoundedRect(rect, 6, 6);
            painter.fillPath(barPath, shade);
        }
        y += report_chart::kBarHeight + report_chart::kRowGap;
    }
}

void ReportChart::paint(QPainter* painter) {
    paintChart(*painter, width());
}

} // namespace brenvik

#include "moc_report_chart.cpp"
