/*
 * Loads an OffersScreen into a test window and gives the tests handles to its state, its editors
 * and its items. showScreen() builds a small QML host whose `pages` object takes the place of the
 * page opener; the C++ helpers then reach the state objects through QML properties and the items
 * through their object names. The usual order is a running engine, showScreen(), then waitLoaded()
 * before the offers are read. rpc() and the screen work through the same model, so an offer stored
 * by a test is one the screen can load.
 */
#pragma once

// The offers screen and its two editors over a real engine: the cloud stand-in hosts a fresh engine behind
// its remote link, whose offers, programme and menu the screens read and change.

#include "brenvik_app/src/cloud/business/hub/loyalty_editor.h"
#include "brenvik_app/src/cloud/business/hub/offer_editor.h"
#include "brenvik_app/src/cloud/business/hub/offers_screen.h"
#include "brenvik_remote_ui/testing/remote_engine_test.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QQuickItem>
#include <QVariant>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace brenvik::offers_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

class OffersEngineTest : public testing::RemoteEngineTest {
protected:
    // Made anew on each call around the raw model pointer, so it must not be kept longer than the
    // model.
    EngineRpc rpc() const { return EngineRpc(model.get()); }
    // An offer stored in the engine as the editor would send it; its id.
    QString storeOffer(Json offer) {
        // emplace() adds the null id only when the offer has none; an id given by the test stays.
        offer.emplace("id", nullptr);
        // Blocks until the engine has answered, for at most thirty seconds, so the offer is stored
        // when the id is returned.
        return runTask(saveOffer(rpc(), std::move(offer)), std::chrono::seconds(30)).id();
    }
    // A restaurant with the template's example dishes on its menu.
    qint64 makeRestaurant() {
        return engineCall(QStringLiteral("apps.createFromTemplate"), Json::array({"restaurant"}),
                          Json{{"name", "Olive"}, {"duz", false}, {"examples", true}})
            .get<qint64>();
    }

