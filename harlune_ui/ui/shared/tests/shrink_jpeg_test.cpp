/*
 * Puts fixture pictures through both forms of the shrinking: shrinkJpeg, a task that runTask
 * carries to its result, and shrinkJpegNow, which hands back the bytes directly. The output is
 * decoded again to compare format, size and pixels, and input that is no usable picture must end
 * in PictureFormatException from either form.
 */
#include "harlune_ui/ui/shared/shrink_jpeg.h"

#include "harlune_ui/testing/picture_fixtures.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

// A namespace of its own: the test programs are built in batches of files.
namespace harlune::ui::shrink_jpeg_test {

using namespace harlune::ui::test_pictures;

TEST(ShrinkJpeg, AnyPictureBecomesAnUprightJpegOfAtMost1280) {
    const QByteArray heicFile = heic(1600, 1200, QColor(30, 160, 60));
    struct Case {
        const char* name;
        QByteArray picture;
        // The longer side comes down to 1280 and the other follows in proportion: 4000 by 3000
        // gives 3000 * 1280 / 4000 = 960. At 1281 by 100 the short side works out at 99.9 and must
        // round to 100, not drop to 99.
        QSize size;
    } cases[] = {
        {"landscape JPEG", encoded(smooth(4000, 3000), "JPEG"), {1280, 960}},
        {"portrait JPEG", encoded(smooth(3000, 4000), "JPEG"), {960, 1280}},
        {"1281 wide", encoded(smooth(1281, 100), "JPEG"), {1280, 100}},
        {"1280 wide stays", encoded(smooth(1280, 720), "JPEG"), {1280, 720}},
        {"small PNG", encoded(smooth(300, 200), "PNG"), {300, 200}},
        {"WebP", encoded(smooth(2560, 1440), "WEBP"), {1280, 720}},
        // Stored 400 by 200 and marked as taken turned: it comes out standing, its sides swapped.
        {"turned JPEG", withOrientation(encoded(smooth(400, 200), "JPEG", 90), 6), {200, 400}},
        {"HEIC", heicFile, {1280, 960}},
    };
    for (const Case& c : cases) {
        if (c.picture.isEmpty()) {
            // A missing fixture fails the test but skips only its own row, so the other formats
            // are still checked.
            ADD_FAILURE() << c.name << ": the fixture could not be made";
            continue;
        }
        const QByteArray jpeg = platform::testing::runTask(shrinkJpeg(c.picture));
        const ReadBack read = readBack(jpeg);
        EXPECT_EQ(read.format, "jpeg") << c.name;
        EXPECT_EQ(read.size, c.size) << c.name;
        // Always encoded again: the same pixels, another file.
        EXPECT_NE(jpeg, c.picture) << c.name;
    }
}

TEST(ShrinkJpeg, TransparencyIsDropped) {
    QImage clear(40, 40, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QImage out = QImage::fromData(shrinkJpegNow(encoded(clear, "PNG")));
    ASSERT_FALSE(out.isNull());
    EXPECT_FALSE(out.hasAlphaChannel());
    // Qt::transparent is black with zero alpha, so just dropping the alpha channel would give gray
    // 0. A value near 255 shows that the picture was laid on white.
    EXPECT_GT(qGray(out.pixel(20, 20)), 240);
}

TEST(ShrinkJpeg, BytesThatAreNoPictureAreRefused) {
    // The empty array is one of the cases: no input has to throw too, not come back as an empty
    // result.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("hello"), QByteArray("\xFF\xD8\xFF", 3), pngClaiming(20'000, 20'000)}) {
        // The first eight bytes in hex tell which case failed, as the raw bytes may not print.
        EXPECT_THROW(shrinkJpegNow(bytes), PictureFormatException) << bytes.left(8).toHex().toStdString();
    }
    // The task form has to carry the exception to whoever waits for the result.
    EXPECT_THROW(platform::testing::runTask(shrinkJpeg(QByteArray("not a picture"))), PictureFormatException);
}

} // namespace harlune::ui::shrink_jpeg_test
