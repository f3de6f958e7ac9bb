/*
 * Drives the business details page through a QML view harness and checks its texts, visible parts,
 * saving, dictation, picked pictures and closing. The fixture joins a scripted apps service and a
 * file-based recorder to the app model, which QML receives as "app". A test typically sets what
 * the service will answer, loads the page, acts through clicks or keys, waits for the page's model
 * to change, and then reads items by object name. Since answers arrive through the event loop, a
 * grab() usually follows the wait so that the scene has caught up before items are read.
 */
#include "harlune_ui/ui/setup/business_details_model.h"
#include "harlune_ui/ui/setup/show_business_details.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/setup/tests/business_details_fixture.h"
#include "platform/testing/wav_sound_recorder.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using testing::DetailsAppModel;
using testing::DetailsApps;

// Answers are scripted through public fields of apps. They have to be set before the step that
// uses them: current before load(), saveFailure before the save click, notes before the held save
// is released.
class BusinessDetailsView : public ::testing::Test {
protected:
    BusinessDetailsView() {
        model.appsService = &apps;
        auto wav = std::make_unique<platform::testing::WavSoundRecorder>(
            testing::writeFile(folder, "note.wav", QByteArray("RIFF")));
        // The raw pointer is taken before the move, because wav is empty afterwards. The model
        // owns the recorder from then on, so this pointer is valid only as long as the model keeps
        // it.
        recorder = wav.get();
        model.recorder = std::move(wav);
        apps.current = testing::sampleDetails();
    }

