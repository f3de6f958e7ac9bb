#pragma once

// The Settings page, the account page and the trusted devices panel over a real cloud session on the
// stand-in, offscreen, inside a snack messenger and a scrolling area as the shell gives them.

#include "brenvik_app/src/cloud/account/settings/account_page.h"
#include "brenvik_app/src/cloud/account/settings/cloud_settings.h"
#include "brenvik_app/src/cloud/account/settings/trusted_devices.h"
#include "brenvik_app/src/cloud/cloud_tab.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace brenvik::settings_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;

inline const QString lockedId = QStringLiteral("acct_locked");
inline const QString lockedTotp = QStringLiteral("975310");

class SettingsViewTest : public session_testing::SessionTest {
protected:
    // The first region, which offers the payment provider and Twilio.
    void SetUp() override {
        ServerCapabilities::resetForTesting();
        setCurrentRegion(ServerRegion::uk);
        cloudTab().set(CloudTab::general);
    }
    void TearDown() override {
        harness.reset();
        cloudTab().set(CloudTab::general);
        ServerCapabilities::resetForTesting();
        clearCurrentRegionForTesting();
    }

    // The account's stored sign-in restored to its workspace; `totp` for an account with two-step on.
    // With `tenant`, the business the person opens in the workspace chooser when it shows.
    CloudSession& readyAs(const QString& account, const std::optional<QString>& totp = std::nullopt,
                          const std::optional<QString>& tenant = std::nullopt) {
        storeSignIn(account, totp);
        makeSession();
        restore();
        // Invitations waiting: the person looks at them later.
        if (session->stage() == CloudStage::joinInvite) {
            session->invitesSkipped = true;
            runTask(session->chooseStage(), std::chrono::seconds(20));
        }
        if (tenant && session->me() && session->stage() == CloudStage::workspace) {
            for (const Workspace& workspace : session->me()->workspaces) {
                if (workspace.id == *tenant)
                    runTask(session->openWorkspace(workspace, std::nullopt), std::chrono::seconds(20));
            }
        }
        EXPECT_EQ(session->stage(), CloudStage::ready) << account.toStdString();
        cloud->clearRequests();
        return *session;
    }

    // `view` (a QML element taking `session` and `wording`) inside a snack messenger and a tall scrolling
    // area, as the shell shows a page.
    QQuickItem* show(const QString& view, QSize size = {760, 900}, Look look = {},
                     const QString& wording = QStringLiteral("en")) {
        const QString body =
            QStringLiteral(
                "SnackMessenger { id: snacks; objectName: \"snacks\"; width: parent.width; height: %1\n"
                " property var given: session\n"
                " Flickable { objectName: \"scroller\"; anchors.fill: parent; contentWidth: width\n"
                "  contentHeight: pageColumn.height\n"
                "  Column { id: pageColumn; width: parent.width\n"
                "   %2 { objectName: \"page\"; width: parent.width; session: snacks.given; "
                "wording: \"%3\" }\n"
                "   Item { width: 1; height: 2000 } } } }")
                .arg(size.height() - 32)
                .arg(view, wording);
        QQuickItem* root = harness->load(
            body, size, look, {{QStringLiteral("session"), QVariant::fromValue<QObject*>(session.get())}});
        EXPECT_TRUE(root) << harness->errors().toStdString();
        harness->grab();
        return root;
    }

    QQuickItem* shown(const QString& objectName) const {
        return harlune::ui::testing::shown(*harness, objectName);
    }
    bool waitShown(const QString& objectName) const {
        return harlune::ui::testing::waitShown(*harness, objectName);
    }
    bool waitGone(const QString& objectName) const {
        return harlune::ui::testing::waitUntil([&] { return shown(objectName) == nullptr; });
    }
    QString textOf(const QString& objectName) const {
        return harness->property(objectName, "text").toString();
    }
    bool click(const QString& objectName) { return harlune::ui::testing::press(*harness, objectName); }

    template <typename T>
    T* modelOf(const QString& objectName, const char* property) const {
        QQuickItem* item = harness->find(objectName);
        return item ? qobject_cast<T*>(item->property(property).value<QObject*>()) : nullptr;
    }

    QQuickItem* scroller() const { return harness->find(QStringLiteral("scroller")); }

    void savePicture(const QString& name) {
        // Rows settle their trailing buttons on a later turn of the event loop.
        QTest::qWait(100);
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Account")});
};

} // namespace brenvik::settings_testing
