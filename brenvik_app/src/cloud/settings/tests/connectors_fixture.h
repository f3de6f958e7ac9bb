#pragma once

// The connected apps page and its access dialog over a real session on the stand-in, with the person's
// connections seeded there and the system's clipboard and opener replaced by ones that only record.

#include "brenvik_app/src/cloud/connectors/connector_actions.h"
#include "brenvik_app/src/cloud/settings/connectors/connected_apps_page.h"
#include "brenvik_app/src/cloud/settings/connectors/connector_access_dialog.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::connectors_testing {

using harlune::ui::testing::Look;
using platform::testing::runTask;

// A connection id with a blank and a slash: it reaches its route only when encoded as one path segment.
inline const QString oddId = QStringLiteral("conn a/b");
// The stand-in records paths decoded: only one sent as a single segment reaches the connection's route.
inline const QString oddPath = QStringLiteral("/api/me/connectors/conn a/b");
inline const QString mine = QStringLiteral("/api/me/connectors");

class RecordingClipboard : public ClipboardSeam {
public:
    QCoro::Task<void> setText(QString) override { co_return; }
};

class RecordingOpener : public OpenerSeam {
public:
    bool openInApp(const QUrl&) override { return false; }
    bool openInBrowser(const QUrl& address) override {
        opened.append(address.toString());
        return true;
    }
    QStringList opened{};
};

class ConnectorsViewTest : public account_testing::AccountViewTest {
protected:
    ConnectorsViewTest() {
        _seams =
            SystemConnectorActions::instance().setSeams({std::make_shared<RecordingClipboard>(), opener});
    }
    ~ConnectorsViewTest() override { SystemConnectorActions::instance().setSeams(_seams); }

    // Olivia's business connection (Claude, with an id that needs encoding) and her food one (ChatGPT).
    void seedConnections() {
        cloud->seed(Json{{"connections", Json::array({Json{{"id", oddId.toStdString()},
                                                           {"account", "acct_owner"},
                                                           {"clientName", "Claude"},
                                                           {"audience", "business"},
                                                           {"createdAt", "2026-11-02T09:30:00Z"},
                                                           {"lastUsedAt", "2026-12-20T18:05:00Z"},
                                                           {"scopes", Json{{"orders", "see"}}}},
                                                      Json{{"id", "conn_food"},
                                                           {"account", "acct_owner"},
                                                           {"clientName", "ChatGPT"},
                                                           {"audience", "food"},
                                                           {"createdAt", "2026-11-01T08:00:00Z"}},
                                                      Json{{"id", "conn_baker"},
                                                           {"account", "acct_baker"},
                                                           {"clientName", "Gemini"},
                                                           {"audience", "business"},
                                                           {"createdAt", "2026-10-01T08:00:00Z"}}})}},
                    false);
    }

    // The account signed in, inside `tenant` when it has several businesses.
    void signInTo(const QString& account, const QString& tenant = QStringLiteral("biz_bakery")) {
        signIn(account);
        // Invitations waiting: the person looks at them later.
        if (session->stage() == CloudStage::joinInvite) {
            session->invitesSkipped = true;
            runTask(session->chooseStage(), std::chrono::seconds(20));
        }
        if (session->stage() == CloudStage::workspace) {
            for (const Workspace& workspace : session->me()->workspaces) {
                if (workspace.id == tenant)
                    runTask(session->openWorkspace(workspace, std::nullopt), std::chrono::seconds(20));
            }
        }
        cloud->clearRequests();
    }

    // The page over the session, once its first load ended.
    ConnectedAppsPageState* showPage(const QString& wording = QStringLiteral("en"), Look look = {},
                                     QSize size = {760, 1400}) {
        QQuickItem* view = show(QStringLiteral("ConnectedAppsPage"), wording, look, size);
        page = modelOf<ConnectedAppsPageState>(view);
        EXPECT_NE(page, nullptr);
        if (page) {
            EXPECT_TRUE(waitOn(*page, [this] { return !page->loading(); }));
        }
        return page;
    }

    QStringList titles() const {
        QStringList found;
        for (const QVariant& card : page->cards())
            found.append(card.toMap()[QStringLiteral("title")].toString());
        return found;
    }

    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    ConnectedAppsPageState* page = nullptr;

private:
    SystemConnectorActions::Seams _seams{};
};

} // namespace brenvik::connectors_testing
