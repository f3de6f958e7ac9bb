/*
 * Shows the root QML view in a real window over a BrenvikAppState, clicks in it and checks by
 * object name which items are there. A test saves a mode or registers a cloud page first, because
 * show() builds the state from the preferences when there is none yet and then creates the view on
 * it. find(), click() and savePng() work on that one view and window, so they come after show().
 * TearDown removes the view before the base fixture does its own teardown.
 */
#include "brenvik_app/src/root/tests/root_fixture.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::testing {
namespace {

using harlune::ui::testing::clickItem;
using harlune::ui::testing::findItem;
using harlune::ui::testing::ViewHarness;

// The root view as the start-up shows it: the module's file made with its root state, in a window.
class RootViewTest : public RootTest {
protected:
    void TearDown() override {
        // The view was given a bare pointer to the state, so it has to go while the state still
        // exists. When show() was not called, or the item is already gone, the pointer is null and
        // the delete does nothing.
        delete view.data();
        // Objects released with deleteLater() go now, before the base teardown, instead of waiting
        // for an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RootTest::TearDown();
    }

    QQuickItem* show(QSize size = {1000, 700}) {
        // A state that the test made beforehand is kept.
        if (!state)
            state = std::make_unique<BrenvikAppState>(prefs(), std::nullopt, nullptr, options());
        QQmlComponent component(&views.engine(), QUrl(QStringLiteral("qrc:/Brenvik/Root/BrenvikApp.qml")));
        // As an initial property, appState is set before the bindings are first evaluated. The
        // caller owns the object that is made; the QPointer only watches it.
        QObject* made =
            component.createWithInitialProperties({{"appState", QVariant::fromValue(state.get())}});
        EXPECT_NE(made, nullptr) << component.errorString().toStdString();
        view = qobject_cast<QQuickItem*>(made);
        // Null both when creation failed and when the root is not a QQuickItem, so
        // ASSERT_TRUE(show()) ends the test.
        if (!view)
            return nullptr;
        QQuickWindow* window = views.window();
        window->resize(size);
        // This sets the visual parent only, not the owner, which is why TearDown deletes the view
        // itself.
        view->setParentItem(window->contentItem());
        view->setSize(size);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        views.grab();
        return view;
    }
    QQuickItem* find(const QString& objectName) const { return findItem(view, objectName); }
    void click(const QString& objectName) {
        clickItem(views.window(), find(objectName));
        views.grab();
    }
    void savePng(const QString& name) {
        QDir().mkpath(ViewHarness::shotsDir());
        views.grab().save(ViewHarness::shotsDir() + u'/' + name + QStringLiteral(".png"));
    }

    // A cloud page of another area, written to the test's folder.
    QUrl writePage(const QString& objectName) {
        const QString path = dir.filePath(QStringLiteral("CloudPage.qml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("import QtQuick\nItem { objectName: \"%1\"; required property var appState }\n")
                .arg(objectName)
                .toUtf8());
        return QUrl::fromLocalFile(path);
    }

    ViewHarness views;
    QPointer<QQuickItem> view;
};

TEST_F(RootViewTest, NoSavedModeShowsTheChooser) {
    ASSERT_TRUE(show());
    EXPECT_NE(find(QStringLiteral("mode-local")), nullptr);
    EXPECT_NE(find(QStringLiteral("mode-cloud")), nullptr);
    EXPECT_EQ(find(QStringLiteral("stop-gap")), nullptr);
    EXPECT_TRUE(state->mounted()) << "the view starts the state";
    savePng(QStringLiteral("root-chooser"));
}

TEST_F(RootViewTest, ChoosingCloudShowsTheStopGapWithTheBrandAndTheModePanel) {
    ASSERT_TRUE(show());
    // The spy exists before the click, so a signal sent during the click is counted; only when
    // none came does the test wait, for up to five seconds.
    QSignalSpy rebuilt(state.get(), &BrenvikAppState::screenChanged);
    click(QStringLiteral("mode-cloud"));
    ASSERT_TRUE(!rebuilt.isEmpty() || rebuilt.wait(5000));
    views.grab();
    ASSERT_NE(find(QStringLiteral("stop-gap")), nullptr);
    EXPECT_EQ(prefs().mode(), "cloud");
    EXPECT_EQ(find(QStringLiteral("mode-local")), nullptr);
    EXPECT_NE(find(QStringLiteral("stop-gap-modes")), nullptr);
    ASSERT_NE(find(QStringLiteral("brenvik-brand")), nullptr);
    EXPECT_EQ(find(QStringLiteral("brenvik-brand"))->property("business").toBool(), true)
        << "the root places the business edition";
}

TEST_F(RootViewTest, CloudModeWithoutItsPageShowsTheStopGap) {
    saveMode(QStringLiteral("cloud"));
    ASSERT_TRUE(show());
    EXPECT_NE(find(QStringLiteral("stop-gap")), nullptr);
    EXPECT_EQ(find(QStringLiteral("root-page")), nullptr);
    savePng(QStringLiteral("root-stop-gap"));
}

TEST_F(RootViewTest, ARegisteredCloudPageIsMadeAnewForEachSession) {
    saveMode(QStringLiteral("cloud"));
    ASSERT_TRUE(RootPages::add(RootPages::cloudApp, writePage(QStringLiteral("fake-cloud-app"))));
    ASSERT_TRUE(show());
    // The QPointer turns null when the item is destroyed, so the check after the restart can tell
    // a deleted page from one that is merely hidden.
    QPointer<QQuickItem> first = find(QStringLiteral("fake-cloud-app"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("appState").value<QObject*>(), state.get());
    EXPECT_EQ(find(QStringLiteral("stop-gap")), nullptr);

    restartAccounts();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the old session's page is gone";
    QQuickItem* second = find(QStringLiteral("fake-cloud-app"));
    EXPECT_NE(second, nullptr);
}

} // namespace
} // namespace brenvik::testing