    // Builds the page from a QML string, with the two arg() calls filling %1 and %2 in that order.
    // The page is 32 pixels shorter than the window: a height of 1000 gives 968. The model goes in
    // as a QObject pointer, so QML works on the fixture's own instance and not on a copy.
    QQuickItem* load(bool justMade = true, QSize size = {900, 1000}, testing::Look look = {}) {
        QQuickItem* root = view.load(
            QStringLiteral("BusinessDetailsPage { width: parent.width; height: %1; model: app; appId: 42; "
                           "justMade: %2 }")
                .arg(size.height() - 32)
                .arg(justMade ? "true" : "false"),
            size, look, {{"app", QVariant::fromValue<QObject*>(&model)}});
        // EXPECT is used because gtest's ASSERT macros need a function returning void. A failed
        // load therefore still runs on to the grab and returns the null root.
        EXPECT_TRUE(root) << view.errors().toStdString();
        view.grab();
        return root;
    }
    // Finds the page's own model by object name below the loaded root, so it needs a successful
    // load() first. This is a different object from the fixture's model, which is the app model.
    BusinessDetailsModel* page() const {
        return view.root()->findChild<BusinessDetailsModel*>("business-details-model");
    }
    // Popups live in the window's overlay, outside the page.
    QQuickItem* find(const QString& name) const {
        QQuickItem* item = view.find(name);
        return item ? item : testing::findItem(view.window()->contentItem(), name);
    }
    // isVisible() is the effective state, so an item inside a hidden parent counts as not shown. A
    // missing item gives false too, which lets one check cover both "hidden" and "never created".
    bool shows(const QString& name) const {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    // A missing item yields "<missing>", so a comparison fails with a readable value instead of
    // crashing on null. A property the item does not have reads as an empty string.
    QString text(const QString& name, const char* property = "text") const {
        QQuickItem* item = find(name);
        return item ? item->property(property).toString() : QStringLiteral("<missing>");
    }
    // Accessible.name is an attached property, which QObject::property() cannot read by that path.
    // QQmlProperty resolves it with the item's QML context. The lookup uses view.find() alone,
    // without the fallback to the window that find() has.
    QString accessibleName(const QString& name) const {
        QQuickItem* item = view.find(name);
        return item
                   ? QQmlProperty(item, QStringLiteral("Accessible.name"), qmlContext(item)).read().toString()
                   : QStringLiteral("<missing>");
    }
    // Like visibility, isEnabled() includes the parents, so a control in a disabled group reads as
    // disabled. A missing item also gives false.
    bool enabled(const QString& name) const {
        QQuickItem* item = find(name);
        return item && item->isEnabled();
    }
    // Scrolls the form so the item is in the window, then clicks it.
    void click(const QString& name) {
        QQuickItem* item = view.find(name);
        // ASSERT leaves only this helper, not the test that called it; the test goes on with the
        // failure recorded.
        ASSERT_TRUE(item) << name.toStdString();
        auto* scroller = qobject_cast<QQuickItem*>(view.find("details-scroll"));
        if (scroller) {
            const QPointF at = item->mapToItem(scroller, QPointF(0, 0));
            const qreal contentY = scroller->property("contentY").toReal();
            // Puts the item 80 pixels below the top of the scroller. With contentY at 200 and the
            // item at y 700, the new contentY is 820. For an item near the top of the form the sum
            // can be negative, and max() then holds it at 0. The grab that follows lets the new
            // position take effect before the click is aimed.
            scroller->setProperty("contentY", std::max(0.0, contentY + at.y() - 80));
            view.grab();
        }
        view.click(item);
        view.grab();
    }

    // Members are destroyed from the bottom up, so the view and its QML go first, while the model,
    // the service and the files still exist. With view declared above model, QML would still hold
    // a pointer to a destroyed model during teardown.
    QTemporaryDir folder;
    DetailsApps apps;
    DetailsAppModel model;
    platform::testing::WavSoundRecorder* recorder = nullptr;
    testing::ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Setup"}};
};

TEST_F(BusinessDetailsView, TheFormShowsEveryTextWhereItBelongs) {
    load();
    EXPECT_EQ(text("details-title"), "Your business details");
    EXPECT_TRUE(shows("details-later"));
    EXPECT_EQ(text("details-later", "label"), "Later");
    EXPECT_EQ(
        text("details-intro"),
        "Your website is made. Everything on it should be true: give your real details, menu and photos "
        "here. Nothing is made up: what you leave empty stays off the website. You can change it all "
        "later on the manager page.");
    EXPECT_TRUE(shows("details-examples"));
    EXPECT_EQ(text("details-examples-text"),
              "Your website still shows example data: the sample menu, reviews. Add your own below.");
    EXPECT_EQ(text("details-contact", "title"), "Contact");
    EXPECT_EQ(text("details-social", "title"), "Social media");
    EXPECT_EQ(text("details-list-section", "title"), "Your Menu");
    EXPECT_EQ(text("details-photos", "title"), "Photos");
    struct FieldCase {
        const char* key;
        const char* label;
        const char* hint;
    };
    // Each key names the input itself, while the label sits on a wrapper called key + "-field".
    // The label must also be the input's accessible name, so changing a label in one place alone
    // fails here. An empty hint means that the field shows no placeholder.
    const std::vector<FieldCase> fields = {
        {"details-name", "Business name", ""},
        {"details-phone", "Phone", ""},
        {"details-email", "Email", ""},
        {"details-address", "Address", "Street, town, postcode"},
        {"details-hours", "Opening hours", "e.g. Tuesday – Sunday 12:00 – 22:30"},
        {"details-about", "About your business (in your own words)", "What you do, what makes you special…"},
        {"details-list", "Type or paste it (or say it)", "e.g. Chelo kebab – £14\nGhormeh sabzi – £12"},
    };
    for (const FieldCase& f : fields) {
        EXPECT_EQ(text(QString::fromUtf8(f.key) + "-field", "label"), QString::fromUtf8(f.label)) << f.key;
        EXPECT_EQ(accessibleName(f.key), QString::fromUtf8(f.label)) << f.key;
        EXPECT_EQ(text(f.key, "placeholderText"), QString::fromUtf8(f.hint)) << f.key;
    }
    EXPECT_EQ(text("details-name"), "Bella Pizza");
    EXPECT_EQ(text("details-address"), "1 High Street\nLondon");
    EXPECT_EQ(text("details-map", "label"), "Choose on the map");
    EXPECT_TRUE(shows("details-check-map"));
    EXPECT_EQ(text("details-check-map", "label"), "Check it on the map");
    EXPECT_EQ(text("details-list-photos", "label"), "Photos of it");
    EXPECT_EQ(text("details-list-file", "label"), "A text file");
    const QStringList kinds = {"outside", "inside", "tables", "food", "products", "team", "logo", "other"};
    const QStringList labels = {"Outside", "Inside", "Tables & seating", "Food & drinks", "Products", "Team",
                                "Logo",    "Other"};
    // kinds and labels are matched by index, so a new kind needs its label at the same position.
    for (qsizetype i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(text("details-photo-" + kinds[i], "label"), labels[i]);
    EXPECT_EQ(text("details-improve", "label"), "Let the AI make them look their best");
    EXPECT_TRUE(shows("details-replace"));
    EXPECT_EQ(text("details-replace"), "Take the example data off");
    EXPECT_TRUE(view.property("details-replace", "checked").toBool());
    EXPECT_EQ(text("details-save", "label"), "Put it on my website");
    EXPECT_FALSE(shows("details-saving-note"));
    EXPECT_FALSE(shows("details-error"));
    EXPECT_TRUE(shows("socials-true"));
    EXPECT_EQ(accessibleName("details-about-mic"), "Say it instead of typing");
}

TEST_F(BusinessDetailsView, WithoutExamplesOrPinTheBoxesAndLinksStayAway) {
    // The details are changed before load(), since the page fills its form from what the service
    // returns at that point.
    apps.current.examples.clear();
    apps.current.address.clear();
    load(false);
    EXPECT_FALSE(shows("details-later"));
    EXPECT_FALSE(shows("details-examples"));
    EXPECT_FALSE(shows("details-replace"));
    EXPECT_FALSE(shows("details-check-map"));
    // The switch is hidden here, so the model's value is checked directly: with no examples to
    // remove, a save must not ask for their removal.
    EXPECT_FALSE(page()->replaceExamples());
    // The link follows the text now in the field, not the address that was loaded, so typing alone
    // brings it back.
    view.type("details-address", "Tehran");
    view.grab();
    EXPECT_TRUE(shows("details-check-map"));
}

TEST_F(BusinessDetailsView, WhileLoadingASpinnerAndAFailedLoadItsSentence) {
    // Holding the load keeps the page in its waiting state long enough to look at it. The failure
    // can still be set after load(), because the request is not answered until release().
    apps.holdLoad = true;
    load();
    EXPECT_TRUE(shows("details-loading"));
    EXPECT_FALSE(shows("details-scroll"));
    apps.loadFailure = QStringLiteral("The engine is not running.");
    apps.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->hasError(); }));
    view.grab();
    EXPECT_FALSE(shows("details-loading"));
    EXPECT_TRUE(shows("details-load-error"));
    EXPECT_EQ(text("details-load-error"), "The engine is not running.");
    // Later has to stay usable after a failed load, as it is the way out of a page that has no
    // form to show.
    EXPECT_TRUE(shows("details-later"));
    EXPECT_TRUE(enabled("details-later"));
    view.savePng("business_details_load_failed");
}

