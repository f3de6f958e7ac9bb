#pragma once

// The website text editor and the social links editor over a real engine: the cloud stand-in hosts a fresh
// engine behind its remote link with a restaurant made from the template, whose site the editors read and
// save. Views are loaded inside a snack bar host and scrolled as the hub's pages are.

#include "brenvik_remote_ui/testing/remote_engine_test.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace brenvik::website_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;

class WebsiteEngineTest : public testing::RemoteEngineTest {
protected:
    // The restaurant "Olive", its site id kept in `site`.
    void makeRestaurant() {
        engineCall(QStringLiteral("apps.createFromTemplate"), Json::array({"restaurant"}),
                   Json{{"name", "Olive"}, {"duz", false}, {"examples", false}});
        site = engineCall(QStringLiteral("business.overview"))["app"].get<qint64>();
    }
    Json editorNow() {
        return engineCall(QStringLiteral("business.websiteEditor"), Json::array(), Json{{"app", site}});
    }

    // `screen` ("WebsiteTextsScreen" or "SocialLinksEditor") inside a snack bar host, over the engine (none
    // when `connected` is false), given what the hub gives it.
    QQuickItem* show(const QString& screen, const QString& wording = QStringLiteral("en"), Look look = {},
                     bool connected = true, QSize size = {760, 1600}) {
        const QString body = QStringLiteral(R"(Item {
    width: parent.width; height: %1
    SnackHost {
        objectName: "snacks"
        anchors.fill: parent
        Flickable {
            objectName: "scroller"
            anchors.fill: parent
            contentHeight: view.implicitHeight
            %2 {
                id: view
                objectName: "view"
                width: parent.width
                model: engineModel; app: siteId; tenant: "biz_bakery"; wording: "%3"
            }
        }
    }
})")
                                 .arg(size.height() - 32)
                                 .arg(screen, wording);
        QVariantMap context{
            {QStringLiteral("engineModel"), QVariant::fromValue<QObject*>(connected ? model.get() : nullptr)},
            {QStringLiteral("siteId"), site}};
        QQuickItem* root = harness->load(body, size, look, context);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return root ? harness->find(QStringLiteral("view")) : nullptr;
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
    // Scrolls the control into the window first, as a person would before clicking it.
    bool press(const QString& name) {
        if (!harlune::ui::testing::waitShown(*harness, name))
            return false;
        reveal(name);
        return harlune::ui::testing::press(*harness, name);
    }
    void reveal(const QString& name) {
        QQuickItem* target = item(name);
        QQuickItem* scroller = harness->find(QStringLiteral("scroller"));
        if (!target || !scroller)
            return;
        const qreal y =
            target->mapToItem(scroller->property("contentItem").value<QQuickItem*>(), QPointF()).y();
        const qreal most =
            std::max<qreal>(0, scroller->property("contentHeight").toReal() - scroller->height());
        scroller->setProperty("contentY", std::clamp<qreal>(y - 80, 0, most));
        harness->grab();
    }
    // Types `text` into an emptied field, as a person replacing what it held.
    void retype(const QString& name, const QString& text) {
        QQuickItem* field = item(name);
        ASSERT_TRUE(field) << name.toStdString();
        reveal(name);
        field->setProperty("text", QString());
        harness->type(name, text);
    }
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
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        harness->find(QStringLiteral("scroller"))->setProperty("contentY", 0);
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    qint64 site = 0;
    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
};

} // namespace brenvik::website_testing
