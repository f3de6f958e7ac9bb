/*
 * Loads previews and thumbnails through a QML harness while the web view switch is off, and checks
 * what the user gets in place of a page. load() wraps each test's QML in a box item; the tests
 * then find items by object name, read their properties, click them, or sample a pixel from a
 * grabbed picture. No web item is expected to exist, so the localhost addresses need no server
 * behind them.
 */
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/ui/site_preview/web_site_state.h"
#include "harlune_ui/ui/site_preview/web_view_support.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace harlune::ui::site_preview_view_tests {
namespace {

// A missing item counts as not shown, so a false result covers both an item that was never created
// and one that is hidden. isVisible() is also false when a parent is hidden.
bool shown(QQuickItem* item) {
    return item && item->isVisible();
}

// Where there is no web view (the offscreen test run never switches it on): the previews offer the browser.
class SitePreviewFallback : public ::testing::Test {
protected:
    testing::ViewHarness view{{"Harlune.Ui", "Harlune.Ui.SitePreview"}};

    // The switch is shared by the whole process. A fatal failure here keeps the test body from
    // running with web views on.
    void SetUp() override { ASSERT_FALSE(WebViewSupport::instance().available()); }

    QQuickItem* load(const QString& body, QSize size = {520, 420}, testing::Look look = {}) {
        // The box's height goes into %1 first and the body into %2 last, so percent signs inside
        // the body are left as they are. With the default size the box is 420 - 32 = 388 high.
        QQuickItem* root =
            view.load(QStringLiteral("Item { id: box; objectName: \"box\"; property int opened: 0\n"
                                     " width: parent.width; height: %1\n%2\n}")
                          .arg(size.height() - 32)
                          .arg(body),
                      size, look);
        // ASSERT_TRUE cannot be used in a function that returns a value, so this only records the
        // QML errors; callers wrap load() in ASSERT_TRUE to stop there.
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }
};

TEST_F(SitePreviewFallback, livePreviewOffersTheBrowserInBothFrames) {
    for (const bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "computer");
        ASSERT_TRUE(load(QStringLiteral(R"(SitePreview { objectName: "preview"; anchors.fill: parent
            url: "http://localhost:8123"; phone: %1; open: () => box.opened++ })")
                             .arg(phone ? "true" : "false")));
        EXPECT_TRUE(shown(view.find("site-preview-fallback")));
        EXPECT_EQ(view.property("site-preview-fallback-title", "text").toString(),
                  QStringLiteral("Open the preview in your browser"));
        EXPECT_EQ(
            view.property("site-preview-fallback-text", "text").toString(),
            QStringLiteral("It updates by itself after every change you ask for here. Only you can see it."));
        EXPECT_EQ(view.property("site-preview-open", "label").toString(), QStringLiteral("Open the preview"));
        EXPECT_LE(view.find("site-preview-fallback")->width(), 360);
        EXPECT_FALSE(shown(view.find("site-preview-phone")));
        EXPECT_FALSE(shown(view.find("site-preview-desktop")));
        // A null result means the web item was not even created, which is stronger than being
        // hidden.
        EXPECT_FALSE(view.find("site-view-web"));
        EXPECT_FALSE(view.property("site-view", "available").toBool());

        view.click("site-preview-open");
        // Each pass loads a new box whose count starts at 0, so one click gives 1 in both frames.
        EXPECT_EQ(view.property("box", "opened").toInt(), 1);
    }
}

TEST_F(SitePreviewFallback, fallbackKeepsTheAddressItWouldShow) {
    ASSERT_TRUE(load(QStringLiteral(R"(SitePreview { objectName: "preview"; anchors.fill: parent
        url: "localhost:8123" })")));
    auto* site = view.find("site-view")->property("site").value<WebSiteState*>();
    ASSERT_TRUE(site);
    // The address is read even with no web view to load it, and "localhost:8123" gains its http
    // scheme. pageLoads() stays 0 because it counts only the starts a web view reports.
    EXPECT_EQ(site->request(), QUrl(QStringLiteral("http://localhost:8123")));
    EXPECT_EQ(site->pageLoads(), 0);
}

TEST_F(SitePreviewFallback, thumbnailShowsItsFallbackOrNothing) {
    ASSERT_TRUE(load(QStringLiteral(R"(
        SiteThumbnail { objectName: "thumb"; width: 195; height: 300; url: "http://localhost:8123"
            fallback: Rectangle { objectName: "thumb-placeholder"; color: "#F2A93B" } }
        SiteThumbnail { objectName: "bare"; x: 220; width: 195; height: 300; url: "http://localhost:8123" })")));
    QQuickItem* placeholder = view.find("thumb-placeholder");
    ASSERT_TRUE(shown(placeholder));
    EXPECT_EQ(placeholder->width(), 195);
    EXPECT_EQ(placeholder->height(), 300);
    QQuickItem* bare = view.find("bare");
    ASSERT_TRUE(bare);
    const QImage shot = view.grab();
    // The bare thumbnail is 195 by 300, so (97, 150) is about its centre. The scene point is used
    // directly as a pixel position, which needs a grab of one pixel per scene unit.
    const QPointF middle = bare->mapToScene(QPointF(97, 150));
    EXPECT_EQ(shot.pixelColor(middle.toPoint()), view.theme()->colors().pageBg)
        << "the bare thumbnail drew something";
    EXPECT_FALSE(view.find("site-view-web"));
}

TEST_F(SitePreviewFallback, picturesLightDarkAndRightToLeft) {
    const struct {
        const char* file;
        testing::Look look;
    } shots[] = {
        {"site-preview-fallback-light", {}},
        {"site-preview-fallback-dark", {.dark = true}},
        {"site-preview-fallback-rtl", {.rtl = true}},
    };
    for (const auto& shot : shots) {
        ASSERT_TRUE(
            load(QStringLiteral(R"(SitePreview { anchors.fill: parent; url: "http://localhost:8123" })"),
                 {520, 420}, shot.look));
        EXPECT_FALSE(view.savePng(QString::fromUtf8(shot.file)).isEmpty());
        // The button is drawn in the theme's primary colour, in the middle of the pane.
        QQuickItem* button = view.find("site-preview-open");
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        // Half of the 520 wide view is 260, and mirroring the layout must not move the button from
        // there.
        EXPECT_NEAR(centre.x(), 260, 1) << shot.file;
    }
}

} // namespace
} // namespace harlune::ui::site_preview_view_tests
