// The reward QR camera over frames the test feeds: which codes a frame gives, the first accepted code closing
// the camera, going back, and a device with no camera.

#include "brenvik_app/src/rewards/reward_qr_camera.h"

#include "brenvik_app/src/views/qr_code.h"
#include "platform/media/camera_frames.h"

#include <QCoroTask>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {
namespace reward_camera_cases {

// Frames from the test; counts starts and stops.
class FedCameraFrames : public platform::CameraFrames {
public:
    // Passing false plays a device without a camera.
    explicit FedCameraFrames(bool present = true)
        : _present(present) {}
    bool available() const override { return _present; }
    void start() override { ++starts; }
    void stop() override { ++stops; }
    // Emits the signal whether or not start was called, so a test can also send frames after the
    // camera has closed.
    void feed(const QImage& picture) { emit frame(picture); }

    int starts = 0;
    int stops = 0;

private:
    bool _present;
};

// Encodes the text with the app's own qrPng and loads the PNG back as an image, so these tests
// cover writer and reader together.
QImage cameraQr(const QString& text) {
    return QImage::fromData(qrPng(text));
}

struct CameraCodeCase {
    const char* name = "";
    QString text{};
    bool read = false;
};

class RewardCodeInFrame : public testing::TestWithParam<CameraCodeCase> {};

// The limit is inclusive: 240 characters come back unchanged, while 241 give no code at all, not a
// shortened one. The Persian case shows that text outside Latin survives the round trip.
TEST_P(RewardCodeInFrame, TakesCodesOfAtMost240Characters) {
    const CameraCodeCase& codeCase = GetParam();
    const std::optional<QString> code = rewardCodeIn(cameraQr(codeCase.text));
    if (codeCase.read) {
        EXPECT_EQ(code, codeCase.text);
    } else {
        EXPECT_FALSE(code.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, RewardCodeInFrame,
                         testing::Values(CameraCodeCase{"Customer", QStringLiteral("rw_ada_7Hq2"), true},
                                         CameraCodeCase{"TwoHundredForty", QString(240, QChar(u'k')), true},
                                         CameraCodeCase{"TwoHundredFortyOne", QString(241, QChar(u'k')),
                                                        false},
                                         CameraCodeCase{"Persian", QStringLiteral("کد-مشتری"), true}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST(RewardCodeInFrame, ABlankFrameHasNone) {
    QImage blank(320, 240, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_FALSE(rewardCodeIn(blank).has_value());
    // A null image has no pixels or size, and must give no code just as the white frame does.
    EXPECT_FALSE(rewardCodeIn(QImage()).has_value());
}

TEST(RewardCodeInFrame, ACodeInALargerPictureIsFound) {
    QImage scene(1280, 960, QImage::Format_RGB32);
    scene.fill(QColor(90, 90, 90));
    QPainter painter(&scene);
    // Draws the code into a 408 pixel square away from the corner, so the reader has to find it by
    // itself on a grey ground and at a size other than the frame's.
    painter.drawImage(QRect(400, 200, 408, 408), cameraQr(QStringLiteral("rw_ada_7Hq2")));
    // Finishes painting before the scene is read.
    painter.end();
    EXPECT_EQ(rewardCodeIn(scene), u"rw_ada_7Hq2");
}

// Result of one scan, shared between the test body and the coroutine that fills it.
struct LiveCameraRun {
    std::optional<QString> code{};
    bool done = false;
};

// Takes the run as a shared pointer by value, so the coroutine owns a share for as long as it may
// still write to it. The camera is a plain reference and has to outlive the scan.
QCoro::Task<void> runCameraScan(LiveRewardQrCamera& camera, std::shared_ptr<LiveCameraRun> run) {
    auto task = camera.scan();
    run->code = co_await std::move(task);
    // Set after the code, so a test that sees done can read the final result. An empty code
    // together with done means the scan ended without one.
    run->done = true;
}

TEST(LiveRewardQrCamera, TheFirstAcceptedCodeClosesTheCamera) {
    auto owned = std::make_unique<FedCameraFrames>();
    // Taken before the pointer is moved into the camera; afterwards this reference is the test's
    // way to feed frames and read the counters.
    FedCameraFrames& frames = *owned;
    LiveRewardQrCamera camera(std::move(owned));
    auto run = std::make_shared<LiveCameraRun>();
    // A QCoro task starts running when it is called, so the camera is already open on the next
    // line, with no event loop turn needed.
    auto scanning = runCameraScan(camera, run);
    EXPECT_TRUE(camera.shown());
    EXPECT_EQ(frames.starts, 1);
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    frames.feed(blank);
    frames.feed(cameraQr(QString(241, QChar(u'k'))));
    // Neither closes it; frames that come while one decodes are dropped, so feed until each was looked at.
    ASSERT_FALSE(QTest::qWaitFor([&] { return run->done; }, 300));
    EXPECT_TRUE(camera.shown());
    const QImage customer = cameraQr(QStringLiteral("rw_ada_7Hq2"));
    // qWaitFor runs the predicate again and again and handles events in between, so the picture is
    // offered anew until the scan has taken it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        frames.feed(customer);
        return run->done;
    }));
    EXPECT_EQ(run->code, u"rw_ada_7Hq2");
    EXPECT_FALSE(camera.shown());
    EXPECT_GE(frames.stops, 1);
    // Later frames change nothing.
    frames.feed(cameraQr(QStringLiteral("rw_bob")));
    // Lets events already queued run, so a late result would have its chance to change the run
    // before the check.
    QTest::qWait(0);
    EXPECT_EQ(run->code, u"rw_ada_7Hq2");
}

TEST(LiveRewardQrCamera, BackClosesWithNoCode) {
    auto owned = std::make_unique<FedCameraFrames>();
    FedCameraFrames& frames = *owned;
    LiveRewardQrCamera camera(std::move(owned));
    auto run = std::make_shared<LiveCameraRun>();
    auto scanning = runCameraScan(camera, run);
    // Ends the pending scan without any frame having been fed; the coroutine then finishes with an
    // empty optional.
    camera.back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->done; }));
    EXPECT_FALSE(run->code.has_value());
    EXPECT_EQ(frames.stops, 1);
}

TEST(LiveRewardQrCamera, WithoutACameraTheAccessTextShowsUntilBack) {
    LiveRewardQrCamera camera(std::make_unique<FedCameraFrames>(false));
    auto run = std::make_shared<LiveCameraRun>();
    // With no device the scan neither fails nor ends by itself: the view stays shown, marked
    // unavailable, and the coroutine waits until back is called.
    auto scanning = runCameraScan(camera, run);
    EXPECT_TRUE(camera.shown());
    EXPECT_TRUE(camera.unavailable());
    EXPECT_EQ(
        camera.words().value(QStringLiteral("cameraDenied")).toString(),
        u"Allow camera access in your device or browser settings, then try again. You can also use a USB "
        u"or Bluetooth keyboard scanner.");
    camera.back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->done; }));
    EXPECT_FALSE(run->code.has_value());
}

} // namespace reward_camera_cases
} // namespace
} // namespace brenvik
