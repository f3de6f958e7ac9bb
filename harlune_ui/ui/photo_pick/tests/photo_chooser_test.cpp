/*
 * Checks what the desktop and business photo choosers ask a file picker for and what they answer
 * with. A scripted picker takes the place of the dialog, the fixture writes a small file for it to
 * return, and runTask() drives each coroutine to its end. The business tests run once in English
 * and once in Persian, and look for failures in the messenger that is the screen's parent item.
 */
#include "harlune_ui/ui/photo_pick/photo_chooser.h"

#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui {
namespace {

using platform::testing::runTask;

// Answers what a user would have chosen (or fails as a broken dialog would) and records what was asked.
class ScriptedPicker : public FilePicker {
public:
    explicit ScriptedPicker(QStringList files, bool fails = false)
        : _files(std::move(files))
        , _fails(fails) {}
    // The request is noted before the throw, so a failing pick is recorded too. A request for one
    // file leaves out ":many", which is how the tests tell it from a request for several. The
    // exception reaches the caller when it awaits the task.
    QCoro::Task<QStringList> choose(QString groupLabel, QStringList extensions, bool many) override {
        asked << groupLabel + u':' + extensions.join(u',') + (many ? QStringLiteral(":many") : QString());
        if (_fails)
            throw platform::UserError(QStringLiteral("Couldn't open the file picker."));
        // The answer is a copy, so _files stays whole for another call.
        QStringList files = _files;
        co_return files;
    }
    QStringList asked{};

private:
    QStringList _files{};
    bool _fails{false};
};

class PhotoChoosers : public ::testing::Test {
protected:
    // The file closes when this method returns, which writes its bytes out before a test reads
    // them. The screen hangs under the messenger because the business choosers are given only the
    // screen.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        photo = dir.filePath(QStringLiteral("margherita.jpg"));
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("jpeg bytes");
        screen->setParentItem(&messenger);
    }
    QTemporaryDir dir;
    QString photo;
    SnackMessenger messenger;
    std::unique_ptr<QQuickItem> screen{std::make_unique<QQuickItem>()};
};

TEST_F(PhotoChoosers, desktopAsksForOnePhotoFile) {
    ScriptedPicker picker({photo});
    const QList<PickedPhoto> picked = runTask(desktopPhotoChooser(picker)());
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first().bytes, "jpeg bytes");
    EXPECT_EQ(picked.first().name, "margherita.jpg");
    EXPECT_EQ(picker.asked, QStringList{"Photos:jpg,jpeg,png,webp,heic"});
}

struct BusinessCase {
    const char* name;
    bool persian;
    const char* label;
    const char* unreadable;
};

class BusinessPhotos : public PhotoChoosers, public ::testing::WithParamInterface<BusinessCase> {};

TEST_P(BusinessPhotos, oneReadablePhotoIsAnsweredAsPicked) {
    ScriptedPicker picker({photo});
    const QList<PickedPhoto> picked =
        runTask(businessPhotoChooser(picker, screen.get(), GetParam().persian)());
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first().bytes, "jpeg bytes");
    EXPECT_EQ(picked.first().name, "margherita.jpg");
    EXPECT_EQ(picker.asked, QStringList{QString::fromUtf8(GetParam().label) + ":jpg,jpeg,png,webp,heic"});
    EXPECT_FALSE(messenger.showing());
}

TEST_P(BusinessPhotos, cancellingAnswersNothingAndSaysNothing) {
    ScriptedPicker picker({});
    EXPECT_TRUE(runTask(pickBusinessPhotos(picker, screen.get(), GetParam().persian)).isEmpty());
    EXPECT_FALSE(messenger.showing());
}

TEST_P(BusinessPhotos, aFailureIsToldAndAnswersNothing) {
    ScriptedPicker unreadable({dir.filePath(QStringLiteral("gone.jpg"))});
    ScriptedPicker broken({photo}, true);
    for (ScriptedPicker* picker : {&unreadable, &broken}) {
        // Wipes the sentence of the first failure, so the second pass cannot succeed on text left
        // behind.
        messenger.show(QString());
        EXPECT_TRUE(runTask(pickBusinessPhotos(*picker, screen.get(), GetParam().persian)).isEmpty());
        EXPECT_EQ(messenger.text(), QString::fromUtf8(GetParam().unreadable));
    }
}

// The chooser is made while the screen exists but runs after it is destroyed, so it has to notice
// that the screen has gone instead of using the old pointer.
TEST_P(BusinessPhotos, aFailureAfterTheScreenClosedIsNotTold) {
    ScriptedPicker unreadable({dir.filePath(QStringLiteral("gone.jpg"))});
    PhotoChooser chooser = businessPhotoChooser(unreadable, screen.get(), GetParam().persian);
    screen.reset();
    EXPECT_TRUE(runTask(chooser()).isEmpty());
    EXPECT_FALSE(messenger.showing());
}

// The last argument names each run after its case, so a failing test ends in "english" or
// "persian" instead of an index.
INSTANTIATE_TEST_SUITE_P(
    PhotoChoosers, BusinessPhotos,
    ::testing::Values(
        BusinessCase{
            "english", false, "Photos",
            "That photo couldn’t be read. If it’s in iCloud, open it in Photos first, or choose another "
            "one."},
        BusinessCase{
            "persian", true, "عکس\u200cها",
            "عکس باز نشد. اگر در آیکلود است، اول آن را در برنامهٔ عکس\u200cها باز کنید یا عکس دیگری انتخاب "
            "کنید."}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace harlune::ui
