#pragma once

// The device accounts panel over a real session on the stand-in, signed in as the bakery's owner with the
// business open, and what its tests share: devices made through the cloud, the share sheet that records
// what it is given, and reading a QR code back.

#include "brenvik_app/src/cloud/settings/devices/device_accounts_panel.h"
#include "brenvik_app/src/cloud/settings/devices/device_requests.h"
#include "brenvik_app/src/cloud/settings/devices/device_setup.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_app/src/views/share_sheet.h"
#include "brenvik_app/src/views/share_target.h"
#include "brenvik_app/src/views/testing/read_qr.h"
#include "platform/http/http_client.h"

#include <QImage>
#include <QQmlEngine>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik::devices_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::CloudStandin;
using platform::testing::runTask;

inline const QString devicesPath = QStringLiteral("/api/t/biz_bakery/device-accounts");

using brenvik::testing::readQr;

// A share sheet that keeps the files it is given, in place of the desktop's.
struct RecordingShareTarget : ShareTarget {
    struct File {
        QByteArray bytes;
        QString name;
        QString type;
    };
    void shareText(const QString&, const QString&, std::optional<QRectF>) override {}
    void shareFile(const QByteArray& bytes, const QString& fileName, const QString& mimeType,
                   std::optional<QRectF>) override {
        files.push_back({bytes, fileName, mimeType});
    }
    std::vector<File> files;
};

class DevicesTest : public account_testing::AccountViewTest {
protected:
    DevicesTest() { freshHarness(); }

    // Signed in as `account` with `tenant` open.
    void openAs(const QString& account, const QString& tenant) {
        signIn(account);
        if (session->stage() == CloudStage::joinInvite) {
            session->invitesSkipped = true;
            runTask(session->chooseStage(), std::chrono::seconds(20));
        }
        if (!session->workspace() || session->workspace()->id != tenant) {
            for (const Workspace& workspace : session->me()->workspaces) {
                if (workspace.id == tenant)
                    runTask(session->openWorkspace(workspace, std::nullopt), std::chrono::seconds(20));
            }
        }
        ASSERT_TRUE(session->workspace() && session->workspace()->id == tenant);
        cloud->clearRequests();
    }
    void openBakery() { openAs(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery")); }

    // A device made through the cloud as the signed-in person; the answer with its link and code.
    Json makeDevice(const QString& name, const QString& kind, const QString& email = {}) {
        return runTask(postDeviceAccounts(session->api(), session->workspace()->id,
                                          createDeviceBody(name, kind, 7, email)));
    }
    // Opens a setup link as the device's browser would: the device signs in.
    int openLink(const Json& answer) {
        const QUrl url(platform::toQString(answer.value("setup_url", std::string())));
        platform::http::HttpClient client;
        platform::http::ClientRequest request;
        request.method = "GET";
        request.url = url;
        request.timeout = std::chrono::seconds(10);
        return runTask(client.send(request)).status;
    }

    // The panel inside a snack messenger on the test's timers, once its first load is over.
    DeviceAccountsPanelState* showPanel(const QString& wording = QStringLiteral("en"), Look look = {},
                                        QSize size = {760, 900}) {
        view = show(QStringLiteral("DeviceAccountsPanel"), wording, look, size);
        DeviceAccountsPanelState* state = modelOf<DeviceAccountsPanelState>(view);
        EXPECT_NE(state, nullptr);
        if (!state)
            return nullptr;
        state->useTimers(timers, clock);
        auto* attached =
            qobject_cast<ShareSheetAttached*>(qmlAttachedPropertiesObject<ShareSheet>(view, true));
        if (attached)
            attached->setSheet(&sheet);
        EXPECT_TRUE(waitOn(
            *state, [&] { return state->loaded() || state->hidden() || !state->errorText().isEmpty(); }));
        harness->grab();
        return state;
    }

    // A window of its own for the next view (another look or wording); it imports the share sheet's module
    // too, as the panel's sheet is set through its attached type.
    void freshHarness() {
        harness = std::make_unique<ViewHarness>(QStringList{
            QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Views"), QStringLiteral(PAGE_QML_MODULE)});
    }

    // The bodies POSTed to the device accounts, compact, oldest first.
    std::vector<std::string> postedBodies() {
        std::vector<std::string> bodies;
        for (const Json& request : sent("POST", devicesPath))
            bodies.push_back(request.value("body", Json()).dump());
        return bodies;
    }
    int listLoads() { return int(sent("GET", devicesPath).size()); }

    QQuickItem* view = nullptr;
    std::shared_ptr<RecordingShareTarget> shareTarget = std::make_shared<RecordingShareTarget>();
    ShareSheet sheet{shareTarget};
};

} // namespace brenvik::devices_testing
