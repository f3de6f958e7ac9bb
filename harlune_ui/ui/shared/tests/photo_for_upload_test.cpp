/*
 * Checks what photoForUpload makes of a picture's bytes, returned as base64 text. A JPEG within
 * the byte and width limits goes unchanged, other readable pictures become a PNG no wider than the
 * limit, and bytes that cannot be read pass through as they came. With shrinkOnly set, a picture
 * that is narrow enough is also left alone. Most tests go through sent, which runs the task and
 * undoes the base64, and then use readBack to learn the format and size of the result.
 */
#include "harlune_ui/ui/shared/photo_for_upload.h"

#include "harlune_ui/testing/picture_fixtures.h"
#include "platform/testing/run_task.h"

#include <QElapsedTimer>
#include <QImage>
#include <gtest/gtest.h>

// A namespace of its own: the test programs are built in batches of files.
namespace harlune::ui::photo_for_upload_test {

using namespace harlune::ui::test_pictures;

QImage decoded(const QString& base64) {
    return QImage::fromData(QByteArray::fromBase64(base64.toLatin1()));
}

QString base64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

// Gives back the bytes a receiver would decode, so that "goes as it is" can be tested by comparing
// byte arrays.
QByteArray sent(const QByteArray& bytes, int width = 1400, bool shrinkOnly = false) {
    return QByteArray::fromBase64(
        platform::testing::runTask(photoForUpload(bytes, width, shrinkOnly)).toLatin1());
}

TEST(PhotoForUpload, ASmallJpegGoesAsItIs) {
    const QByteArray jpeg = encoded(noise(800, 600), "JPEG");
    EXPECT_EQ(platform::testing::runTask(photoForUpload(jpeg, 1400)), base64(jpeg));
}

TEST(PhotoForUpload, TheJpegThatGoesAsItIsIsBoundedByBytesAndWidth) {
    // The two widths and the padded lengths put each refused case exactly one pixel or one byte
    // over a limit, which shows that both limits are inclusive.
    const QByteArray at1400 = encoded(smooth(1400, 900), "JPEG", 90);
    const QByteArray at1401 = encoded(smooth(1401, 900), "JPEG", 90);
    struct Case {
        const char* name;
        QByteArray jpeg;
        bool asItIs;
    } cases[] = {
        {"1,500,000 bytes, 1400 wide", paddedJpeg(at1400, 1'500'000), true},
        {"1,500,001 bytes, 1400 wide", paddedJpeg(at1400, 1'500'001), false},
        {"1,500,000 bytes, 1401 wide", paddedJpeg(at1401, 1'500'000), false},
    };
    for (const Case& c : cases) {
        // The padded file must still read as a JPEG. Otherwise it would pass through as
        // unreadable, and the case would say nothing about the limits.
        ASSERT_EQ(readBack(c.jpeg).format, "jpeg") << c.name;
        const QByteArray out = sent(c.jpeg);
        if (c.asItIs) {
            EXPECT_EQ(out, c.jpeg) << c.name;
            continue;
        }
        const ReadBack read = readBack(out);
        EXPECT_EQ(read.format, "png") << c.name;
        EXPECT_EQ(read.size.width(), 1400) << c.name;
    }
}

TEST(PhotoForUpload, EveryOtherKindIsEncodedAgainAsPngNeverScaledUp) {
    const QByteArray heicFile = heic(64, 48, QColor(200, 40, 40));
    struct Case {
        const char* name;
        QByteArray picture;
        QSize size;
    } cases[] = {
        // Stored without compression, so the PNG made of it is another file.
        {"small PNG", encoded(smooth(300, 200), "PNG", 100), {300, 200}},
        {"small WebP", encoded(smooth(300, 200), "WEBP", 80), {300, 200}},
        {"wide WebP", encoded(smooth(2800, 1400), "WEBP", 80), {1400, 700}},
        {"small HEIC", heicFile, {64, 48}},
    };
    for (const Case& c : cases) {
        // An empty fixture would come back unchanged and confuse the checks below, so it is
        // reported here and the other kinds still run.
        if (c.picture.isEmpty()) {
            ADD_FAILURE() << c.name << ": the fixture could not be made";
            continue;
        }
        const QByteArray out = sent(c.picture);
        EXPECT_NE(out, c.picture) << c.name;
        const ReadBack read = readBack(out);
        EXPECT_EQ(read.format, "png") << c.name;
        EXPECT_EQ(read.size, c.size) << c.name;
    }
    const QImage red = QImage::fromData(sent(heicFile));
    ASSERT_FALSE(red.isNull());
    // Samples the middle of the picture. HEIC is lossy, so a red of 184 to 216 is accepted for the
    // 200 that was encoded.
    EXPECT_NEAR(qRed(red.pixel(32, 24)), 200, 16);
}

TEST(PhotoForUpload, EachCallerHasItsOwnWidth) {
    struct Case {
        const char* caller;
        int limit;
        QByteArray picture;
        bool asItIs;
        // Heights keep the proportions and are rounded down: 801 by 400 at a limit of 800 gives
        // 399.5, so 399. The limit applies to the stored width, which is why a turned 3000 by 1500
        // picture is first narrowed to 1400 by 700 and ends as 700 by 1400.
        QSize size;
    } cases[] = {
        {"menu page", 1400, encoded(smooth(3000, 1500), "JPEG"), false, {1400, 700}},
        // Taken turned: stood up after it is narrowed, so it comes out taller than wide.
        {"turned menu page",
         1400,
         withOrientation(encoded(smooth(3000, 1500), "JPEG"), 6),
         false,
         {700, 1400}},
        {"dish photo", 1280, encoded(smooth(2000, 1000), "JPEG"), false, {1280, 640}},
        {"dish photo at the limit", 1280, encoded(smooth(1280, 640), "JPEG"), true, {1280, 640}},
        {"logo", 800, encoded(smooth(1000, 500), "PNG"), false, {800, 400}},
        {"logo as JPEG just wider", 800, encoded(smooth(801, 400), "JPEG"), false, {800, 399}},
        {"cover", 2000, encoded(smooth(1900, 900), "JPEG"), true, {1900, 900}},
        {"wide cover", 2000, encoded(smooth(2400, 1200), "JPEG"), false, {2000, 1000}},
    };
    for (const Case& c : cases) {
        const QByteArray out = sent(c.picture, c.limit);
        if (c.asItIs) {
            EXPECT_EQ(out, c.picture) << c.caller;
        } else {
            EXPECT_EQ(readBack(out).format, "png") << c.caller;
        }
        EXPECT_EQ(readBack(out).size, c.size) << c.caller;
    }
}

// The result's width tells which step was used: the limit itself, then 1100, then 900. Noise
// hardly compresses, so the pixel count decides the weight of those PNGs.
TEST(PhotoForUpload, APngTooHeavyAtTheLimitFallsBackTo1100Then900) {
    struct Case {
        const char* name;
        QImage image;
        int width;
    } cases[] = {
        // Noise PNGs take about 3 bytes a pixel: 1400 by 700 is about 2.9 MB, 1100 by 550 about 1.8 MB.
        {"fits at 1100", noise(1600, 800), 1100},
        // 1100 by 2062 is about 6.8 MB and 900 by 1687 still about 4.6 MB: the one at 900 goes anyway.
        {"never fits", noise(1600, 3000), 900},
        // A smooth picture fits at the limit.
        {"fits at once", smooth(1600, 3000), 1400},
    };
    for (const Case& c : cases) {
        const QByteArray out = sent(encoded(c.image, "PNG"));
        EXPECT_EQ(readBack(out).format, "png") << c.name;
        EXPECT_EQ(readBack(out).size.width(), c.width) << c.name;
        // Only the picture that settles at 1100 has its weight checked. The one that ends at 900
        // is sent even though it is still over the bound.
        if (c.width == 1100) {
            EXPECT_LE(out.size(), 2'500'000) << c.name;
        }
    }
}

TEST(PhotoForUpload, WhatCannotBeReadGoesAsItIsWithoutHangingOrCrashing) {
    const QByteArray jpeg = encoded(noise(2000, 1200), "JPEG", 90);
    const QByteArray png = encoded(noise(2000, 600), "PNG");
    struct Case {
        const char* name;
        QByteArray bytes;
        // Says whether a changed result is acceptable. Getting the same bytes back passes in every
        // case.
        bool mayDecode; // a cut JPEG still decodes, grey below the cut
    } cases[] = {
        {"text", QByteArray("\xFF\xD8 not really a jpeg"), false},
        {"empty", QByteArray(), false},
        {"two bytes of a JPEG start", QByteArray("\xFF\xD8", 2), false},
        {"PDF", QByteArray("%PDF-1.7\n1 0 obj\n<<>>\nendobj\n"), false},
        {"HEIC head only",
         QByteArray("\0\0\0\x18"
                    "ftypheic\0\0\0\0",
                    16),
         false},
        {"PNG claiming 20000 by 20000", pngClaiming(20'000, 20'000), false},
        {"PNG cut in half", png.left(png.size() / 2), true},
        {"JPEG cut in half", jpeg.left(jpeg.size() / 2), true},
        {"30 MB of one byte", QByteArray(30 * 1024 * 1024, '\x5a'), false},
    };
    // A result that differs from the input is accepted only for the two cut files, and then it
    // must be a complete PNG. The picture claiming 20,000 by 20,000 would need 400 million pixels,
    // about 1.6 GB at four bytes each, so it has to be given up before it is decoded.
    for (const Case& c : cases) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray out = sent(c.bytes);
        EXPECT_LT(timer.elapsed(), 5000) << c.name;
        if (out == c.bytes)
            continue;
        EXPECT_TRUE(c.mayDecode) << c.name << " was changed";
        EXPECT_EQ(readBack(out).format, "png") << c.name;
    }
}

