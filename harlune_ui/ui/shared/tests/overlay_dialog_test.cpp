/*
 * Shows small dialogs, written as temporary QML files, over a harness window and checks how they
 * are made, answered, cancelled and cleaned up. The askOver coroutine waits for a dialog's answer
 * and records what it saw in a shared Outcome. The tests hold that same Outcome, so they can still
 * read it after the coroutine's frame or the whole window is gone.
 */
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/async/timeout_error.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui {
namespace {

// The file is closed, and so fully written, when this returns and before anyone loads the URL.
// EXPECT is used because ASSERT cannot return from a function with a result.
QUrl writeQml(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return QUrl::fromLocalFile(file.fileName());
}

// What a flow that showed a dialog saw, kept apart from its frame.
struct Outcome {
    QVariant value{};
    bool cancelled = false;
    bool ownedReadable = false;
    bool frameEnded = false;
};

// Its destructor runs when askOver finishes or its suspended frame is destroyed, so frameEnded
// shows that the frame was not leaked.
struct MarksEnd {
    std::shared_ptr<Outcome> outcome;
    ~MarksEnd() { outcome->frameEnded = true; }
};

// Parameters are taken by value so that they live in the coroutine frame across the wait.
QCoro::Task<void> askOver(QQuickItem* context, QUrl source, QPointer<QObject> owned,
                          std::shared_ptr<Outcome> outcome) {
    const MarksEnd marks{outcome};
    try {
        auto showing = showOverlayDialog(context, source, QVariantMap(), owned.data());
        outcome->value = co_await std::move(showing);
        // Read straight after resuming: the owned object has to outlive the answer until the flow
        // has had this chance to use it.
        outcome->ownedReadable = !owned.isNull();
    } catch (const platform::CancelledError&) {
        outcome->cancelled = true;
    }
}

class OverlayDialog : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Held by pointer so a test can destroy the window in the middle of a flow. The root item goes
    // with it and must not be used afterwards.
    std::unique_ptr<testing::ViewHarness> view =
        std::make_unique<testing::ViewHarness>(QStringList{QStringLiteral("Harlune.Ui")});
    QQuickItem* root = nullptr;
    const QPointer<QObject> owned = new QObject;
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();

    // The QPointer is null if the object has already been deleted, and deleting null does nothing.
    ~OverlayDialog() override { delete owned.data(); }

    void SetUp() override {
        root = view->load(QStringLiteral("Item {}"));
        ASSERT_TRUE(root) << view->errors().toStdString();
    }
    // The binding after rtl has no value, which is a QML syntax error.
    QUrl broken() const {
        return writeQml(dir, QStringLiteral("Broken.qml"), "import QtQuick.Controls\nPopup { rtl: }\n");
    }
    QUrl asking() const {
        return writeQml(dir, QStringLiteral("Asking.qml"),
                        "import QtQuick.Controls\n"
                        "Popup { objectName: \"asking\"; property bool rtl: false; property var reply }\n");
    }
    // Null both when no dialog is open and when the open one has no reply object.
    QObject* shownReply() const {
        auto* dialog = view->window()->contentItem()->findChild<QObject*>(QStringLiteral("asking"));
        return dialog ? dialog->property("reply").value<QObject*>() : nullptr;
    }
};

TEST_F(OverlayDialog, ADialogThatDoesNotCompileIsReportedInsteadOfMade) {
    EXPECT_TRUE(makeOverlayDialog(root, broken(), {}).isNull());

    const QUrl good = writeQml(dir, QStringLiteral("Good.qml"),
                               "import QtQuick.Controls\nPopup { property bool rtl: false }\n");
    const QPointer<QObject> dialog = makeOverlayDialog(root, good, {});
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->parent(), view->window()->contentItem());
}

TEST_F(OverlayDialog, TheFlowGetsTheAnswerAndWhatTheDialogOwnedGoesAfterItIsRead) {
    const auto flow = testing::startVoid(askOver(root, asking(), owned, outcome));
    QObject* reply = shownReply();
    ASSERT_TRUE(reply);
    QMetaObject::invokeMethod(reply, "give", Q_ARG(QVariant, QVariant(42)));
    EXPECT_FALSE(flow.done()) << "the flow resumes on a later turn, not inside the dialog's call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow.done(); }, 5000));
    EXPECT_EQ(outcome->value, QVariant(42));
    EXPECT_TRUE(outcome->ownedReadable);
    EXPECT_TRUE(QTest::qWaitFor([&] { return owned.isNull(); }, 5000));
}

TEST_F(OverlayDialog, AWindowThatClosesOverAnOpenDialogEndsTheFlowAsCancelled) {
    const auto flow = testing::startVoid(askOver(root, asking(), owned, outcome));
    ASSERT_TRUE(shownReply());

    // No event loop turn follows, so the cancellation, the end of the frame and the deletion of
    // the owned object must all happen inside this call.
    view.reset();
    EXPECT_TRUE(flow.done());
    EXPECT_TRUE(outcome->cancelled);
    EXPECT_TRUE(outcome->frameEnded);
    EXPECT_TRUE(owned.isNull()) << "what the dialog owned goes with it";
}

TEST_F(OverlayDialog, ADialogThatCannotBeShownGivesNothingAndLetsGoOfWhatItWasToOwn) {
    const auto flow = testing::startVoid(askOver(root, broken(), owned, outcome));
    // The flow ends without waiting, and the failure arrives as an invalid QVariant, not as a
    // cancellation.
    ASSERT_TRUE(flow.done());
    EXPECT_FALSE(outcome->value.isValid());
    EXPECT_FALSE(outcome->cancelled);
    EXPECT_TRUE(QTest::qWaitFor([&] { return owned.isNull(); }, 5000));
}

} // namespace
} // namespace harlune::ui
