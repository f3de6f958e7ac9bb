// A claim's thread as the business uses it: "Add photo" through the shared picker (its file chooser
// scripted), a refused picture's sentence, an evidence photo opened full screen and closed again, and the
// evidence field's counter in each wording.

#include "brenvik_app/src/claims/claim_thread.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/market/ui_shared/food_photo_pick.h"
#include "brenvik_app/src/market/ui_shared/photo_pick.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include "platform/core/user_error.h"
#include "platform/http/response.h"
#include "platform/testing/http_peer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::HttpPeer;

// A fixed token, so requests go out without any sign-in.
QCoro::Task<std::optional<QString>> threadViewToken() {
    co_return QStringLiteral("thread-view-access");
}

// Encodes a plain picture in memory in the named format, so the tests need no picture files. The
// default 6x4 is enough wherever only the format or the bytes matter.
QByteArray threadViewPicture(const char* format, QSize size = {6, 4}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The single photo p1 is what puts claim-photo-0 on the view, and its id ends the address the
// viewer test expects.
Json threadViewClaim() {
    return Json{{"claim", Json{{"text", "The bag was torn."},
                               {"amount_pence", 1200},
                               {"response_until", "2026-03-05T09:07:00Z"},
                               {"photos", Json::array({Json{{"id", "p1"}}})}}}};
}

class ClaimThreadViewTest : public ::testing::Test {
protected:
    // The chooser is a global that the tests overwrite, so the one in place is kept here and put
    // back at the end. Without that a scripted chooser would leak into later tests of the same
    // process.
    ClaimThreadViewTest() { _chooser = chooseFoodPhotoFile; }
    ~ClaimThreadViewTest() override {
        // The view goes first, so no button is left that could call the chooser while it is being
        // put back.
        harness.reset();
        chooseFoodPhotoFile = _chooser;
    }

    void SetUp() override {
        api = std::make_unique<ControlApi>(QUrl(peer.url()));
        api->tokenSource = threadViewToken;
        // Answers every request by its address: a photo address gets a 40x30 PNG, anything else
        // gets the claim. The thread's load and the viewer's fetch therefore work without
        // scripting each test.
        peer.otherwise([](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            if (request.target().contains("/photos/"))
                co_return platform::http::Response(200, threadViewPicture("PNG", {40, 30}),
                                                   QByteArrayLiteral("image/png"));
            co_return platform::http::Response::json(threadViewClaim(), 200);
        });
    }

    // The thread's view inside a snack messenger, its claim loaded.
    void showThread(const QString& wording = QStringLiteral("en"), Look look = {}) {
        // Each call builds a new thread and a new window, so a test looping over cases starts each
        // one without the last one's photo, error or draft.
        thread = std::make_unique<ClaimThread>(*api, QStringLiteral("/api/t/biz/claims/c1"));
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        ASSERT_TRUE(harness->load(
            QStringLiteral(
                "SnackMessenger { objectName: \"snacks\"; width: parent.width; height: 760\n"
                "  ClaimThreadView { width: parent.width; thread: claimThread; wording: \"%1\" } }")
                .arg(wording),
            {640, 800}, look, {{QStringLiteral("claimThread"), QVariant::fromValue<QObject*>(thread.get())}}))
            << harness->errors().toStdString();
        thread->reload();
        // The reload only finishes while events are processed, which the wait does, for five
        // seconds at most.
        ASSERT_TRUE(QTest::qWaitFor([this] { return thread->loaded(); }, 5000));
        // Renders a frame so that the loaded claim is laid out before a test clicks on it.
        harness->grab();
    }

    // Every "Add photo" from here on chooses this file.
    void chooseFile(const QByteArray& bytes, const QString& name) {
        const QString path = files.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // The path is captured by value because the button calls this long after the helper has
        // returned. Choosing again replaces the function, so the latest file wins.
        chooseFoodPhotoFile = [path](QPointer<QQuickItem>) -> QCoro::Task<std::optional<QString>> {
            co_return path;
        };
    }

    // Anywhere in the window, the full-screen viewer in its overlay too.
    QQuickItem* shown(const QString& name) {
        // The frame brings the items up to date with the models before the search, which starts at
        // the window's root rather than at the thread's view. A null result means no such item is
        // shown.
        harness->grab();
        return harlune::ui::testing::findShownItem(harness->window()->contentItem(), name);
    }

    // Clicks and waits until the thread has either a photo or an error, so true means the pick
    // ended, not that it succeeded. With a photo already attached it returns at once, so a second
    // pick has to wait on something else.
    bool pickedBy(const QString& button) {
        harness->click(button);
        return QTest::qWaitFor([this] { return thread->hasPhoto() || !thread->error().isEmpty(); }, 5000);
    }

    HttpPeer peer;
    QTemporaryDir files;
    // The order matters: members are destroyed from the last to the first, so the window goes
    // before the thread it shows, and the thread before the API it was given.
    std::unique_ptr<ControlApi> api;
    std::unique_ptr<ClaimThread> thread;
    std::unique_ptr<ViewHarness> harness;

private:
    std::function<QCoro::Task<std::optional<QString>>(QPointer<QQuickItem>)> _chooser;
};

TEST_F(ClaimThreadViewTest, AddPhotoAttachesThePickedPictureAndShowsIt) {
    showThread();
    const QByteArray png = threadViewPicture("PNG");
    chooseFile(png, QStringLiteral("door.png"));
    // Checked before the click, so that finding the item afterwards proves the pick made it
    // appear.
    EXPECT_FALSE(shown(QStringLiteral("claim-picked-photo")));
    ASSERT_TRUE(pickedBy(QStringLiteral("claim-add-photo")));
    EXPECT_TRUE(thread->hasPhoto()) << thread->error().toStdString();
    // The thread holds the file's bytes exactly as they were, not a new encoding of the picture.
    EXPECT_EQ(thread->photo(), png);
    EXPECT_TRUE(shown(QStringLiteral("claim-picked-photo")));
}

TEST_F(ClaimThreadViewTest, ARefusedPictureSaysWhyAndKeepsTheEarlierPhoto) {
    QByteArray oversized = threadViewPicture("PNG");
    // Zeros are added up to exactly one byte over the limit: a 100 byte PNG gets the limit minus
    // 99 more. They go at the end, so the file still starts as a PNG and its size is what gets it
    // refused.
    oversized.append(QByteArray(photoLargestBytes + 1 - oversized.size(), '\0'));
    struct Case {
        const char* name;
        QByteArray bytes;
        QString file;
        QString sentence;
    };
    // The first sentence is spelled out, while the second is asked of photoProblem, so the test
    // follows its wording. If photoProblem found nothing wrong the sentence would be empty, which
    // the loop checks for separately.
    const Case cases[] = {
        {"not a JPEG or PNG", threadViewPicture("BMP"), QStringLiteral("scan.bmp"),
         QStringLiteral("Please choose a JPEG or PNG photo.")},
        {"one byte over the limit", oversized, QStringLiteral("huge.png"),
         photoProblem(oversized).value_or(QString())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showThread();
        const QByteArray png = threadViewPicture("PNG");
        chooseFile(png, QStringLiteral("first.png"));
        ASSERT_TRUE(pickedBy(QStringLiteral("claim-add-photo")));
        // An earlier photo has to be in place, or the last check of the loop would have nothing to
        // protect.
        ASSERT_TRUE(thread->hasPhoto());

        chooseFile(c.bytes, c.file);
        // Waits for the error itself, because pickedBy() would return immediately on the photo
        // already there.
        harness->click(QStringLiteral("claim-add-photo"));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !thread->error().isEmpty(); }, 5000));
        EXPECT_FALSE(c.sentence.isEmpty());
        EXPECT_EQ(thread->error(), c.sentence);
        // The sentence must reach the screen as well as the model.
        EXPECT_EQ(harness->property(QStringLiteral("claim-error"), "text").toString(), c.sentence);
        EXPECT_EQ(thread->photo(), png);
    }
}

