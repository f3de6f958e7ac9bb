// The report chart: which values make bars, how wide they are, the axis, and its pictures in light, dark
// and Persian right to left.

#include "brenvik_app/src/cloud/business/reports/report_chart.h"

#include "brenvik_app/src/cloud/business/reports/report_words.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

const Json kRows = Json::parse(R"([
    {"label": "Pies", "value": 40}, {"name": "Tarts", "value": 10}, {"label": "Buns", "value": 0},
    {"label": "Returns", "value": -5}, {"label": "Unknown", "value": "n/a"}, "not a row"])");

std::vector<double> valuesOf(const Json& rows) {
    std::vector<double> values;
    for (const Json& row : rows) {
        if (row.is_object())
            values.push_back(ReportChart::valueOf(row));
    }
    return values;
}

TEST(ReportChartLayout, BarsScaleToTheLargestValueAndOthersDrawNothing) {
    const ReportChart::Layout laid = ReportChart::layout(valuesOf(kRows), 400);
    EXPECT_EQ(laid.bars, (std::vector<double>{400, 100, 0, 0, 0}));
    EXPECT_EQ(laid.axis, (std::vector<double>{0, 10, 20, 30, 40}));
    const ReportValueWords counts(false, QStringLiteral("£"), QStringLiteral("en"));
    EXPECT_EQ(ReportChart::axisOf(kRows, counts), (QStringList{"0", "10", "20", "30", "40"}));
    // A text value still shows through the wording, without a bar.
    const QVariantList rows = ReportChart::rowsOf(kRows, counts);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1].toMap().value("label").toString(), QStringLiteral("Tarts"));
    EXPECT_EQ(rows[4].toMap().value("valueText").toString(), QStringLiteral("n/a"));
    EXPECT_EQ(rows[4].toMap().value("value").toDouble(), 0);
}

TEST(ReportChartLayout, AllZeroGivesTheAxisZeroToOne) {
    const Json zero =
        Json::parse(R"([{"label": "A", "value": 0}, {"label": "B", "value": -3}, {"label": "C"}])");
    const ReportChart::Layout laid = ReportChart::layout(valuesOf(zero), 400);
    EXPECT_EQ(laid.axis, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(laid.bars, (std::vector<double>{0, 0, 0}));
    const ReportValueWords money(true, QStringLiteral("£"), QStringLiteral("en"));
    EXPECT_EQ(ReportChart::axisOf(zero, money), (QStringList{"£0.00", "£0.25", "£0.50", "£0.75", "£1.00"}));
}

// Draws the chart of `rows` into an image as the page would, in the given colours and direction.
QImage chartImage(const QVariantList& rows, const QStringList& axis, bool dark, bool rightToLeft) {
    ReportChart chart;
    chart.setRows(rows);
    chart.setAxis(axis);
    chart.setRightToLeft(rightToLeft);
    if (rightToLeft)
        chart.setFontFamily(QStringLiteral("Noto Sans Arabic"));
    chart.setPrimary(dark ? QColor(0x8F, 0xC7, 0xB4) : QColor(0x2F, 0x5D, 0x50));
    chart.setTextColor(dark ? QColor(0xF2, 0xEE, 0xE6) : QColor(0x1F, 0x1D, 0x1A));
    chart.setMutedColor(dark ? QColor(0xA8, 0xA2, 0x98) : QColor(0x6B, 0x66, 0x5E));
    const int width = 400;
    QImage image(width + 32, int(chart.heightFor(width)) + 32, QImage::Format_ARGB32);
    image.fill(dark ? QColor(0x1B, 0x1A, 0x18) : QColor(0xFB, 0xF8, 0xF2));
    QPainter painter(&image);
    painter.translate(16, 16);
    chart.paintChart(painter, width);
    painter.end();
    return image;
}

TEST(ReportChartPicture, BarsGrowFromTheStartSideInEachDirection) {
    const ReportValueWords english(false, QStringLiteral("£"), QStringLiteral("en"));
    const ReportValueWords persian(false, QStringLiteral("£"), QStringLiteral("faDigits"));
    const Json persianRows = Json::parse("[{\"label\": \"\u067E\u06CC\u062A\u0632\u0627\", \"value\": 40}, "
                                         "{\"label\": \"\u0633\u0627\u0644\u0627\u062F\", \"value\": 10},"
                                         " {\"label\": \"\u0646\u0627\u0646\", \"value\": 0}]");
    const QImage light =
        chartImage(ReportChart::rowsOf(kRows, english), ReportChart::axisOf(kRows, english), false, false);
    const QImage dark =
        chartImage(ReportChart::rowsOf(kRows, english), ReportChart::axisOf(kRows, english), true, false);
    const QImage rtl = chartImage(ReportChart::rowsOf(persianRows, persian),
                                  ReportChart::axisOf(persianRows, persian), false, true);
    QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
    EXPECT_TRUE(
        light.save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR "/report_chart_light.png"))));
    EXPECT_TRUE(
        dark.save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR "/report_chart_dark.png"))));
    EXPECT_TRUE(
        rtl.save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR "/report_chart_fa_rtl.png"))));
    EXPECT_EQ(persian.text(Json(40)), QStringLiteral("۴۰"));

    // The second row's bar is a quarter of the width: left to right it fills the left quarter, right to
    // left the right quarter. Sample the middle of each bar strip at the row's bar height.
    const auto strongAt = [](const QImage& image, int x, int y) {
        const QColor pixel = image.pixelColor(x, y);
        return pixel.green() < 150;
    };
    const auto barRowY = [](const QImage& image, int x) {
        // The first dark run down the column is the first bar; the next one (after a gap) the second.
        int runs = 0;
        bool inside = false;
        for (int y = 0; y < image.height(); ++y) {
            const bool strong = image.pixelColor(x, y).green() < 150 && image.pixelColor(x, y).red() < 120;
            if (strong && !inside && ++runs == 2)
                return y + 5;
            inside = strong;
        }
        return -1;
    };
    const int secondLtr = barRowY(light, 16 + 50);
    ASSERT_GT(secondLtr, 0);
    EXPECT_TRUE(strongAt(light, 16 + 50, secondLtr));
    EXPECT_FALSE(strongAt(light, 16 + 350, secondLtr));
    const int secondRtl = barRowY(rtl, 16 + 350);
    ASSERT_GT(secondRtl, 0);
    EXPECT_TRUE(strongAt(rtl, 16 + 350, secondRtl));
    EXPECT_FALSE(strongAt(rtl, 16 + 50, secondRtl));
}

} // namespace
} // namespace brenvik
