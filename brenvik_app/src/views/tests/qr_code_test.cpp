#include "brenvik_app/src/views/qr_code.h"
#include "brenvik_app/src/views/testing/read_qr.h"
#include "brenvik_app/src/views/tests/small_views_fixture.h"

#include <QDateTime>
#include <QPainter>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using testing::readQr;

// The symbol at `scale` pixels a module inside the standard four modules of white.
QImage printed(const QImage& symbol, int scale) {
    const int quiet = 4 * scale;
    QImage page(symbol.width() * scale + 2 * quiet, symbol.height() * scale + 2 * quiet,
                QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(QRect(quiet, quiet, symbol.width() * scale, symbol.height() * scale), symbol);
    return page;
}

TEST(QrModules, SmallestVersionThatHoldsTheTextAtItsLevel) {
    struct Case {
        int bytes;
        QrLevel level;
        int side; // 0: no code
    };
    // Byte-mode capacities: version 1 holds 17 bytes at L and 14 at M, version 2 32 at L; no version holds
    // more than 2953 bytes at L or 2331 at M.
    for (const Case c : {Case{17, QrLevel::L, 21}, Case{18, QrLevel::L, 25}, Case{32, QrLevel::L, 25},
                         Case{33, QrLevel::L, 29}, Case{14, QrLevel::M, 21}, Case{15, QrLevel::M, 25},
                         Case{2953, QrLevel::L, 177}, Case{2954, QrLevel::L, 0}, Case{2332, QrLevel::M, 0},
                         Case{0, QrLevel::L, 0}}) {
        SCOPED_TRACE(c.bytes);
        const QImage symbol = qrModules(QString(c.bytes, QLatin1Char('a')), c.level);
        EXPECT_EQ(symbol.width(), c.side);
        EXPECT_EQ(symbol.height(), c.side);
    }
}

TEST(QrModules, AnEncodedTextIsKeptAndReadsBack) {
    const QString link = QStringLiteral("https://order.brenvik.test/p/olive-branch?c=flyer&k=%1")
                             .arg(QDateTime::currentMSecsSinceEpoch());
    const int before = qrEncodings();
    const QImage first = qrModules(link, QrLevel::L);
    const QImage again = qrModules(link, QrLevel::L);
    EXPECT_EQ(qrEncodings(), before + 1);
    EXPECT_EQ(first, again);
    // The other level is another code.
    EXPECT_NE(qrModules(link, QrLevel::M).width(), 0);
    EXPECT_EQ(qrEncodings(), before + 2);
    EXPECT_EQ(readQr(printed(first, 6)), link);
}

struct QrCodeItemTest : testing::SmallViewsFixture {};

TEST_F(QrCodeItemTest, DrawsTheCodeSquareInsideItsQuietZone) {
    const QString link = QStringLiteral("https://order.brenvik.test/p/olive-branch");
    show(QStringLiteral(R"(
Item {
    QrCode { objectName: "qr"; width: 180; height: 180; text: "%1"; level: "L"; quietZone: 10 }
}
)")
             .arg(link),
         {200, 200});
    QQuickItem* qr = item(QStringLiteral("qr"));
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->property("modules").toInt(), qrModules(link, QrLevel::L).width());
    const QImage shown = view.grab().copy(sceneRect(QStringLiteral("qr")).toRect());
    ASSERT_EQ(shown.size(), QSize(180, 180));
    EXPECT_EQ(readQr(shown), link);
    // White all round the quiet zone; the finder patterns start right at it.
    for (const QPoint at : {QPoint(0, 0), QPoint(9, 9), QPoint(170, 9), QPoint(9, 170), QPoint(179, 179)})
        EXPECT_EQ(shown.pixelColor(at), QColor(Qt::white)) << at.x() << "," << at.y();
    for (const QPoint at : {QPoint(10, 10), QPoint(169, 10), QPoint(10, 169)})
        EXPECT_EQ(shown.pixelColor(at), QColor(Qt::black)) << at.x() << "," << at.y();

    // Without a text there is nothing to scan: all white.
    qr->setProperty("text", QString());
    const QImage blank = view.grab().copy(sceneRect(QStringLiteral("qr")).toRect());
    EXPECT_EQ(qr->property("modules").toInt(), 0);
    EXPECT_EQ(blank.pixelColor(90, 90), QColor(Qt::white));
    EXPECT_EQ(readQr(blank), QString());
}

} // namespace
} // namespace brenvik
