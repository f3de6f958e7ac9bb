/*
 * Opens the review link dialog over a plain host item and checks what it shows, how it copies and
 * shares the link, and what it answers. Connecting Google answers true, Done answers false and
 * Escape answers nothing. Shares go through a real share sheet into a target that records them, so
 * a test reads back the text or the picture's bytes. Where a test must look while the QR picture
 * is being made, a gate holds the making until it is opened. The fixture keeps the running dialog
 * as a started task, which has to end before the window is destroyed.
 */
#include "brenvik_app/src/cloud/business/visibility/visibility_review_link_dialog.h"
#include "brenvik_app/src/views/qr_code.h"
#include "brenvik_app/src/views/share_error.h"
#include "brenvik_app/src/views/share_sheet.h"
#include "brenvik_app/src/views/share_target.h"
#include "brenvik_app/src/views/testing/read_qr.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/process/end_with_application.h"
#include "platform/testing/checkout_paths.h"

#include <QClipboard>
#include <QCoroFuture>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QPromise>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqml.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::Started;
using harlune::ui::testing::startTask;
using harlune::ui::testing::ViewHarness;

// At 74 characters with lower case letters, the link takes QR version 4 at level L (up to 78
// bytes, 33 modules a side) but version 5 at level M (version 4 holds 62 there, so 37 modules).
// The picture test relies on that difference: a link of 60 characters would fit version 4 at both
// levels and fail its comparison.
const QString kReviewLink =
    QStringLiteral("https://search.google.com/local/writereview?placeid=ChIJ-olivias-bakery_01");

// What reached the share sheet, in place of the desktop's; a test may make it fail.
struct ReviewShareTarget : ShareTarget {
    // One record for both kinds of share. A text share leaves bytes, name and type empty; a file
    // share leaves text and subject empty.
    struct Shared {
        QString text;
        QString subject;
        QByteArray bytes;
        QString name;
        QString type;
        std::optional<QRectF> anchor;
    };
    void shareText(const QString& text, const QString& subject, std::optional<QRectF> anchor) override {
        // Throws before anything is recorded, so the list holds just the shares that went through.
        if (failing)
            throw ShareError(QStringLiteral("Nothing on this computer takes it."));
        shared.push_back({text, subject, {}, {}, {}, anchor});
    }
    void shareFile(const QByteArray& bytes, const QString& fileName, const QString& mimeType,
                   std::optional<QRectF> anchor) override {
        if (failing)
            throw ShareError(QStringLiteral("Nothing on this computer takes it."));
        shared.push_back({{}, {}, bytes, fileName, mimeType, anchor});
    }
    // Shares in the order they arrived; tests check its size to prove that nothing was shared
    // twice or at all.
    std::vector<Shared> shared;
    bool failing = false;
};

// Makes the QR picture only once its gate opens, so that a test can look while it is being made.
QCoro::Task<QByteArray> heldQrPng(QFuture<void> gate, QString link) {
    // Both parameters are taken by value, so they live in the coroutine's frame while it waits and
    // do not depend on the caller. Once the gate has been opened, a later call passes here without
    // being held.
    co_await gate;
    co_return qrPng(link);
}

// A gate for heldQrPng, opened by open().
struct QrGate {
    // The promise is started at once, so that its future counts as running until open() finishes
    // it.
    QrGate() { promise.start(); }
    // Opens the gate even when a test leaves early through an ASSERT, so a held picture is not
    // left waiting.
    ~QrGate() { open(); }
    void open() {
        // open() may run twice, once from the test and again from the destructor; the check keeps
        // the second call from finishing the promise again.
        if (!promise.future().isFinished())
            promise.finish();
    }
    VisibilityReviewLinkDialogState::QrMaker maker() {
        // The maker captures the future and not the gate itself, so the dialog may still hold the
        // maker after the gate has gone.
        QFuture<void> future = promise.future();
        return [future](QString link) { return heldQrPng(future, std::move(link)); };
    }
    QPromise<void> promise;
};

