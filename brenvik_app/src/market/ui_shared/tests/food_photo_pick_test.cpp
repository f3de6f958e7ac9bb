/*
 * Tests pickFoodPhoto() from the chosen path to the returned bytes and the snack bar message. The
 * fixture puts a view inside a messenger and swaps the global chooser for scripted ones, so most
 * tests run without a dialog; the last test drives the default dialog instead. Results are checked
 * on two sides: what the pick returns, and whether the messenger shows something.
 */
#include "brenvik_app/src/market/ui_shared/food_photo_pick.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using platform::testing::runTask;

// Makes a real encoded picture of one colour, so that the picker's decoding and scaling run on
// true JPEG and PNG data.
QByteArray foodPickEncoded(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 140, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

QCoro::Task<std::optional<QString>> foodPickAnswer(std::optional<QString> path) {
    co_return path;
}

QCoro::Task<std::optional<QString>> foodPickRefusal() {
    throw platform::UserError(QStringLiteral("No access to the photos."));
    // Never reached, but it makes this function a coroutine: the error then travels inside the
    // task and comes out when it is awaited, instead of being thrown by the call itself.
    co_return std::nullopt;
}

const QString foodPickOpenFailed = QStringLiteral(
    "Couldn\u2019t open your photos. Allow Brenvik to use the camera and photos, then try again.");
const QString foodPickTooBig = QStringLiteral("That photo is too big. Please choose a smaller one.");

// A view inside a snack bar host, and a chooser of the test's own.
class FoodPhotoPickTest : public ::testing::Test {
protected:
    FoodPhotoPickTest() {
        // The messenger owns the view as its child. The QPointer turns null when a test deletes
        // the view early, and the messenger then no longer deletes it.
        view = new QQuickItem(&messenger);
        // The chooser is a global that outlives the fixture. The destructor puts this value back,
        // so a scripted chooser does not leak into later tests, such as the one on the default
        // dialog.
        _previous = chooseFoodPhotoFile;
    }
    ~FoodPhotoPickTest() override { chooseFoodPhotoFile = _previous; }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    void choose(std::optional<QString> path) {
        // The path is captured by value, so the chooser stays valid after choose() returns and can
        // be called more than once.
        chooseFoodPhotoFile = [path](QPointer<QQuickItem>) { return foodPickAnswer(path); };
    }

    std::optional<QByteArray> pick(const QString& wording = QStringLiteral("en")) {
        return runTask(pickFoodPhoto(view, wording));
    }

    QTemporaryDir folder;
    harlune::ui::SnackMessenger messenger;
    QPointer<QQuickItem> view;

private:
    std::function<QCoro::Task<std::optional<QString>>(QPointer<QQuickItem>)> _previous;
};

// One row of the table of files: the test's name, the bytes written to disk and the expected size
// of the answer.
struct FoodPickFile {
    const char* name = "";
    QByteArray bytes{};
    // The long side of the answer; 0: the file's bytes come back unchanged.
    int longSide = 0;
};

class FoodPhotoPickFiles : public FoodPhotoPickTest, public testing::WithParamInterface<FoodPickFile> {};

TEST_P(FoodPhotoPickFiles, AnswersTheChosenFileWithinTheSideLimit) {
    const FoodPickFile& file = GetParam();
    // The file has no extension, so the picker cannot tell the format from the name.
    choose(write(QStringLiteral("chosen"), file.bytes));
    const std::optional<QByteArray> bytes = pick();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_FALSE(messenger.showing());
    // Comparing byte for byte shows that the picture was not encoded again, which a look at its
    // size alone would miss.
    if (file.longSide == 0) {
        EXPECT_EQ(*bytes, file.bytes);
        return;
    }
    // Scaled pictures come back as JPEG.
    EXPECT_TRUE(bytes->startsWith("\xFF\xD8"));
    const QImage image = QImage::fromData(*bytes);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(std::max(image.width(), image.height()), file.longSide);
}

// The rows cover both sides of the limit: 1280 pixels exactly is left alone, 2560x1000 shrinks by
// its width and 900x3000 by its height, to 384x1280. The names become part of the test names, so
// they hold only letters.
INSTANTIATE_TEST_SUITE_P(
    FoodPhotoPick, FoodPhotoPickFiles,
    testing::Values(FoodPickFile{"SmallJpegAsIs", foodPickEncoded(640, 480, "jpeg"), 0},
                    FoodPickFile{"PngAtTheLimitAsIs", foodPickEncoded(1280, 700, "png"), 0},
                    FoodPickFile{"WidePngScaledToJpeg", foodPickEncoded(2560, 1000, "png"), 1280},
                    FoodPickFile{"TallJpegScaled", foodPickEncoded(900, 3000, "jpeg"), 1280},
                    FoodPickFile{"NoPictureAsRead", QByteArray("plain words, no picture"), 0}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(FoodPhotoPickTest, CancellingAnswersNoneWithoutAMessage) {
    choose(std::nullopt);
    EXPECT_FALSE(pick().has_value());
    EXPECT_FALSE(messenger.showing());
}

TEST_F(FoodPhotoPickTest, PhotosThatCannotBeOpenedShowTheMessageInTheWording) {
    chooseFoodPhotoFile = [](QPointer<QQuickItem>) { return foodPickRefusal(); };
    // The second pick below uses the same messenger, so its Persian text must have taken the place
    // of the English one.
    EXPECT_FALSE(pick().has_value());
    EXPECT_EQ(messenger.text(), foodPickOpenFailed);
    EXPECT_FALSE(pick(QStringLiteral("fa")).has_value());
    EXPECT_EQ(messenger.text(), QStringLiteral("عکس\u200Cها باز نشدند. اجازهٔ دسترسی برنویک به دوربین و "
                                               "عکس\u200Cها را بدهید و دوباره امتحان کنید."));
}

TEST_F(FoodPhotoPickTest, AFileThatCannotBeReadShowsTheOpenMessage) {
    // Nothing was written under this name, so the chooser succeeds and it is the reading that
    // fails.
    choose(folder.filePath(QStringLiteral("gone.jpg")));
    EXPECT_FALSE(pick().has_value());
    EXPECT_EQ(messenger.text(), foodPickOpenFailed);
}

TEST_F(FoodPhotoPickTest, AFileOverFiftyMegabytesIsRefusedAsTooBig) {
    // The file starts as a true JPEG, so only its size, 52,428,801 bytes after the resize, can be
    // the reason for the refusal.
    const QString path = write(QStringLiteral("huge.jpg"), foodPickEncoded(10, 10, "jpeg"));
    QFile file(path);
    // Sparse: the size counts, the disk stays empty.
    ASSERT_TRUE(file.resize(foodPhotoLargestFile + 1));
    choose(path);
    EXPECT_FALSE(pick().has_value());
    EXPECT_EQ(messenger.text(), foodPickTooBig);
}

// The limit itself is still allowed: 52,428,800 bytes are read. Being no picture, they come back
// as read, so the whole length can be compared.
TEST_F(FoodPhotoPickTest, AFileOfExactlyFiftyMegabytesIsRead) {
    QByteArray start("no picture");
    const QString path = write(QStringLiteral("edge.bin"), start);
    QFile file(path);
    ASSERT_TRUE(file.resize(foodPhotoLargestFile));
    choose(path);
    const std::optional<QByteArray> bytes = pick();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), foodPhotoLargestFile);
    EXPECT_FALSE(messenger.showing());
}

TEST_F(FoodPhotoPickTest, AViewGoneWhileChoosingAnswersNoneAndShowsNothing) {
    const QString path = write(QStringLiteral("a.jpg"), foodPickEncoded(20, 20, "jpeg"));
    chooseFoodPhotoFile = [path](QPointer<QQuickItem> context) {
        // Deletes the view before the path is answered, as if the page closed while the chooser
        // was open. The file is real and readable, so the missing answer comes from the lost view.
        // The messenger lives on and can still be asked whether it shows something.
        delete context.data();
        return foodPickAnswer(path);
    };
    EXPECT_FALSE(pick().has_value());
    EXPECT_FALSE(messenger.showing());
}

// By default the desktop's file dialog opens over the page, offering pictures; cancelling it answers none
// and shows nothing.
TEST(FoodPhotoPickDialog, TheDefaultDialogOpensOverThePageAndCancelsToNone) {
    harlune::ui::testing::ViewHarness view;
    ASSERT_TRUE(view.load(
        QStringLiteral("SnackHost { width: 200; height: 100; Item { objectName: \"page\" } }"), {480, 320}));
    QPointer<QQuickItem> page = view.find(QStringLiteral("page"));
    ASSERT_TRUE(page);
    QStringList filters;
    // Queued before the pick starts, because runTask() below returns only when the task has ended;
    // the dialog has to be cancelled from within the event loop. Both captured references outlive
    // that call.
    QTimer::singleShot(0, [&page, &filters] {
        for (QObject* child : page->children()) {
            // Finds the dialog among the page's children by its fileMode property, so the test
            // needs no dialog type.
            if (child->property("fileMode").isValid()) {
                filters = child->property("nameFilters").toStringList();
                QMetaObject::invokeMethod(child, "reject");
            }
        }
    });
    EXPECT_FALSE(runTask(pickFoodPhoto(page, QStringLiteral("en"))).has_value());
    // Also proves that the dialog was found: without it the list would still be empty, and
    // indexing it below would be out of range.
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters[0].contains(QStringLiteral("*.jpg"))) << filters[0].toStdString();
    EXPECT_TRUE(filters[0].contains(QStringLiteral("*.png"))) << filters[0].toStdString();
    // The host is looked up and required first, so that "not showing" is said of a messenger that
    // exists.
    harlune::ui::SnackMessenger* host = harlune::ui::snackMessengerAbove(page);
    ASSERT_TRUE(host);
    EXPECT_FALSE(host->showing());
}

} // namespace
} // namespace brenvik
