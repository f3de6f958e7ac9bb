/*
 * Feeds photoForUpload() pictures built in memory and checks the base64 text it returns, which is
 * either the input unchanged or a PNG scaled down to a width. The second argument is that width,
 * and a third argument of true selects the mode that only shrinks wider pictures.
 */
#include "harlune_ui/ui/shared/photo_for_upload.h"

#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

// The fixed seed gives the same pixels on each run. Random pixels hardly compress, so the encoded
// size stays large.
QImage noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        // RGB32 keeps the top byte of a pixel at 0xFF, so it is set over the random bits.
        for (int x = 0; x < width; ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    return image;
}

QImage decoded(const QString& base64) {
    return QImage::fromData(QByteArray::fromBase64(base64.toLatin1()));
}

TEST(PhotoForUpload, ASmallJpegGoesAsItIs) {
    const QByteArray jpeg = encoded(noise(800, 600), "JPEG");
    // 800 is below 1400, so the very same bytes are expected, not a new encoding.
    EXPECT_EQ(platform::testing::runTask(photoForUpload(jpeg, 1400)), QString::fromLatin1(jpeg.toBase64()));
}

TEST(PhotoForUpload, AWideJpegBecomesAPngAtTheWidth) {
    const QByteArray jpeg = encoded(QImage(3000, 1500, QImage::Format_RGB32), "JPEG");
    const QString out = platform::testing::runTask(photoForUpload(jpeg, 1400));
    EXPECT_TRUE(QByteArray::fromBase64(out.toLatin1()).startsWith("\x89PNG"));
    // The height follows the width: 1500 × 1400 / 3000 = 700.
    EXPECT_EQ(decoded(out).size(), QSize(1400, 700));
}

TEST(PhotoForUpload, ALargePngStepsDownUntilSmallEnough) {
    // Tall noise does not compress: every width stays above 2.5 MB, so the one at 900 is taken.
    const QByteArray png = encoded(noise(1600, 3000), "PNG");
    // At 900 the picture is still about 1687 high, some 4.5 million bytes before compression.
    const QImage out = decoded(platform::testing::runTask(photoForUpload(png, 1400)));
    EXPECT_EQ(out.width(), 900);
}

TEST(PhotoForUpload, UndecodableBytesGoUnchanged) {
    // The bytes begin like a JPEG but hold no picture, so a look at the first bytes alone would
    // not tell.
    const QByteArray junk("\xFF\xD8 not really a jpeg");
    EXPECT_EQ(platform::testing::runTask(photoForUpload(junk, 1400)), QString::fromLatin1(junk.toBase64()));
    EXPECT_EQ(platform::testing::runTask(photoForUpload(junk, 800, true)),
              QString::fromLatin1(junk.toBase64()));
}

TEST(PhotoForUpload, ShrinkOnlyTouchesWiderPictures) {
    const QByteArray narrow = encoded(QImage(600, 300, QImage::Format_RGB32), "PNG");
    // 600 is below 1280, so the PNG is returned as it is, while the 2560 wide picture below is
    // halved.
    EXPECT_EQ(platform::testing::runTask(photoForUpload(narrow, 1280, true)),
              QString::fromLatin1(narrow.toBase64()));
    const QByteArray wide = encoded(QImage(2560, 1280, QImage::Format_RGB32), "JPEG");
    EXPECT_EQ(decoded(platform::testing::runTask(photoForUpload(wide, 1280, true))).size(), QSize(1280, 640));
}

} // namespace
} // namespace harlune::ui