TEST_F(ClaimThreadViewTest, ACancelledPickChangesNothing) {
    showThread();
    // An empty answer stands for a chooser closed without a file.
    chooseFoodPhotoFile = [](QPointer<QQuickItem>) -> QCoro::Task<std::optional<QString>> {
        co_return std::nullopt;
    };
    harness->click(QStringLiteral("claim-add-photo"));
    // The button is usable again once the picker answered.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return harness->property(QStringLiteral("claim-add-photo"), "enabled").toBool(); }, 5000));
    EXPECT_FALSE(thread->hasPhoto());
    // A cancelled pick is no failure, so no sentence may appear either.
    EXPECT_TRUE(thread->error().isEmpty());
}

TEST_F(ClaimThreadViewTest, PhotosThatCannotBeOpenedAreSaidInTheSnackBar) {
    showThread();
    chooseFoodPhotoFile = [](QPointer<QQuickItem>) -> QCoro::Task<std::optional<QString>> {
        // The co_return below is never reached, but it makes the lambda a coroutine. The exception
        // is then stored in the task and thrown where the task is awaited, not at the call.
        throw platform::UserError(QStringLiteral("No photo library here."));
        co_return std::nullopt;
    };
    harness->click(QStringLiteral("claim-add-photo"));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !harness->property(QStringLiteral("snacks"), "text").toString().isEmpty(); }, 5000));
    // The sentence shown is the picker's own, not the text that was thrown.
    EXPECT_EQ(
        harness->property(QStringLiteral("snacks"), "text").toString(),
        QStringLiteral("Couldn’t open your photos. Allow Brenvik to use the camera and photos, then try "
                       "again."));
    EXPECT_FALSE(thread->hasPhoto());
}

