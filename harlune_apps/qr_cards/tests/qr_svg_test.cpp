/*
 * Checks the SVG that qrSvg() makes in two ways: by drawing it to pixels and reading the text back
 * from the picture, and by matching the markup made for one short text. The drawing goes through
 * Qt's SVG renderer, so a string the renderer cannot load is reported there before readQrText()
 * gets the image. The last test covers a text beyond the largest symbol, which has to end in a
 * QrCardError.
 */
#include "harlune_apps/qr_cards/qr_svg.h"

#include "harlune_apps/qr_cards/qr_card_error.h"
#include "harlune_apps/qr_cards/qr_scan_check.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace harlune::testing::qr_svg_test {
namespace {

// The SVG as a screen shows it: drawn at `pixels` square on white.
QImage drawnSvg(const QString& svg, int pixels) {
    QSvgRenderer renderer(svg.toUtf8());
    EXPECT_TRUE(renderer.isValid());
    QImage image(pixels, pixels, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before the SVG is drawn over it.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

TEST(QrSvg, ReadsBackAsTheTextItHolds) {
    const QString texts[] = {
        QStringLiteral("http://a.b/x/"), // version 1: 21 modules in a 29-module view
        QStringLiteral("http://192.168.1.20:8080/"),
        QStringLiteral("http://192.168.1.20:8080/t/12%20A?k=Zm9vYmFyYmF6cXV4cXV1eA"),
        QStringLiteral("https://example.com/menu?lang=fa&q=") + QString::fromUtf8("کباب"),
        QString(300, QLatin1Char('x')),
        QStringLiteral(
            "https://bella-pizza.example.net/order/table/12?k=Zm9vYmFyYmF6cXV4cXV1eFpmOXZZbUZ5WW1GNmNYVjQ"
            "&utm_source=table-card&utm_medium=qr&utm_campaign=spring-menu-2026&lang=en-GB#menu"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // For the shortest text, 600 pixels over 29 modules give about 20.7 pixels a module, so
        // module edges need not fall on whole pixels.
        EXPECT_EQ(readQrText(drawnSvg(qrSvg(text), 600)), text);
    }
}

TEST(QrSvg, ShortTextIsVersionOneInsideAFourModuleQuietZone) {
    // Version 1 at level M holds up to 14 bytes.
    const QString svg = qrSvg(QStringLiteral("http://a.b/x/"));
    EXPECT_TRUE(
        svg.startsWith(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 29 29\" "
                                      "shape-rendering=\"crispEdges\"><rect width=\"29\" height=\"29\" "
                                      "fill=\"#fff\"/><path fill=\"#000\" d=\"M")))
        << svg.left(200).toStdString();
    EXPECT_FALSE(svg.contains(QLatin1Char('\n')));
    static const QRegularExpression square(QStringLiteral(R"(M(\d+) (\d+)h1v1h-1z)"));
    int squares = 0;
    for (const QRegularExpressionMatch& match : square.globalMatch(svg)) {
        ++squares;
        for (int group : {1, 2}) {
            const int at = match.captured(group).toInt();
            // Four quiet modules put the 21 rows and columns of version 1 at 4 to 24 (4 + 21 - 1).
            EXPECT_GE(at, 4);
            EXPECT_LE(at, 24);
        }
    }
    // A finder pattern has 24 + 9 = 33 dark modules, 99 for the three, so a count above 100 needs
    // modules beyond them.
    EXPECT_GT(squares, 100);
}

TEST(QrSvg, TextTooLongForAnyCodeIsRefused) {
    EXPECT_THROW(qrSvg(QString(3000, QLatin1Char('x'))), QrCardError);
}

} // namespace
} // namespace harlune::testing::qr_svg_test
