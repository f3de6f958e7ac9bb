// Picking hand-over photos: usable pictures as they are, others re-encoded, and those that stay unusable
// refused with a snack bar over the view.

#include "brenvik_app/src/claims/handover/door_photo.h"

#include "brenvik_app/src/market/ui_shared/food_photo_pick.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using platform::testing::runTask;

// The buffer writes straight into the byte array, so the encoded picture exists only in memory
// until a test saves it to a file.
QByteArray doorPhotoEncoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

// The fixed seed gives the same pixels on each run, and noise hardly compresses. A 1100 by 900 PNG
// therefore takes about 1100 * 900 * 3 = 2,970,000 bytes, while 64 by 48 stays small.
QImage doorPhotoNoise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 holds one 32-bit value per pixel with the top byte set to 0xFF, so a row
        // can be filled as quint32 and the random bits are masked to the lower 24.
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return image;
}

// A noisy PNG within the side limit, padded after its end to exactly 4,000,000 bytes.
QByteArray doorPhotoBigPng() {
    QByteArray png = doorPhotoEncoded(doorPhotoNoise(1100, 900), "png");
    // The noise takes roughly 2,970,000 bytes, so this lengthens the array rather than cutting
    // into the picture. The zeros follow the PNG's end, so it still decodes, yet its size is above
    // the 3,000,000 bytes that an answer may have.
    png.resize(4'000'000, '\0');
    return png;
}

// The path is taken by value so that the coroutine frame owns it and does not depend on the
// chooser that made the task.
QCoro::Task<std::optional<QString>> doorPhotoChosen(std::optional<QString> path) {
    co_return path;
}

const QString doorPhotoUnreadable =
    QStringLiteral("Could not read this photo. Take another photo or choose a JPEG or PNG.");

// Replaces the global file chooser for one test at a time. The view is a child of the messenger,
// which is where the tests read the message shown for that view.
class DoorPhotoTest : public ::testing::Test {
protected:
    DoorPhotoTest() {
        view = new QQuickItem(&messenger);
        _previous = chooseFoodPhotoFile;
    }
    // The chooser is a global, so a fake left in place would answer the picks of later tests in
    // the same process.
    ~DoorPhotoTest() override { chooseFoodPhotoFile = _previous; }

