#pragma once

// The root of the signed-in home over a real cloud session on the stand-in, offscreen, in a window that
// also imports the cloud root's module, so the root view, the owners' frame and the staff page load as the
// application loads them.

#include "brenvik_app/src/cloud/pages/home/tests/home_fixture.h"
#include "brenvik_app/src/cloud/ui/business_home.h"
#include "brenvik_app/src/cloud/ui/cloud_app.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"

#include <QSignalSpy>
#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

namespace brenvik::home_testing {

using harlune::ui::testing::ViewHarness;

class BusinessHomeTest : public HomeTest {
protected:
    ~BusinessHomeTest() override { rootWindow.reset(); }

    // The root view as the cloud root hands it down, with the staff website page as the staff's page.
    QQuickItem* showRoot(Look look = {}) {
        const QString body = QStringLiteral(
            "SnackMessenger { objectName: \"snacks\"; width: parent.width; height: 560\n"
            "  CloudAppState { id: app }\n"
            "  BusinessHome { objectName: \"view\"; anchors.fill: parent; appState: app\n"
            "    staffPage: Component { StaffWebsitePage { objectName: \"staff-page\"; session: app.session; "
            "wording: \"en\" } } } }");
        QQuickItem* root = rootWindow->load(body, {760, 600}, look);
        EXPECT_TRUE(root) << rootWindow->errors().toStdString();
        if (!root)
            return nullptr;
        auto* app = rootWindow->root()->findChild<CloudApp*>();
        if (app && session)
            app->setSession(session.get());
        QQuickItem* view = rootWindow->find(QStringLiteral("view"));
        if (view && session)
            view->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        return view;
    }
    BusinessHome* rootState() const {
        QQuickItem* view = rootWindow->find(QStringLiteral("view"));
        return view ? view->property("home").value<BusinessHome*>() : nullptr;
    }
    QQuickItem* rootItem(const QString& name) {
        return harlune::ui::testing::findItem(rootWindow->window()->contentItem(), name);
    }
    QString rootSnack() const { return rootWindow->property(QStringLiteral("snacks"), "text").toString(); }

    // The ids of the roles offered, in order.
    static QStringList idsOf(const QList<AppRole>& roles) {
        QStringList ids;
        for (const AppRole& role : roles)
            ids << role.id();
        return ids;
    }

    std::unique_ptr<ViewHarness> rootWindow = std::make_unique<ViewHarness>(QStringList{
        QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Cloud"), QStringLiteral("Brenvik.Home")});
};

} // namespace brenvik::home_testing
