/*
 * Tests the details page model with scripted services: what a load puts in the form, what a save
 * sends, and how photos, text files, the map and dictation change the page. The fixture links the
 * page to DetailsApps, DetailsAppModel, a scripted picker and a WAV recorder, all of which record
 * their calls. A test usually loads first, changes fields or runs one of the page's tasks, then
 * checks the page and the recorded calls. Methods ending in Task are run to their end with
 * runTask, while save and loadDetails start work and return, so the tests for held calls turn the
 * event loop themselves.
 */
#include "harlune_ui/ui/setup/business_details_model.h"

#include "harlune_ui/ui/setup/business_details_words.h"
#include "harlune_ui/ui/setup/tests/business_details_fixture.h"
#include "harlune_ui/ui/shared/voice_note_file.h"
#include "platform/testing/run_task.h"
#include "platform/testing/wav_sound_recorder.h"

#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using platform::testing::WavSoundRecorder;
using testing::DetailsAppModel;
using testing::DetailsApps;
using testing::ScriptedPicker;
namespace words = details_words;

// One page for app 42 with its scripted surroundings, wired up but not loaded, so a test can set
// answers or failures before it calls load.
class BusinessDetailsModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        model.appsService = &apps;
        auto wav = std::make_unique<WavSoundRecorder>(writeNote());
        // Taken before the recorder moves into the model, which owns it from then on.
        recorder = wav.get();
        model.recorder = std::move(wav);
        // Put in place before any load, because the service answers with whatever is here at that
        // moment.
        apps.current = testing::sampleDetails();
        page = std::make_unique<BusinessDetailsModel>();
        page->setModel(&model);
        page->setAppId(42);
        page->setFilePicker(&picker);
    }
    // Just the 16 bytes of a WAV opening and no sound. That is enough here, since the scripted
    // model returns prepared words without reading the note's content.
    QString writeNote() {
        return testing::writeFile(folder, "spoken.wav", QByteArray("RIFF....WAVEfmt ", 16));
    }
    void load() { runTask(page->loadTask()); }
    // Runs one save and returns its record. It expects exactly one record in total, so it suits
    // the first save of a test. When nothing was sent it returns an empty record, because taking
    // the last entry of an empty list is not allowed.
    BusinessDetails saveAndSent() {
        runTask(page->saveTask());
        EXPECT_EQ(apps.sent.size(), 1);
        return apps.sent.isEmpty() ? BusinessDetails{} : apps.sent.last().second;
    }
    // Decodes the base64 text the page keeps and gives the picture's width in pixels; data that is
    // not a picture gives 0.
    static int widthOf(const QString& base64) {
        return QImage::fromData(QByteArray::fromBase64(base64.toLatin1())).width();
    }

    // The order of these members matters: they are destroyed from last to first, so the page goes
    // before the picker, model and services it points to, and the model before the apps service it
    // uses.
    QTemporaryDir folder;
    DetailsApps apps;
    DetailsAppModel model;
    WavSoundRecorder* recorder = nullptr;
    ScriptedPicker picker;
    std::unique_ptr<BusinessDetailsModel> page;
};

