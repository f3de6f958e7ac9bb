#pragma once

#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/prefs.h"
#include "brenvik_app/src/root/app_link_host.h"
#include "brenvik_app/src/root/cloud_session_port.h"
#include "brenvik_app/src/root/customer_visits.h"
#include "brenvik_app/src/token_vault.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik::links_testing {

inline constexpr char kFoodHost[] = "food.example.test";

// The session of cloud mode as the links see it: every call written down.
class RecordingSession : public CloudSessionPort {
public:
    int addBusiness = 0;
    int notified = 0;
    QStringList signInTokens;
    QStringList invites;
    bool signInFails = false;

    QCoro::Task<void> restore() override { co_return; }
    void dispose() override {}
    void openAddBusiness() override { ++addBusiness; }
    QCoro::Task<void> signInWithToken(QString token) override {
        signInTokens.append(token);
        if (signInFails)
            throw platform::UserError(QStringLiteral("The link has expired."));
        co_return;
    }
    QCoro::Task<void> acceptPendingInvite(QString token) override {
        invites.append(token);
        co_return;
    }
    void notify() override { ++notified; }
    std::optional<SessionWorkspace> currentWorkspace() const override { return std::nullopt; }
    bool businessUsesEnglish() const override { return false; }
    bool inAgreementStage() const override { return false; }
    void enterWorkspace(SessionWorkspace, bool) override {}
};

// A token vault that can be told to fail, to show a failed keep does not stop the switch.
class MemoryVault : public TokenVault {
public:
    std::map<QString, QString> values;
    bool failWrites = false;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        const auto found = values.find(key);
        if (found == values.end())
            co_return std::nullopt;
        co_return found->second;
    }
    QCoro::Task<void> write(QString key, std::optional<QString> value) override {
        if (failWrites)
            throw platform::UserError(QStringLiteral("The vault is locked."));
        if (value)
            values[key] = *value;
        else
            values.erase(key);
        co_return;
    }
};

// The pending e-mail links are process-wide: every test starts and ends without them.
class PendingLinksTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        pendingSignInLink().reset();
        pendingTransferLink().reset();
    }
};

enum class FakeMode { none, local, cloud };

// The root state as the links see it, over a temporary preferences file.
class FakeLinkHost : public AppLinkHost {
public:
    explicit FakeLinkHost(const QString& folder, FakeMode startMode = FakeMode::none)
        : prefs(KeyValueStore::open(folder + QStringLiteral("/preferences.json")))
        , mode(startMode) {}

    QObject alive;
    Prefs prefs;
    CustomerVisits customerVisits;
    qint64 now = 1'700'000'000'000;
    FakeMode mode = FakeMode::none;
    bool mounted = true;
    int switches = 0;
    std::vector<QUrl> handedOver;
    // A mode switch from local mode ends the process: what it finds in the vault is all that survives.
    std::optional<std::map<QString, QString>> vaultAtSwitch;
    std::optional<QString> inviteAtSwitch;
    std::shared_ptr<RecordingSession> session;
    std::vector<EmailLink> shown;
    std::vector<Json> growthEvents;
    std::optional<QString> browserToken;
    // When set, the browser sign-in answers only once this is woken.
    platform::Wakeup* tokenGate = nullptr;
    std::shared_ptr<MemoryVault> vault = std::make_shared<MemoryVault>();

    QObject* lifetime() override { return &alive; }
    Prefs& linkPrefs() override { return prefs; }
    CustomerVisits& visits() override { return customerVisits; }
    qint64 nowMs() const override { return now; }
    QString foodHost() const override { return QString::fromLatin1(kFoodHost); }
    bool isMounted() const override { return mounted; }
    bool inCloudMode() const override { return mode == FakeMode::cloud; }
    bool switchEndsProcess() const override { return mode == FakeMode::local; }
    void switchToCloud() override {
        ++switches;
        if (vault)
            vaultAtSwitch = vault->values;
        inviteAtSwitch = prefs.server().getString(QStringLiteral("brenvik.invite"));
    }
    QCoro::Task<void> handOver(QUrl link) override {
        handedOver.push_back(link);
        co_return;
    }
    CloudSessionPort* cloudSession() override { return session.get(); }
    void showEmailLink(EmailLink link) override { shown.push_back(std::move(link)); }
    void sendGrowthEvent(Json body) override { growthEvents.push_back(std::move(body)); }
    QCoro::Task<std::optional<QString>> browserSignInToken(QUrl) override {
        // Nothing of this host is touched after the wait: the host may be gone by then.
        std::optional<QString> token = browserToken;
        platform::Wakeup* gate = tokenGate;
        if (gate)
            co_await gate->wait();
        co_return token;
    }
    std::shared_ptr<TokenVault> linkVault() override { return vault; }
};

} // namespace brenvik::links_testing