    // The screen in a host whose page opener shows one hub page or one sheet over the whole window and
    // records its openings; closing either runs its `closed`.
    QQuickItem* showScreen(const QString& wording = QStringLiteral("en"), Look look = {},
                           QSize size = {760, 1180}) {
        // %1 is the height and %2 the wording; another percent sign followed by a digit in this
        // QML would be taken for a placeholder too. An opened page or sheet gets its frame as
        // `hubPage` or `hubSheet` and closes itself through it. Both close() functions take the
        // callback out and clear the field before calling it, so that a callback which opens the
        // next page does not have its own callback wiped afterwards.
        const QString body = QStringLiteral(R"(Item {
    width: parent.width; height: %1
    QtObject {
        id: pages
        objectName: "pages"
        property var page: null
        property var pageClosed: null
        property string pageTitle: ""
        property int pagesOpened: 0
        property var sheet: null
        property var sheetClosed: null
        property int sheetsOpened: 0
        function openHubPage(title, body, properties, maxWidth, closed) {
            pagesOpened += 1
            pageTitle = title
            pageClosed = closed
            page = body.createObject(pageBody, Object.assign({"hubPage": pageFrame}, properties))
            return page
        }
        function openSheet(component, properties, closed) {
            sheetsOpened += 1
            sheetClosed = closed
            sheet = component.createObject(sheetBody, Object.assign({"hubSheet": sheetFrame}, properties))
            return sheet
        }
    }
    QtObject {
        id: pageFrame
        objectName: "page-frame"
        function close() {
            // Hidden at once: destroy() only takes it away once the event loop is back at the top.
            if (pages.page) {
                pages.page.visible = false
                pages.page.destroy()
            }
            pages.page = null
            const done = pages.pageClosed
            pages.pageClosed = null
            if (done)
                done()
        }
    }
    QtObject {
        id: sheetFrame
        objectName: "sheet-frame"
        function close(result) {
            if (pages.sheet) {
                pages.sheet.visible = false
                pages.sheet.destroy()
            }
            pages.sheet = null
            const done = pages.sheetClosed
            pages.sheetClosed = null
            if (done)
                done(result)
        }
    }
    OffersScreen {
        objectName: "view"
        anchors.left: parent.left; anchors.right: parent.right
        visible: pages.page === null && pages.sheet === null
        pages: pages; model: engineModel; wording: "%2"
    }
    Rectangle {
        anchors.fill: parent
        visible: pages.page !== null || pages.sheet !== null
        color: Theme.colors.pageBg
        Item { id: pageBody; anchors.fill: parent
            Binding { target: pages.page; property: "width"; value: pageBody.width; when: pages.page !== null }
        }
        Item { id: sheetBody; anchors.fill: parent
            Binding { target: pages.sheet; property: "width"; value: sheetBody.width; when: pages.sheet !== null }
        }
    }
})")
                                 .arg(size.height() - 32)
                                 .arg(wording);
        // The host's QML reads the model under exactly this name.
        QVariantMap context{{QStringLiteral("engineModel"), QVariant::fromValue<QObject*>(model.get())}};
        QQuickItem* root = harness->load(body, size, look, context);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // A caller therefore has to check for null.
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return root ? harness->find(QStringLiteral("view")) : nullptr;
    }

    OffersScreenState* screen() {
        QQuickItem* view = harness->find(QStringLiteral("view"));
        return view ? view->property("screenState").value<OffersScreenState*>() : nullptr;
    }
    QObject* pages() { return harness->root()->findChild<QObject*>(QStringLiteral("pages")); }
    // Null while no page is open, since the frame's close() resets the property.
    QObject* openPage() { return pages()->property("page").value<QObject*>(); }
    // Both editors publish their state under the same property name, and the cast tells them
    // apart: with the loyalty page open this returns null, just as it does with no page open.
    OfferEditorState* offerEditor() {
        QObject* page = openPage();
        return page ? page->property("editorState").value<OfferEditorState*>() : nullptr;
    }
    LoyaltyEditorState* loyaltyEditor() {
        QObject* page = openPage();
        return page ? page->property("editorState").value<LoyaltyEditorState*>() : nullptr;
    }
    // A failed load ends the wait as well, so true does not mean that there are offers. screen()
    // is asked again on each round because it can be null at first.
    bool waitLoaded() {
        return waitUntil([&] { return screen() && (screen()->offers() || screen()->loadError()); });
    }

    // Anywhere in the window, the dialogs' overlay included.
    QQuickItem* item(const QString& name) {
        return harlune::ui::testing::findItem(harness->window()->contentItem(), name);
    }
    QQuickItem* shown(const QString& name) { return harlune::ui::testing::shown(*harness, name); }
    bool press(const QString& name) { return harlune::ui::testing::press(*harness, name); }
    // Types `text` into an emptied field, as a person replacing what it held.
    void retype(const QString& name, const QString& text) {
        QQuickItem* field = item(name);
        // A fatal failure leaves only this helper; the calling test runs on.
        ASSERT_TRUE(field) << name.toStdString();
        // Emptied through the property, so only the new text is typed with key events.
        field->setProperty("text", QString());
        harness->type(name, text);
    }
    // A `label` property wins over `text`, for controls that have both. An empty result can also
    // mean that the item was not found.
    QString textOf(const QString& name) {
        QQuickItem* found = item(name);
        if (!found)
            return {};
        const QVariant label = found->property("label");
        return label.isValid() ? label.toString() : found->property("text").toString();
    }
    void savePicture(const QString& name) {
        // Saving an image does not create missing folders. The picture is only written, not
        // compared with another.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    // The host's QML has no import lines, so the modules that provide Theme and OffersScreen are
    // named here. As a member of the derived class the harness is destroyed before the base's
    // members, so the QML goes before the model it points to.
    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Hub")});
};

} // namespace brenvik::offers_testing
