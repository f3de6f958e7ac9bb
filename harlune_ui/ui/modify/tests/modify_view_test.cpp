/*
 * Loads ModifyPage in a view harness against a fake app model and a fake apps service, then checks
 * what the page shows and which service calls it makes. The fixture owns both fakes and the
 * harness. A test sets up the fakes first, then calls load, usually waits until the page model
 * stops loading, and only then reads properties or clicks. Effects of a click arrive through the
 * event loop, so they are waited for, and service calls are looked up as strings in apps.calls.
 */
#include "harlune_ui/ui/modify/modify_page_model.h"

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/modify/modify_words.h"
#include "harlune_ui/ui/modify/tests/fake_modify_apps.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using testing::FakeAppModel;
using testing::FakeModifyApps;
namespace w = modify_words;

class ModifyView : public ::testing::Test {
protected:
    // The body runs once all members exist, so the address of apps can be taken although it is
    // declared after model.
    ModifyView() { model.appsService = &apps; }

    // Puts a fresh app into the fake and opens the page on it. The row's id 7 has to match the
    // appId: 7 in the QML text. Other fake state, such as theDraft or run, is left alone, so a
    // test sets it before calling. A test may call this repeatedly.
    QQuickItem* load(const QString& name, QSize size = {1200, 760}, testing::Look look = {}) {
        BuiltApp app;
        app.row = Json{{"id", 7}, {"name", name.toStdString()}, {"port", 1}};
        apps.theApp = app;
        QQuickItem* root =
            view.load(QStringLiteral("ModifyPage { width: parent.width; height: parent.height; "
                                     "model: app; appId: 7 }"),
                      size, look, {{"app", QVariant::fromValue<QObject*>(&model)}});
        // ASSERT_TRUE needs a function returning void, so the QML errors are recorded here and the
        // null root goes back to the caller, whose own ASSERT_TRUE ends the test.
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }
    // Looks the item up afresh on each call, since a later load brings a new page. It gives null
    // while there is no such item, which is why the wait conditions test page() before loading().
    ModifyPageModel* page() {
        QQuickItem* item = view.find(QStringLiteral("modify-page"));
        return item ? qvariant_cast<ModifyPageModel*>(item->property("pageModel")) : nullptr;
    }
    QString text(const QString& key) { return view.property(key, "text").toString(); }
    bool enabled(const QString& key) { return view.property(key, "enabled").toBool(); }

    FakeAppModel model;
    FakeModifyApps apps;
    // Declared last and so destroyed first: the loaded QML goes away before the model and service
    // it refers to.
    testing::ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Modify"}};
};

TEST_F(ModifyView, ANewDraftShowsItsHeadGreetingAndExamples) {
    ASSERT_TRUE(load(QStringLiteral("Rosa")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page() && !page()->loading(); }));
    EXPECT_EQ(text(QStringLiteral("modify-title")), QStringLiteral("Modify Rosa"));
    EXPECT_EQ(view.property(QStringLiteral("modify-state"), "label").toString(), w::noChanges);
    EXPECT_EQ(view.property(QStringLiteral("modify-confirm"), "label").toString(), w::confirmPublish);
    EXPECT_FALSE(enabled(QStringLiteral("modify-confirm"))) << "nothing to publish yet";
    EXPECT_TRUE(enabled(QStringLiteral("modify-decline")));
    EXPECT_TRUE(view.find(QStringLiteral("modify-greeting")));
    // The example keys count from 0, so key 5 is a sixth example.
    EXPECT_TRUE(view.find(QStringLiteral("modify-example-5")));
    EXPECT_FALSE(view.property(QStringLiteral("modify-allowance"), "visible").toBool());
    EXPECT_EQ(view.property(QStringLiteral("modify-request"), "placeholderText").toString(), w::hintDescribe);
    // The icon buttons are named by their tooltips.
    EXPECT_EQ(view.property(QStringLiteral("modify-photo"), "tip").toString(), w::photoTip);
    EXPECT_EQ(view.property(QStringLiteral("modify-mic"), "tip").toString(), w::micSpeakTip);
    EXPECT_EQ(view.property(QStringLiteral("modify-send"), "tip").toString(), w::sendTip);
    EXPECT_EQ(view.property(QStringLiteral("modify-open"), "tip").toString(), w::openInBrowser);
    view.savePng(QStringLiteral("modify_new_light"));

    view.click(QStringLiteral("modify-example-0"));
    // The fake records the call together with its argument, so this proves that the example's text
    // was sent as the change request.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return apps.calls.contains(QStringLiteral("changeDraft=Make it look more luxurious, dark with gold"));
    }));
    // The label and the button are waited for separately, so the test assumes no order between
    // them.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return view.property(QStringLiteral("modify-state"), "label").toString() == w::draftNotLive;
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(QStringLiteral("modify-confirm")); }));
}

TEST_F(ModifyView, DecliningAnUnchangedDraftLeavesAtOnce) {
    ASSERT_TRUE(load(QStringLiteral("Rosa")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page() && !page()->loading(); }));
    // The spy has to exist before the click, or an early signal would be missed. The string form
    // is needed because the item is only known as a QQuickItem, which has no closed signal to
    // point at.
    QSignalSpy closed(view.find(QStringLiteral("modify-page")), SIGNAL(closed()));
    view.click(QStringLiteral("modify-decline"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }));
    // There is no wait here: the discard must already be recorded when the page reports closed.
    EXPECT_TRUE(apps.calls.contains(QStringLiteral("discardDraft")));
}

