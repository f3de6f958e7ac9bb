/*
 * Loads the MapAttribution QML item over a map of a chosen size and checks its place, colours,
 * text size, wrapping and links. A test calls strip first, because link and inMap look items up in
 * the view it loads. Clicked links go to a list in the fixture instead of a browser, through an
 * opener installed before each test and removed after it.
 */
#include "brenvik_app/src/maps/map_attribution_links.h"

#include "harlune_ui/testing/view_harness.h"

#include <QColor>
#include <QFont>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using harlune::ui::testing::ViewHarness;

class MapAttributionView : public ::testing::Test {
protected:
    void SetUp() override {
        // The opener is set on the class and not on one view, so it stays until TearDown replaces
        // it. It shares ownership of the list, which therefore lives as long as the opener does.
        MapAttributionLinks::setOpener([opened = opened](const QUrl& url) {
            opened->append(url);
            return true;
        });
    }
    void TearDown() override { MapAttributionLinks::setOpener({}); }

    // The strip over a map of `size`.
    QQuickItem* strip(QSize size) {
        // The view is 80 larger than the map each way, so the map's right and bottom edges are not
        // those of the window.
        EXPECT_TRUE(view.load(QStringLiteral("Item { objectName: \"map\"; width: %1; height: %2\n"
                                             " MapAttribution { anchors.fill: parent } }")
                                  .arg(size.width())
                                  .arg(size.height()),
                              size + QSize(80, 80)))
            << view.errors().toStdString();
        view.grab();
        return view.find(QStringLiteral("map-attribution"));
    }
    QQuickItem* link(int index) const {
        return view.find(QStringLiteral("map-attribution-link-%1").arg(index));
    }
    // Gives an item's rectangle in the map's coordinates, so on a map 600 wide a right edge of 600
    // touches the map's edge.
    QRectF inMap(QQuickItem* item) const {
        return item->mapRectToItem(view.find(QStringLiteral("map")),
                                   QRectF(0, 0, item->width(), item->height()));
    }

    std::shared_ptr<QList<QUrl>> opened = std::make_shared<QList<QUrl>>();
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Maps")}};
};

TEST_F(MapAttributionView, ShowsTheThreeLinksInOrderAtTheBottomRight) {
    QQuickItem* box = strip({600, 300});
    ASSERT_TRUE(box);
    view.savePng(QStringLiteral("map-attribution-wide"));
    // The first two texts end in a space, which keeps neighbouring links apart.
    const QStringList expected = {QStringLiteral("OpenFreeMap "), QStringLiteral("© OpenMapTiles "),
                                  QStringLiteral("© OpenStreetMap contributors")};
    // Starts below zero so that a first link at position 0 still counts as further right.
    qreal left = -1;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(link(i));
        EXPECT_EQ(link(i)->property("text").toString(), expected[i]);
        // Zero is Text.NoWrap in QML.
        EXPECT_EQ(link(i)->property("wrapMode").toInt(), 0);
        EXPECT_GT(inMap(link(i)).left(), left);
        left = inMap(link(i)).left();
    }
    const QRectF area = inMap(box);
    EXPECT_DOUBLE_EQ(area.right(), 600);
    EXPECT_DOUBLE_EQ(area.bottom(), 300);
    EXPECT_LT(area.width(), 600);
    const QColor background = box->property("color").value<QColor>();
    // rgb() leaves out the transparency, so colour and opacity are checked separately.
    EXPECT_EQ(background.rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(background.alphaF(), 0.8, 0.01);
    const QColor ink = link(0)->property("color").value<QColor>();
    EXPECT_EQ(ink.rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(ink.alphaF(), 0.8, 0.01);
}

TEST_F(MapAttributionView, TextIsSmallerOnMapsNarrowerThan360) {
    struct SizeCase {
        int width;
        qreal points;
    };
    // 359 and 360 stand on either side of the limit, and 360 itself already gets the larger text.
    for (const SizeCase& item : {SizeCase{359, 9.5}, SizeCase{360, 11}, SizeCase{800, 11}}) {
        SCOPED_TRACE(item.width);
        ASSERT_TRUE(strip({item.width, 200}));
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(link(i)->property("font").value<QFont>().pointSizeF(),
                             item.points * view.theme()->pt());
    }
}

TEST_F(MapAttributionView, OnANarrowMapWholeLinksWrapToTheRightEdge) {
    QQuickItem* box = strip({150, 200});
    ASSERT_TRUE(box);
    view.savePng(QStringLiteral("map-attribution-narrow"));
    EXPECT_LE(inMap(box).width(), 150);
    EXPECT_DOUBLE_EQ(inMap(box).right(), 150);
    // Each link keeps to one line; later links go below, pushed to the right.
    const QRectF last = inMap(link(2));
    EXPECT_GT(last.top(), inMap(link(0)).top());
    // The strip keeps a margin of 4 at its right edge.
    EXPECT_NEAR(last.right(), inMap(box).right() - 4, 1);
    // A link broken over two lines would be taller than the first one.
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(link(i)->height(), link(0)->height());
}

TEST_F(MapAttributionView, EachLinkOpensItsPageInTheBrowser) {
    ASSERT_TRUE(strip({600, 300}));
    for (int i = 0; i < 3; ++i)
        view.click(link(i));
    // Comparing the whole list also checks the order and that each click opened exactly one page.
    EXPECT_EQ(*opened, (QList<QUrl>{QUrl(QStringLiteral(BRENVIK_MAP_PROVIDER_URL)),
                                    QUrl(QStringLiteral(BRENVIK_MAP_TILES_PROJECT_URL)),
                                    QUrl(QStringLiteral(BRENVIK_MAP_DATA_COPYRIGHT_URL))}));
}

} // namespace
} // namespace brenvik
