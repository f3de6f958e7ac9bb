/*
 * Drives a QuickFolderPicker over a loaded QML page and checks what chooseFolder returns when its
 * dialog is rejected, accepted or destroyed. Each test queues a zero-delay timer before entering
 * runTask, so the timer's lambda acts on the dialog from the running event loop, after
 * chooseFolder has opened it.
 */
#include "harlune_ui/ui/shared/folder_pick.h"

#include "harlune_ui/testing/view_harness.h"
#include "platform/testing/run_task.h"

#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

class QuickFolderPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(view.load(R"(Item { objectName: "page"; width: 200; height: 100 })", {480, 320}));
        picker = std::make_unique<QuickFolderPicker>(view.engine(), view.find("page"));
    }
    ViewHarness view;
    // Declared after the view so that it is destroyed first, while the engine and page it was
    // given still exist.
    std::unique_ptr<QuickFolderPicker> picker;
};

TEST_F(QuickFolderPickerTest, CancellingPicksNothing) {
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(picker->openDialog());
        EXPECT_EQ(picker->openDialog()->property("acceptLabel").toString(), "Add folder");
        QMetaObject::invokeMethod(picker->openDialog(), "reject");
    });
    EXPECT_EQ(platform::testing::runTask(picker->chooseFolder(QStringLiteral("Add folder"))), std::nullopt);
}

TEST_F(QuickFolderPickerTest, AcceptingGivesTheLocalPath) {
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(picker->openDialog());
        // The expected result is a plain local path, so the file URL set here has to be converted
        // back.
        picker->openDialog()->setProperty("selectedFolder",
                                          QUrl::fromLocalFile(QStringLiteral("/tmp/shop docs")));
        QMetaObject::invokeMethod(picker->openDialog(), "accept");
    });
    EXPECT_EQ(platform::testing::runTask(picker->chooseFolder(QStringLiteral("Add"))),
              QStringLiteral("/tmp/shop docs"));
}

TEST_F(QuickFolderPickerTest, ADialogDestroyedWhileOpenPicksNothing) {
    QTimer::singleShot(0, [&] { delete picker->openDialog(); });
    EXPECT_EQ(platform::testing::runTask(picker->chooseFolder(QStringLiteral("Add"))), std::nullopt);
}

} // namespace
} // namespace harlune::ui::testing