// Checks the page before and after the load. Saving is not possible until the details have
// arrived, so an empty form cannot overwrite the website.
TEST_F(BusinessDetailsModelTest, LoadingFillsTheFormFromWhatTheWebsiteHolds) {
    EXPECT_FALSE(page->loaded());
    EXPECT_FALSE(page->canSave());
    load();
    EXPECT_EQ(apps.loadedIds, QList<qint64>{42});
    EXPECT_TRUE(page->loaded());
    EXPECT_EQ(page->name()->text(), "Bella Pizza");
    EXPECT_EQ(page->phone()->text(), "020 7946 0000");
    EXPECT_EQ(page->email()->text(), "hello@bella.example");
    EXPECT_EQ(page->address()->text(), "1 High Street\nLondon");
    EXPECT_EQ(page->hours()->text(), "Mon–Sat 12–22");
    EXPECT_EQ(page->about()->text(), "Wood-fired pizza since 1998.");
    // The list text starts empty even though the website has entries: this field is for additions,
    // and the existing entries are only counted.
    EXPECT_EQ(page->listText()->text(), "");
    const QVariantMap socials = page->socials();
    // All six networks get a field, including the four for which the sample holds no account.
    EXPECT_EQ(socials.keys().size(), 6);
    auto social = [&](const char* key) {
        return qobject_cast<TextController*>(socials.value(key).value<QObject*>());
    };
    EXPECT_EQ(social("instagram")->text(), "https://instagram.com/bella");
    EXPECT_EQ(social("x")->text(), "@bella");
    EXPECT_EQ(social("facebook")->text(), "");
    // Switched on by the load because the sample names example data; a website without examples
    // starts with it off.
    EXPECT_TRUE(page->replaceExamples());
    EXPECT_TRUE(page->hasExamples());
    EXPECT_EQ(page->examplesText(),
              "Your website still shows example data: the sample menu, reviews. Add your own below.");
    EXPECT_EQ(page->listSectionTitle(), "Your Menu");
    EXPECT_EQ(page->listIntro(), "It has 14 now. " + words::listIntro);
    EXPECT_FALSE(page->hasPin());
    EXPECT_EQ(page->mapLabel(), "Choose on the map");
    EXPECT_TRUE(page->canSave());
}

// Uses two opposite cases to show which sentence parts depend on the details. An empty title falls
// back to a general one, a count of 0 leaves the "It has" sentence out, and justMade puts a
// sentence before the intro.
TEST_F(BusinessDetailsModelTest, TextsFollowTheDetailsAndHowThePageWasOpened) {
    struct Case {
        const char* name;
        QString listTitle;
        int listCount;
        QStringList examples;
        bool justMade;
        QString section;
        QString listIntro;
        QString intro;
    };
    const QString made = QStringLiteral("Your website is made. ");
    const std::vector<Case> cases = {
        {"empty title, none yet",
         "",
         0,
         {},
         false,
         "Your Menu or price list",
         words::listIntro,
         words::intro},
        {"one item, just made",
         "Price list",
         1,
         {"x"},
         true,
         "Your Price list",
         "It has 1 now. " + words::listIntro,
         made + words::intro},
    };
    for (const Case& c : cases) {
        // Starts from blank details for each case, so nothing of the sample or of the case before
        // remains.
        apps.current = CurrentDetails{};
        apps.current.listTitle = c.listTitle;
        apps.current.listCount = c.listCount;
        apps.current.examples = c.examples;
        // A new page per case, since a page does not load a second time through loadDetails.
        BusinessDetailsModel other;
        other.setModel(&model);
        other.setJustMade(c.justMade);
        runTask(other.loadTask());
        EXPECT_EQ(other.listSectionTitle(), c.section) << c.name;
        EXPECT_EQ(other.listIntro(), c.listIntro) << c.name;
        EXPECT_EQ(other.intro(), c.intro) << c.name;
        EXPECT_EQ(other.hasExamples(), !c.examples.isEmpty()) << c.name;
        EXPECT_EQ(other.replaceExamples(), !c.examples.isEmpty()) << c.name;
        EXPECT_EQ(other.examplesText().isEmpty(), c.examples.isEmpty()) << c.name;
    }
    EXPECT_EQ(words::intro,
              "Everything on it should be true: give your real details, menu and photos here. Nothing "
              "is made up: what you leave empty stays off the website. You can change it all later "
              "on the manager page.");
}

// After a failed load the page knows nothing about the website, so saving stays blocked even when
// it is called directly and not through the button.
TEST_F(BusinessDetailsModelTest, AFailedLoadShowsItsSentenceAndNothingCanBeSent) {
    apps.loadFailure = QStringLiteral("No such app.");
    load();
    EXPECT_FALSE(page->loaded());
    EXPECT_TRUE(page->hasError());
    EXPECT_EQ(page->error(), "No such app.");
    EXPECT_FALSE(page->canSave());
    runTask(page->saveTask());
    EXPECT_TRUE(apps.sent.isEmpty());
    // A second ask for the details does not run a second load.
    page->loadDetails();
    EXPECT_EQ(apps.loadedIds.size(), 1);
}

