/*
 * Loads a details or ordering screen into a window and gives tests the means to wait for it, read
 * it and work its controls. show() wraps the named screen in a small page, and the lookups below
 * search that page by object name, so it has to run before them. Calls made through engineCall()
 * go past the screen, which lets a test set up or check the engine's data separately from what is
 * displayed. The waits return once their condition holds, or give up after 30 seconds.
 */
#pragma once

// The details and ordering screens over a real engine: the cloud stand-in hosts a fresh engine behind its
// remote link, whose business details, hours and ordering settings the screens read and save.

#include "brenvik_app/src/cloud/business/details/details_screen.h"
#include "brenvik_app/src/cloud/business/details/ordering_screen.h"
#include "brenvik_remote_ui/testing/remote_engine_test.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace brenvik::details_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

// Starting the engine is left to the derived fixture. makeRestaurant() and details() both send
// engine calls, so the engine has to be running before either is used.
class DetailsEngineTest : public testing::RemoteEngineTest {
protected:
    // A restaurant made from the template, with nothing of the owner's yet.
    void makeRestaurant() {
        engineCall(QStringLiteral("apps.createFromTemplate"), Json::array({"restaurant"}),
                   Json{{"name", "Olive"}, {"duz", false}, {"examples", false}});
    }
    Json details() { return engineCall(QStringLiteral("business.details")); }

    // `screen` ("DetailsScreen" or "OrderingScreen") inside a snack bar host, over the engine (none when
    // `connected` is false).
    QQuickItem* show(const QString& screen, const QString& wording = QStringLiteral("en"), Look look = {},
                     bool connected = true, QSize size = {760, 1900}) {
        // arg() fills the lowest marker left, so the height takes %1 and the two-string call then
        // finds %2 for the type name and %3 for the wording. With the default size the item is
        // 1900 - 32 = 1868 high.
        const QString body = QStringLiteral(R"(Item {
    width: parent.width; height: %1
    SnackHost {
        objectName: "snacks"
        anchors.fill: parent
        Flickable {
            anchors.fill: parent
            contentHeight: view.implicitHeight
            %2 {
                id: view
                objectName: "view"
                width: parent.width
                model: engineModel; wording: "%3"
            }
        }
    }
})")
                                 .arg(size.height() - 32)
                                 .arg(screen, wording);
        // The name is defined even when not connected: QML then reads null, where an undefined
        // name would raise a ReferenceError.
        QVariantMap context{{QStringLiteral("engineModel"),
                             QVariant::fromValue<QObject*>(connected ? model.get() : nullptr)}};
        QQuickItem* root = harness->load(body, size, look, context);
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. The null result tells the caller to stop.
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return root ? harness->find(QStringLiteral("view")) : nullptr;
    }

    // Looked up anew on each call, so no stale pointer survives a reload or a new harness. Null
    // when there is no view or its state is of another type, as when the ordering screen is
    // loaded.
    DetailsScreenState* detailsScreen() {
        QQuickItem* view = harness->find(QStringLiteral("view"));
        return view ? view->property("screenState").value<DetailsScreenState*>() : nullptr;
    }
    OrderingScreenState* orderingScreen() {
        QQuickItem* view = harness->find(QStringLiteral("view"));
        return view ? view->property("screenState").value<OrderingScreenState*>() : nullptr;
    }
    // True means the load has ended, not that it worked: a failed load leaves "loading" too. Tests
    // that need the data check for "ready" afterwards.
    bool waitDetails() {
        return waitUntil([&] { return detailsScreen() && detailsScreen()->state() != u"loading"; },
                         std::chrono::seconds(30));
    }
    bool waitOrdering() {
        return waitUntil([&] { return orderingScreen() && orderingScreen()->state() != u"loading"; },
                         std::chrono::seconds(30));
    }
    QString snack() {
        auto* host = harness->findAs<harlune::ui::SnackMessenger>(QStringLiteral("snacks"));
        return host ? host->text() : QString();
    }
    bool waitSnack(const QString& text) {
        return waitUntil([&] { return snack() == text; }, std::chrono::seconds(30));
    }

    QQuickItem* item(const QString& name) {
        return harlune::ui::testing::findItem(harness->window()->contentItem(), name);
    }
    QQuickItem* shown(const QString& name) { return harlune::ui::testing::shown(*harness, name); }
    bool press(const QString& name) { return harlune::ui::testing::press(*harness, name); }
    // Types `text` into an emptied field, as a person replacing what it held.
    void retype(const QString& name, const QString& text) {
        // A missing field ends just this helper, since ASSERT returns from the function it stands
        // in. The calling test goes on.
        QQuickItem* field = item(name);
        ASSERT_TRUE(field) << name.toStdString();
        field->setProperty("text", QString());
        harness->type(name, text);
    }
    // Buttons carry their words in `label`, and an item without that property gives its `text`. A
    // missing item reads as empty, so comparing with an empty text doesn't prove that the item
    // exists.
    QString textOf(const QString& name) {
        QQuickItem* found = item(name);
        if (!found)
            return {};
        const QVariant label = found->property("label");
        return label.isValid() ? label.toString() : found->property("text").toString();
    }
    void savePicture(const QString& name) {
        // Only for the picture: the switches slide to their place in 120 ms.
        QTest::qWait(200);
        // Saving an image doesn't create its directory, so the whole path is made first.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    // Held by pointer so that a test can swap in a fresh window halfway. Items found through the
    // old harness must not be used after that.
    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
};

} // namespace brenvik::details_testing
