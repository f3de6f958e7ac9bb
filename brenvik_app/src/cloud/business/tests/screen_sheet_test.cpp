/*
 * Drives the ScreenSheet QML item through a view harness and compares what is drawn with what its
 * state object holds. Most tests call show(), which loads the sheet over the suite's shared engine
 * and fetches the state, and then loadedOrFailed() before they read texts or press buttons. The
 * engine outlives a single test, so a count of sent requests means something only relative to an
 * earlier count. Two tests do without show(): one opens the sheet through showScreenSheet(), the
 * other checks the shortening of addresses as a plain function.
 */
#include "brenvik_app/src/cloud/business/orders/screen/screen_sheet.h"

#include "brenvik_app/src/cloud/business/tests/shared_engine_test.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QLoggingCategory>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;
using platform::testing::runTask;

// Every message of every category, debug included, while it lives.
class AllMessages {
public:
    AllMessages() {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        // Set before the handler is installed, so the first message handled already has a
        // collector to go to.
        current() = this;
        _previous = qInstallMessageHandler(&AllMessages::handle);
    }
    ~AllMessages() {
        // The earlier handler returns first, so no new message is routed here once the pointer is
        // cleared. The empty rules then take back the debug filter.
        qInstallMessageHandler(_previous);
        current() = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    QString text;

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& line) {
        if (current())
            current()->text += line + u'\n';
    }
    // A Qt message handler is a plain function and carries no object, so handle() finds the living
    // collector through this one slot. Only one collector can be alive at a time, as a second
    // would take over the slot.
    static AllMessages*& current() {
        static AllMessages* messages = nullptr;
        return messages;
    }
    QtMessageHandler _previous = nullptr;
};

