/*
 * Drives a photo picker with real files on disk and checks which signal it sends and with what
 * bytes, then checks the rules that decide whether bytes can be sent as a photo. A picker case
 * writes its file, attaches spies, passes the file's URL to accept and reads the spies straight
 * afterwards, so the answer has to arrive before accept returns. Picked bytes then go through both
 * photoProblem and problemOf, which must agree. The second table feeds photoProblem short headers
 * padded to a chosen size, which covers limits and wordings without decodable pictures.
 */
#include "brenvik_app/src/market/ui_shared/photo_pick.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Encodes a one-colour picture in memory, so the tables need no image files beside the test.
QByteArray photoPickEncoded(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

// Keeps the leading bytes and fills up with zeros: a two-byte start with size 5 becomes those two
// bytes and three zeros. A size below the start's length would cut the start off.
QByteArray photoPickPadded(QByteArray start, qsizetype size) {
    start.resize(size, '\0');
    return start;
}

// A whole one-pixel GIF (Qt writes no GIF).
QByteArray photoPickGif() {
    // The literal is broken before the D because a hex escape takes in every hex digit after it,
    // so \x02D would be read as a single escape.
    static const char gif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!"
                              "\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                              "D\x01\x00;";
    // The explicit length keeps the zero bytes inside the picture, and the minus one drops the
    // terminator that the compiler adds to the literal.
    return QByteArray(gif, sizeof(gif) - 1);
}

// Expected texts are compared whole, so a reworded English message has to be changed here as well.
const QString photoPickNotPicture = QStringLiteral("Please choose a JPEG or PNG photo.");
const QString photoPickTooBig = QStringLiteral("That photo is too big. Please choose a smaller one.");

// One file to pick and what must come of it. The problem and the long side are read only when the
// answer is "picked"; a failed row ends after its message is checked.
struct PhotoPickFile {
    const char* name = "";
    const char* fileName = "";
    QByteArray bytes{};
    // What the pick answers: "picked" (these bytes or scaled ones), "failed" or nothing.
    const char* answer = "picked";
    // The check of the picked bytes; empty when they can be sent.
    QString problem{};
    // The long side of the picked picture, 0 when it is not decoded.
    int longSide = 0;
};

class PhotoPickFiles : public testing::TestWithParam<PhotoPickFile> {};

TEST_P(PhotoPickFiles, AnswersTheFileThroughThePickerAndChecksItsBytes) {
    const PhotoPickFile& file = GetParam();
    // The folder deletes itself and its file when the test ends, also after a failed assertion.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QString::fromUtf8(file.fileName));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file.bytes);
    // Closing flushes the buffered bytes, so the picker reads the complete file.
    out.close();

    PhotoPick pick;
    QSignalSpy picked(&pick, &PhotoPick::picked);
    QSignalSpy failed(&pick, &PhotoPick::failed);
    pick.accept(QUrl::fromLocalFile(path));
    // The text is wrapped in a QByteArray because == between two char pointers would compare
    // addresses.
    if (QByteArray(file.answer) == "failed") {
        // ASSERT stops the test here, as first() on an empty spy is not allowed.
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(picked.size(), 0);
        EXPECT_EQ(failed.first().first().toString(),
                  QStringLiteral("Couldn\u2019t open your photos. Allow Brenvik to use the camera and "
                                 "photos, then try again."));
        return;
    }
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(failed.size(), 0);
    const QByteArray bytes = picked.first().first().toByteArray();
    // No problem is turned into an empty string, so one comparison serves both sendable and
    // refused photos.
    EXPECT_EQ(photoProblem(bytes).value_or(QString()), file.problem);
    EXPECT_EQ(pick.problemOf(bytes), file.problem);
    // A row with a long side must decode to exactly that size: 4000 by 3000 comes back with 1280,
    // while 640 by 480 keeps its 640 and is not enlarged. A row with 0 must come back byte for
    // byte.
    if (file.longSide > 0) {
        const QImage image = QImage::fromData(bytes);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(std::max(image.width(), image.height()), file.longSide);
        // The format is kept: the magic bytes of the answer are those of the file.
        EXPECT_EQ(bytes.left(2), file.bytes.left(2));
    } else {
        EXPECT_EQ(bytes, file.bytes);
    }
}

// The six bytes of the truncated JPEG begin like a photo but cannot be decoded, and that pick
// fails. Plain text and an empty file are picked unchanged, and only the later check refuses them.
// The closing lambda supplies the test names, which must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    PhotoPick, PhotoPickFiles,
    testing::Values(
        PhotoPickFile{"Jpeg", "a.jpg", photoPickEncoded(640, 480, "jpeg"), "picked", {}, 640},
        PhotoPickFile{"Png", "a.png", photoPickEncoded(300, 500, "png"), "picked", {}, 500},
        PhotoPickFile{"Gif", "a.gif", photoPickGif(), "picked", photoPickNotPicture, 0},
        PhotoPickFile{"JpegNamedPng", "photo.png", photoPickEncoded(200, 100, "jpeg"), "picked", {}, 200},
        PhotoPickFile{"PngNamedJpeg", "photo.jpg", photoPickEncoded(100, 150, "png"), "picked", {}, 150},
        PhotoPickFile{"TextNamedJpeg", "notes.jpg", QByteArray("just some words"), "picked",
                      photoPickNotPicture, 0},
        PhotoPickFile{
            "LargeJpegScaledDown", "big.jpg", photoPickEncoded(4000, 3000, "jpeg"), "picked", {}, 1280},
        PhotoPickFile{
            "TallPngScaledDown", "tall.png", photoPickEncoded(1500, 3000, "png"), "picked", {}, 1280},
        PhotoPickFile{"TruncatedJpeg", "cut.jpg", photoPickEncoded(640, 480, "jpeg").left(6), "failed"},
        PhotoPickFile{"Empty", "empty.jpg", QByteArray(), "picked", photoPickNotPicture, 0}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(PhotoPick, AMissingFileFailsWithTheMessageInTheWording) {
    PhotoPick pick;
    pick.setWording(QStringLiteral("fa"));
    QSignalSpy picked(&pick, &PhotoPick::picked);
    QSignalSpy failed(&pick, &PhotoPick::failed);
    pick.accept(QUrl::fromLocalFile(QStringLiteral("/nowhere/at/all.jpg")));
    EXPECT_EQ(picked.size(), 0);
    ASSERT_EQ(failed.size(), 1);
    // The zero-width non-joiners are part of the Persian spelling and are written as escapes
    // because an editor does not show them.
    EXPECT_EQ(failed.first().first().toString(),
              QStringLiteral("عکس\u200Cها باز نشدند. اجازهٔ دسترسی برنویک به دوربین و عکس\u200Cها را بدهید و "
                             "دوباره امتحان کنید."));
}

// Backing out has a signal of its own, so neither a photo nor an error may be reported.
TEST(PhotoPick, CancellingAnswersNothingAndNoMessage) {
    PhotoPick pick;
    QSignalSpy picked(&pick, &PhotoPick::picked);
    QSignalSpy failed(&pick, &PhotoPick::failed);
    QSignalSpy cancelled(&pick, &PhotoPick::cancelled);
    pick.cancel();
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_EQ(picked.size(), 0);
    EXPECT_EQ(failed.size(), 0);
}

struct PhotoProblemCase {
    const char* name = "";
    QByteArray bytes{};
    QString wording{};
    QString problem{};
};

class PhotoProblems : public testing::TestWithParam<PhotoProblemCase> {};

TEST_P(PhotoProblems, WordsTheProblemOrNone) {
    const PhotoProblemCase& check = GetParam();
    EXPECT_EQ(photoProblem(check.bytes, check.wording).value_or(QString()), check.problem);
}

// The edges lie between 3,000,000 bytes, which pass, and 3,000,001, which are too big, and between
// five bytes with a JPEG start, which pass, and four, which do not. The large GIF is over the size
// limit too but must be refused for its format, so the format is judged before the size.
INSTANTIATE_TEST_SUITE_P(
    PhotoPick, PhotoProblems,
    testing::Values(
        PhotoProblemCase{"JpegAtTheLimit", photoPickPadded("\xFF\xD8", 3'000'000), "en", {}},
        PhotoProblemCase{"JpegOneByteOver", photoPickPadded("\xFF\xD8", 3'000'001), "en", photoPickTooBig},
        PhotoProblemCase{"PngFourMillion", photoPickPadded("\x89PNG", 4'000'000), "en", photoPickTooBig},
        PhotoProblemCase{"FiveBytesOfJpeg", photoPickPadded("\xFF\xD8", 5), "en", {}},
        PhotoProblemCase{"FourBytesOfJpeg", photoPickPadded("\xFF\xD8", 4), "en", photoPickNotPicture},
        PhotoProblemCase{"LargeGif", photoPickPadded("GIF89a", 4'000'000), "en", photoPickNotPicture},
        PhotoProblemCase{"WebP", photoPickPadded("RIFF\0\0\0\0WEBP", 200), "en", photoPickNotPicture},
        PhotoProblemCase{"Heic",
                         photoPickPadded(QByteArray("\0\0\0\x18"
                                                    "ftypheic",
                                                    12),
                                         200),
                         "en", photoPickNotPicture},
        PhotoProblemCase{"PersianFormat", QByteArray("GIF89a"), "fa",
                         QStringLiteral("لطفاً عکسی با فرمت JPEG یا PNG انتخاب کنید.")},
        PhotoProblemCase{"PersianTooBig", photoPickPadded("\x89PNG", 3'000'001), "faDigits",
                         QStringLiteral("حجم این عکس زیاد است. لطفاً عکس کم\u200Cحجم\u200Cتری انتخاب کنید.")}),
    [](const auto& named) { return std::string(named.param.name); });

} // namespace
} // namespace brenvik