TEST_F(BusinessDetailsView, SavingShowsItsStateThenTheNotesAndDoneClosesThePage) {
    load();
    // type() adds to the text already in the field, so the sent phone below is the sample number
    // followed by " 1".
    view.type("details-phone", " 1");
    apps.holdSave = true;
    apps.notes = {"Your phone number: 020 7946 0000 1.", "Took the example reviews off."};
    int closes = 0;
    QObject::connect(page(), &BusinessDetailsModel::closeRequested, [&] { ++closes; });
    click("details-save");
    // The request leaves some time after the click. Because the save is held, the page then stays
    // in its saving state for the checks below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return apps.sent.size() == 1; }));
    view.grab();
    EXPECT_EQ(text("details-save", "label"), "Putting it on your website…");
    EXPECT_FALSE(enabled("details-save"));
    // Both buttons are off during a save: a second click cannot send the details twice, and the
    // page cannot be left through Later.
    EXPECT_FALSE(enabled("details-later"));
    EXPECT_TRUE(shows("details-saving-note"));
    EXPECT_EQ(text("details-saving-note"), "Reading your menu and photos can take a minute.");
    EXPECT_EQ(apps.sent.first().second.phone, "020 7946 0000 1");
    apps.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->showingDone(); }));
    view.grab();
    EXPECT_TRUE(shows("details-done-box"));
    EXPECT_EQ(text("details-done-title"), "Your website is updated");
    EXPECT_EQ(text("details-done-note-0"), "• Your phone number: 020 7946 0000 1.");
    EXPECT_EQ(text("details-done-note-1"), "• Took the example reviews off.");
    EXPECT_EQ(text("details-done-line"), "You can change all of this any time on the manager page, or here.");
    EXPECT_EQ(text("details-done-button", "label"), "Done");
    view.savePng("business_details_done");
    // The button is looked up with find(), which also searches the window. The fixture's click()
    // searches the view alone and would scroll the form first.
    view.click(find("details-done-button"));
    EXPECT_EQ(closes, 1);
}

