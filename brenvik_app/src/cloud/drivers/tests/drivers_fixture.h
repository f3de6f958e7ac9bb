#pragma once

// What the drivers tests share: two people of one business on the cloud stand-in, each with a real cloud
// session of their own. The manager (the owner of the bakery) is the base fixture's `session`; the driver
// (the bakery's courier) is `driverSession`, with its own token keeper, secure store and preferences, so
// that both can talk to each other through the stand-in in one test. The driver's session is signed in but
// enters no workspace (the business side leaves workspaces of drivers alone): use driverApi() and
// kDriversTenant, and driverWorkspace() for the business as the driver sees it. The test program defines
// PAGE_QML_MODULE and PAGE_PNG_DIR.

#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include "platform/testing/memory_secure_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace brenvik::drivers_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using platform::testing::runTask;

// The business, its manager and its driver in the stand-in's fixture.
inline const QString kDriversTenant = QStringLiteral("biz_bakery");
inline const QString kManagerAccount = QStringLiteral("acct_owner");
inline const QString kManagerName = QStringLiteral("Olivia Owen");
inline const QString kDriverAccount = QStringLiteral("acct_courier");
inline const QString kDriverName = QStringLiteral("Cole Courier");

class DriversTest : public AccountViewTest {
protected:
    ~DriversTest() override {
        // The views go first, then each session before the keeper it listens to.
        harness.reset();
        driverSession.reset();
        if (_driverAuth)
            _driverAuth->dispose();
        _driverAuth.reset();
        session.reset();
        runFrames();
    }

    // The manager's session on the business; the stand-in's record starts empty.
    void readyManager() { signInToWorkspace(kManagerAccount, kDriversTenant); }

    // The driver's session on the business, beside the manager's; the record starts empty.
    void readyDriver() {
        const QString link = cloud->loginLinkToken(kDriverAccount);
        const SignedIn signedIn = runTask(_driverAuthApi->completeSignIn(link));
        _driverAuth = std::make_unique<Auth>(*_driverAuthApi, _driverPrefs, _driverSecrets, clock, timers);
        runTask(_driverAuth->setTokens(signedIn.tokens));
        runTask(_driverPrefs.setTenant(kDriversTenant));
        CloudSession::Options options;
        options.clock = &clock;
        options.timers = &timers;
        options.modelFactory = models.factory();
        options.afterFrame = [this](std::function<void()> run) { frames.push_back(std::move(run)); };
        ControlApi::Options api = apiOptions();
        api.app = QStringLiteral("business");
        driverSession = std::make_unique<CloudSession>(
            *_driverAuth, std::make_unique<ControlApi>(cloud->url(), api), _driverPrefs, std::move(options));
        runTask(driverSession->restore(), std::chrono::seconds(20));
        // The business side never enters a workspace that holds only the driver section: the driver's
        // session is signed in with the business among its workspaces, none entered.
        ASSERT_TRUE(driverSession->me().has_value());
        ASSERT_TRUE(driverWorkspace().has_value());
        cloud->clearRequests();
    }

    // Both, the manager's first.
    void readyBoth() {
        readyManager();
        readyDriver();
    }

    ControlApi& managerApi() const { return session->api(); }
    // The business as the driver's account sees it (its sections hold "driver").
    std::optional<Workspace> driverWorkspace() const {
        if (driverSession && driverSession->me())
            for (const Workspace& workspace : driverSession->me()->workspaces)
                if (workspace.id == kDriversTenant)
                    return workspace;
        return std::nullopt;
    }
    ControlApi& driverApi() const { return driverSession->api(); }

    // Every access token issued so far expires at the stand-in while the clients still hold theirs: the
    // next signed-in request gets a 401 and the client renews.
    void expireAccessTokens() { cloud->advanceClock(901); }

    // A control call on the stand-in ("/_standin/..."), its answer.
    Json control(const QByteArray& method, const QString& path, const Json& body) {
        return cloud->control(method, path, body);
    }

    std::unique_ptr<CloudSession> driverSession;

private:
    QTemporaryDir _driverDir;
    Prefs _driverPrefs{KeyValueStore::open(_driverDir.path() + QStringLiteral("/preferences.json"))};
    std::shared_ptr<platform::testing::MemorySecureStore> _driverSecrets =
        std::make_shared<platform::testing::MemorySecureStore>();
    std::unique_ptr<ControlApi> _driverAuthApi = apiAt(cloud->url());
    std::unique_ptr<Auth> _driverAuth;
};

} // namespace brenvik::drivers_testing
