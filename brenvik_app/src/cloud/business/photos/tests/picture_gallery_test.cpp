/*
 * Runs the picture gallery page against a real engine and checks the file naming and saving beside
 * it. Two plain tests cover how a picture's URL becomes a file name and type, and how saved files
 * are named on disk. The page tests share one fixture: pictures are made through engine calls, the
 * page is shown, and its state object is polled until the list and each picture have settled.
 * Saves go to a recording share that can be held back or made to fail, so a test controls when and
 * how each one ends. A page must be shown before its state is read, and its share is set again
 * after each showing.
 */
#include "brenvik_app/src/cloud/business/photos/picture_gallery.h"
#include "brenvik_app/src/cloud/business/photos/tests/photos_fixture.h"

#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace brenvik;
using namespace brenvik::photos_testing;

namespace {

// Records each shared file; with `hold` set a share waits for `release`, with `failure` it fails.
class RecordingShare : public PictureShare {
public:
    struct Shared {
        QByteArray bytes;
        QString name;
        QString type;
        QRectF anchor;
    };
    std::vector<Shared> shared;
    bool hold = false;
    platform::Wakeup release;
    std::optional<QString> failure;

    QCoro::Task<void> share(QByteArray bytes, QString name, QString mimeType, QRectF anchor) override {
        // Read once, on entry: a share already waiting stays held when `hold` is cleared, while
        // the next one goes straight through.
        if (hold)
            co_await release.wait();
        // Looked at after the wait, so a failure set while a share is held still reaches it. A
        // failed share leaves nothing in `shared`.
        if (failure)
            throw platform::UserError(*failure);
        shared.push_back({bytes, name, mimeType, anchor});
    }
};

// Only the last suffix counts, so dish.jpg.png is a PNG, and a name without a suffix also falls
// back to image/png. The name keeps its case even though the type ignores it.
TEST(GalleryFiles, TheNameIsTheLastPartAndTheTypeFollowsTheSuffixInAnyCase) {
    struct Case {
        const char* url;
        const char* name;
        const char* type;
    } cases[] = {
        {"/files/ab12.jpg", "ab12.jpg", "image/jpeg"},
        {"/files/AB12.JPG", "AB12.JPG", "image/jpeg"},
        {"https://x.test/p/dish.jpeg", "dish.jpeg", "image/jpeg"},
        {"/files/dish.JpEg", "dish.JpEg", "image/jpeg"},
        {"/files/dish.webp", "dish.webp", "image/webp"},
        {"/files/dish.WEBP", "dish.WEBP", "image/webp"},
        {"/files/dish.png", "dish.png", "image/png"},
        {"/files/dish.jpg.png", "dish.jpg.png", "image/png"},
        {"/files/dish", "dish", "image/png"},
        {"plain.jpg", "plain.jpg", "image/jpeg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(galleryFileName(c.url), c.name) << c.url;
        EXPECT_EQ(galleryMimeType(galleryFileName(c.url)), c.type) << c.url;
    }
}

// A second dish.jpg must not overwrite the first: it lands beside it as "dish (2).jpg", and
// lastPath() gives the name really used. Empty names, ".." and names with either kind of slash
// throw, which keeps every write inside the folder.
TEST(DownloadsPictureShare, KeepsEveryFileUnderItsOwnNameAndRefusesPaths) {
    QTemporaryDir folder;
    DownloadsPictureShare share(folder.path());
    runTask(share.share("one", "dish.jpg", "image/jpeg", {}));
    EXPECT_EQ(share.lastPath(), folder.filePath("dish.jpg"));
    runTask(share.share("two", "dish.jpg", "image/jpeg", {}));
    EXPECT_EQ(share.lastPath(), folder.filePath("dish (2).jpg"));
    QFile second(folder.filePath("dish (2).jpg"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), "two");
    for (const char* bad : {"", "..", "../evil.jpg", "a/b.jpg", "a\\b.jpg"})
        EXPECT_THROW(runTask(share.share("x", QString::fromLatin1(bad), "image/png", {})),
                     platform::UserError)
            << bad;
}

class PictureGalleryTest : public PhotosEngineTest {
protected:
    // Makes one gallery picture through the engine, which is sent a real JPEG as base64. `about`
    // comes back as the entry's label, so tests give each picture its own.
    void improve(const char* about, QColor colour) {
        engineCall(QStringLiteral("business.improvePhoto"), Json::array(),
                   Json{{"photo", picture(640, 480, "JPEG", colour).toBase64().toStdString()},
                        {"subject", "dish"},
                        {"about", about}});
    }
    void showGallery(const QString& wording = QStringLiteral("en"), Look look = {}) {
        show(
            QStringLiteral("PictureGallery { width: parent.width; height: parent.height; model: engineModel; "
                           "wording: \"%1\" }")
                .arg(wording),
            {620, 860}, look);
        // The state object belongs to the loaded page, so the share can only be set once show()
        // has returned.
        gallery()->setShare(share);
    }
    // Looked up afresh on each call, because a test may load another page or replace the harness.
    // Null when the page isn't there, which the other helpers don't check for.
    PictureGalleryState* gallery() {
        QQuickItem* page = harness->find(QStringLiteral("picture-gallery"));
        return page ? page->property("galleryState").value<PictureGalleryState*>() : nullptr;
    }
    // Past the end of the list this is an empty map, so a comparison fails plainly instead of
    // crashing.
    QVariantMap entry(int n) { return gallery()->entries().value(n).toMap(); }
    // Waits for the list first and then for each picture to end as loaded or failed. An empty
    // list, or a page that failed as a whole, passes as well, so tests check the status or the
    // entries afterwards.
    bool loaded() {
        return waitUntil([&] {
            if (gallery()->status() == "loading")
                return false;
            for (const QVariant& e : gallery()->entries())
                if (e.toMap()["state"] != "loaded" && e.toMap()["state"] != "failed")
                    return false;
            return true;
        });
    }
    // Every row's button has the same object name, so the search starts from the row; a search of
    // the whole window couldn't tell them apart.
    QQuickItem* saveButton(int n) {
        QQuickItem* row = item(QStringLiteral("gallery-entry-%1").arg(n));
        return row ? harlune::ui::testing::findItem(row, QStringLiteral("gallery-save")) : nullptr;
    }
    std::shared_ptr<RecordingShare> share = std::make_shared<RecordingShare>();
};

TEST_F(PictureGalleryTest, ListsTheEnginesAiPicturesAndSavesEachThroughTheShare) {
    startEngine();
    improve("Lamb tagine", QColor(160, 90, 40));
    improve("Falafel wrap", QColor(90, 140, 60));
    showGallery();
    ASSERT_TRUE(loaded());
    ASSERT_EQ(gallery()->status(), "list");
    ASSERT_EQ(gallery()->entries().size(), 2);
    // The picture made last is listed first.
    EXPECT_EQ(entry(0)["label"], "Falafel wrap");
    EXPECT_EQ(entry(1)["label"], "Lamb tagine");
    // The list is asked for once and each picture by a call of its own: two pictures, so one call
    // and two.
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.gallery")), 1);
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.galleryPhoto")), 2);

    // While one save runs its button is off; the other picture saves meanwhile.
    share->hold = true;
    ASSERT_TRUE(press(QStringLiteral("gallery-save")));
    ASSERT_TRUE(waitUntil([&] { return entry(0)["busy"] == true; }));
    EXPECT_FALSE(saveButton(0)->isEnabled());
    // Entry 0 is already waiting on `release`, so this only lets the next share through.
    share->hold = false;
    ASSERT_TRUE(saveButton(1)->isEnabled());
    // Called on the state with row 1's button, since a press by name goes to row 0.
    gallery()->save(1, saveButton(1));
    ASSERT_TRUE(waitUntil([&] { return share->shared.size() == 1; }));
    share->release.wake();
    ASSERT_TRUE(waitUntil([&] { return share->shared.size() == 2 && entry(0)["busy"] == false; }));
    const Json listed = engineCall(QStringLiteral("business.gallery"), Json::array());
    // Row 1 finished first while row 0 was held, so shared[0] is compared with the second listed
    // picture and shared[1] is row 0's.
    const QString secondUrl = QString::fromStdString(listed[1]["url"].get<std::string>());
    EXPECT_EQ(share->shared[0].name, galleryFileName(secondUrl));
    EXPECT_EQ(share->shared[0].type, galleryMimeType(share->shared[0].name));
    // FF D8 opens every JPEG file, so these are the picture's own bytes and not their base64 text.
    EXPECT_TRUE(share->shared[0].bytes.startsWith("\xFF\xD8"));
    EXPECT_FALSE(share->shared[1].anchor.isEmpty());
    EXPECT_TRUE(saveButton(0)->isEnabled());

    // A failed share says why and lets the owner try again.
    share->failure = QStringLiteral("Sharing isn’t available.");
    ASSERT_TRUE(press(QStringLiteral("gallery-save")));
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Sharing isn’t available."; }))
        << snackText().toStdString();
    // The button comes back by itself after the failure, without the page being loaded again.
    EXPECT_TRUE(waitUntil([&] { return saveButton(0)->isEnabled(); }));
}

TEST_F(PictureGalleryTest, AnEmptyGallerySaysWherePicturesWillBe) {
    startEngine();
    showGallery();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(gallery()->status(), "empty");
    EXPECT_TRUE(shown(QStringLiteral("gallery-empty")));
    EXPECT_EQ(item(QStringLiteral("gallery-empty"))->property("text"), "Your AI pictures will appear here.");
}

TEST_F(PictureGalleryTest, APictureThatIsGoneFailsAloneInItsEntry) {
    startEngine();
    improve("Lamb tagine", Qt::red);
    improve("Falafel wrap", Qt::green);
    const Json listed = engineCall(QStringLiteral("business.gallery"), Json::array());
    const QString gone = galleryFileName(QString::fromStdString(listed[0]["url"].get<std::string>()));
    // The file is removed from the engine's data folder before the page opens. The engine still
    // lists the picture, so only the fetch of its bytes fails.
    QDirIterator files(remote->engineDataDir(), {gone}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(files.hasNext());
    ASSERT_TRUE(QFile::remove(files.next()));
    showGallery();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(entry(0)["state"], "failed");
    EXPECT_EQ(entry(0)["error"], "That picture isn’t there any more.");
    EXPECT_FALSE(saveButton(0)->isEnabled());
    EXPECT_EQ(entry(1)["state"], "loaded");
    EXPECT_TRUE(saveButton(1)->isEnabled());
}

TEST_F(PictureGalleryTest, WithoutTheLinkThePageSaysSo) {
    startEngine(false);
    // The engine runs, but the page is given no model. The status has to become "failed" rather
    // than stay at loading.
    show(QStringLiteral("PictureGallery { width: parent.width; height: parent.height; model: null }"));
    ASSERT_TRUE(waitUntil([&] { return gallery()->status() == "failed"; }));
    EXPECT_EQ(item(QStringLiteral("gallery-error"))->property("text"), "The business isn’t connected.");
    EXPECT_TRUE(shown(QStringLiteral("gallery-error")));
}

TEST_F(PictureGalleryTest, PicturesOfTheGallery) {
    startEngine();
    improve("Lamb tagine", QColor(160, 90, 40));
    improve("Falafel wrap", QColor(90, 140, 60));
    for (const PageLook& look : kPageLooks) {
        // A fresh harness for each look, so nothing of the previous page carries over into the
        // next picture.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.BusinessPages")});
        showGallery(QString::fromLatin1(look.wording), look.look);
        ASSERT_TRUE(loaded());
        // loaded() only tells that the state is ready; the window gets a little time to draw it
        // before the grab.
        QTest::qWait(200);
        savePicture(QStringLiteral("picture-gallery-") + look.suffix);
    }
}

} // namespace