TEST_F(ClaimThreadViewTest, AnEvidencePhotoOpensFullScreenAndClosesAgain) {
    showThread();
    EXPECT_FALSE(shown(QStringLiteral("claim-photo-viewer")));
    harness->click(QStringLiteral("claim-photo-0"));
    // The viewer appears some time after the click, so it is polled for, each try rendering a new
    // frame.
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown(QStringLiteral("photo-viewer")) != nullptr; }, 5000));
    // The last request is for p1, the photo at index 0 of the claim.
    EXPECT_EQ(peer.seen().back().target, "/api/t/biz/claims/c1/photos/p1");
    QQuickItem* viewer = shown(QStringLiteral("photo-viewer"));
    // Over the whole window, the fetched picture decoded in it.
    EXPECT_EQ(viewer->width(), harness->window()->width());
    EXPECT_EQ(viewer->height(), harness->window()->height());
    QQuickItem* picture = shown(QStringLiteral("photo-viewer-photo-0"));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->property("loaded").toBool());
    // The folder is made first, since saving a picture doesn't create it.
    QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
    EXPECT_TRUE(harness->grab().save(
        platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR "/claim_photo_viewer.png"))));

    harness->click(shown(QStringLiteral("photo-viewer-close")));
    EXPECT_TRUE(QTest::qWaitFor([this] { return shown(QStringLiteral("photo-viewer")) == nullptr; }, 5000));
    // Closing the viewer leads back to the claim, still open underneath.
    EXPECT_TRUE(shown(QStringLiteral("claim-text")));
}

TEST_F(ClaimThreadViewTest, TheCounterCountsTheDraftInPersianDigitsOnlyInPersian) {
    struct Case {
        const char* name;
        QString wording;
        QString draft;
        QString counter; // empty: no counter shown
    };
    // The Persian text counts 14 with its two spaces: 5 + 1 + 5 + 1 + 2. The 9000 letter draft is
    // cut, so the counter stops at 8000 and never shows more than the limit.
    const Case cases[] = {
        {"english shows none", QStringLiteral("en"), QStringLiteral("Handed over"), QString()},
        {"persian empty", QStringLiteral("fa"), QString(), QStringLiteral("۰/۸۰۰۰")},
        {"persian text", QStringLiteral("fa"), QStringLiteral("سفارش تحویل شد"), QStringLiteral("۱۴/۸۰۰۰")},
        {"persian digits wording", QStringLiteral("faDigits"), QStringLiteral("abc"),
         QStringLiteral("۳/۸۰۰۰")},
        {"cut at the limit", QStringLiteral("fa"), QString(9000, u'x'), QStringLiteral("۸۰۰۰/۸۰۰۰")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every wording but English is laid out right to left, the second flag of the look.
        showThread(c.wording, Look{false, c.wording != u"en"});
        thread->setDraft(c.draft);
        harness->grab();
        // The model's counter and the text on screen are checked apart, so a failure tells which
        // of them is wrong.
        EXPECT_EQ(thread->counter(), c.counter);
        if (c.counter.isEmpty()) {
            EXPECT_FALSE(shown(QStringLiteral("claim-evidence-counter")));
        } else {
            ASSERT_TRUE(shown(QStringLiteral("claim-evidence-counter")));
            EXPECT_EQ(harness->property(QStringLiteral("claim-evidence-counter"), "text").toString(),
                      c.counter);
        }
    }
}

} // namespace
} // namespace brenvik
