/*
 * Checks the photo viewer first as a bare state object and then as a QML view bound to that state.
 * The state holds the photos, position, zoom and title; the view shows them and must write the
 * position back when its page changes. The view tests fill the state before loading the view, and
 * each saves a picture of the window under the build folder.
 */
#include "brenvik_app/src/market/ui_shared/photo_viewer.h"

#include "harlune_ui/testing/view_harness.h"
#include "platform/testing/checkout_paths.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QQmlProperty>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// One flat colour in a lossless format lets a single pixel tell exactly which photo is on screen.
QByteArray photoViewerPng(QColor colour) {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QList<QByteArray> photoViewerThree() {
    return {photoViewerPng(Qt::red), photoViewerPng(Qt::green), photoViewerPng(Qt::blue)};
}

// Here photos is how many of the three are given, first is the index asked for and at is the index
// that must result.
struct PhotoViewerTitleCase {
    const char* name = "";
    int photos = 0;
    int first = 0;
    QString wording{};
    QString title{};
    int at = 0;
};

class PhotoViewerTitles : public testing::TestWithParam<PhotoViewerTitleCase> {};

TEST_P(PhotoViewerTitles, NamesThePhotoShownAmongAll) {
    const PhotoViewerTitleCase& shown = GetParam();
    PhotoViewerState viewer;
    viewer.setWording(shown.wording);
    // The first index is set while there are no photos yet, so the state has to remember it and
    // fit it in once they arrive: 7 with three photos becomes 2.
    viewer.setFirst(shown.first);
    viewer.setPhotos(photoViewerThree().mid(0, shown.photos));
    EXPECT_EQ(viewer.at(), shown.at);
    EXPECT_EQ(viewer.title(), shown.title);
}

// Titles count from 1 while positions count from 0, so position 2 reads "3 of 3". Both Persian
// wordings use Persian digits.
INSTANTIATE_TEST_SUITE_P(
    PhotoViewer, PhotoViewerTitles,
    testing::Values(PhotoViewerTitleCase{"OnePhotoHasNoTitle", 1, 0, "en", {}, 0},
                    PhotoViewerTitleCase{"ThreeAtTheStart", 3, 0, "en", "1 of 3", 0},
                    PhotoViewerTitleCase{"OpensAtTheFirstGiven", 3, 2, "en", "3 of 3", 2},
                    PhotoViewerTitleCase{"FirstPastTheEndShowsTheLast", 3, 7, "en", "3 of 3", 2},
                    PhotoViewerTitleCase{"Persian", 3, 1, "fa", QStringLiteral("۲ از ۳"), 1},
                    PhotoViewerTitleCase{"PersianDigits", 3, 0, "faDigits", QStringLiteral("۱ از ۳"), 0}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(PhotoViewer, TurnsWithinThePhotosAndZoomsAtMostFiveTimes) {
    PhotoViewerState viewer;
    viewer.setPhotos(photoViewerThree());
    viewer.next();
    EXPECT_EQ(viewer.title(), QStringLiteral("2 of 3"));
    viewer.next();
    // The viewer is already on the last photo, index 2, so this turn must do nothing instead of
    // wrapping round to the first.
    viewer.next();
    EXPECT_EQ(viewer.at(), 2);
    // Values outside the range are moved to its nearer end: 9 to the largest zoom and 0.2 to 1.
    viewer.setZoom(9);
    EXPECT_EQ(viewer.zoom(), PhotoViewerState::largestZoom);
    viewer.setZoom(0.2);
    EXPECT_EQ(viewer.zoom(), 1.0);
    // A zoom within the range is needed first, or the reset caused by turning the page could not
    // be seen.
    viewer.setZoom(3);
    viewer.previous();
    EXPECT_EQ(viewer.at(), 1);
    EXPECT_EQ(viewer.zoom(), 1.0);
    // An index out of range is ignored, not clamped: clamping -1 would have moved the viewer to 0.
    viewer.show(-1);
    EXPECT_EQ(viewer.at(), 1);
}

class PhotoViewerView : public testing::Test {
protected:
    // The QML text refers to the state by the name theViewer. The result is the item found by its
    // object name and may be null, so callers assert it.
    QQuickItem* photoViewerShow(PhotoViewerState& viewer, Look look = {}) {
        const QQuickItem* root = harness.load(
            QStringLiteral("PhotoViewer { width: 480; height: 400; viewer: theViewer }"), {500, 420}, look,
            {{QStringLiteral("theViewer"), QVariant::fromValue<QObject*>(&viewer)}});
        // ASSERT cannot be used here because it returns without a value, and this function has a
        // result.
        EXPECT_TRUE(root) << harness.errors().toStdString();
        return harness.find(QStringLiteral("photo-viewer"));
    }

    void photoViewerSave(const QString& name) {
        // Saving an image does not create folders, and mkpath also succeeds when the folder is
        // already there.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness.grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                        name + QStringLiteral(".png")));
    }

    ViewHarness harness{{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)}};
};

TEST_F(PhotoViewerView, OpensAtTheFirstGivenAndFollowsTheSwipe) {
    PhotoViewerState viewer;
    viewer.setFirst(1);
    viewer.setPhotos(photoViewerThree());
    ASSERT_TRUE(photoViewerShow(viewer));
    QQuickItem* pages = harness.find(QStringLiteral("photo-viewer-pages"));
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->property("currentIndex").toInt(), 1);
    EXPECT_EQ(harness.property(QStringLiteral("photo-viewer-title"), "text").toString(),
              QStringLiteral("2 of 3"));
    // The green photo is the one on screen.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return harness.grab().pixelColor(250, 250) == QColor(Qt::green); }, 3000));
    photoViewerSave(QStringLiteral("photo_viewer_light"));

    // Setting the page index takes the place of a swipe; the change must reach the state, which
    // then renews the title.
    pages->setProperty("currentIndex", 2);
    EXPECT_EQ(viewer.at(), 2);
    EXPECT_EQ(harness.property(QStringLiteral("photo-viewer-title"), "text").toString(),
              QStringLiteral("3 of 3"));
}

TEST_F(PhotoViewerView, ASinglePhotoShowsNoTitleAndTheCloseButtonCloses) {
    PhotoViewerState viewer;
    viewer.setPhotos({photoViewerPng(Qt::yellow)});
    // The two flags of the look are dark and right-to-left, in that order.
    QQuickItem* view = photoViewerShow(viewer, {true, false});
    ASSERT_TRUE(view);
    EXPECT_FALSE(harness.property(QStringLiteral("photo-viewer-title"), "visible").toBool());
    photoViewerSave(QStringLiteral("photo_viewer_dark"));
    int closed = 0;
    // The signal is declared in QML, so only the string form of connect reaches it, and that form
    // needs a slot. Deleting the view serves as the slot, and its destruction is what gets
    // counted.
    QObject::connect(view, SIGNAL(closed()), view, SLOT(deleteLater()));
    QObject::connect(view, &QObject::destroyed, [&closed] { ++closed; });
    harness.click(QStringLiteral("photo-viewer-close"));
    // deleteLater takes effect only when the event loop runs, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&closed] { return closed == 1; }, 3000));
}

TEST_F(PhotoViewerView, PersianRightToLeft) {
    PhotoViewerState viewer;
    viewer.setWording(QStringLiteral("fa"));
    viewer.setPhotos(photoViewerThree());
    // The language comes from the state and the direction from the look, so both have to be set.
    ASSERT_TRUE(photoViewerShow(viewer, {false, true}));
    EXPECT_EQ(harness.property(QStringLiteral("photo-viewer-title"), "text").toString(),
              QStringLiteral("۱ از ۳"));
    photoViewerSave(QStringLiteral("photo_viewer_fa_rtl"));
}

} // namespace
} // namespace brenvik
