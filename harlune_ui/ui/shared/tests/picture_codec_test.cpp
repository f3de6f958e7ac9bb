/*
 * Checks the picture helpers one by one: telling kinds by their first bytes, computing target
 * sizes, decoding under a pixel budget, and encoding. Fixtures are made in memory, and encoded
 * results are read back to learn their real format.
 */
#include "harlune_ui/ui/shared/picture_codec.h"

#include "harlune_ui/testing/picture_fixtures.h"

#include <gtest/gtest.h>

// A namespace of its own: the test programs are built in batches of files.
namespace harlune::ui::picture_codec_test {

using namespace harlune::ui::test_pictures;

TEST(PictureCodec, KindsAreToldByTheFirstBytes) {
    EXPECT_TRUE(startsAsJpeg(QByteArray("\xFF\xD8\xFF", 3)));
    EXPECT_FALSE(startsAsJpeg(QByteArray("\xFF\xD8", 2)));
    EXPECT_FALSE(startsAsJpeg(QByteArray("\x89PNG")));
    // The length is passed because the leading zero bytes would end a C string. The literal is
    // split because the "f" of "ftyp" is a hex digit and would be read as part of the escape
    // before it.
    EXPECT_TRUE(isHeic(QByteArray("\0\0\0\x18"
                                  "ftypheic",
                                  12)));
    EXPECT_TRUE(isHeic(QByteArray("\0\0\0\x18"
                                  "ftypmif1",
                                  12)));
    EXPECT_FALSE(isHeic(QByteArray("\0\0\0\x18"
                                   "ftypisom",
                                   12)));
}

// The two functions round differently: 801 by 400 at 800 gives a height just over 399.5, which
// fitWidth cuts to 399 and fitLongSide rounds to 400. A side never falls to zero, so 20,000 by 1
// stays 1 high, and an invalid size stays invalid.
TEST(PictureCodec, SizesFitWidthsAndLongSides) {
    struct Case {
        QSize size;
        int limit;
        QSize width;
        QSize longSide;
    } cases[] = {
        {{4000, 3000}, 1280, {1280, 960}, {1280, 960}}, {{3000, 4000}, 1280, {1280, 1706}, {960, 1280}},
        {{801, 400}, 800, {800, 399}, {800, 400}},      {{800, 400}, 800, {800, 400}, {800, 400}},
        {{20'000, 1}, 1400, {1400, 1}, {1400, 1}},      {{}, 1400, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitWidth(c.size, c.limit), c.width) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(fitLongSide(c.size, c.limit), c.longSide) << c.size.width() << "x" << c.size.height();
    }
}

TEST(PictureCodec, HeicIsReadThroughLibheif) {
    const QByteArray file = heic(64, 48, QColor(200, 40, 40));
    ASSERT_FALSE(file.isEmpty()) << "this libheif has no HEVC encoder to make the fixture";
    EXPECT_EQ(pictureSize(file), QSize(64, 48));
    const QImage full = decodePicture(file);
    ASSERT_EQ(full.size(), QSize(64, 48));
    EXPECT_NEAR(qRed(full.pixel(32, 24)), 200, 16);
    PictureDecode half;
    half.size = QSize(32, 24);
    EXPECT_EQ(decodePicture(file, half).size(), QSize(32, 24));
    PictureDecode tight;
    // One pixel less than the 3072 the picture has, so the decode must be refused.
    tight.maxPixels = 64 * 48 - 1;
    EXPECT_TRUE(decodePicture(file, tight).isNull());
    EXPECT_TRUE(decodePicture(file.left(file.size() / 2)).isNull());
}

TEST(PictureCodec, PixelBudgetCountsWhatTheReaderHolds) {
    const QByteArray png = encoded(smooth(2000, 1000), "PNG");
    const QByteArray jpeg = encoded(smooth(2000, 1000), "JPEG");
    PictureDecode small;
    small.size = QSize(200, 100);
    // At an eighth of each side the JPEG is 250 by 125, or 31,250 pixels, still larger than the
    // 200 by 100 asked for.
    small.maxPixels = 1'000'000;
    // A PNG is read whole before it is scaled: two million pixels are over the budget.
    EXPECT_TRUE(decodePicture(png, small).isNull());
    // A JPEG is read at an eighth of each side or more: well inside it.
    EXPECT_EQ(decodePicture(jpeg, small).size(), QSize(200, 100));
    // Exactly 2000 * 1000 pixels: the budget is inclusive.
    small.maxPixels = 2'000'000;
    EXPECT_EQ(decodePicture(png, small).size(), QSize(200, 100));
}

TEST(PictureCodec, EncodingGivesTheKindAsked) {
    EXPECT_EQ(readBack(encodePicture(smooth(10, 10), "PNG")).format, "png");
    EXPECT_EQ(readBack(encodePicture(smooth(10, 10), "JPEG", 85)).format, "jpeg");
    EXPECT_TRUE(encodePicture(QImage(), "PNG").isEmpty());
    // The slash shows that the standard base64 alphabet is used, not the URL one.
    EXPECT_EQ(base64Text("hi?"), QStringLiteral("aGk/"));
}

} // namespace harlune::ui::picture_codec_test