// The text zbarimg reads from a PNG file; empty when it finds no code.
QString zbarRead(const QByteArray& png) {
    // The folder removes itself and the picture on every way out of the function.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("review.png"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
        return {};
    // Closing writes out what QFile still buffers, so zbarimg sees the whole picture.
    file.close();
    QProcess zbar;
    platform::endWithApplication(zbar);
    // With --raw the output is just the decoded text, without the "QR-Code:" prefix; trimming then
    // takes off the line end.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    // A program that can't start, one that takes longer than 20 seconds and one that finds no code
    // all give the empty text, which shows up as a mismatch in the caller's comparison.
    if (!zbar.waitForFinished(20'000) || zbar.exitCode() != 0)
        return {};
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

class VisibilityReviewLinkDialog : public ::testing::Test {
protected:
    // Order matters here. Members are destroyed in reverse order, so the sheet would go before the
    // harness while the host in its window still points to it. Resetting the harness by hand takes
    // the window down first, after the dialog has given its answer.
    ~VisibilityReviewLinkDialog() override {
        closeOpenDialog();
        harness.reset();
    }

    // A dialog a test leaves open is dismissed, so its wait ends before the window goes.
    void closeOpenDialog() {
        // Does nothing when no dialog was opened or the last one has answered, so both open() and
        // the destructor can call it freely.
        if (!opened || result.done())
            return;
        harlune::ui::testing::pressKey(harness->window(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.done(); }, 5000));
    }

    // The dialog opened over a host in the wording, the host's share sheet the recording one.
    void open(std::optional<QString> link, const QString& wording = QStringLiteral("en"), Look look = {}) {
        // A test may open several dialogs in turn; the earlier one must have ended before its page
        // is replaced and its result overwritten.
        closeOpenDialog();
        const QString body =
            QStringLiteral("Item { objectName: \"host\"; anchors.fill: parent; property string "
                           "wording: \"%1\" }")
                .arg(wording);
        QQuickItem* root = harness->load(body, {560, 760}, look);
        ASSERT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* host = harness->find(QStringLiteral("host"));
        // Passing true creates the attached object if the host has none yet. The sheet is set on
        // it before the dialog starts, so that a share finds the recording target.
        auto* attached =
            qobject_cast<ShareSheetAttached*>(qmlAttachedPropertiesObject<ShareSheet>(host, true));
        ASSERT_TRUE(attached);
        attached->setSheet(&sheet);
        result = startTask(showVisibilityReviewLinkDialog(host, std::move(link)));
        // Set before the wait below, so that a dialog which starts but never shows its content is
        // still closed by the destructor.
        opened = true;
        ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("review-link-content")));
        harness->grab();
    }
    VisibilityReviewLinkDialogState* state() {
        // Looked up afresh on each call and null once the content is gone, so waits that may
        // overlap with closing check it first.
        QQuickItem* content = item(QStringLiteral("review-link-content"));
        return content ? content->property("dialogState").value<VisibilityReviewLinkDialogState*>() : nullptr;
    }
    QQuickItem* item(const QString& name) {
        return harlune::ui::testing::findItem(harness->window()->contentItem(), name);
    }
    bool shownNow(const QString& name) { return harlune::ui::testing::shown(*harness, name) != nullptr; }
    bool enabled(const QString& name) {
        // isEnabled also counts disabled parents. A missing item gives false.
        QQuickItem* found = item(name);
        return found && found->isEnabled();
    }
    bool press(const QString& name) { return harlune::ui::testing::press(*harness, name); }
    bool waitShown(const QString& name) { return harlune::ui::testing::waitShown(*harness, name); }
    // The answer the dialog closed with, once it closed.
    std::optional<bool> closedWith() {
        // Nothing is returned both when the dialog was dismissed and when it didn't close within 5
        // seconds, but the second case has already failed the expectation here.
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.done(); }, 5000));
        return result.done() ? **result.result : std::nullopt;
    }
    bool spinning(const QString& button) {
        QQuickItem* found = item(button);
        if (!found)
            return false;
        // Looks at direct children only. A type written in QML gets a suffix on its class name,
        // such as Spinner_QMLTYPE_12, which is why the start of the name is compared.
        for (QQuickItem* child : found->childItems()) {
            if (QString::fromLatin1(child->metaObject()->className()).startsWith(u"Spinner") &&
                child->isVisible())
                return true;
        }
        return false;
    }
    void savePicture(const QString& name) {
        // Saving an image does not create its folder, so the folder is made first.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    // The share sheet's module too: the test sets the host's sheet through its attached type.
    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(QStringList{
        QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Views"), QStringLiteral(PAGE_QML_MODULE)});
    // Shared with the sheet, so the test can read the records and switch failing while the sheet
    // uses the same target. It has to be declared before the sheet, which is built from it.
    std::shared_ptr<ReviewShareTarget> target = std::make_shared<ReviewShareTarget>();
    ShareSheet sheet{target};
    // The running dialog's answer. It has meaning only once opened is true.
    Started<std::optional<bool>> result;
    bool opened = false;
};

TEST_F(VisibilityReviewLinkDialog, WithALinkShowsItsQrTheLinkAndTheWaysToPassItOn) {
    open(kReviewLink);
    for (const char* name : {"review-link-intro", "review-link-qr", "review-link-box", "review-link-download",
                             "review-link-share", "review-link-connect", "review-link-done"})
        EXPECT_TRUE(shownNow(QLatin1String(name))) << name;
    // This button belongs to the layout without a link; with one, connecting is the text button
    // pressed at the end.
    EXPECT_FALSE(shownNow(QStringLiteral("review-link-connect-action")));
    EXPECT_FALSE(shownNow(QStringLiteral("review-link-none")));
    EXPECT_FALSE(shownNow(QStringLiteral("review-link-error")));
    EXPECT_EQ(item(QStringLiteral("review-link-text"))->property("text").toString(), kReviewLink);

    // The code on screen is 180 square, its quiet zone white, and reads back as the link.
    QQuickItem* qr = item(QStringLiteral("review-link-qr"));
    EXPECT_EQ(qr->width(), 180);
    EXPECT_EQ(qr->property("level").toString(), QStringLiteral("L"));
    const QImage shown = harness->grab();
    // The code is cut out of the window's picture at its place in the scene, so what is decoded is
    // what was really drawn. Scaling 180 to 540 turns each pixel into a block of 3 by 3, which
    // gives the reader larger modules to work with.
    const QPointF corner = qr->mapToScene(QPointF(0, 0));
    const QImage code = shown.copy(QRect(corner.toPoint(), QSize(180, 180)));
    EXPECT_EQ(testing::readQr(code.scaled(540, 540)), kReviewLink);
    EXPECT_EQ(code.pixelColor(5, 5), QColor(Qt::white));

    // The text button "Connect Google" closes with true.
    ASSERT_TRUE(press(QStringLiteral("review-link-connect")));
    EXPECT_EQ(closedWith(), std::optional<bool>(true));
}

TEST_F(VisibilityReviewLinkDialog, WithoutALinkOnlyAsksToConnectGoogle) {
    open(std::nullopt);
    EXPECT_TRUE(shownNow(QStringLiteral("review-link-none")));
    EXPECT_EQ(item(QStringLiteral("review-link-none"))->property("text").toString(),
              QStringLiteral("Connect Google to get your review link"));
    for (const char* name : {"review-link-qr", "review-link-box", "review-link-download", "review-link-share",
                             "review-link-connect"})
        EXPECT_FALSE(shownNow(QLatin1String(name))) << name;
    EXPECT_TRUE(shownNow(QStringLiteral("review-link-connect-action")));
    ASSERT_TRUE(press(QStringLiteral("review-link-connect-action")));
    // Both ways to connect, the text button and this one, give the same answer, so the caller
    // needn't know which layout was shown.
    EXPECT_EQ(closedWith(), std::optional<bool>(true));
}

TEST_F(VisibilityReviewLinkDialog, DoneAnswersFalseAndEscapeNothing) {
    open(kReviewLink);
    ASSERT_TRUE(press(QStringLiteral("review-link-done")));
    EXPECT_EQ(closedWith(), std::optional<bool>(false));

    // Opened a second time in the same test: the first dialog has answered by now, so no Escape is
    // sent to it.
    open(std::nullopt);
    harlune::ui::testing::pressKey(harness->window(), Qt::Key_Escape);
    EXPECT_EQ(closedWith(), std::nullopt);
}

TEST_F(VisibilityReviewLinkDialog, CopyPutsTheLinkOnTheClipboardAndKeepsTheCheckUntilClosed) {
    open(kReviewLink);
    // Puts a known text there first, so a link left by an earlier copy can't pass for this one.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_EQ(item(QStringLiteral("review-link-copy"))->property("iconName").toString(),
              QStringLiteral("content_copy"));
    EXPECT_EQ(item(QStringLiteral("review-link-copy"))->property("tip").toString(),
              QStringLiteral("Copy review link"));
    // The second press comes while the check is already showing, and it must stay.
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(press(QStringLiteral("review-link-copy")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return state() && state()->copied(); }, 5000));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), kReviewLink);
        EXPECT_EQ(item(QStringLiteral("review-link-copy"))->property("iconName").toString(),
                  QStringLiteral("check"));
        EXPECT_EQ(item(QStringLiteral("review-link-copy"))->property("tip").toString(),
                  QStringLiteral("Link copied"));
    }
    ASSERT_TRUE(press(QStringLiteral("review-link-done")));
    // Waits for the answer and ignores its value; the dialog opened next starts with the copy icon
    // again.
    closedWith();
    open(kReviewLink);
    EXPECT_EQ(item(QStringLiteral("review-link-copy"))->property("iconName").toString(),
              QStringLiteral("content_copy"));
}

