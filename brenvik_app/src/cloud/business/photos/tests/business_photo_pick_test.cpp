/*
 * Tests picking photos through a scripted file dialog, and decoding them with real and broken
 * image data. The picking tests load a small QML scene with a snack bar and a screen item, write
 * files into a temporary folder, run pickBusinessPhotos() to its end, and compare the returned
 * photos and the snack bar's text. The decoding tests need no scene and call the functions
 * directly on bytes.
 */
#include "brenvik_app/src/cloud/business/photos/business_photo_pick.h"

#include "harlune_ui/testing/picture_fixtures.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brenvik;
using platform::testing::runTask;

namespace {

// Answers the paths it was given, or fails; records what it was asked.
class ScriptedPicker : public harlune::ui::FilePicker {
public:
    QStringList paths;
    bool fails = false;
    QString label;
    QStringList extensions;
    std::optional<bool> many;
    QCoro::Task<QStringList> choose(QString groupLabel, QStringList wanted, bool several) override {
        label = groupLabel;
        extensions = wanted;
        many = several;
        if (fails)
            throw platform::UserError(QStringLiteral("The dialog couldn’t open."));
        // A copy: g++ 12 moves a member named in co_return.
        QStringList answer = paths;
        co_return answer;
    }
};

QByteArray png(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Each test gets its own folder, picker and scene. SetUp() puts `wording` into the QML text, so a
// derived fixture has to choose it earlier, in its constructor.
class BusinessPhotoPickTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen =
            view.load(QStringLiteral("SnackMessenger { objectName: \"snacks\"; anchors.fill: parent\n Item { "
                                     "objectName: \"screen\"; property string wording: \"%1\" } }")
                          .arg(wording));
        ASSERT_TRUE(screen) << view.errors().toStdString();
    }
    // Returns the full path for use as a picker answer. The file is closed, and so flushed, when
    // the local QFile goes out of scope, before the test reads it back.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QQuickItem* screenItem() { return view.find(QStringLiteral("screen")); }
    QString snack() { return view.property(QStringLiteral("snacks"), "text").toString(); }

    QString wording = QStringLiteral("en");
    QTemporaryDir folder;
    ScriptedPicker picker;
    harlune::ui::testing::ViewHarness view;
    QQuickItem* screen = nullptr;
};

TEST_F(BusinessPhotoPickTest, ManyGivesEveryFileInTheDialogsOrderUnchanged) {
    // The second content is no complete picture, yet must come back byte for byte: picking reads
    // files without decoding or converting them.
    const QByteArray a = png(20, 10, Qt::red), b = QByteArray("\xFF\xD8 any bytes at all", 18);
    // "b.jpg" is put first on purpose, so sorting by name would fail the order checks below.
    picker.paths = {write("b.jpg", b), write("a.png", a)};
    const QList<PickedPhoto> photos = runTask(pickBusinessPhotos(picker, screenItem(), true));
    ASSERT_EQ(photos.size(), 2);
    EXPECT_EQ(photos[0].name, "b.jpg");
    EXPECT_EQ(photos[0].bytes, b);
    EXPECT_EQ(photos[1].name, "a.png");
    EXPECT_EQ(photos[1].bytes, a);
    EXPECT_EQ(picker.label, "Photos");
    EXPECT_EQ(picker.extensions, (QStringList{"jpg", "jpeg", "png", "webp", "heic"}));
    EXPECT_EQ(picker.many, true);
    EXPECT_TRUE(snack().isEmpty());

    // One file: the single dialog, the first file only.
    const QList<PickedPhoto> one = runTask(pickBusinessPhotos(picker, screenItem(), false));
    // The picker still answers both paths here, so it is pickBusinessPhotos() itself that cuts the
    // result down to the first file.
    EXPECT_EQ(picker.many, false);
    ASSERT_EQ(one.size(), 1) << snack().toStdString();
    EXPECT_EQ(one[0].name, "b.jpg");
}

TEST_F(BusinessPhotoPickTest, AFileThatFailsKeepsThePhotosReadBeforeItAndSaysSo) {
    // The third path is never written, so reading it fails. The fourth is a good picture but is
    // not returned either: two photos come back, since reading ends at the first failure.
    picker.paths = {write("1.png", png(4, 4, Qt::red)), write("2.png", png(4, 4, Qt::blue)),
                    folder.filePath("in-icloud.heic"), write("4.png", png(4, 4, Qt::green))};
    const QList<PickedPhoto> photos = runTask(pickBusinessPhotos(picker, screenItem(), true));
    ASSERT_EQ(photos.size(), 2);
    EXPECT_EQ(photos[0].name, "1.png");
    EXPECT_EQ(photos[1].name, "2.png");
    EXPECT_EQ(
        snack(),
        "That photo couldn’t be read. If it’s in iCloud, open it in Photos first, or choose another one.");
}

