/*
 * Tests the helpers for picking photos, reading a row's access map, finishing a request and
 * showing a snack. The photo tests read real files from a temporary folder through a fake picker,
 * and the request tests use a real database file, so failures come from a missing file or table
 * instead of a mock. The last two tests load QML in a ViewHarness, because they need a live
 * messenger or dialog.
 */
#include "harlune_ui/tests/view_harness.h"

#include "harlune_ui/ui/photo_pick/photo_pick.h"
#include "harlune_ui/ui/shared/shared_functions.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/testing/run_task.h"
#include "platform/user_error.h"

#include <QSignalSpy>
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
    // For a single pick only the first file comes back, as a dialog would give; mid(0, 1) of an
    // empty list is empty, which stands for a cancelled dialog. The ":many" ending in `asked`
    // shows that the flag reached the picker.
    QCoro::Task<QStringList> choose(QString groupLabel, QStringList extensions, bool many) override {
        asked = groupLabel + u':' + extensions.join(u',') + (many ? QStringLiteral(":many") : QString());
        co_return many ? _files : _files.mid(0, 1);
    }
    QString asked{};

private:
    QStringList _files{};
};

// Fifteen files are three more than the twelve kept by default, so the limit really cuts
// something. Each file's content carries its number, which lets a test tell that name and bytes
// belong together.
class PickPhotos : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 15; ++i) {
            const QString path = dir.filePath(QStringLiteral("photo-%1.jpg").arg(i));
            // The file closes at the end of each round, which flushes it before a test reads it by
            // path.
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
    // Has to stop the test on a wrong size, since first() and last() below must not be called on
    // an empty list.
    ASSERT_EQ(twelve.size(), 12);
    EXPECT_EQ(twelve.first().name, "photo-1.jpg");
    EXPECT_EQ(twelve.first().bytes, "jpeg 1");
    EXPECT_EQ(twelve.last().name, "photo-12.jpg");
    EXPECT_EQ(picker.asked, "Photos:jpg,jpeg,png,webp,heic:many");
    EXPECT_EQ(runTask(pickPhotos(picker, {.many = true, .max = 3})).size(), 3);
}

// The fake holds all fifteen files, so getting one back also shows that the default options ask
// for a single file.
TEST_F(PickPhotos, oneFileOrNothing) {
    FakePicker picker(files);
    const auto one = runTask(pickPhotos(picker));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.first().name, "photo-1.jpg");
    FakePicker cancelled({});
    EXPECT_TRUE(runTask(pickPhotos(cancelled)).isEmpty());
}

// The folder exists but this file was never written. The pick must throw, not return a shorter
// list.
TEST_F(PickPhotos, anUnreadableFileFailsThePick) {
    FakePicker picker({dir.filePath("gone.png")});
    EXPECT_THROW(runTask(pickPhotos(picker)), platform::UserError);
}

TEST(AccessOf, readsTheAccessMapOrNothing) {
    struct Case {
        const char* name;
        harlune::DbRow row;
        Json access;
    };
    // The first four rows must all give an empty object, so callers can look up keys without
    // checking the type. The last keeps the key "x" too: the map comes back whole, not cut down to
    // known keys.
    const Case cases[] = {
        {"missing", {{"id", 1}}, Json::object()},
        {"null", {{"access", QVariant()}}, Json::object()},
        {"not JSON", {{"access", "{oops"}}, Json::object()},
        {"a list", {{"access", "[1,2]"}}, Json::object()},
        {"a map",
         {{"access", R"({"passTo":["max","duz"],"x":1})"}},
         Json{{"passTo", {"max", "duz"}}, {"x", 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(accessOf(c.row), c.access) << c.name;
}

TEST(MarkRequestDone, storesDoneAndRefreshes) {
    QTemporaryDir dir;
    auto db = harlune::Db::openFile(dir.filePath("harlune.db"));
    const qint64 id =
        db->insert("requests", {{"kind", "callback"}, {"summary", "Call back Dana"}, {"created_at", 1}});
    int refreshed = 0;
    // The refresh counter is checked right after this call, so the callback has to run before
    // markRequestDone returns.
    markRequestDone(*db, db->query("requests").first(), [&] { ++refreshed; });
    const auto rows = db->select("SELECT status FROM requests WHERE id = ?", {id});
    EXPECT_EQ(rows.first().text("status"), "done");
    EXPECT_EQ(refreshed, 1);
}

TEST(MarkRequestDone, aFailedUpdateReachesTheCallerWithoutRefresh) {
    QTemporaryDir dir;
    auto db = harlune::Db::openFile(dir.filePath("harlune.db"));
    // Without its table the update has to fail, whatever the row holds. The exception must get out
    // before the refresh runs, so the update has to come first.
    db->execute("DROP TABLE requests");
    int refreshed = 0;
    EXPECT_ANY_THROW(markRequestDone(*db, {{"id", 7}}, [&] { ++refreshed; }));
    EXPECT_EQ(refreshed, 0);
}

} // namespace

namespace testing {
namespace {

TEST(ShowSnack, showsInTheNearestMessengerAndClosesByItself) {
    ViewHarness view;
    ASSERT_TRUE(view.load(R"(
        SnackHost {
            objectName: "host"; width: parent.width; height: 200; duration: 50
            Item { objectName: "page"; anchors.fill: parent }
        }
        Item { objectName: "orphan"; width: 10; height: 10 }
    )",
                          {560, 260}))
        << view.errors().toStdString();
    // "orphan" sits beside the host, not in it, so the search finds no messenger and gives null.
    EXPECT_EQ(showSnack(view.find("orphan"), "Lost"), nullptr);
    SnackController* snack = showSnack(view.find("page"), "Saved");
    ASSERT_TRUE(snack);
    EXPECT_TRUE(view.find("snack-bar")->isVisible());
    // The host is 560 - 32 = 528 wide inside the padded page, so 460 shows that the bar does not
    // simply fill it.
    EXPECT_EQ(view.find("snack-bar")->width(), 460);
    EXPECT_EQ(view.property("host", "text"), "Saved");
    view.savePng("snack-light");
    // Attached before wait() runs the event loop, so the signal cannot be missed there. The limit
    // of 2000 ms is generous against the host's duration of 50.
    QSignalSpy closed(snack, &SnackController::closed);
    ASSERT_TRUE(closed.wait(2000));
    view.grab();
    EXPECT_FALSE(view.find("snack-bar")->isVisible());
}

TEST(QuickFilePicker, cancellingTheDialogPicksNothing) {
    ViewHarness view;
    ASSERT_TRUE(view.load(R"(Item { objectName: "page"; width: 200; height: 100 })", {480, 320}));
    QuickFilePicker picker(view.engine(), view.find("page"));
    // Queued before the pick starts, because runTask returns only when the pick has ended. The
    // callback then runs while the dialog is open, and rejecting it lets the waiting task finish
    // with no files.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(picker.openDialog());
        QMetaObject::invokeMethod(picker.openDialog(), "reject");
    });
    EXPECT_TRUE(platform::testing::runTask(pickPhotos(picker, {.many = true})).isEmpty());
}

} // namespace
} // namespace testing
} // namespace harlune::ui
