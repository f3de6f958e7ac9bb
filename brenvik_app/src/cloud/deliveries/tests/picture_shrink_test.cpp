// Picture shrinking checked against Pillow's shrink of the same picture (open, stand up by EXIF, long side
// 1280 by nearest neighbour, quality 85), and against what damaged and hostile pictures must do.

#include "brenvik_app/src/cloud/deliveries/tests/pillow_reference.h"
#include "harlune_ui/testing/picture_fixtures.h"
#include "harlune_ui/ui/shared/shrink_jpeg.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace brenvik {
namespace {

using harlune::ui::PictureDamagedException;
using harlune::ui::PictureFormatException;
using harlune::ui::PlatformPictureCodec;
using harlune::ui::shrinkJpeg;
using harlune::ui::shrinkJpegNow;
namespace test_pictures = harlune::ui::test_pictures;

QImage imageOf(const QByteArray& jpeg) {
    QImage image = QImage::fromData(jpeg, "JPEG");
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// The largest difference of any channel between two colours.
int colourDistance(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The JPEG with its EXIF segments replaced by one APP1 segment holding `exif` ("Exif\0\0" and a TIFF block).
QByteArray withExif(const QByteArray& jpeg, const QByteArray& exif) {
    QByteArray out = jpeg.left(2);
    const qsizetype length = exif.size() + 2;
    out += QByteArray("\xFF\xE1", 2);
    out += char(length >> 8);
    out += char(length & 0xFF);
    out += exif;
    qsizetype at = 2;
    // Segments before the image data: marker, 16-bit length (counting itself), body.
    while (at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF && quint8(jpeg[at + 1]) != 0xDA) {
        const qsizetype size = (quint8(jpeg[at + 2]) << 8 | quint8(jpeg[at + 3])) + 2;
        if (quint8(jpeg[at + 1]) != 0xE1 || jpeg.mid(at + 4, 4) != "Exif")
            out += jpeg.mid(at, size);
        at += size;
    }
    return out + jpeg.mid(at);
}

QByteArray exifOrientation(quint16 orientation) {
    QByteArray tiff("Exif\0\0MM\x00\x2A\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01", 24);
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xFF);
    return tiff + QByteArray(6, '\0');
}

// Where the segment with `marker` starts; -1 when there is none.
qsizetype segmentAt(const QByteArray& jpeg, quint8 marker) {
    return jpeg.indexOf(QByteArray("\xFF", 1) + char(marker));
}

// The JPEG without its segments of `marker` before the image data.
QByteArray withoutSegments(const QByteArray& jpeg, quint8 marker) {
    QByteArray out = jpeg.left(2);
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF && quint8(jpeg[at + 1]) != 0xDA) {
        const qsizetype size = (quint8(jpeg[at + 2]) << 8 | quint8(jpeg[at + 3])) + 2;
        if (quint8(jpeg[at + 1]) != marker)
            out += jpeg.mid(at, size);
        at += size;
    }
    return out + jpeg.mid(at);
}

// The JPEG's frame header made to claim `width` by `height`; its image data stays that of a small picture.
QByteArray claiming(QByteArray jpeg, int width, int height) {
    const qsizetype frame = segmentAt(jpeg, 0xC0);
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xFF);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xFF);
    return jpeg;
}

class ShrinkAgainstPillow : public ::testing::Test {
protected:
    void SetUp() override {
        const QString python = pillow::pythonWithPillow();
        if (python.isEmpty())
            GTEST_SKIP() << "python3 with Pillow (Debian's python3-pil) is not installed";
        _pillow.emplace(python);
    }

    // Ours and Pillow's shrink of `picture` match in size and, at the points given as fractions of the
    // width and height, in colour within `tolerance`.
    void expectLikePillow(const char* name, const QByteArray& picture, QSize size,
                          std::initializer_list<QPointF> points, int tolerance) {
        const QByteArray ours = platform::testing::runTask(shrinkJpeg(picture));
        const QImage mine = imageOf(ours);
        const QImage theirs = imageOf(_pillow->shrunk(picture));
        ASSERT_FALSE(mine.isNull()) << name;
        EXPECT_EQ(mine.size(), size) << name;
        ASSERT_EQ(mine.size(), theirs.size()) << name;
        for (const QPointF& at : points) {
            const QPoint pixel(int(at.x() * mine.width()), int(at.y() * mine.height()));
            EXPECT_LE(colourDistance(mine.pixel(pixel), theirs.pixel(pixel)), tolerance)
                << name << " at " << pixel.x() << "," << pixel.y() << ": ours " << std::hex
                << mine.pixel(pixel) << ", Pillow's " << theirs.pixel(pixel);
        }
    }

    std::optional<pillow::Reference> _pillow;
};

