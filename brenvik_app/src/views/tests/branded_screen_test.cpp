/*
 * Lays out BrandedScreen at chosen widths and checks where its parts land. screen() builds and
 * loads the QML, then the tests find parts by objectName and measure them in scene coordinates
 * through sceneRect(). Past a width of 900 the brand moves from a badge above the content into a
 * side panel and the margin grows from 24 to 48, so the widths are picked on both sides of that
 * point. Expected positions start with 16, the padding of the harness page.
 */
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/theme/hl_colors.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

class BrandedScreenView : public ::testing::Test {
protected:
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Views")}};

    // The harness page pads its body by 16 on each side: the window is 32 wider than the screen.
    QQuickItem* screen(qreal width, const QString& properties = {}, Look look = {}, qreal height = 560) {
        // The numbers go in first and `properties` last, so a percent sequence inside it cannot be
        // filled by a later arg call. It lands in the body of the screen, so it may carry child
        // items as well as properties, as the tall rectangle in TallContentScrolls does.
        const QString body =
            QStringLiteral(
                "BrandedScreen { width: %1; height: %2; maxWidth: 460\n%3\n Text { objectName: "
                "\"screen-child\"; width: parent.width; text: \"Sign in\"; font.pointSize: 20 }\n Rectangle "
                "{ objectName: \"screen-block\"; width: parent.width; height: 120; color: \"#d7dde5\" }\n}")
                .arg(width)
                .arg(height)
                .arg(properties);
        QQuickItem* root = view.load(body, QSize(int(width) + 32, int(height) + 32), look);
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root ? view.find(QStringLiteral("branded-screen")) : nullptr;
    }
    bool visible(const char* name) { return view.property(QString::fromLatin1(name), "visible").toBool(); }
    QRectF sceneRect(const char* name) {
        // A name that is not found gives an empty rectangle at (0, 0) instead of a crash.
        QQuickItem* item = view.find(QString::fromLatin1(name));
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }
};

TEST_F(BrandedScreenView, At900TheBadgeStandsAboveTheContent) {
    QQuickItem* item = screen(900);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->property("wide").toBool());
    EXPECT_FALSE(visible("brand-side-panel"));
    EXPECT_TRUE(visible("brand-badge"));
    EXPECT_EQ(view.property("brand-badge", "radius").toReal(), 10);
    EXPECT_EQ(view.property("brand-badge", "color").value<QColor>(), QColor(0x10, 0x23, 0x3A));
    EXPECT_LT(sceneRect("brand-badge").bottom(), sceneRect("screen-child").top());
    // The column keeps its greatest width and sits in the middle of the screen.
    const QRectF column = sceneRect("branded-column");
    // 460 is the maxWidth set in screen(). Two margins of 24 would leave 852 of the 900, so the
    // cap decides the width here.
    EXPECT_DOUBLE_EQ(column.width(), 460);
    EXPECT_NEAR(column.center().x(), 16 + 450, 0.5);
    // The badge starts where the reading starts.
    EXPECT_NEAR(sceneRect("brand-badge").left(), column.left(), 0.5);
    view.savePng(QStringLiteral("branded-screen-narrow-light"));
}

TEST_F(BrandedScreenView, At901TheBrandMovesToTheSidePanel) {
    QQuickItem* item = screen(901);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->property("wide").toBool());
    EXPECT_TRUE(visible("brand-side-panel"));
    EXPECT_FALSE(visible("brand-badge"));
    const QRectF panel = sceneRect("brand-side-panel");
    EXPECT_DOUBLE_EQ(panel.width(), 380);
    EXPECT_DOUBLE_EQ(panel.height(), 560);
    // The content takes the rest, its column centred there with the wide margin above it.
    const QRectF column = sceneRect("branded-column");
    // 901 less the panel's 380 leaves 521 for the content, so its middle is at 16 + 380 + 260.5 =
    // 656.5.
    EXPECT_NEAR(column.center().x(), 16 + 380 + (901 - 380) / 2.0, 0.5);
    EXPECT_NEAR(column.top(), 16 + 48, 0.5);
    // 521 less two margins of 48 is 425, which is below the cap of 460, so here the margins decide
    // the width.
    EXPECT_DOUBLE_EQ(column.width(), 901 - 380 - 2 * 48);
    EXPECT_EQ(view.property("brand-tagline", "text").toString(),
              QStringLiteral("Your AI answers and makes your calls: on your computer, or in Brenvik Cloud."));
    EXPECT_DOUBLE_EQ(view.property("brand-tagline", "lineHeight").toReal(), 1.45);
    // The panel's brand is the larger one, with 40 between it and the tagline.
    QQuickItem* brand = view.find(QStringLiteral("brand-side-panel"))
                            ->findChild<QQuickItem*>(QStringLiteral("brenvik-brand"));
    // The search starts at the panel, so a brand elsewhere on the screen cannot be picked by
    // mistake.
    ASSERT_TRUE(brand);
    EXPECT_EQ(brand->property("size").toReal(), 22);
    EXPECT_NEAR(sceneRect("brand-tagline").top() - brand->mapRectToScene(brand->boundingRect()).bottom(), 40,
                0.5);
    view.savePng(QStringLiteral("branded-screen-wide-light"));
}

