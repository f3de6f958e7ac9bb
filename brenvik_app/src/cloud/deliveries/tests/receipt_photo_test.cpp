#include "brenvik_app/src/cloud/deliveries/receipts/receipt_photo.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace brenvik;

namespace {

// Noise does not compress: the size of a file follows its pixel count. Seeded, so every run makes the same
// fixtures.
QImage noise(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return image;
}

QImage smooth(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return image;
}

QByteArray encode(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

struct Read {
    QByteArray format;
    QSize size;
};
Read readBack(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return {reader.format(), reader.size()};
}

// A JPEG made heavy by comment segments after its start, as large camera metadata makes it; re-encoding
// drops them.
QByteArray withComments(const QByteArray& jpeg, qsizetype extra) {
    QByteArray padded = jpeg.left(2);
    for (qsizetype added = 0; added < extra; added += 65533) {
        padded += QByteArray("\xFF\xFE\xFF\xFF", 4);
        padded += QByteArray(65533, 'm');
    }
    return padded + jpeg.mid(2);
}

bool isJpeg(const QByteArray& bytes) {
    return bytes.size() >= 3 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xD8;
}

TEST(PrepareReceiptPhoto, PicturesThatFitGoUnchanged) {
    // A JPEG within the limit and at most 2400 wide.
    const QByteArray jpeg = encode(noise(2000, 300, 1), "JPEG", 95);
    ASSERT_LE(jpeg.size(), kReceiptPhotoLimit);
    EXPECT_EQ(prepareReceiptPhoto(jpeg), jpeg);
    // A PNG within the limit and no wider than the first target.
    const QByteArray png = encode(noise(1500, 60, 2), "PNG");
    ASSERT_LE(png.size(), kReceiptPhotoLimit);
    EXPECT_EQ(prepareReceiptPhoto(png), png);
}

TEST(PrepareReceiptPhoto, WideOrHeavyPicturesShrinkToTheFirstWidthThatFitsInTheirOwnKind) {
    struct Case {
        const char* name;
        QByteArray picture;
        QByteArray format;
        std::vector<int> widths; // the widths it may come back at
    } cases[] = {
        // 3000 wide: the smooth PNG fits at 1600.
        {"wide smooth PNG", encode(smooth(3000, 2000), "PNG"), "png", {1600}},
        // Noise at 1600 by 900 is about 4 MB as PNG, at 800 by 450 about 1 MB.
        {"wide noisy PNG", encode(noise(3000, 1688, 3), "PNG"), "png", {800}},
        // A wide JPEG stays a JPEG.
        {"wide JPEG", encode(smooth(2600, 1000), "JPEG", 90), "jpeg", {1600}},
        // A JPEG over the limit but narrow keeps its width, and stays a JPEG (a PNG of it would be larger).
        {"heavy narrow JPEG",
         withComments(encode(smooth(1200, 1400), "JPEG", 90), 2'000'000),
         "jpeg",
         {1200}},
    };
    for (const Case& c : cases) {
        const QByteArray prepared = prepareReceiptPhoto(c.picture);
        const Read read = readBack(prepared);
        EXPECT_EQ(read.format, c.format) << c.name;
        EXPECT_LE(prepared.size(), kReceiptPhotoLimit) << c.name;
        EXPECT_NE(std::find(c.widths.begin(), c.widths.end(), read.size.width()), c.widths.end())
            << c.name << " came back " << read.size.width() << " wide";
        EXPECT_EQ(isJpeg(prepared), c.format == "jpeg") << c.name;
    }
    const QByteArray heavy = withComments(encode(smooth(1200, 1400), "JPEG", 90), 2'000'000);
    ASSERT_GT(heavy.size(), kReceiptPhotoLimit);
    EXPECT_EQ(readBack(prepareReceiptPhoto(heavy)).size, QSize(1200, 1400));
}

TEST(PrepareReceiptPhoto, WhatCannotBeReadOrShrunkGoesAsItIs) {
    const QByteArray garbage(30 * 1024 * 1024, '\x33');
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(prepareReceiptPhoto(garbage), garbage);
    EXPECT_LT(timer.elapsed(), 5000);
    const QByteArray cut = encode(noise(3000, 400, 5), "JPEG", 95).left(200'000);
    EXPECT_TRUE(isJpeg(prepareReceiptPhoto(cut)));
    EXPECT_EQ(prepareReceiptPhoto(QByteArray("\xFF\xD8", 2)), QByteArray("\xFF\xD8", 2));
    EXPECT_EQ(prepareReceiptPhoto({}), QByteArray());
    // Noise 800 wide over the limit even as the smallest PNG: unchanged.
    const QByteArray dense = encode(noise(800, 1000, 6), "PNG");
    ASSERT_GT(dense.size(), kReceiptPhotoLimit);
    EXPECT_EQ(prepareReceiptPhoto(dense), dense);
}

TEST(ReceiptPhotoToSend, TheEngineAlwaysGetsAJpegItCanKeep) {
    // A JPEG that fits goes as it is.
    const QByteArray jpeg = encode(smooth(800, 600), "JPEG", 90);
    EXPECT_EQ(receiptPhotoToSend(jpeg), jpeg);
    // A screenshot (PNG) and a wide PNG over the limit both go as upright JPEGs of at most 1280 pixels.
    for (const QByteArray& png : {encode(smooth(640, 480), "PNG"), encode(noise(3000, 800, 7), "PNG")}) {
        const QByteArray sent = receiptPhotoToSend(png);
        ASSERT_TRUE(isJpeg(sent));
        const QImage read = QImage::fromData(sent);
        EXPECT_LE(std::max(read.width(), read.height()), 1280);
    }
    // What is no picture still goes as it is: the engine says what is wrong with it.
    const QByteArray garbage(4096, '\x33');
    EXPECT_EQ(receiptPhotoToSend(garbage), garbage);
}

} // namespace