TEST_F(VisibilityReviewLinkDialog, ShareHandsTheLinkToTheSheetFromItsButton) {
    open(kReviewLink);
    ASSERT_TRUE(press(QStringLiteral("review-link-share")));
    // The record arrives while the share is still under way, so the wait is also for working to
    // become empty before the error is read.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !target->shared.empty() && state()->working().isEmpty(); }, 5000));
    ASSERT_EQ(target->shared.size(), 1u);
    EXPECT_EQ(target->shared[0].text, kReviewLink);
    EXPECT_EQ(target->shared[0].subject, QStringLiteral("Leave a review"));
    QQuickItem* button = item(QStringLiteral("review-link-share"));
    ASSERT_TRUE(target->shared[0].anchor.has_value());
    // Compares the size and not the position: enough to show that the anchor is the button's
    // rectangle.
    EXPECT_EQ(target->shared[0].anchor->size(), QSizeF(button->width(), button->height()));
    EXPECT_EQ(state()->error(), QString());
}

TEST_F(VisibilityReviewLinkDialog, TheQrPictureIs816PixelsAndBothDecodersReadTheLink) {
    open(kReviewLink);
    ASSERT_TRUE(press(QStringLiteral("review-link-download")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !target->shared.empty(); }, 10'000));
    const ReviewShareTarget::Shared& file = target->shared[0];
    EXPECT_EQ(file.name, QStringLiteral("brenvik-review-qr.png"));
    EXPECT_EQ(file.type, QStringLiteral("image/png"));
    ASSERT_TRUE(file.anchor.has_value());
    const QImage png = QImage::fromData(file.bytes, "PNG");
    // The side is a margin of 48, a code of 720 and a margin of 48 again: 816. The code therefore
    // covers pixels 48 to 767. An assertion, because the pixels read below need that size.
    ASSERT_EQ(png.size(), QSize(816, 816));
    // White up to the code at (48, 48); its finder's corner modules are black; white after 768.
    for (const QPoint at : {QPoint(0, 0), QPoint(47, 47), QPoint(768, 768), QPoint(815, 400)})
        EXPECT_EQ(png.pixelColor(at), QColor(Qt::white)) << at.x() << "," << at.y();
    // Three corners only, since a QR code has no finder pattern at its bottom right.
    for (const QPoint at : {QPoint(48, 48), QPoint(767, 48), QPoint(48, 767)})
        EXPECT_EQ(png.pixelColor(at), QColor(Qt::black)) << at.x() << "," << at.y();
    // Two separate decoders read the same bytes, so an error in the test's own reader can't hide
    // one in the picture.
    EXPECT_EQ(zbarRead(file.bytes), kReviewLink);
    EXPECT_EQ(testing::readQr(png), kReviewLink);
    // The smallest version at level L: a picture of the same link at M has more modules.
    EXPECT_LT(qrModules(kReviewLink, QrLevel::L).width(), qrModules(kReviewLink, QrLevel::M).width());
    // Ties the shared file to level L byte for byte.
    EXPECT_EQ(file.bytes, qrPng(kReviewLink, QrLevel::L));
    // Lets the share finish before the fixture takes the dialog and window down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->working().isEmpty(); }, 5000));
}

TEST_F(VisibilityReviewLinkDialog, OneShareAtATimeWithTheRingOnlyOnItsButton) {
    open(kReviewLink);
    QrGate gate;
    // The maker is replaced before the press, so the download stays in progress for as long as the
    // gate is shut.
    state()->setQrMaker(gate.maker());
    ASSERT_TRUE(press(QStringLiteral("review-link-download")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->working() == u"qr"; }, 5000));
    harness->grab();
    EXPECT_FALSE(enabled(QStringLiteral("review-link-download")));
    EXPECT_FALSE(enabled(QStringLiteral("review-link-share")));
    EXPECT_TRUE(spinning(QStringLiteral("review-link-download")));
    EXPECT_FALSE(spinning(QStringLiteral("review-link-share")));
    // A second action meanwhile is ignored, even when asked for directly.
    state()->share(item(QStringLiteral("review-link-share")), false);
    EXPECT_EQ(state()->working(), QStringLiteral("qr"));
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->working().isEmpty(); }, 10'000));
    harness->grab();
    // One record, and it is the picture: the text share asked for in between was dropped, not kept
    // for later.
    ASSERT_EQ(target->shared.size(), 1u);
    EXPECT_EQ(target->shared[0].name, QStringLiteral("brenvik-review-qr.png"));
    EXPECT_TRUE(enabled(QStringLiteral("review-link-download")));
    EXPECT_TRUE(enabled(QStringLiteral("review-link-share")));
    EXPECT_FALSE(spinning(QStringLiteral("review-link-download")));
}

