/*
 * Checks that pickPhotos asks a picker for paths, keeps at most the allowed number and reads each
 * file into a name and its bytes. FakePicker stands in for the user with files from a temporary
 * folder, and the last test runs the QML dialog of QuickFilePicker instead.
 */
#include "harlune_ui/testing/view_harness.h"

#include "harlune_ui/ui/shared/photo_pick.h"
#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using platform::testing::runTask;

// Answers with the files a user would have chosen and records what was asked.
class FakePicker : public FilePicker {
public:
    explicit FakePicker(QStringList files)
        : _files(std::move(files)) {}
    QCoro::Task<QStringList> choose(QString groupLabel, QStringList extensions, bool many) override {
        // Packs the whole request into one string, such as "Photos:jpg,jpeg:many", so a test can
        // compare it at once.
        asked = groupLabel + u':' + extensions.join(u',') + (many ? QStringLiteral(":many") : QString());
        // Works on a copy, so the same picker can be asked again and still offers all its files.
        QStringList given = _files;
        // For an empty list mid gives an empty list, so a cancelled single pick needs no special
        // case.
        if (!many)
            given = given.mid(0, 1);
        co_return given;
    }
    QString asked{};

private:
    QStringList _files{};
};

class PickPhotos : public ::testing::Test {
protected:
    void SetUp() override {
        // Fifteen files are more than the default maximum of 12, and each one's content carries
        // its number, so the bytes show which file was read.
        for (int i = 1; i <= 15; ++i) {
            const QString path = dir.filePath(QStringLiteral("photo-%1.jpg").arg(i));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("jpeg ") + QByteArray::number(i));
            files << path;
        }
    }
    QTemporaryDir dir;
    QStringList files;
};

TEST_F(PickPhotos, manyKeepsTheFirstMaxInOrder) {
    FakePicker picker(files);
    const auto twelve = runTask(pickPhotos(picker, {.many = true}));
    ASSERT_EQ(twelve.size(), 12);
    EXPECT_EQ(twelve.first().name, "photo-1.jpg");
    EXPECT_EQ(twelve.first().bytes, "jpeg 1");
    EXPECT_EQ(twelve.last().name, "photo-12.jpg");
    EXPECT_EQ(picker.asked, "Photos:jpg,jpeg,png,webp,heic:many");
    EXPECT_EQ(runTask(pickPhotos(picker, {.many = true, .max = 3})).size(), 3);
}

TEST_F(PickPhotos, oneFileOrNothing) {
    FakePicker picker(files);
    const auto one = runTask(pickPhotos(picker));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.first().name, "photo-1.jpg");
    // An empty list is how a picker reports that the user cancelled.
    FakePicker cancelled({});
    EXPECT_TRUE(runTask(pickPhotos(cancelled)).isEmpty());
}

TEST_F(PickPhotos, anUnreadableFileFailsThePick) {
    // This path was never created, so the read fails. The error must reach the caller instead of
    // an empty pick.
    FakePicker picker({dir.filePath("gone.png")});
    EXPECT_THROW(runTask(pickPhotos(picker)), platform::UserError);
}

} // namespace

namespace testing {
namespace {

TEST(QuickFilePicker, cancellingTheDialogPicksNothing) {
    ViewHarness view;
    ASSERT_TRUE(view.load(R"(Item { objectName: "page"; width: 200; height: 100 })", {480, 320}));
    QuickFilePicker picker(view.engine(), view.find("page"));
    // Queued before runTask starts, so it runs when pickPhotos has already opened the dialog and
    // is waiting.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(picker.openDialog());
        QMetaObject::invokeMethod(picker.openDialog(), "reject");
    });
    EXPECT_TRUE(platform::testing::runTask(pickPhotos(picker, {.many = true})).isEmpty());
}

} // namespace
} // namespace testing
} // namespace harlune::ui