TEST_F(BrandedScreenView, NarrowMarginIs24) {
    ASSERT_TRUE(screen(360));
    const QRectF column = sceneRect("branded-column");
    EXPECT_NEAR(column.left(), 16 + 24, 0.5);
    EXPECT_NEAR(column.top(), 16 + 24, 0.5);
    // A margin of 24 comes off each side, which leaves 312.
    EXPECT_DOUBLE_EQ(column.width(), 360 - 48);
}

TEST_F(BrandedScreenView, PersianTaglineAndMirroredPanel) {
    ASSERT_TRUE(screen(1100, QStringLiteral("wording: \"fa\""), {.rtl = true}));
    EXPECT_EQ(view.property("brand-tagline", "text").toString(),
              QStringLiteral("هوش مصنوعی شما تماس\u200Cهایتان را پاسخ می\u200Cدهد و برقرار می\u200Cکند: روی "
                             "رایانهٔ خودتان یا در فضای ابری برنویک."));
    // The panel stands at the start of the reading: on the right.
    EXPECT_NEAR(sceneRect("brand-side-panel").right(), 16 + 1100, 0.5);
    EXPECT_EQ(view.find(QStringLiteral("brand-word-head"))->property("text").toString(),
              QStringLiteral("برنویک"));
    view.savePng(QStringLiteral("branded-screen-wide-persian"));
}

TEST_F(BrandedScreenView, AsideReplacesTheTagline) {
    // 1000 is past the 900 limit, so the side panel is shown. The tagline has to be absent from
    // the scene, not merely hidden, because the lookup must find nothing.
    ASSERT_TRUE(screen(
        1000, QStringLiteral("aside: Component { Text { objectName: \"own-aside\"; text: \"Hi\" } }")));
    EXPECT_TRUE(view.find(QStringLiteral("own-aside")));
    EXPECT_FALSE(view.find(QStringLiteral("brand-tagline")));
}

TEST_F(BrandedScreenView, TallContentScrolls) {
    ASSERT_TRUE(screen(700, QStringLiteral("Rectangle { width: 10; height: 1400 }"), {.dark = true}, 400));
    QQuickItem* scroller = view.find(QStringLiteral("branded-content"));
    ASSERT_TRUE(scroller);
    // The added rectangle alone is 1400 tall in a screen of 400, so the content overflows whatever
    // else stands in the column.
    EXPECT_GT(scroller->property("contentHeight").toReal(), scroller->height());
    EXPECT_TRUE(scroller->property("interactive").toBool());
    view.savePng(QStringLiteral("branded-screen-narrow-dark"));
}

TEST_F(BrandedScreenView, WideDark) {
    ASSERT_TRUE(screen(1100, {}, {.dark = true}));
    EXPECT_EQ(view.property("brand-side-panel", "color").value<QColor>(), QColor(0x08, 0x13, 0x20));
    // The tagline's expected colour comes from the theme's fixed set, not from HLColors::dark().
    EXPECT_EQ(view.property("brand-tagline", "color").value<QColor>(), harlune::ui::fixed::sidebarText);
    view.savePng(QStringLiteral("branded-screen-wide-dark"));
}

} // namespace
} // namespace brenvik