// Texts go out as typed, blanks and line ends included. The social accounts are the exception and
// are trimmed.
TEST_F(BusinessDetailsModelTest, TheSaveSendsTheFormAsTypedAndShowsTheNotes) {
    load();
    page->name()->setText(" Bella Pizza ");
    page->hours()->setText("Tue–Sun 12:00 – 22:30\n");
    page->listText()->setText("Margherita – £9 ");
    qobject_cast<TextController*>(page->socials().value("facebook").value<QObject*>())
        ->setText("  bellapizza ");
    page->setImprovePhotos(false);
    apps.notes = {"Your phone number: 020 7946 0000.", "Opening hours: Tue–Sun."};
    const BusinessDetails sent = saveAndSent();
    EXPECT_EQ(apps.sent.first().first, 42);
    EXPECT_EQ(sent.name, " Bella Pizza ");
    EXPECT_EQ(sent.hours, "Tue–Sun 12:00 – 22:30\n");
    EXPECT_EQ(sent.listText, "Margherita – £9 ");
    EXPECT_EQ(sent.address, "1 High Street\nLondon");
    // The about text was not touched after the load, so it is sent as an empty text.
    EXPECT_EQ(sent.about, "");
    EXPECT_FALSE(sent.improvePhotos);
    EXPECT_TRUE(sent.replaceExamples);
    // The sample has no pin and none was chosen, so the record carries no coordinates.
    EXPECT_FALSE(sent.lat.has_value());
    ASSERT_EQ(sent.socials.size(), 6);
    EXPECT_EQ(sent.socials[1], (QPair<QString, QString>{"facebook", "bellapizza"}));
    EXPECT_EQ(sent.socials[0], (QPair<QString, QString>{"instagram", "https://instagram.com/bella"}));
    EXPECT_FALSE(page->saving());
    EXPECT_TRUE(page->showingDone());
    // The page puts a bullet before each note and otherwise shows the notes unchanged, in their
    // order.
    EXPECT_EQ(page->doneLines(),
              QStringList({"• Your phone number: 020 7946 0000.", "• Opening hours: Tue–Sun."}));
    // Closing the done view must also ask for the page to be closed, exactly once.
    int closes = 0;
    QObject::connect(page.get(), &BusinessDetailsModel::closeRequested, [&] { ++closes; });
    page->closeDone();
    EXPECT_FALSE(page->showingDone());
    EXPECT_EQ(closes, 1);
}

// The page must not trim before comparing: one blank at the end makes the text count as changed,
// and it is sent with that blank.
TEST_F(BusinessDetailsModelTest, AnAboutTextWithOneAddedBlankIsSentWhole) {
    load();
    page->about()->setText("Wood-fired pizza since 1998. ");
    EXPECT_EQ(saveAndSent().about, "Wood-fired pizza since 1998. ");
}

// Holds the save at the service so the page can be examined while it is still running.
TEST_F(BusinessDetailsModelTest, WhileSavingTheButtonSaysSoAndNothingCanLeaveOrSaveAgain) {
    load();
    apps.holdSave = true;
    // Starts the save without waiting for it; running the task to its end here would hang on the
    // hold.
    page->save();
    // Gives the save a turn of the event loop to reach the service and stop at the gate.
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->saving());
    EXPECT_EQ(page->saveLabel(), "Putting it on your website…");
    EXPECT_FALSE(page->canSave());
    EXPECT_FALSE(page->canLeave());
    // A second call during a save must be ignored; the count of one sent record at the end proves
    // it.
    page->save();
    int closes = 0;
    QObject::connect(page.get(), &BusinessDetailsModel::closeRequested, [&] { ++closes; });
    // Leaving is refused while saving, so no close request may come.
    page->leave();
    EXPECT_EQ(closes, 0);
    apps.release();
    // The released save finishes on later turns of the event loop, so the test waits for it
    // instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->saving(); }));
    EXPECT_EQ(apps.sent.size(), 1);
    EXPECT_EQ(page->saveLabel(), "Put it on my website");
    EXPECT_TRUE(page->showingDone());
}

