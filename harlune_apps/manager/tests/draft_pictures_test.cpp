/*
 * Checks what becomes of a photo handed to the app manager, from its base64 text to the changed
 * draft, table rows or build job. draftPicture stores the photo, then places it at once or leaves
 * it pending with the model's notes; usePicture later goes by the words of a request to place it,
 * quote its notes to the model or read rows from it. The model is scripted through shared fixture
 * state: vision names the picture model or is empty, replies queues the answers, and prompts,
 * models and onAsk show what was asked. Vision and replies must be set before the call that uses
 * them.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/no_vision.h"
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_model/apps/app_draft.h"
#include "harlune_model/apps/build_job.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

// Follows the answer to an "ai" photo that was not recognised as a menu, whether or not the model
// had anything to say about it. The leading blank matters, because the tests append this straight
// after a full stop.
const QString kAsked =
    QStringLiteral(" What should I do with it? For example: use it as the cover, put it in the "
                   "gallery, make it the logo, or make the website’s colours match it.");

// The eight bytes of the PNG signature and 40 bytes of filler, 48 in all. There is no real image
// behind the signature, so these tests pass only while photos are accepted without being decoded.
QByteArray pngBytes() {
    QByteArray bytes("\x89PNG\r\n\x1A\n", 8);
    bytes.append(QByteArray(40, '\x03'));
    return bytes;
}

QString base64Of(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

Json pictureField(const char* id, const char* label, const char* type = "text") {
    return Json{{"id", id}, {"label", label}, {"type", type}};
}

// A café with a public dishes table (name, category, price), a home page holding `blocks`, and a second page.
Json pictureCafe(Json blocks, bool pages = true) {
    // The table is there even when the app has no pages, so menu photos have somewhere to put
    // their rows.
    Json spec{{"name", "Rosa"},
              {"tables",
               Json::array({Json{
                   {"id", "dishes"},
                   {"title", "Dishes"},
                   {"access", "see"},
                   {"fields", Json::array({pictureField("name", "Name"), pictureField("category", "Category"),
                                           pictureField("price", "Price", "money")})}}})}};
    // With `pages` false this stays an empty list and `blocks` is ignored, which gives the app
    // with no website to put a photo on.
    spec["pages"] = Json::array();
    if (pages) {
        spec["pages"].push_back(Json{{"id", "home"}, {"title", "Home"}, {"blocks", std::move(blocks)}});
        spec["pages"].push_back(Json{{"id", "about"},
                                     {"title", "About"},
                                     {"blocks", Json::array({Json{{"type", "text"}, {"text", "Us"}}})}});
    }
    return spec;
}

// Filler blocks with no picture in them, so a cover or gallery that turns up on the home page must
// come from the change under test.
Json pictureTextBlocks(int count) {
    Json blocks = Json::array();
    for (int i = 0; i < count; ++i)
        blocks.push_back(Json{{"type", "text"}, {"title", "Part " + std::to_string(i)}, {"text", "Words"}});
    return blocks;
}

// A gallery filled to its limit of 24 images, old0.jpg to old23.jpg, so that one more photo has no
// room.
Json fullGallery() {
    Json images = Json::array();
    for (int i = 0; i < 24; ++i)
        images.push_back("/files/old" + std::to_string(i) + ".jpg");
    return Json::array({Json{{"type", "gallery"}, {"title", "Gallery"}, {"images", images}}});
}

// Adds the café app, a way to read its live rows and a ready pending picture to the manager
// fixture.
class DraftPicturesTest : public ManagerFixture {
protected:
    // Takes firstPort every time, so it suits tests with a single app; tests that add one app per
    // case call addApp themselves and count the port up.
    qint64 addCafe(const Json& spec) {
        return addApp(QStringLiteral("Rosa"), firstPort, QStringLiteral("stopped"),
                      QString::fromStdString(spec.dump()));
    }
    // Reads the names from the app's row store and not from a draft, so it shows what the live
    // website holds at that moment. The tests compare the result in order, oldest record first.
    std::vector<std::string> dishNames(qint64 id) {
        AppData data(manager->rowStore(), *db, id, manager->app(id)->spec(), clock);
        AppData::RowsOptions options;
        options.manager = true;
        std::vector<std::string> names;
        for (const Json& row : runTask(data.rows(QStringLiteral("dishes"), options)))
            names.push_back(row.value("name", std::string()));
        return names;
    }
    // A stored photo pending in the draft with the given notes.
    AppDraft pendingDraft(qint64 id, const QString& notes) {
        // This is a local copy that nothing here saves, so the picture and notes are seen only by
        // the call the draft is passed to.
        AppDraft draft = manager->startDraft(id);
        // The photo is really stored, because reading a menu goes back to the file; a made-up
        // reference would stop the reading before the model is asked.
        draft.picture = manager->savePhoto(id, pngBytes()).reference;
        draft.pictureNotes = notes;
        return draft;
    }
};

// All cases run against the same app, and the draft and the files folder are looked at once at the
// end, so a trace left by any one of the refusals fails the test.
TEST_F(DraftPicturesTest, RefusesWhatCannotBeStoredWithoutTouchingTheChat) {
    const qint64 id = addCafe(pictureCafe(pictureTextBlocks(1)));
    struct Case {
        const char* what;
        const char* use;
        QString picture;
        const char* answer;
    };
    // Each case has one thing wrong, so the answer shows which check refused it. The bitmap is 62
    // bytes starting with "BM", and the last photo is 12 x 1024 x 1024 + 1 = 12582913 bytes, one
    // over the 12 MB limit.
    const std::vector<Case> cases{
        {"an unknown use", "banner", base64Of(pngBytes()), "Choose where the photo goes."},
        {"not base64", "hero", QStringLiteral("not base64 at all!"), "That file couldn’t be read."},
        {"a bitmap", "ai", base64Of(QByteArray("BM") + QByteArray(60, '\x00')),
         "Use a JPG, PNG or WebP photo."},
        {"too big", "hero", base64Of(QByteArray(12582913, '\xFF')), "That photo is too big (12 MB at most)."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const DraftMessage answer =
            runTask(manager->draftPicture(id, each.picture, QString::fromUtf8(each.use)));
        EXPECT_EQ(answer.text, QString::fromUtf8(each.answer));
        EXPECT_TRUE(answer.error);
        EXPECT_FALSE(answer.mine);
    }
    // startDraft hands back the draft already under way if there is one, which is how these tests
    // look at what an earlier call left behind.
    const AppDraft draft = manager->startDraft(id);
    EXPECT_TRUE(draft.chat.empty());
    EXPECT_TRUE(draft.files.isEmpty());
    EXPECT_FALSE(draft.picture);
    EXPECT_TRUE(QDir(manager->filesDir(id)).entryList(QDir::Files).isEmpty());
}

// An "ai" photo changes no page: it is stored, left pending in the draft and described in the
// chat. A missing or failing model only costs the notes, and the owner still gets a normal answer.
TEST_F(DraftPicturesTest, AnAiPhotoWaitsWithWhatTheModelSaw) {
    const QString longer = QString(210, QLatin1Char('a'));
    struct Case {
        const char* what;
        bool vision;
        // The answers queued for the model. An empty list together with vision set makes the call
        // to the model fail.
        std::vector<QString> replies;
        QString notes;
        QString answer;
    };
    const std::vector<Case> cases{
        {"a menu",
         true,
         {QStringLiteral(R"({"kind":"menu","content":"Soup 4"})")},
         QStringLiteral("Picture (menu); content: Soup 4"),
         QStringLiteral(
             "Got it: a photo of a menu. Say “add these to my menu”, or “replace my menu with this” to make "
             "it your whole menu.")},
        {"a photo",
         true,
         {QStringLiteral(R"({"kind":"photo","style":"bright cafe","dark":true})")},
         QStringLiteral("Picture (photo); look: bright cafe; dark background"),
         QStringLiteral("Got it. I see: look: bright cafe; dark background.") + kAsked},
        {"220 characters shown whole",
         true,
         {QStringLiteral(R"({"kind":"photo","style":")") + QString(214, QLatin1Char('s')) +
          QStringLiteral("\"}")},
         QStringLiteral("Picture (photo); look: ") + QString(214, QLatin1Char('s')),
         QStringLiteral("Got it. I see: look: ") + QString(214, QLatin1Char('s')) + QStringLiteral(".") +
             kAsked},
        {"221 characters cut, the blank before the cut dropped",
         true,
         {QStringLiteral(R"({"kind":"photo","style":")") + longer + QStringLiteral("  bbbbb\"}")},
         QStringLiteral("Picture (photo); look: ") + longer + QStringLiteral("  bbbbb"),
         QStringLiteral("Got it. I see: look: ") + longer + QStringLiteral("….") + kAsked},
        {"no vision model", false, {}, QString(), QStringLiteral("Got your photo.") + kAsked},
        {"a failing model", true, {}, QString(), QStringLiteral("Got your photo.") + kAsked},
    };
    int port = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const qint64 id = addApp(QStringLiteral("Rosa"), firstPort + port++, QStringLiteral("stopped"),
                                 QString::fromStdString(pictureCafe(pictureTextBlocks(1)).dump()));
        vision = each.vision ? std::optional<QString>(QStringLiteral("llava")) : std::nullopt;
        replies = {each.replies.begin(), each.replies.end()};
        const DraftMessage answer =
            runTask(manager->draftPicture(id, base64Of(pngBytes()), QStringLiteral("ai")));
        EXPECT_EQ(answer.text, each.answer);
        EXPECT_FALSE(answer.error);
        const AppDraft draft = manager->startDraft(id);
        ASSERT_EQ(draft.files.size(), 1);
        // The stored file is both listed in the draft and marked as the pending picture, which is
        // what a later usePicture works from.
        EXPECT_EQ(draft.picture, draft.files.front());
        EXPECT_EQ(draft.pictureNotes, each.notes);
        // The revision stays at 0 because the spec has not changed yet.
        EXPECT_EQ(draft.rev, 0);
        ASSERT_EQ(draft.chat.size(), 2u);
        EXPECT_EQ(draft.chat[0].text, QStringLiteral("📷 A photo for the AI to look at"));
        EXPECT_TRUE(draft.chat[0].mine);
        EXPECT_EQ(draft.chat[1], answer);
        // The reference has the form "/files/name"; dropping its first 7 characters leaves the
        // file name inside the app's folder.
        EXPECT_TRUE(QFile::exists(QDir(manager->filesDir(id)).filePath(draft.files.front().mid(7))));
    }
}

// With a use other than "ai" the photo is placed straight away and is not left pending. When there
// is no room the answer is an error, yet the chat still records both messages and the stored file
// stays listed in the draft.
TEST_F(DraftPicturesTest, APlacedPhotoChangesTheDraftAndOneWithNoRoomSaysSo) {
    struct Case {
        const char* what;
        Json spec;
        const char* use;
        const char* answer;
        bool error;
        const char* owner;
    };
    const std::vector<Case> cases{
        {"cover", pictureCafe(pictureTextBlocks(1)), "hero", "New cover photo at the top of the home page.",
         false, "📷 A photo for the cover photo"},
        {"logo", pictureCafe(pictureTextBlocks(1)), "logo",
         "New logo, in the menu bar and on the manager page.", false, "📷 A photo for the logo"},
        {"a full gallery", pictureCafe(fullGallery()), "gallery",
         "The gallery on “Home” already holds 24 photos, so this photo wasn’t added.", true,
         "📷 A photo for the photo gallery"},
        {"no pages", pictureCafe(Json::array(), false), "gallery",
         "This app has no website pages to put a photo on.", true, "📷 A photo for the photo gallery"},
    };
    int port = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const qint64 id = addApp(QStringLiteral("Rosa"), firstPort + port++, QStringLiteral("stopped"),
                                 QString::fromStdString(each.spec.dump()));
        // Taken before the photo arrives, so the spec afterwards can be compared with it: equal
        // when the photo had no room, different when it was placed.
        const AppSpec before = manager->startDraft(id).spec;
        const DraftMessage answer =
            runTask(manager->draftPicture(id, base64Of(pngBytes()), QString::fromUtf8(each.use)));
        EXPECT_EQ(answer.text, QString::fromUtf8(each.answer));
        EXPECT_EQ(answer.error, each.error);
        const AppDraft draft = manager->startDraft(id);
        ASSERT_EQ(draft.chat.size(), 2u);
        EXPECT_EQ(draft.chat[0].text, QString::fromUtf8(each.owner));
        EXPECT_EQ(draft.chat[1], answer);
        ASSERT_EQ(draft.files.size(), 1);
        EXPECT_FALSE(draft.picture);
        // Only a real change to the spec counts as a revision, so a refused placement leaves the
        // number at 0.
        EXPECT_EQ(draft.rev, each.error ? 0 : 1);
        if (each.error) {
            EXPECT_EQ(draft.spec, before);
        } else {
            EXPECT_NE(draft.spec, before);
        }
    }
}

// Words such as cover, gallery, logo and background are enough to place the picture, whatever
// their case and whatever the notes say. The notes here describe a menu in every case, so they
// must not turn a placement into a reading.
TEST_F(DraftPicturesTest, PlacementWordsUseThePendingPictureWithoutAskingTheModel) {
    const qint64 id = addCafe(pictureCafe(pictureTextBlocks(2)));
    struct Case {
        const char* request;
        const char* note;
    };
    const std::vector<Case> cases{
        {"Use it as the cover", "New cover photo at the top of the home page."},
        {"put it in the gallery please", "Added a photo gallery to “Home”, with this photo."},
        {"make it our LOGO", "New logo, in the menu bar and on the manager page."},
        // A menu photo meant as the background is placed, not read.
        {"use this menu as the background", "New cover photo at the top of the home page."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.request);
        // Starts each case from a fresh copy. usePicture returns the new spec in the change and
        // leaves draft.spec as it was, so the two can be compared below.
        AppDraft draft = pendingDraft(id, QStringLiteral("Picture (menu); content: Soup 4"));
        const std::optional<PictureChange> change =
            runTask(manager->usePicture(draft, QString::fromUtf8(each.request), id));
        ASSERT_TRUE(change);
        EXPECT_EQ(change->note, QString::fromUtf8(each.note));
        EXPECT_FALSE(change->failed);
        EXPECT_NE(change->spec, draft.spec);
    }
    // No model was asked in any of the cases; with no replies queued, asking one would have
    // failed.
    EXPECT_TRUE(prompts.empty());
}

// Requests that neither place the picture nor read it go on to the model with the notes quoted
// inside. Words about the look get a short remark, and other requests also get the warning not to
// take business facts from the photo.
TEST_F(DraftPicturesTest, LookAndOtherWordsQuoteTheNotesForTheModel) {
    const qint64 id = addCafe(pictureCafe(pictureTextBlocks(2)));
    struct Case {
        const char* request;
        QString quoted;
    };
    // The double quotes and the line break are there on purpose: they must reach the model as
    // single quotes and a blank, so \"warm\"\nwood becomes 'warm' wood and the notes cannot end
    // their own quotation early.
    const QString notes = QStringLiteral("Picture (photo); look: \"warm\"\nwood");
    const std::vector<Case> cases{
        {"make the colours match it",
         QStringLiteral(
             "make the colours match it (the photo looks like: \"Picture (photo); look: 'warm' wood\")")},
        {"add a section about our terrace",
         QStringLiteral(
             "never a source for the business's name, phone, address or prices: \"Picture (photo); "
             "look: 'warm' wood\". The photo can be used as an image anywhere on the website.)")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.request);
        // Without this the prompts of the first case would still be there when the second one is
        // searched.
        prompts.clear();
        // More empty answers than one, so that repeated questions get a reply as well.
        replies = {QStringLiteral("{}"), QStringLiteral("{}"), QStringLiteral("{}"),
                   QStringLiteral("{}"), QStringLiteral("{}"), QStringLiteral("{}")};
        AppDraft draft = pendingDraft(id, notes);
        try {
            runTask(manager->usePicture(draft, QString::fromUtf8(each.request), id));
        } catch (const std::exception&) {
            // The model's empty answers may fail the change; what it was asked is what counts here.
        }
        bool quoted = false;
        for (const QList<ChatMessage>& messages : prompts) {
            for (const ChatMessage& message : messages)
                quoted = quoted || message.content().contains(each.quoted);
        }
        EXPECT_TRUE(quoted);
    }
}

// One draft goes through four readings in a row, and each step relies on the records and ids left
// by the one before.
TEST_F(DraftPicturesTest, AMenuPhotoAddsLiveRecordsAndTracksThemInTheDraft) {
    const qint64 id = addCafe(pictureCafe(pictureTextBlocks(1)));
    const QString notes = QStringLiteral("Picture (menu); content: Soup 4, Pie 5");
    // A reading asks twice: first for the text in the photo, then for that text as rows. Both
    // answers have to be queued again before each reading.
    const auto readBack = [this] {
        replies = {QStringLiteral("Soup 4\nPie 5"),
                   QStringLiteral(R"({"rows":[{"name":"Soup","price":4},{"name":"Pie","price":5}]})")};
    };

    AppDraft draft = pendingDraft(id, notes);
    readBack();
    std::optional<PictureChange> change =
        runTask(manager->usePicture(draft, QStringLiteral("add these to my menu"), id));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->note,
              QStringLiteral("Read your photo and added 2 items to your dishes (live on the website now; "
                             "they come off again if you throw these changes away)."));
    EXPECT_EQ(dishNames(id), (std::vector<std::string>{"Soup", "Pie"}));
    // usePicture writes the ids of the new records into the caller's draft, so that throwing the
    // draft away can take exactly those records off again.
    ASSERT_EQ(draft.added.count(QStringLiteral("dishes")), 1u);
    const std::vector<qint64> first = draft.added[QStringLiteral("dishes")];
    EXPECT_EQ(first.size(), 2u);
    // Adding sets no list of records to keep, so going live removes nothing from the table.
    EXPECT_TRUE(draft.keepOnly.empty());
    // The first question, the one that carries the photo, goes to the picture model.
    EXPECT_EQ(models.front(), QStringLiteral("llava"));

    // The same photo again: every item is matched, nothing is added.
    readBack();
    change = runTask(manager->usePicture(draft, QStringLiteral("add these to my menu"), id));
    ASSERT_TRUE(change);
    EXPECT_EQ(
        change->note,
        QStringLiteral("Read your photo: its 2 items are already on your dishes, so nothing new to add."));
    EXPECT_EQ(dishNames(id).size(), 2u);
    // Matched items were on the table already, so their ids are not listed a second time.
    EXPECT_EQ(draft.added[QStringLiteral("dishes")], first);

    // Replace: records are only added now; the draft keeps the photo's items when it goes live.
    replies = {QStringLiteral("Soup 4\nTart 3"),
               QStringLiteral(R"({"rows":[{"name":"Soup","price":4},{"name":"Tart","price":3}]})")};
    // The pending notes still say Soup and Pie, but Tart is what gets added: the rows come from a
    // new reading of the photo, not from the notes.
    change = runTask(manager->usePicture(draft, QStringLiteral("replace my menu with this"), id));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->note,
              QStringLiteral("Read your photo: your dishes becomes its 2 items when you make the changes "
                             "live (the others come off then)."));
    EXPECT_EQ(dishNames(id), (std::vector<std::string>{"Soup", "Pie", "Tart"}));
    const std::vector<qint64> added = draft.added[QStringLiteral("dishes")];
    ASSERT_EQ(added.size(), 3u);
    // Soup was matched, so its old id is kept, and Tart is the third record added. Pie is in
    // neither place of this list, so it stays on the website until the draft goes live and comes
    // off then.
    EXPECT_EQ(draft.keepOnly[QStringLiteral("dishes")], (std::vector<qint64>{first[0], added[2]}));

    // A photo with no text.
    replies = {QStringLiteral("   ")};
    change = runTask(manager->usePicture(draft, QStringLiteral("add the dishes"), id));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->note,
              QStringLiteral("I couldn’t read any items in that photo. Try a sharper, straight photo of "
                             "the menu, or type it in “Your details”."));
    EXPECT_EQ(change->spec, draft.spec);
}

// "menu at the top" can mean reading the menu or placing the photo at the top. When the photo
// cannot be read, the placing words decide.
TEST_F(DraftPicturesTest, AMenuRequestWithoutEyesOrFileFallsToTheOtherWords) {
    const qint64 id = addCafe(pictureCafe(pictureTextBlocks(1)));
    vision.reset();
    AppDraft draft = pendingDraft(id, QStringLiteral("Picture (menu); content: Soup 4"));
    std::optional<PictureChange> change =
        runTask(manager->usePicture(draft, QStringLiteral("menu at the top"), id));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->note, QStringLiteral("New cover photo at the top of the home page."));
    EXPECT_TRUE(prompts.empty());

    // A reference that names no stored photo of this app is never read.
    vision = QStringLiteral("llava");
    draft.picture = QStringLiteral("/files/../../harlune.db");
    // Vision is back, so the reference is the only thing left to stop the reading. Empty prompts
    // and an empty table show that it did.
    change = runTask(manager->usePicture(draft, QStringLiteral("menu at the top"), id));
    ASSERT_TRUE(change);
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(dishNames(id).empty());
}

// The busy label is kept per app. A reading sets its own only when none is there and takes away
// only what it set, so it cannot end the label of a step that is still running.
TEST_F(DraftPicturesTest, ReadingRowsFromAPictureKeepsAnotherStepsLabel) {
    const qint64 id = addCafe(pictureCafe(pictureTextBlocks(1)));
    std::vector<std::optional<QString>> seen;
    // Runs while the model is being asked, the only moment at which the label of a reading can be
    // seen from here.
    onAsk = [&] { seen.push_back(manager->busy.value(id)); };
    replies = {QStringLiteral("Soup 4"), QStringLiteral(R"({"rows":[{"name":"Soup","price":4}]})")};
    const std::vector<Json> rows =
        runTask(manager->rowsFromPicture(id, QStringLiteral("dishes"), base64Of(pngBytes())));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("name", std::string()), "Soup");
    // Two entries for the two questions, the text and then the rows: the label stays up across
    // both.
    EXPECT_EQ(seen, (std::vector<std::optional<QString>>{QStringLiteral("Reading your picture…"),
                                                         QStringLiteral("Reading your picture…")}));
    EXPECT_FALSE(manager->busy.contains(id));

    // A change already running keeps its label (and its guard) through the reading and after it.
    manager->busy.insert(id, QStringLiteral("Changing the page…"));
    seen.clear();
    replies = {QStringLiteral("Soup 4"), QStringLiteral(R"({"rows":[{"name":"Soup","price":4}]})")};
    runTask(manager->rowsFromPicture(id, QStringLiteral("dishes"), base64Of(pngBytes())));
    EXPECT_EQ(seen.front(), QStringLiteral("Changing the page…"));
    EXPECT_EQ(manager->busy.value(id), QStringLiteral("Changing the page…"));

    // A failing read takes its own label away.
    manager->busy.remove(id);
    // Vision is still set, so the failure comes from the model having no answer, after the label
    // was put up.
    replies.clear();
    EXPECT_ANY_THROW(runTask(manager->rowsFromPicture(id, QStringLiteral("dishes"), base64Of(pngBytes()))));
    EXPECT_FALSE(manager->busy.contains(id));

    // Having no picture model is reported with its own exception type, which keeps it apart from a
    // model that failed.
    vision.reset();
    EXPECT_THROW(runTask(manager->rowsFromPicture(id, QStringLiteral("dishes"), base64Of(pngBytes()))),
                 NoVision);
}

// addPicture returns nothing on success and a text on failure. Without a picture model the picture
// is not added to the job at all, whereas a failed reading keeps it.
TEST_F(DraftPicturesTest, APictureAddedToABuildIsReadIntoItsPlace) {
    std::shared_ptr<BuildJob> job = manager->newJob();
    vision.reset();
    EXPECT_EQ(runTask(manager->addPicture(job, QStringLiteral("cDE="))), QStringLiteral("novision"));
    EXPECT_TRUE(job->pictures.empty());

    vision = QStringLiteral("llava");
    replies = {QStringLiteral(R"({"kind":"logo","accent":"#112233"})")};
    EXPECT_EQ(runTask(manager->addPicture(job, QStringLiteral("cDE="))), std::nullopt);
    ASSERT_EQ(job->pictures.size(), 1u);
    EXPECT_EQ(job->pictures[0].b64, "cDE=");
    ASSERT_TRUE(job->pictures[0].notes);
    EXPECT_EQ(job->pictures[0].notes->kind, "logo");
    EXPECT_EQ(job->pictures[0].notes->accent, std::string("#112233"));
    // The job must be free again once the reading is over.
    EXPECT_FALSE(job->busy);

    // A failing read leaves the picture without notes and its failure in the job.
    replies.clear();
    // The same failure is both returned to the caller and stored in the job, and the second
    // picture stays in the list without notes.
    const std::optional<QString> failure = runTask(manager->addPicture(job, QStringLiteral("cDI=")));
    ASSERT_TRUE(failure);
    EXPECT_EQ(job->error, failure->toStdString());
    ASSERT_EQ(job->pictures.size(), 2u);
    EXPECT_FALSE(job->pictures[1].notes);

    // The owner removes the picture while it is read: its notes land nowhere else.
    replies = {QStringLiteral(R"({"kind":"photo"})")};
    // Empties the list in the middle of the reading. addPicture must look for its picture again
    // afterwards, since a position or reference kept from before would no longer be valid; finding
    // none is not a failure.
    onAsk = [&] { job->pictures.clear(); };
    EXPECT_EQ(runTask(manager->addPicture(job, QStringLiteral("cDM="))), std::nullopt);
    EXPECT_TRUE(job->pictures.empty());
}

} // namespace
} // namespace harlune::testing