TEST_F(VisibilityReviewLinkDialog, AFailedShareShowsTheSentenceUntilTheNextActionStarts) {
    open(kReviewLink);
    // Copying first gives the failed share something to disturb; the check below shows that the
    // copied mark survives it.
    ASSERT_TRUE(press(QStringLiteral("review-link-copy")));
    target->failing = true;
    ASSERT_TRUE(press(QStringLiteral("review-link-share")));
    ASSERT_TRUE(waitShown(QStringLiteral("review-link-error")));
    EXPECT_EQ(item(QStringLiteral("review-link-error"))->property("text").toString(),
              QStringLiteral("Could not share your review link. Please try again."));
    EXPECT_TRUE(enabled(QStringLiteral("review-link-share")));
    EXPECT_TRUE(state()->copied());
    EXPECT_TRUE(shownNow(QStringLiteral("review-link-qr")));

    target->failing = false;
    // Holding the next action open shows that the sentence goes when the action starts, not when
    // it succeeds.
    QrGate gate;
    state()->setQrMaker(gate.maker());
    ASSERT_TRUE(press(QStringLiteral("review-link-download")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->working() == u"qr"; }, 5000));
    EXPECT_EQ(state()->error(), QString());
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->working().isEmpty(); }, 10'000));
    // The failed attempt left no record, so the picture is the only one.
    EXPECT_EQ(target->shared.size(), 1u);
}