TEST_F(BusinessDetailsView, AFailedSaveShowsTheSentenceInRedAndTheButtonComesBack) {
    load();
    apps.saveFailure = QStringLiteral("The website could not be changed.");
    click("details-save");
    // hasError() is true for failed loads and failed saves alike. The item that shows the sentence
    // tells them apart: details-error here, details-load-error when loading failed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->hasError(); }));
    view.grab();
    EXPECT_TRUE(shows("details-error"));
    EXPECT_EQ(text("details-error"), "The website could not be changed.");
    EXPECT_EQ(view.property("details-error", "color").value<QColor>(), QColor(0xE5, 0x48, 0x4D));
    EXPECT_TRUE(enabled("details-save"));
    // A failed save keeps the form filled, so the user can try again without typing everything
    // anew.
    EXPECT_EQ(text("details-name"), "Bella Pizza");
}

TEST_F(BusinessDetailsView, WhileOneFieldIsDictatedTheOtherMicrophoneAndTheSaveWait) {
    load();
    click("details-list-mic");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->recording(); }));
    view.grab();
    EXPECT_EQ(accessibleName("details-list-mic"), "Stop and write it down");
    // The microphone that started the recording turns into its stop button, so it must stay
    // enabled while the other one and the save are blocked.
    EXPECT_TRUE(enabled("details-list-mic"));
    EXPECT_FALSE(enabled("details-about-mic"));
    EXPECT_FALSE(enabled("details-save"));
    view.savePng("business_details_dictating");
}

TEST_F(BusinessDetailsView, TabWalksTheFormInReadingOrder) {
    load(true, {900, 3000});
    QQuickItem* first = view.find("details-name");
    ASSERT_TRUE(first);
    first->forceActiveFocus(Qt::TabFocusReason);
    QStringList order;
    // The focused name is noted before Tab is pressed, so the first entry is the starting field
    // and nine rounds give nine names. The ninth Tab has no effect on the result. Lost focus adds
    // an empty name, which shows up in the comparison instead of crashing.
    for (int i = 0; i < 9; ++i) {
        QQuickItem* focused = view.window()->activeFocusItem();
        order << (focused ? focused->objectName() : QString());
        testing::pressKey(view.window(), Qt::Key_Tab);
    }
    EXPECT_EQ(order,
              QStringList({"details-name", "details-phone", "details-email", "details-address", "details-map",
                           "details-check-map", "details-hours", "details-about", "details-about-mic"}));
}

TEST_F(BusinessDetailsView, PickedPicturesShowWithNamedRemoveButtonsAndGoOnlyFromThePage) {
    load(true, {900, 2600});
    testing::ScriptedPicker picker;
    // The picker is set after load(), as the page's model does not exist earlier. It opens no
    // dialog: each click on a picture button receives the answer set just before it.
    page()->setFilePicker(&picker);
    picker.answer = {testing::writeFile(folder, "menu page.png", testing::pngOf(60, 80))};
    click("details-list-photos");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->pickedListPhotos().size() == 1; }));
    picker.answer = {testing::writeFile(folder, "logo.png", testing::pngOf(120, 120))};
    click("details-photo-logo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->pickedPhotos().size() == 1; }));
    view.grab();
    EXPECT_TRUE(shows("details-list-photo-0"));
    EXPECT_TRUE(shows("details-photo-thumb-0"));
    EXPECT_EQ(text("details-photo-kind-0"), "Logo");
    // Pictures of the list are named by their file, the others by the kind of the button that was
    // used, so logo.png is announced as "Remove Logo".
    EXPECT_EQ(accessibleName("details-list-photo-remove-0"), "Remove menu page.png");
    EXPECT_EQ(accessibleName("details-photo-remove-0"), "Remove Logo");
    view.savePng("business_details_pictures");
    click("details-photo-remove-0");
    click("details-list-photo-remove-0");
    EXPECT_TRUE(page()->pickedPhotos().isEmpty());
    EXPECT_TRUE(page()->pickedListPhotos().isEmpty());
    EXPECT_FALSE(shows("details-photo-thumb-0"));
    EXPECT_TRUE(apps.sent.isEmpty());
}