TEST_F(ModifyView, AGoneAppShowsOnlyTheSentence) {
    ASSERT_TRUE(load(QStringLiteral("Rosa")));
    // The app is removed after load because load fills it in. The page is then opened again
    // directly through the harness, as another load would put the app back.
    apps.theApp.reset();
    QQuickItem* root = view.load(QStringLiteral("ModifyPage { width: parent.width; height: parent.height; "
                                                "model: app; appId: 7 }"),
                                 {900, 600}, {}, {{"app", QVariant::fromValue<QObject*>(&model)}});
    ASSERT_TRUE(root);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(QStringLiteral("modify-error")) == w::deleted; }));
    EXPECT_TRUE(view.property(QStringLiteral("modify-error"), "visible").toBool());
}

TEST_F(ModifyView, AStoppedAppOffersToStart) {
    // Set before load, so the page already finds a stopped app when it opens.
    apps.run = AppRun::stopped;
    ASSERT_TRUE(load(QStringLiteral("Rosa")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page() && !page()->loading(); }));
    EXPECT_TRUE(view.property(QStringLiteral("modify-stopped"), "visible").toBool());
    EXPECT_FALSE(enabled(QStringLiteral("modify-open")));
    view.click(QStringLiteral("modify-start"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return apps.calls.contains(QStringLiteral("start")); }));
}

TEST_F(ModifyView, ThePhotoSheetGivesTheChosenUse) {
    ASSERT_TRUE(load(QStringLiteral("Rosa")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page() && !page()->loading(); }));
    QObject* sheet = view.root()->findChild<QObject*>(QStringLiteral("modify-photo-sheet"));
    ASSERT_TRUE(sheet);
    // The sheet is only known as a QObject, so open is called by name, and its rows are looked up
    // only after opened turns true.
    QMetaObject::invokeMethod(sheet, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }));
    // The sheet's rows live in the window's overlay, outside the page's tree.
    QQuickItem* question = testing::findItem(view.window()->contentItem(), QStringLiteral("photo-question"));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->property("text").toString(), w::photoQuestion);
    QQuickItem* logo = testing::findItem(view.window()->contentItem(), QStringLiteral("photo-use-logo"));
    ASSERT_TRUE(logo);
    QSignalSpy done(sheet, SIGNAL(done(QVariant)));
    view.click(logo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 1; }));
    // The first emission's first argument carries the use that was picked.
    EXPECT_EQ(done.first().first().toString(), QStringLiteral("logo"));
}

TEST_F(ModifyView, EveryIconButtonHasAName) {
    apps.theDraft.rev = 1;
    apps.theDraft.chat = {DraftMessage{QStringLiteral("make it gold"), true, false, 1},
                          DraftMessage{QStringLiteral("Done."), false, false, 2}};
    ASSERT_TRUE(load(QStringLiteral("Rosa")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page() && !page()->loading(); }));
    view.grab();
    QStringList seen;
    for (const testing::IconButton& button : testing::iconOnlyButtons(view.window()->contentItem())) {
        seen << button.who;
        EXPECT_FALSE(button.spoken.isEmpty()) << button.who.toStdString();
    }
    // Guards the loop above, which would pass without checking anything if no buttons were found.
    // Each entry joins the button's key and its icon name, as in "modify-mic (mic)".
    for (const char* key :
         {"modify-photo (camera)", "modify-mic (mic)", "modify-send (arrow_up)", "modify-open (open_in_new)"})
        EXPECT_TRUE(seen.contains(QLatin1String(key))) << key << ": " << seen.join(u'|').toStdString();
}

TEST_F(ModifyView, Pictures) {
    // 20 changes with 3 used leave 17, the number in the allowance text expected below.
    apps.allowance = AiChangeCount{20, 3};
    apps.theDraft.rev = 2;
    apps.theDraft.chat = {DraftMessage{QStringLiteral("رنگ را طلایی کن"), true, false, 1},
                          DraftMessage{QStringLiteral("**Done.** The header is gold now."), false, false, 2}};
    // Judging by the case names, the first flag of Look is dark and the second is right-to-left.
    // The last case also uses a narrower window and a Persian app name.
    const struct {
        const char* name;
        testing::Look look;
        QSize size;
        QString app;
    } cases[] = {{"modify_draft_light", {false, false}, {1200, 760}, QStringLiteral("Rosa")},
                 {"modify_draft_dark", {true, false}, {1200, 760}, QStringLiteral("Rosa")},
                 {"modify_draft_rtl", {false, true}, {820, 760}, QStringLiteral("نانوایی رز")}};
    for (const auto& c : cases) {
        ASSERT_TRUE(load(c.app, c.size, c.look)) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return page() && !page()->loading(); }));
        // The same English sentence is expected in all three cases, so the right-to-left look must
        // not alter this text.
        EXPECT_EQ(text(QStringLiteral("modify-allowance")),
                  QStringLiteral("17 of 20 AI changes left this month"));
        EXPECT_FALSE(view.savePng(QString::fromLatin1(c.name)).isEmpty()) << c.name;
    }
}

} // namespace
} // namespace harlune::ui