TEST_F(VisibilityReviewLinkDialog, ALinkNoQrHoldsFailsWithTheSentence) {
    // The prefix has 17 characters, which makes 3017 with the filling. The largest QR code holds
    // 2953 bytes at level L, so no picture can be made.
    open(QStringLiteral("https://g.page/r/") + QString(3000, u'a'));
    ASSERT_TRUE(press(QStringLiteral("review-link-download")));
    // Waits for the error and not for working to be empty, because working is also empty before
    // the share has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state()->error().isEmpty(); }, 10'000));
    EXPECT_EQ(state()->error(), QStringLiteral("Could not share your review link. Please try again."));
    EXPECT_TRUE(target->shared.empty());
    EXPECT_TRUE(state()->working().isEmpty());
}

TEST_F(VisibilityReviewLinkDialog, ClosingWhileTheQrIsMadeSharesNothing) {
    open(kReviewLink);
    QrGate gate;
    // A QPointer turns null when its object is deleted, so the test can follow the state past the
    // closing, when it can no longer be looked up through the content.
    QPointer<VisibilityReviewLinkDialogState> shownState = state();
    shownState->setQrMaker(gate.maker());
    ASSERT_TRUE(press(QStringLiteral("review-link-download")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownState && shownState->working() == u"qr"; }, 5000));
    ASSERT_TRUE(press(QStringLiteral("review-link-done")));
    EXPECT_EQ(closedWith(), std::optional<bool>(false));
    // The gate opens only after the dialog has answered, so the picture is finished for a dialog
    // that is already closed.
    gate.open();
    // The state goes once the dialog's answer is in; the held picture then finishes with nothing to do.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownState.isNull(); }, 5000));
    // Runs whatever is still queued, so a late share would be recorded before the list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(target->shared.empty());
}

TEST_F(VisibilityReviewLinkDialog, PicturesInLightDarkAndPersian) {
    struct Shot {
        const char* name;
        const char* wording;
        Look look;
        bool link;
    };
    // The two Look values are dark and right to left, in that order. The last row has no link, to
    // picture the layout that asks to connect.
    for (const Shot& shot : {Shot{"review-link-light", "en", Look{}, true},
                             Shot{"review-link-dark", "en", Look{true, false}, true},
                             Shot{"review-link-fa", "faDigits", Look{false, true}, true},
                             Shot{"review-link-none-fa", "fa", Look{false, true}, false}}) {
        SCOPED_TRACE(shot.name);
        open(shot.link ? std::optional<QString>(kReviewLink) : std::nullopt, QLatin1String(shot.wording),
             shot.look);
        // Both Persian wordings label the button the same, so this proves that the wording reached
        // the dialog before its picture is saved.
        if (QLatin1String(shot.wording) != u"en") {
            EXPECT_EQ(item(QStringLiteral("review-link-done"))->property("label").toString(),
                      QStringLiteral("تمام"));
        }
        savePicture(QLatin1String(shot.name));
        // Dismisses this dialog and waits for its end, so a failure to close is reported under
        // this picture's name.
        harlune::ui::testing::pressKey(harness->window(), Qt::Key_Escape);
        closedWith();
    }
}

} // namespace
} // namespace brenvik