// The sheet over a real engine behind a stand-in of its own.
class ScreenSheetView : public business_testing::SharedEngineTest {
protected:
    // The root item goes while the harness and the model still exist, since both are members and
    // are destroyed after this. Sending the deferred deletions by hand removes objects released
    // with deleteLater() now, not during a later test.
    void TearDown() override {
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The sheet, started over `withEngine` (none: no engine link).
    void show(QObject* withEngine, const QString& wording = QStringLiteral("en"), Look look = {}) {
        // The engine is there when the sheet starts, as its opener gives it.
        view.engine().rootContext()->setContextProperty(QStringLiteral("sheetEngine"), withEngine);
        const QString qml = QStringLiteral("Rectangle { color: Theme.colors.surface; anchors.fill: parent\n"
                                           " property string wording: \"%1\"\n"
                                           " ScreenSheet { objectName: \"sheet\"; width: parent.width;"
                                           " engine: sheetEngine; wording: parent.wording } }")
                                .arg(wording);
        ASSERT_TRUE(view.load(qml, {560, 620}, look)) << view.errors().toStdString();
        state = view.find(QStringLiteral("sheet"))->property("viewState").value<ScreenSheetState*>();
        ASSERT_TRUE(state);
        // The opener is replaced by one that records the address, so the tests can compare what
        // would have been opened.
        state->setOpener([this](const QUrl& url) {
            opened.append(url.toString());
            return true;
        });
        view.grab();
    }
    // A failed load ends the wait as well as a successful one. Tests that need the code therefore
    // check loaded() or the texts afterwards.
    bool loadedOrFailed() {
        return waitUntil([&] { return !state->making() && (state->loaded() || !state->error().isEmpty()); });
    }
    QString text(const char* name) { return view.property(QString::fromLatin1(name), "text").toString(); }
    void savePng(const QString& name) {
        // The folder is made first, because saving an image does not create missing directories.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        view.grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) + u'/' + name +
                         QStringLiteral(".png"));
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")}};
    ScreenSheetState* state = nullptr;
    QStringList opened;
};

TEST_F(ScreenSheetView, ShowsTheAddressWithoutItsSchemeAndOpensTheFullOne) {
    show(model.get());
    ASSERT_TRUE(loadedOrFailed());
    ASSERT_TRUE(state->loaded()) << state->error().toStdString();
    EXPECT_EQ(state->url().left(8), QStringLiteral("https://"));
    EXPECT_EQ(text("screen-url"), state->url().mid(8));
    EXPECT_TRUE(text("screen-code").contains(state->code()));
    EXPECT_FALSE(shown(view, QStringLiteral("screen-loading")));
    savePng(QStringLiteral("screen-sheet-light"));
    ASSERT_TRUE(press(view, QStringLiteral("screen-open")));
    EXPECT_EQ(opened, QStringList{state->url()});

    // A spy counts only signals emitted after it is made, so both are attached before the press.
    // One press must ask for the kitchen view and also close the sheet, once each.
    QSignalSpy kitchen(state, &ScreenSheetState::kitchenRequested);
    QSignalSpy closing(state, &ScreenSheetState::closeRequested);
    ASSERT_TRUE(press(view, QStringLiteral("screen-kitchen")));
    EXPECT_EQ(kitchen.count(), 1);
    EXPECT_EQ(closing.count(), 1);
}

TEST_F(ScreenSheetView, KeepingTheCodeSendsNothingAndANewCodeReplacesIt) {
    show(model.get());
    ASSERT_TRUE(loadedOrFailed());
    const QString first = state->code();
    // The shared engine has already recorded this sheet's first load and perhaps requests of
    // earlier tests. The count serves twice: it must stay the same after "no", and it is later the
    // position of the request that "yes" sends.
    const int asked = engine->sentCount(QStringLiteral("business.screen"));
    ASSERT_TRUE(press(view, QStringLiteral("screen-reset")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("confirm-no")));
    ASSERT_TRUE(press(view, QStringLiteral("confirm-no")));
    // Waiting until the question has left the screen means a request sent while it closes would be
    // counted too.
    ASSERT_TRUE(waitUntil([&] { return !shown(view, QStringLiteral("confirm-no")); }));
    EXPECT_EQ(engine->sentCount(QStringLiteral("business.screen")), asked);

    ASSERT_TRUE(press(view, QStringLiteral("screen-reset")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("screen-reset-yes")));
    ASSERT_TRUE(press(view, QStringLiteral("screen-reset-yes")));
    // While the new code is made the old one stays and the button cannot be pressed again.
    ASSERT_TRUE(waitUntil([&] { return state->making(); }));
    view.grab();
    EXPECT_EQ(view.property(QStringLiteral("screen-reset"), "label").toString(), QStringLiteral("Making…"));
    EXPECT_FALSE(view.property(QStringLiteral("screen-reset"), "enabled").toBool());
    EXPECT_EQ(state->code(), first);
    ASSERT_TRUE(waitUntil([&] { return !state->making(); }));
    EXPECT_NE(state->code(), first);
    EXPECT_EQ(engine->sent(QStringLiteral("business.screen"), asked)["n"], (Json{{"reset", true}}));
}

TEST_F(ScreenSheetView, WithoutAnEngineLinkItSaysSoAndALaterLoadClearsTheError) {
    // With a null engine the load ends in an error, so the wait below finishes through the error
    // text and not through loaded().
    show(nullptr);
    ASSERT_TRUE(loadedOrFailed());
    EXPECT_EQ(text("screen-error"), QStringLiteral("The business isn’t connected."));
    EXPECT_FALSE(shown(view, QStringLiteral("screen-code")));
    EXPECT_FALSE(shown(view, QStringLiteral("screen-loading")));

    state->setEngine(model.get());
    runTask(state->loadScreen());
    view.grab();
    EXPECT_TRUE(state->loaded());
    EXPECT_FALSE(shown(view, QStringLiteral("screen-error")));
    EXPECT_TRUE(shown(view, QStringLiteral("screen-code")));
}

TEST_F(ScreenSheetView, TheCodeNeverReachesTheLogs) {
    // Created before the sheet, so the messages of the first load are collected too.
    AllMessages messages;
    show(model.get());
    ASSERT_TRUE(loadedOrFailed());
    runTask(state->loadScreen(true));
    const QString code = state->code();
    // An empty text is found in every text, so the searches below say something only once the code
    // is known to have its 6 characters.
    ASSERT_EQ(code.size(), 6);
    // Gives output that is still on its way time to arrive before both logs are searched.
    QTest::qWait(50);
    EXPECT_FALSE(messages.text.contains(code)) << messages.text.toStdString();
    EXPECT_FALSE(QString::fromUtf8(engine->cloud().output()).contains(code));
}

TEST_F(ScreenSheetView, TheSheetInTheDarkLookAndInPersian) {
    show(model.get(), QStringLiteral("en"), {.dark = true});
    ASSERT_TRUE(loadedOrFailed());
    savePng(QStringLiteral("screen-sheet-dark"));
    // The dark sheet is removed before the next one loads. `state` belongs to the first sheet
    // until show() points it at the second.
    delete view.root();
    show(model.get(), QStringLiteral("faDigits"), {.rtl = true});
    ASSERT_TRUE(loadedOrFailed());
    EXPECT_EQ(text("screen-heading"), QStringLiteral("نمایشگر سالن غذاخوری"));
    EXPECT_EQ(view.property(QStringLiteral("screen-reset"), "label").toString(), QStringLiteral("کد تازه"));
    // The address and the code stay in Latin letters and digits.
    EXPECT_EQ(text("screen-url"), state->shownUrl());
    savePng(QStringLiteral("screen-sheet-persian"));
}

TEST_F(ScreenSheetView, OpenedAsASheetTheKitchenViewOpensAfterItCloses) {
    ASSERT_TRUE(view.load(QStringLiteral("Item { anchors.fill: parent; property string wording: \"en\"\n"
                                         " Item { objectName: \"opener\"; width: 10; height: 10 } }"),
                          {560, 700}))
        << view.errors().toStdString();
    int kitchens = 0;
    // The task is kept so the test can wait for its end. The callback refers to local variables,
    // so it must have run before the test returns.
    const auto started = startVoid(showScreenSheet(view.find(QStringLiteral("opener")), model.get(), [&] {
        // The sheet is gone before the kitchen view opens.
        EXPECT_FALSE(shown(view, QStringLiteral("screen-code")));
        ++kitchens;
    }));
    ASSERT_TRUE(waitShown(view, QStringLiteral("screen-code")));
    ASSERT_TRUE(press(view, QStringLiteral("screen-kitchen")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.done(); }));
    EXPECT_EQ(kitchens, 1);
}

TEST(ShownScreenAddress, OnlyALeadingSecureSchemeIsLeftOut) {
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"https://screen.example.test/7", "screen.example.test/7"},
        {"http://screen.example.test/7", "http://screen.example.test/7"},
        {"screen.example.test", "screen.example.test"},
        {"xhttps://a.test", "xhttps://a.test"},
        {"https://https://a.test", "https://a.test"},
        {"", ""},
    };
    for (const auto& each : cases)
        EXPECT_EQ(shownScreenAddress(QString::fromLatin1(each.url)), QString::fromLatin1(each.shown))
            << each.url;
}

} // namespace
} // namespace brenvik
