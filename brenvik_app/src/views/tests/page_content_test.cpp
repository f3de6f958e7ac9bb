/*
 * Loads a two-child page at four window widths and checks that the body is centred, stays within
 * its limit and is only as tall as its children, although the item around it is 400 high.
 */
#include "brenvik_app/src/views/tests/small_views_fixture.h"

using brenvik::testing::SmallViewsFixture;

namespace {

struct PageContentTest : SmallViewsFixture {};

} // namespace

TEST_F(PageContentTest, BodyIsCentredAndNeverWiderThanItsLimit) {
    struct Case {
        int window;
        qreal maxWidth;
        QRectF body;
    };
    // The expected x is half of what the limit leaves over: (1400 - 960) / 2 = 220 and (1000 -
    // 720) / 2 = 140. At or below the limit it is 0, with the full width. The height is 50 + 40 =
    // 90.
    const Case cases[] = {
        {1400, 960, {220, 0, 960, 90}},
        {800, 960, {0, 0, 800, 90}},
        {960, 960, {0, 0, 960, 90}},
        {1000, 720, {140, 0, 720, 90}},
    };
    for (const Case& c : cases) {
        // The page fills the window and sits inside a taller area: the body keeps only its own height.
        show(QStringLiteral(R"(
Item {
    width: %1; height: 400
    PageContent {
        objectName: "content"
        anchors.left: parent.left
        anchors.right: parent.right
        maxWidth: %2
        Rectangle { objectName: "body-child"; implicitHeight: 50; color: "#d0d8e0" }
        Rectangle { implicitHeight: 40; color: "#b0b8c0" }
    }
}
)")
                 .arg(c.window)
                 .arg(c.maxWidth),
             {c.window + 32, 440});
        QQuickItem* content = item("content");
        QQuickItem* child = item("body-child");
        ASSERT_TRUE(content && child);
        // The child gives only the corner and width; its own height is 50 of the 90, so the height
        // compared below comes from the content.
        const QRectF body(child->mapToItem(content, QPointF(0, 0)), QSizeF(child->width(), 0));
        EXPECT_EQ(QRectF(body.x(), body.y(), body.width(), number("content", "implicitHeight")), c.body)
            << c.window << " " << c.maxWidth;
        EXPECT_DOUBLE_EQ(number("content", "height"), 90);
    }
}