TEST_F(BusinessPhotoPickTest, CancellingIsSilentAndAGoneScreenHearsNothing) {
    // An empty answer from the dialog stands for cancelling.
    picker.paths = {};
    EXPECT_TRUE(runTask(pickBusinessPhotos(picker, screenItem(), true)).isEmpty());
    EXPECT_TRUE(snack().isEmpty());
    picker.fails = true;
    // The gone screen comes before the living one, because the snack text must still be empty
    // here; the same failure with a living screen then does show a message.
    EXPECT_TRUE(runTask(pickBusinessPhotos(picker, QPointer<QQuickItem>(), false)).isEmpty());
    EXPECT_TRUE(snack().isEmpty());
    EXPECT_TRUE(runTask(pickBusinessPhotos(picker, screenItem(), false)).isEmpty());
    EXPECT_FALSE(snack().isEmpty());
}

// The base constructor sets "en" first, this one replaces it, and GoogleTest calls SetUp() only
// after both.
class PersianPickTest : public BusinessPhotoPickTest {
protected:
    PersianPickTest() { wording = QStringLiteral("faDigits"); }
};

TEST_F(PersianPickTest, TheDialogAndTheMessageSpeakPersian) {
    picker.paths = {folder.filePath("missing.jpg")};
    EXPECT_TRUE(runTask(pickBusinessPhotos(picker, screenItem(), false)).isEmpty());
    // The escape is a zero-width non-joiner, invisible on screen but part of the text, so the
    // comparison fails without it.
    EXPECT_EQ(picker.label, "عکس\u200Cها");
    EXPECT_EQ(
        snack(),
        "عکس باز نشد. اگر در آیکلود است، اول آن را در برنامهٔ عکس\u200Cها باز کنید یا عکس دیگری انتخاب کنید.");
}

TEST(BusinessPhotoDecoding, HeicIsReadThroughLibheif) {
    // The fixture is encoded on the spot and comes back empty where libheif cannot encode HEVC;
    // the test is then skipped, not failed.
    const QByteArray file = harlune::ui::test_pictures::heic(64, 48, QColor(200, 40, 40));
    if (file.isEmpty())
        GTEST_SKIP() << "this libheif has no HEVC encoder to make the fixture";
    EXPECT_TRUE(isHeic(file));
    EXPECT_EQ(businessPhotoSize(file), QSize(64, 48));
    const QImage image = decodeBusinessPhoto(file);
    ASSERT_EQ(image.size(), QSize(64, 48));
    // The encoding is lossy, so the centre pixel is compared with a tolerance of 16: red may lie
    // from 184 to 216, green from 24 to 56.
    const QRgb middle = image.pixel(32, 24);
    EXPECT_NEAR(qRed(middle), 200, 16);
    EXPECT_NEAR(qGreen(middle), 40, 16);
    // The address holds a PNG although the input is HEIC, so the picture is converted for display.
    EXPECT_TRUE(businessPhotoUrl(file).startsWith("data:image/png;base64,"));
    // Too many pixels for the caller: refused before decoding.
    EXPECT_TRUE(decodeBusinessPhoto(file, 100).isNull());
    // Cut short: nothing, no crash.
    EXPECT_TRUE(decodeBusinessPhoto(file.left(file.size() / 2)).isNull());
}

TEST(BusinessPhotoDecoding, BrokenAndHugeInputGiveNothing) {
    // The HEIC case gives its length, 4 + 8 + 4 = 16, because the bytes contain zeros that would
    // otherwise end the string. Its literal is split after \x18 since the "f" that follows is a
    // hex digit and would be read as part of the escape.
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("not a picture")},
        {"HEIC head only", QByteArray("\0\0\0\x18"
                                      "ftypheic\0\0\0\0",
                                      16)},
        {"PNG cut short", png(200, 100, Qt::red).left(40)},
        {"30 MB of noise", QByteArray(30 * 1024 * 1024, '\x5a')},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(decodeBusinessPhoto(c.bytes).isNull()) << c.name;
        EXPECT_TRUE(businessPhotoUrl(c.bytes).isEmpty()) << c.name;
    }
    // The counterpart to the broken cases: a good picture still decodes, so the empty results
    // above do not come from a decoder that refuses everything.
    EXPECT_EQ(decodeBusinessPhoto(png(30, 20, Qt::blue)).size(), QSize(30, 20));
}

} // namespace
