// The painted track of a call's video: cut to fill its box (never stretched), mirrored when asked, and
// repainted when a new picture arrives.

#include "brenvik_app/src/calls/ui/call_screen_model.h"
#include "brenvik_app/src/calls/ui/tests/scripted_call.h"
#include "harlune_ui/testing/view_harness.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace brenvik::calls_ui_testing {
namespace {

using harlune::ui::testing::ViewHarness;

// Three upright stripes, red, green and blue, of equal width.
QImage videoStripes(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    const int third = size.width() / 3;
    // Integer division sets the stripe edges: 300 px gives thirds of 100, with edges at x 100 and
    // x 200, which the pixel checks below rely on.
    painter.fillRect(0, 0, third, size.height(), Qt::red);
    painter.fillRect(third, 0, third, size.height(), Qt::green);
    // The last stripe takes what the division leaves over: at width 100 the first two are 33 px
    // and this one 34, so no column of the uninitialised image stays unpainted.
    painter.fillRect(2 * third, 0, size.width() - 2 * third, size.height(), Qt::blue);
    return picture;
}

class CallVideoViewTest : public ::testing::Test {
protected:
    CallVideoViewTest() {
        screen.setClock(call.clock, call.timers);
        ScriptedJoin join = call.place(QStringLiteral("team-video-1"), QStringLiteral("Sara"), true);
        call.connect(join, QStringLiteral("team-video-1"));
    }

    // The colour the window shows at a point of the named item.
    QColor videoPixel(const QString& name, QPointF at) {
        // An item that isn't found gives an invalid QColor, which equals no painted colour, so a
        // comparison with a real colour fails instead of crashing.
        QQuickItem* item = harness.find(name);
        if (!item)
            return {};
        const QPointF scene = item->mapToScene(at);
        return harness.grab().pixelColor(scene.toPoint());
    }

    // Gives null when the QML does not load; the EXPECT prints its errors and the caller's ASSERT
    // then stops the test. The track id is fixed to the one ScriptedCallVideo names as the remote
    // camera.
    QQuickItem* loadVideo(QSize box, bool mirrored, int radius = 0) {
        const QString body =
            QStringLiteral("CallVideoView { objectName: \"video\"; width: %1; height: %2; "
                           "screen: callScreen; trackId: \"their-camera\"; mirrored: %3; radius: %4 }")
                .arg(box.width())
                .arg(box.height())
                .arg(mirrored ? QStringLiteral("true") : QStringLiteral("false"))
                .arg(radius);
        QQuickItem* root =
            harness.load(body, {box.width() + 40, box.height() + 40}, {},
                         {{QStringLiteral("callScreen"), QVariant::fromValue<QObject*>(&screen)}});
        EXPECT_TRUE(root) << harness.errors().toStdString();
        return root;
    }

    // The order matters: the screen is built on call.controller, and the harness comes last so
    // that its view is destroyed before the screen it shows.
    ScriptedCall call{};
    CallScreenModel screen{call.controller};
    ViewHarness harness{{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)}};
};

TEST_F(CallVideoViewTest, CutsThePictureToFillItsBoxWithoutStretching) {
    call.video.show(QStringLiteral("their-camera"), videoStripes({300, 100}));
    ASSERT_TRUE(loadVideo({100, 100}, false));
    // Only the middle third fits a square box at the picture's height.
    EXPECT_EQ(videoPixel(QStringLiteral("video"), {5, 50}), QColor(Qt::green));
    // Squeezing 300 px into 100 would put red at x 5 and blue at x 95, so green at both ends tells
    // cutting from stretching.
    EXPECT_EQ(videoPixel(QStringLiteral("video"), {95, 50}), QColor(Qt::green));
}

TEST_F(CallVideoViewTest, RoundsItsCorners) {
    call.video.show(QStringLiteral("their-camera"), videoStripes({300, 100}));
    ASSERT_TRUE(loadVideo({100, 100}, false, 20));
    // With radius 20 the first corner's circle is centred on (20, 20). (1, 1) lies about 27 px
    // from it, outside the curve, while (20, 2) lies 18 px away, inside.
    EXPECT_NE(videoPixel(QStringLiteral("video"), {1, 1}), QColor(Qt::green));
    EXPECT_NE(videoPixel(QStringLiteral("video"), {98, 98}), QColor(Qt::green));
    EXPECT_EQ(videoPixel(QStringLiteral("video"), {20, 2}), QColor(Qt::green));
}

TEST_F(CallVideoViewTest, MirrorsWhenAskedAndRepaintsOnANewPicture) {
    const struct {
        bool mirrored = false;
        QColor left{};
        QColor right{};
    } cases[] = {
        {false, Qt::red, Qt::blue},
        {true, Qt::blue, Qt::red},
    };
    for (const auto& shown : cases) {
        SCOPED_TRACE(shown.mirrored);
        // The stripes go back in on each round, since the round before left yellow as the track's
        // latest picture.
        call.video.show(QStringLiteral("their-camera"), videoStripes({300, 100}));
        ASSERT_TRUE(loadVideo({300, 100}, shown.mirrored));
        EXPECT_EQ(videoPixel(QStringLiteral("video"), {10, 50}), shown.left);
        EXPECT_EQ(videoPixel(QStringLiteral("video"), {290, 50}), shown.right);

        // The same 3:1 shape as the box, so it covers all of it. Nothing is reloaded, so the
        // centre turns from green to yellow only if the view follows the frame notification.
        QImage yellow(60, 20, QImage::Format_RGB32);
        yellow.fill(Qt::yellow);
        call.video.show(QStringLiteral("their-camera"), yellow);
        EXPECT_EQ(videoPixel(QStringLiteral("video"), {150, 50}), QColor(Qt::yellow));
    }
}

TEST_F(CallVideoViewTest, DrawsNothingBeforeTheFirstPicture) {
    ASSERT_TRUE(loadVideo({100, 100}, false));
    const QColor background = videoPixel(QStringLiteral("video"), {50, 50});
    // The frame notification carries no track id, so this one reaches the view too, and it must
    // look up its own track. Drawing the wrong picture would put green in the centre.
    call.video.show(QStringLiteral("another-track"), videoStripes({300, 100}));
    EXPECT_EQ(videoPixel(QStringLiteral("video"), {50, 50}), background);
    EXPECT_NE(background, QColor(Qt::green));
}

} // namespace
} // namespace brenvik::calls_ui_testing