TEST_F(BusinessDetailsView, TheOpenedPageClosesWithLaterOrTheBackKeyAndSendsNothing) {
    // A tiny item serves as the host, because showBusinessDetails() opens the page itself over an
    // item that is already on screen.
    ASSERT_TRUE(view.load(QStringLiteral("Item { width: 10; height: 10 }"), {900, 1000}));
    for (const bool escape : {false, true}) {
        QCoro::Task<void> shown = showBusinessDetails(view.root(), &model, 42, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shows("details-later"); })) << escape;
        view.grab();
        EXPECT_EQ(apps.loadedIds.last(), 42);
        EXPECT_EQ(text("details-name"), "Bella Pizza");
        // The task finishes when the page closes, so it must still be pending while the page is
        // open.
        EXPECT_FALSE(shown.isReady());
        if (escape)
            testing::pressKey(view.window(), Qt::Key_Escape);
        else
            view.click(find("details-later"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isReady(); })) << escape;
        // The old page must be gone before the next round. Otherwise the lookups by name could
        // find its items instead of those of the new page.
        ASSERT_TRUE(QTest::qWaitFor([&] { return find("business-details-page") == nullptr; })) << escape;
    }
    // Two rounds give two loads: opening the page again fetches the details afresh.
    EXPECT_EQ(apps.loadedIds.size(), 2);
    EXPECT_TRUE(apps.sent.isEmpty());
}

TEST_F(BusinessDetailsView, PicturesInEveryLook) {
    struct Shot {
        const char* name;
        testing::Look look;
        bool persian;
    };
    // The Persian shot has to stay last. It overwrites apps.current, which is not put back, so a
    // shot after it would show Persian details as well.
    const std::vector<Shot> shots = {
        {"business_details_light", {false, false}, false},
        {"business_details_dark", {true, false}, false},
        {"business_details_rtl_persian", {false, true}, true},
    };
    for (const Shot& shot : shots) {
        if (shot.persian) {
            apps.current.name = QStringLiteral("رستوران شهرزاد");
            apps.current.phone = QStringLiteral("۰۲۱ ۸۸۷۷ ۶۶۵۵");
            apps.current.address = QStringLiteral("تهران، خیابان ولیعصر، پلاک ۱۲");
            apps.current.hours = QStringLiteral("شنبه تا پنجشنبه ۱۲ تا ۲۳");
            apps.current.about = QStringLiteral("غذای خانگی ایرانی از سال ۱۳۷۰");
            apps.current.listTitle = QStringLiteral("منو");
            apps.current.examples = {QStringLiteral("منوی نمونه")};
        }
        load(true, {900, 2600}, shot.look);
        // The list text is set through the page's model, so it has to come after load(), and it is
        // set again for each shot because every load() builds a new page.
        page()->listText()->setText(
            shot.persian
                ? QStringLiteral("چلوکباب – ۱۴ پوند\nقورمه‌سبزی – ۱۲ پوند")
                : QStringLiteral("Margherita – £9\nDiavola – £11"));
        view.grab();
        const QString path = view.savePng(shot.name);
        // Only the existence of a frame and a file is checked. The pixels are not compared, so a
        // changed look does not fail this test.
        EXPECT_FALSE(view.grab().isNull()) << shot.name;
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
}

} // namespace
} // namespace harlune::ui