    // A failed ASSERT here leaves only this helper, not the test that called it. The file closes
    // on return, so the bytes are on disk before the pick reads them.
    void chooseFile(const QByteArray& bytes) {
        const QString path = folder.filePath(QStringLiteral("picked"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        std::optional<QString> chosen = path;
        chooseFoodPhotoFile = [chosen](QPointer<QQuickItem>) { return doorPhotoChosen(chosen); };
    }

    std::optional<QByteArray> pick(const QString& wording = QStringLiteral("en")) {
        return runTask(pickDoorPhoto(view, wording), std::chrono::seconds(30));
    }

    QTemporaryDir folder;
    harlune::ui::SnackMessenger messenger;
    // The messenger owns the item as its parent. The QPointer turns null if a test deletes the
    // item earlier.
    QPointer<QQuickItem> view;

private:
    std::function<QCoro::Task<std::optional<QString>>(QPointer<QQuickItem>)> _previous;
};

struct DoorPhotoCase {
    const char* name = "";
    QByteArray bytes{};
    // "same": the bytes as picked; "jpeg": re-encoded as a JPEG; "refused": the snack bar and none.
    const char* answer = "same";
};

class DoorPhotoPicks : public DoorPhotoTest, public testing::WithParamInterface<DoorPhotoCase> {};

TEST_P(DoorPhotoPicks, AnswersAUsablePhotoOrRefusesIt) {
    const DoorPhotoCase& given = GetParam();
    chooseFile(given.bytes);
    const std::optional<QByteArray> photo = pick();
    const std::string answer = given.answer;
    if (answer == "refused") {
        EXPECT_FALSE(photo.has_value());
        EXPECT_EQ(messenger.text(), doorPhotoUnreadable);
        return;
    }
    // Both remaining answers dereference the photo, so the test has to stop here when there is
    // none.
    ASSERT_TRUE(photo.has_value());
    EXPECT_FALSE(messenger.showing());
    EXPECT_LE(photo->size(), 3'000'000);
    if (answer == "same") {
        EXPECT_EQ(*photo, given.bytes);
        return;
    }
    // FF D8 opens a JPEG, but two bytes alone would also match a cut-off file, so the picture is
    // decoded as well.
    EXPECT_TRUE(photo->startsWith("\xFF\xD8"));
    EXPECT_FALSE(QImage::fromData(*photo).isNull());
}

// The broken PNG has the real eight-byte signature followed by filler, so recognising the format
// by its start is not enough to accept it. The names become part of the test names, which
// GoogleTest wants unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    DoorPhoto, DoorPhotoPicks,
    testing::Values(
        DoorPhotoCase{"SmallJpegAsPicked", doorPhotoEncoded(doorPhotoNoise(64, 48), "jpeg"), "same"},
        DoorPhotoCase{"SmallPngAsPicked", doorPhotoEncoded(doorPhotoNoise(64, 48), "png"), "same"},
        DoorPhotoCase{"PngOfFourMillionBytesReencoded", doorPhotoBigPng(), "jpeg"},
        DoorPhotoCase{"BmpReencoded", doorPhotoEncoded(doorPhotoNoise(80, 60), "bmp"), "jpeg"},
        DoorPhotoCase{"TextRefused", QByteArray("these are words, not a picture"), "refused"},
        DoorPhotoCase{"BrokenPngRefused", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(4'000'000, 'x'),
                      "refused"}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(DoorPhotoTest, TheRefusalIsWordedInPersian) {
    chooseFile(QByteArray("not a photo at all"));
    EXPECT_FALSE(pick(QStringLiteral("fa")).has_value());
    EXPECT_EQ(messenger.text(),
              QStringLiteral("این عکس خوانده نشد. عکس دیگری بگیرید یا یک JPEG یا PNG انتخاب کنید."));
}

// A cancelled pick and a refused one both answer none; only the silent messenger tells them apart.
TEST_F(DoorPhotoTest, CancellingAnswersNoneWithoutAMessage) {
    chooseFoodPhotoFile = [](QPointer<QQuickItem>) { return doorPhotoChosen(std::nullopt); };
    EXPECT_FALSE(pick().has_value());
    EXPECT_FALSE(messenger.showing());
}

TEST_F(DoorPhotoTest, AFileOverFiftyMegabytesIsRefusedBeforeItIsRead) {
    chooseFile(QByteArray("\xFF\xD8\xFF\xE0", 4));
    QFile file(folder.filePath(QStringLiteral("picked")));
    // Stretches the four JPEG bytes to one byte past the limit. The content could not be decoded
    // either, so the size message, not the unreadable one, shows which check came first.
    ASSERT_TRUE(file.resize(foodPhotoLargestFile + 1));
    EXPECT_FALSE(pick().has_value());
    EXPECT_EQ(messenger.text(), QStringLiteral("That photo is too big. Please choose a smaller one."));
}

TEST_F(DoorPhotoTest, AViewGoneWhilePickingShowsNothing) {
    const QString path = folder.filePath(QStringLiteral("words"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture");
    // The file object stays in scope during the pick, so it is closed by hand to get its bytes
    // onto the disk.
    file.close();
    chooseFoodPhotoFile = [path](QPointer<QQuickItem> context) {
        // Stands for the screen closing while the picker is open. The chosen file is text, which
        // would bring up the snack bar if the view were still there, and the messenger outlives
        // the view so its silence can be checked.
        delete context.data();
        return doorPhotoChosen(path);
    };
    EXPECT_FALSE(pick().has_value());
    EXPECT_FALSE(messenger.showing());
}

} // namespace
} // namespace brenvik