const std::initializer_list<QPointF> quadrantCentres{{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};

TEST_F(ShrinkAgainstPillow, EveryExifOrientationComesOutUpright) {
    // Stored 160 by 80 in four colours; 5 to 8 turn it a quarter, so it comes out 80 by 160.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QByteArray picture = _pillow->make({QStringLiteral("quadrants"), QString::number(orientation)});
        const QSize size = orientation >= 5 ? QSize(80, 160) : QSize(160, 80);
        expectLikePillow(qPrintable(QStringLiteral("orientation %1").arg(orientation)), picture, size,
                         quadrantCentres, 12);
    }
}

TEST_F(ShrinkAgainstPillow, LyingExifLeavesThePictureAsStored) {
    const QByteArray plain = _pillow->make({QStringLiteral("quadrants"), QStringLiteral("1")});
    struct Case {
        const char* name;
        QByteArray picture;
    } cases[] = {
        {"orientation 9", withExif(plain, exifOrientation(9))},
        {"orientation 0", withExif(plain, exifOrientation(0))},
        // A directory of five entries whose block ends inside the first one.
        {"cut EXIF block",
         withExif(plain, QByteArray("Exif\0\0MM\x00\x2A\x00\x00\x00\x08\x00\x05\x01\x12\x00", 19))},
    };
    for (const Case& c : cases)
        expectLikePillow(c.name, c.picture, {160, 80}, quadrantCentres, 12);
}

TEST_F(ShrinkAgainstPillow, LargePicturesComeDownToTheLongSideAndAllAreEncodedAgain) {
    const QByteArray landscape =
        _pillow->make({QStringLiteral("camera"), QStringLiteral("4000"), QStringLiteral("3000")});
    struct Case {
        const char* name;
        QByteArray picture;
        QSize size;
    } cases[] = {
        {"4000 by 3000", landscape, {1280, 960}},
        {"3000 by 4000",
         _pillow->make({QStringLiteral("camera"), QStringLiteral("3000"), QStringLiteral("4000")}),
         {960, 1280}},
        // Read at a smaller scale while stored on its side: the scale follows the stored sides.
        {"4000 by 3000 taken turned", withExif(landscape, exifOrientation(6)), {960, 1280}},
        {"1280 by 720",
         _pillow->make({QStringLiteral("camera"), QStringLiteral("1280"), QStringLiteral("720")}),
         {1280, 720}},
    };
    // The grain is blue and differs between any two samplings; the gradients of red and green do not.
    const std::initializer_list<QPointF> grid{{0.1, 0.1}, {0.5, 0.1}, {0.9, 0.1}, {0.1, 0.5}, {0.5, 0.5},
                                              {0.9, 0.5}, {0.1, 0.9}, {0.5, 0.9}, {0.9, 0.9}};
    for (const Case& c : cases) {
        const QByteArray ours = shrinkJpegNow(c.picture);
        const QImage mine = imageOf(ours);
        const QImage theirs = imageOf(_pillow->shrunk(c.picture));
        EXPECT_EQ(mine.size(), c.size) << c.name;
        ASSERT_EQ(mine.size(), theirs.size()) << c.name;
        for (const QPointF& at : grid) {
            const QPoint pixel(int(at.x() * mine.width()), int(at.y() * mine.height()));
            EXPECT_NEAR(qRed(mine.pixel(pixel)), qRed(theirs.pixel(pixel)), 12) << c.name;
            EXPECT_NEAR(qGreen(mine.pixel(pixel)), qGreen(theirs.pixel(pixel)), 12) << c.name;
        }
        // Encoded again at quality 85: the tables Pillow writes for 85, whatever the original used.
        EXPECT_NE(ours, c.picture) << c.name;
        EXPECT_EQ(_pillow->quantisation(ours), _pillow->quantisation(_pillow->shrunk(c.picture))) << c.name;
        EXPECT_NE(_pillow->quantisation(ours), _pillow->quantisation(c.picture)) << c.name;
    }
}

TEST_F(ShrinkAgainstPillow, TransparencyIsDroppedAndGoesWhite) {
    const QByteArray png = _pillow->make({QStringLiteral("clear-png")});
    const QByteArray ours = shrinkJpegNow(png);
    QBuffer buffer;
    buffer.setData(ours);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage mine = reader.read();
    EXPECT_FALSE(mine.hasAlphaChannel());
    // The opaque half as Pillow has it; the clear half white, where Pillow keeps the black under it.
    const QImage theirs = imageOf(_pillow->shrunk(png));
    EXPECT_LE(colourDistance(mine.pixel(50, 50), theirs.pixel(50, 50)), 12);
    EXPECT_LE(colourDistance(mine.pixel(150, 50), qRgb(255, 255, 255)), 8);
}