// After a failure the page shows the service's sentence, keeps the typed phone number and allows
// another try.
TEST_F(BusinessDetailsModelTest, AFailedSaveKeepsEveryFieldAndCanBeTriedAgain) {
    load();
    page->phone()->setText("07700 900123");
    apps.saveFailure = QStringLiteral("The website could not be changed.");
    runTask(page->saveTask());
    EXPECT_EQ(page->error(), "The website could not be changed.");
    EXPECT_FALSE(page->saving());
    EXPECT_FALSE(page->showingDone());
    EXPECT_TRUE(page->canSave());
    EXPECT_EQ(page->phone()->text(), "07700 900123");
    apps.saveFailure.reset();
    runTask(page->saveTask());
    // The second, successful save must also clear the error of the first.
    EXPECT_FALSE(page->hasError());
    EXPECT_TRUE(page->showingDone());
    // The service records failed tries too, so two saves give two records.
    EXPECT_EQ(apps.sent.size(), 2);
    EXPECT_EQ(apps.sent.last().second.phone, "07700 900123");
}

// Destroys the page while its load is suspended at the service, then lets the answer come.
// Reaching the end without a crash or a toast is the result being checked.
TEST_F(BusinessDetailsModelTest, AnswersAfterThePageClosedChangeNothing) {
    apps.holdLoad = true;
    page->loadDetails();
    // Lets the load reach the gate before the page is destroyed; otherwise there would be no held
    // answer to come back.
    QCoreApplication::processEvents();
    page.reset();
    apps.release();
    // The held answer resumes on a later turn of the event loop, into a page that is gone.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(apps.loadedIds.size(), 1);
    EXPECT_TRUE(model.toasts.isEmpty());
}

// Of twelve files picked at once the first ten are taken. The limit is per pick and not in total,
// so a second pick of one gives eleven.
TEST_F(BusinessDetailsModelTest, ListPhotosAreTakenTenAPickAndShrunkTo2000Wide) {
    load();
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << testing::writeFile(folder, QStringLiteral("menu%1.png").arg(i), testing::pngOf(40, 30));
    picker.answer = twelve;
    runTask(page->listPhotosTask());
    ASSERT_EQ(picker.asked.size(), 1);
    EXPECT_EQ(picker.asked[0].group, "Photos");
    EXPECT_EQ(picker.asked[0].extensions, QStringList({"jpg", "jpeg", "png", "webp"}));
    EXPECT_TRUE(picker.asked[0].many);
    EXPECT_EQ(page->pickedListPhotos().size(), 10);
    EXPECT_EQ(page->pickedListPhotos().first().fileName, "menu0.png");
    // At 2600 pixels this picture is wider than the limit and must come out 2000 wide.
    picker.answer = {testing::writeFile(folder, "wide.png", testing::pngOf(2600, 100))};
    runTask(page->listPhotosTask());
    ASSERT_EQ(page->pickedListPhotos().size(), 11);
    EXPECT_EQ(widthOf(page->pickedListPhotos().last().data), 2000);
    EXPECT_EQ(page->listPhotos().last().toMap().value("name").toString(), "wide.png");
    // Removing the first photo moves the others up, so menu1.png now leads and ten remain.
    page->removeListPhoto(0);
    EXPECT_EQ(page->pickedListPhotos().size(), 10);
    EXPECT_EQ(page->pickedListPhotos().first().fileName, "menu1.png");
    // Picking and removing change the page alone; the photos leave it with the save.
    EXPECT_TRUE(apps.sent.isEmpty());
    EXPECT_EQ(saveAndSent().listPhotos.size(), 10);
}