TEST(PhotoForUpload, AVeryWidePictureIsDecodedSmallAndSent) {
    // 20,000 pixels wide: read at a fraction of its size, never whole.
    const QByteArray wide = encoded(smooth(20'000, 600), "JPEG", 80);
    // Held whole at four bytes a pixel, 20,000 by 600 would take 48 MB. The expected height is 600
    // * 1400 / 20,000 = 42.
    QElapsedTimer timer;
    timer.start();
    const ReadBack read = readBack(sent(wide));
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(read.format, "png");
    EXPECT_EQ(read.size, QSize(1400, 42));
}

TEST(PhotoForUpload, ShrinkOnlyTouchesWiderPictures) {
    // A PNG of 600 pixels would be encoded again without shrinkOnly. With it, the width is within
    // 1280 and the bytes must come back untouched.
    const QByteArray narrow = encoded(QImage(600, 300, QImage::Format_RGB32), "PNG");
    EXPECT_EQ(platform::testing::runTask(photoForUpload(narrow, 1280, true)), base64(narrow));
    const QByteArray wide = encoded(QImage(2560, 1280, QImage::Format_RGB32), "JPEG");
    EXPECT_EQ(decoded(platform::testing::runTask(photoForUpload(wide, 1280, true))).size(), QSize(1280, 640));
    const QByteArray junk("\xFF\xD8 not really a jpeg");
    EXPECT_EQ(platform::testing::runTask(photoForUpload(junk, 800, true)), base64(junk));
}

} // namespace harlune::ui::photo_for_upload_test
