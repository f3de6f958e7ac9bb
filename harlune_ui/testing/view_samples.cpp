/*
 * Runs component samples through a ViewHarness and reports what breaks as gtest failures. Both
 * checks put a text into the sample's QML, load it and inspect the result: one counts drawn pixels
 * and saves pictures, the other measures text widths. A failed ASSERT leaves the whole check, so
 * later samples are not tried, while a failed EXPECT lets it go on.
 */
#include "harlune_ui/testing/view_samples.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace harlune::ui::testing {

namespace {

// Backslashes must be doubled first: done last, the step would also double the one put before a
// quote, and the quote would end the QML string early.
QString escaped(const QString& text) {
    return QString(text)
        .replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'\n', QStringLiteral("\\n"));
}

// Looks at all ancestors, since a Flickable holds its children in an inner content item and is
// never their direct parent. Lists derive from it and count too.
bool insideFlickable(QQuickItem* item) {
    for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable"))
            return true;
    }
    return false;
}

} // namespace

void expectRendersInEveryLook(ViewHarness& view, const QList<Sample>& samples) {
    for (const Sample& sample : samples) {
        struct Variant {
            const char* suffix;
            Look look;
            QString text;
        };
        const Variant variants[] = {
            {"light", {false, false}, sample.english},
            {"dark", {true, false}, sample.english},
            {"rtl-fa", {false, true}, sample.persian},
        };
        for (const Variant& variant : variants) {
            const QString qml = QString(sample.qml).replace(QStringLiteral("%1"), escaped(variant.text));
            QQuickItem* root = view.load(qml, sample.size, variant.look);
            ASSERT_TRUE(root) << sample.name << ": " << view.errors().toStdString();
            const QImage image = view.grab();
            ASSERT_FALSE(image.isNull()) << sample.name;
            // Something beyond the page background was drawn.
            const QColor background = variant.look.dark ? QColor("#0C1826") : QColor("#F3F5F8");
            // Samples every second pixel both ways: 520 by 160 gives 260 * 80 = 20800 at scale 1.
            // The two colours above must equal the theme's pageBg, or the bare page itself would
            // count as drawn.
            int drawn = 0;
            for (int y = 0; y < image.height(); y += 2) {
                for (int x = 0; x < image.width(); x += 2)
                    drawn += image.pixelColor(x, y).rgb() != background.rgb();
            }
            EXPECT_GT(drawn, 10) << sample.name << " " << variant.suffix;
            const QString path = view.savePng(QStringLiteral("%1-%2").arg(sample.name, variant.suffix));
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        }
    }
}

void expectTextsStayInside(ViewHarness& view, const QList<Sample>& samples, const QStringList& naturalWidth) {
    // 240 letters without a break, after 360 characters of ordinary words: the words test
    // wrapping, the long word tests what happens where no wrap point exists.
    const QString longWord = QString("Supercalifragilistic").repeated(12);
    const QString longText = QString("A very long text that goes on ").repeated(12) + longWord;
    for (const Sample& sample : samples) {
        if (naturalWidth.contains(QString::fromUtf8(sample.name)))
            continue;
        for (const QString& text : {QString(), longText}) {
            const QString qml = QString(sample.qml).replace(QStringLiteral("%1"), escaped(text));
            // The default 520 by 160 becomes 480 by 360: narrower to provoke overflow, taller to
            // leave room for wrapped lines. Only widths are checked below.
            const QSize size(std::min(sample.size.width(), 480), sample.size.height() + 200);
            ASSERT_TRUE(view.load(qml, size)) << sample.name << ": " << view.errors().toStdString();
            view.grab();
            for (QQuickItem* item : view.root()->findChildren<QQuickItem*>()) {
                if (!item->isVisible() || !item->inherits("QQuickText") || insideFlickable(item))
                    continue;
                // Both checks are needed. A Text without a set width grows with its content and
                // passes the second, but its right edge leaves the window; one with a fixed width
                // keeps its edge, and only contentWidth shows the overflow.
                const qreal right = item->mapToScene(QPointF(item->width(), 0)).x();
                EXPECT_LE(right, size.width() + 0.5) << sample.name << " text at " << right;
                EXPECT_LE(item->property("contentWidth").toReal(), item->width() + 1)
                    << sample.name << ": " << item->property("text").toString().left(30).toStdString();
            }
        }
    }
}

} // namespace harlune::ui::testing