TEST(ShrinkPicture, DamagedAndHostilePicturesEndBoundedAndTyped) {
    const QByteArray small = test_pictures::encoded(test_pictures::smooth(64, 48), "JPEG", 90);
    const QByteArray photo = test_pictures::encoded(test_pictures::noise(1280, 720), "JPEG", 90);
    enum class Ends { Picture, Damaged, Unreadable };
    struct Case {
        const char* name;
        QByteArray picture;
        Ends ends;
        QSize size;
    } cases[] = {
        // The decoder fills what a cut download lacks: the picture is kept at its size.
        {"cut in its image data", photo.left(photo.size() / 2), Ends::Picture, {1280, 720}},
        // Its header reads, so the kind is known; without quantisation tables its data cannot be decoded.
        {"no quantisation tables", withoutSegments(photo, 0xDB), Ends::Damaged, {}},
        // A header that never reaches the image data is no readable picture.
        {"header without image data", photo.left(segmentAt(photo, 0xDA)), Ends::Unreadable, {}},
        // Read at an eighth of each side: a few megapixels, however little data follows the header.
        {"20,000 by 20,000 JPEG claim", claiming(small, 20'000, 20'000), Ends::Picture, {1280, 1280}},
        {"20,000 wide JPEG claim", claiming(small, 20'000, 48), Ends::Picture, {1280, 3}},
        // A PNG is held whole: four hundred million pixels are refused before any is read.
        {"20,000 by 20,000 PNG claim", test_pictures::pngClaiming(20'000, 20'000), Ends::Unreadable, {}},
        {"start of a JPEG only", QByteArray("\xFF\xD8\xFF", 3), Ends::Unreadable, {}},
        {"text", QByteArray("a receipt, not a picture"), Ends::Unreadable, {}},
        {"nothing", QByteArray(), Ends::Unreadable, {}},
    };
    for (const Case& c : cases) {
        switch (c.ends) {
        case Ends::Picture:
            EXPECT_EQ(imageOf(shrinkJpegNow(c.picture)).size(), c.size) << c.name;
            break;
        case Ends::Damaged:
            EXPECT_THROW(shrinkJpegNow(c.picture), PictureDamagedException) << c.name;
            break;
        case Ends::Unreadable:
            EXPECT_THROW(shrinkJpegNow(c.picture), PictureFormatException) << c.name;
            break;
        }
    }
}

// A platform codec that reads any bytes as a picture of the given size and gives frames of what it is asked.
class ScriptedPlatformCodec : public PlatformPictureCodec {
public:
    explicit ScriptedPlatformCodec(QSize header, bool decodes = true)
        : _header(header)
        , _decodes(decodes) {}

    QSize headerSize(const QByteArray&) const override { return _header; }
    QImage firstFrame(const QByteArray&, QSize size) const override {
        asked = size;
        if (!_decodes)
            return {};
        QImage frame(size, QImage::Format_RGBA8888);
        frame.fill(QColor(20, 90, 200, 0));
        return frame;
    }

    mutable QSize asked;

private:
    QSize _header;
    bool _decodes = true;
};

TEST(ShrinkPicture, FormatsOnlyThePlatformReadsAreScaledByTheirHeader) {
    struct Case {
        QSize header;
        QSize size;
    } cases[] = {
        {{4032, 3024}, {1280, 960}},
        {{3024, 4032}, {960, 1280}},
        // 1001 × 1280 / 2000 is 640.64; 1281 × 1280 / 2560 is 640.5, a half, which goes up.
        {{2000, 1001}, {1280, 641}},
        {{2560, 1281}, {1280, 641}},
        {{1280, 1280}, {1280, 1280}},
        {{640, 480}, {640, 480}},
    };
    const QByteArray unknown("RIFF\x10\0\0\0NOPE-a format no reader here knows", 42);
    for (const Case& c : cases) {
        auto codec = std::make_shared<ScriptedPlatformCodec>(c.header);
        const QImage out = imageOf(platform::testing::runTask(shrinkJpeg(unknown, codec)));
        EXPECT_EQ(codec->asked, c.size) << c.header.width() << "x" << c.header.height();
        EXPECT_EQ(out.size(), c.size) << c.header.width() << "x" << c.header.height();
    }
    ScriptedPlatformCodec fails({4032, 3024}, false);
    EXPECT_THROW(shrinkJpegNow(unknown, &fails), PictureFormatException);
    ScriptedPlatformCodec noHeader(QSize{});
    EXPECT_THROW(shrinkJpegNow(unknown, &noHeader), PictureFormatException);
    // This machine's platform codec reads nothing.
    EXPECT_THROW(platform::testing::runTask(shrinkJpeg(unknown)), PictureFormatException);
}

} // namespace
} // namespace brenvik