// Shows the width limits by kind and the rule that a picture within its limit keeps its original
// bytes and is not encoded again.
TEST_F(BusinessDetailsModelTest, PhotosOfAKindAreShrunkByKindAndBrokenOnesSentAsPicked) {
    load();
    struct Case {
        const char* kind;
        QByteArray bytes;
        bool many;
        int width; // 0: sent exactly as picked
    };
    // Starts like a PNG but cannot be decoded, so the page has no picture to shrink and must pass
    // the bytes on as they are.
    const QByteArray broken("\x89PNG but not really a picture");
    const QByteArray gallery = testing::pngOf(1500, 1000);
    // A logo is limited to 800 pixels, so 900 becomes 800 and 700 stays. The other kinds here
    // allow 2000, so the 1500 wide food picture stays and the 2100 wide one shrinks.
    const std::vector<Case> cases = {
        {"logo", testing::pngOf(900, 300), false, 800},
        {"logo", testing::pngOf(700, 300), false, 0},
        {"food", gallery, true, 0},
        {"outside", testing::pngOf(2100, 1000), true, 2000},
        {"other", broken, true, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        picker.answer = {testing::writeFile(folder, QStringLiteral("p%1.png").arg(index), c.bytes)};
        runTask(page->photosOfKindTask(c.kind));
        // Photos of all kinds collect in one list, so it grows by one with each case.
        ASSERT_EQ(page->pickedPhotos().size(), index + 1) << c.kind;
        const PagePhoto& photo = page->pickedPhotos().last();
        EXPECT_EQ(photo.kind, c.kind);
        EXPECT_EQ(picker.asked.last().many, c.many) << c.kind;
        // A width of 0 asks for identical bytes, a stricter check than the width, because encoding
        // the picture again would change them.
        if (c.width)
            EXPECT_EQ(widthOf(photo.data), c.width) << c.kind;
        else
            EXPECT_EQ(QByteArray::fromBase64(photo.data.toLatin1()), c.bytes) << c.kind;
        ++index;
    }
    // The logo takes only the first picture picked.
    picker.answer = {testing::writeFile(folder, "a.png", testing::pngOf(10, 10)),
                     testing::writeFile(folder, "b.png", testing::pngOf(10, 10))};
    runTask(page->photosOfKindTask("logo"));
    EXPECT_EQ(page->pickedPhotos().size(), index + 1);
    EXPECT_EQ(page->pickedPhotos().last().fileName, "a.png");
    EXPECT_EQ(page->photos().first().toMap().value("label").toString(), "Logo");
    // Takes out the first of six photos, the 900 wide logo. Five remain, which equals index, and
    // they start with the 700 wide logo followed by the food picture.
    page->removePhoto(0);
    const BusinessDetails sent = saveAndSent();
    ASSERT_EQ(sent.photos.size(), index);
    EXPECT_EQ(sent.photos.first().kind, "logo");
    EXPECT_EQ(sent.photos[1].kind, "food");
}

// Adds a file's text below what is already in the field, trimmed on both sides, and shows that an
// unreadable file leaves the field alone.
TEST_F(BusinessDetailsModelTest, ATextFileIsAddedToTheListWithBadBytesReplaced) {
    load();
    page->listText()->setText("Pasta – £8 \n");
    // The byte C3 opens a two-byte UTF-8 character, but 28 is a plain "(" and cannot complete it.
    // The first becomes the replacement character and the bracket stays.
    picker.answer = {testing::writeFile(folder, "menu.txt", QByteArray("\n Pizza \xC3\x28 £9 \n"))};
    runTask(page->listFileTask());
    ASSERT_EQ(picker.asked.size(), 1);
    EXPECT_EQ(picker.asked[0].group, "Text");
    EXPECT_EQ(picker.asked[0].extensions, QStringList({"txt", "csv", "md"}));
    EXPECT_FALSE(picker.asked[0].many);
    EXPECT_EQ(page->listText()->text(), QString::fromUtf8("Pasta – £8\nPizza \xEF\xBF\xBD( £9"));
    // This path was never written, so reading it fails; the toast names the file without its
    // folder.
    picker.answer = {folder.filePath("gone.txt")};
    runTask(page->listFileTask());
    EXPECT_EQ(model.toasts, QStringList{"Couldn't read the file gone.txt."});
    EXPECT_EQ(page->listText()->text(), QString::fromUtf8("Pasta – £8\nPizza \xEF\xBF\xBD( £9"));
}

// Runs the chooser three times: with an address and a pin, with a pin alone, and closed without an
// answer. Each run starts from what the one before left in the form.
TEST_F(BusinessDetailsModelTest, TheMapPickerStartsFromTheFormAndSetsThePin) {
    load();
    page->address()->setText("  1 High Street  ");
    // Collects what the page passed to the chooser, so the starting address and point can be
    // checked.
    QList<QPair<QString, std::optional<MapPoint>>> opened;
    std::optional<PickedPlace> answer = PickedPlace{"2 Low Road, London", 51.5, -0.12};
    // Captures by reference, so the test can change answer between runs without setting a new
    // chooser.
    page->setMapChooser(
        [&](QString address, std::optional<MapPoint> point) -> QCoro::Task<std::optional<PickedPlace>> {
            opened.append({address, point});
            co_return answer;
        });
    runTask(page->mapTask());
    ASSERT_EQ(opened.size(), 1);
    // The chooser gets the typed address without the blanks around it, and no point as long as the
    // form has no pin.
    EXPECT_EQ(opened[0].first, "1 High Street");
    EXPECT_FALSE(opened[0].second.has_value());
    EXPECT_EQ(page->lat(), 51.5);
    EXPECT_EQ(page->lng(), -0.12);
    EXPECT_EQ(page->address()->text(), "2 Low Road, London");
    EXPECT_EQ(page->mapLabel(), "Move the pin on the map");
    // A place without an address keeps the typed one; a closed picker changes nothing.
    answer = PickedPlace{"", 51.6, -0.2};
    runTask(page->mapTask());
    ASSERT_EQ(opened.size(), 2);
    // Stops the test if no point was passed, because the next line reads it.
    ASSERT_TRUE(opened[1].second.has_value());
    EXPECT_EQ(opened[1].second->lat, 51.5);
    EXPECT_EQ(page->address()->text(), "2 Low Road, London");
    EXPECT_EQ(page->lat(), 51.6);
    // An empty answer means the picker was closed, so the pin of the second run must stay.
    answer.reset();
    runTask(page->mapTask());
    EXPECT_EQ(page->lat(), 51.6);
    const BusinessDetails sent = saveAndSent();
    EXPECT_EQ(sent.lat, 51.6);
    EXPECT_EQ(sent.lng, -0.2);
}

// With no pin the page opens a search for the address. Once the address is blank there is nothing
// to check, and a direct call must open nothing.
TEST_F(BusinessDetailsModelTest, CheckingOnTheMapOpensThePinOrTheAddressSearch) {
    load();
    page->checkOnMap();
    page->address()->setText("   ");
    EXPECT_FALSE(page->canCheckOnMap());
    page->checkOnMap();
    // The links are opened by work that is started and not awaited, so the event loop has to turn
    // before the calls are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.calls.filter("openUrl=").size(), 1);
    // The sample address has two lines, and its line break is encoded as %0A in the link.
    EXPECT_EQ(model.calls.filter("openUrl=").first(),
              "openUrl=https://www.google.com/maps/search/?api=1&query=1+High+Street%0ALondon");
}

// ---- Dictation ----

TEST_F(BusinessDetailsModelTest, DictationRecordsAPrivateNoteWritesItDownAndDeletesIt) {
    // Follows one dictation through both calls: the first starts a note and locks the rest of the
    // page, the second stops it, adds the words and removes the file.
    load();
    model.heard = QStringLiteral("  Family run since 1998.  ");
    runTask(page->dictationTask("about"));
    EXPECT_TRUE(page->recording());
    EXPECT_EQ(page->dictating(), "about");
    // Saving is blocked during a recording, since the words still to come would be missing from
    // what is sent.
    EXPECT_FALSE(page->canSave());
    EXPECT_EQ(page->aboutMic().value("tooltip").toString(), "Stop and write it down");
    EXPECT_TRUE(page->aboutMic().value("stop").toBool());
    EXPECT_TRUE(page->aboutMic().value("enabled").toBool());
    // While one field is being dictated the other field's button is off; the active one stays on
    // because it is also the stop button.
    EXPECT_FALSE(page->listMic().value("enabled").toBool());
    EXPECT_EQ(page->listMic().value("tooltip").toString(), "Say it instead of typing");
    ASSERT_EQ(recorder->started().size(), 1);
    // Kept for the checks after the stop, when the page no longer has a note.
    const QString note = recorder->started().first();
    const QFileInfo info(note);
    EXPECT_EQ(info.absolutePath(), VoiceNoteFile::folder());
    EXPECT_TRUE(info.fileName().startsWith("hl_details_")) << note;
    EXPECT_TRUE(info.exists());
    // The other field's button does nothing meanwhile.
    runTask(page->dictationTask("list"));
    EXPECT_EQ(recorder->started().size(), 1);
    EXPECT_EQ(page->dictating(), "about");

    runTask(page->dictationTask("about"));
    EXPECT_EQ(recorder->stops(), 1);
    EXPECT_EQ(model.heardPaths, QStringList{note});
    // The note must still exist when it is handed over for hearing and be gone afterwards, so
    // deleting it too early or not at all would both show here.
    EXPECT_EQ(model.noteExisted, QList<bool>{true});
    EXPECT_FALSE(QFileInfo::exists(note));
    // The heard words lose their outer blanks and go on a new line below the loaded text.
    EXPECT_EQ(page->about()->text(), "Wood-fired pizza since 1998.\nFamily run since 1998.");
    EXPECT_FALSE(page->recording());
    EXPECT_EQ(page->dictating(), "");
    EXPECT_TRUE(page->canSave());
    EXPECT_TRUE(page->listMic().value("enabled").toBool());
    EXPECT_TRUE(model.toasts.isEmpty());
}

// Words made of blanks count as nothing heard. In both cases the user gets one toast, the field
// stays as it was and the note is deleted, so a failure leaves no recording behind.
TEST_F(BusinessDetailsModelTest, DictationFailuresAreToastedAndTheFieldKeepsItsText) {
    load();
    page->listText()->setText("Pizza – £9");
    struct Case {
        const char* name;
        QString heard;
        std::optional<QString> failure;
        QString toast;
    };
    const std::vector<Case> cases = {
        {"nothing heard", "  \n ", std::nullopt,
         "I didn’t catch that. Try again a little closer to the microphone."},
        {"hearing failed", "x", "Download a hearing model first.", "Download a hearing model first."},
    };
    for (const Case& c : cases) {
        // Cleared for each case because the toasts are compared as a whole list.
        model.toasts.clear();
        model.heard = c.heard;
        model.hearingFailure = c.failure;
        runTask(page->dictationTask("list"));
        // Both cases use the same recorder, so the newest path is the one that belongs to this
        // case.
        const QString note = recorder->started().last();
        runTask(page->dictationTask("list"));
        EXPECT_EQ(model.toasts, QStringList{c.toast}) << c.name;
        EXPECT_EQ(page->listText()->text(), "Pizza – £9") << c.name;
        EXPECT_FALSE(page->recording()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(note)) << c.name;
    }
}

// When the recorder refuses to start, the page must go back to its idle state at once, with saving
// possible again.
TEST_F(BusinessDetailsModelTest, AMicrophoneThatCannotStartIsToastedAndNothingRecords) {
    load();
    recorder->refuseWith(QStringLiteral("This computer cannot record from a microphone."));
    runTask(page->dictationTask("about"));
    EXPECT_EQ(model.toasts, QStringList{"This computer cannot record from a microphone."});
    EXPECT_FALSE(page->recording());
    EXPECT_EQ(page->dictating(), "");
    EXPECT_TRUE(page->canSave());
    // The refused start must not leave an empty note file in the folder.
    EXPECT_TRUE(QDir(VoiceNoteFile::folder()).entryList(QDir::Files).isEmpty());
}

// Destroys the page between the two dictation calls. The recording must be stopped and the note
// deleted without a second press.
TEST_F(BusinessDetailsModelTest, ClosingThePageWhileDictatingEndsTheRecordingAndDropsTheNote) {
    load();
    runTask(page->dictationTask("about"));
    const QString note = recorder->started().first();
    page.reset();
    // The recorder belongs to the model, which outlives the page, so it can still be asked. The
    // stop and the deletion may take further turns of the event loop, hence the waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder->recording(); }));
    EXPECT_EQ(recorder->stops(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(note); }));
}

} // namespace
} // namespace harlune::ui
