#pragma once

// The accounts controller over a real token keeper and client of the cloud stand-in: sign-ins of its
// fixture accounts, the secure store in memory, the mode controller over the test's preferences.

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/accounts/accounts_controller.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "brenvik_app/src/modes/mode_controller.h"

#include "platform/testing/memory_secure_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace brenvik::accounts_testing {

using platform::testing::CloudStandin;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;

inline const QString ownerId = standin_client::ownerId;
inline const QString adminId = QStringLiteral("acct_admin");
inline const QString emailKey = QStringLiteral("brenvik.email");
inline const QString tenantKey = QStringLiteral("brenvik.tenant");
inline const QString previousKey = QStringLiteral("brenvik.accounts.previous");
inline const QString refreshPath = QStringLiteral("/api/auth/refresh");

class AccountsTest : public standin_client::StandinClientTest {
protected:
    ~AccountsTest() override {
        controller.reset();
        auth.reset();
    }

    // Signs the account in at the stand-in, as the sign-in screen does: tokens, then the saved account.
    SignedIn signIn(const QString& account) {
        const SignedIn signedIn = signInAs(*api, account);
        runTask(auth->setTokens(signedIn.tokens));
        runTask(auth->accounts().remember(signedIn.account));
        return signedIn;
    }

    // The secure store's entry of an account's parked refresh token.
    std::optional<QString> parkedToken(const QString& id) const {
        const QString key = QStringLiteral("brenvik.") + AccountStore::refreshTokenKey(id);
        return secrets->items.contains(key) ? std::optional(secrets->items.value(key)) : std::nullopt;
    }

    // Whose tokens the keeper's client sends now: the account id GET /api/me answers, or the refusal's
    // code.
    QString whoAmI() {
        try {
            const Json me = runTask(api->send("GET", QStringLiteral("/api/me")));
            return platform::toQString(me.at("user").value("id", std::string()));
        } catch (const ApiException& error) {
            return error.code();
        }
    }

    std::optional<QString> pref(const QString& key) const { return prefs.server().getString(key); }
    void setPref(const QString& key, const QString& value) { runTask(prefs.server().setString(key, value)); }

    std::optional<SavedAccount> saved(const QString& id) const { return auth->accounts().byId(id); }

    int refreshes() { return int(recorded("POST", refreshPath).size()); }

    // The refresh route answers with `status` the next `count` times.
    void refuseRefresh(int status, int count = 1) {
        CloudStandin::Fault fault;
        fault.method = "POST";
        fault.path = refreshPath;
        fault.kind = CloudStandin::FaultKind::answer;
        fault.status = status;
        fault.count = count;
        fault.body = R"({"error":{"code":"forbidden","message":"This sign-in is no longer allowed."}})";
        cloud->fault(fault);
    }

    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
    std::unique_ptr<ControlApi> api = apiAt(cloud->url());
    std::unique_ptr<Auth> auth = std::make_unique<Auth>(*api, prefs, secrets, clock, timers);
    std::vector<QUrl> opened;
    ModeController modes{prefs, {AppMode::local, AppMode::cloud}, SiteHandOff([this](const QUrl& url) {
                             opened.push_back(url);
                         })};
    // What each reset of the sessions found: the account in use then (or "none").
    std::vector<QString> resets;
    std::function<void()> onReset;
    std::unique_ptr<AccountsController> controller =
        std::make_unique<AccountsController>(*auth, modes, [this] {
            const std::optional<SavedAccount> inUse = controller->current();
            resets.push_back(inUse ? inUse->id : QStringLiteral("none"));
            if (onReset)
                onReset();
        });
};

} // namespace brenvik::accounts_testing
