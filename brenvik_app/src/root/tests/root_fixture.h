/*
 * Supplies the doubles that the root state talks to and a fixture that builds the state over them.
 * A test first sets what the options are made from, such as the saved mode, the link source or the
 * vault, then calls startState and reads what the doubles wrote down. The clock is a manual one,
 * so timeouts pass when a test advances it and fires the due timers. Several settings and the
 * pending links are shared by the whole process, so they are reset both before and after a test.
 */
#pragma once

#include "brenvik_app/src/cloud/account.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/email_link.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/prefs.h"
#include "brenvik_app/src/root/accounts_port.h"
#include "brenvik_app/src/root/brenvik_app_state.h"
#include "brenvik_app/src/root/cloud_session_port.h"
#include "brenvik_app/src/root/customer_visits.h"
#include "brenvik_app/src/root/driver_duty_port.h"
#include "brenvik_app/src/root/link_source.h"
#include "brenvik_app/src/root/push_port.h"
#include "brenvik_app/src/root/root_pages.h"
#include "brenvik_app/src/root/tests/fake_link_host.h"
#include "brenvik_app/src/token_vault.h"
#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QDateTime>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik::testing {

// A cloud session that writes down every call the root makes on it.
class FakeSession : public links_testing::RecordingSession {
public:
    int restores = 0;
    // Whether a sign-in link was waiting for the session when its first restore ran.
    std::optional<bool> signInPendingAtRestore;
    bool disposed = false;
    std::optional<SessionWorkspace> workspace;
    bool usesEnglish = false;
    bool agreementStage = false;
    std::vector<std::pair<QString, bool>> entered;
    QString apiBase;
    QString apiApp;

    QCoro::Task<void> restore() override {
        // The old count is compared, so the first call sees 0 and records; later calls only add to
        // the count and leave the first record alone.
        if (restores++ == 0)
            signInPendingAtRestore = pendingSignInLink().has_value();
        co_return;
    }
    void dispose() override { disposed = true; }
    std::optional<SessionWorkspace> currentWorkspace() const override { return workspace; }
    bool businessUsesEnglish() const override { return usesEnglish; }
    bool inAgreementStage() const override { return agreementStage; }
    // Writes the choice down without changing the workspace field, so currentWorkspace keeps
    // answering what the test put there.
    void enterWorkspace(SessionWorkspace chosen, bool keepSection) override {
        entered.emplace_back(chosen.id, keepSection);
    }
};

// Push as the root sees it: every binding, in order.
class RecordingPush : public PushPort {
public:
    bool openersSet = false;
    BusinessOpener business;
    CustomerOpener customer;
    // Bindings are kept in call order, and a null one is an entry too, so a test can see an
    // unbinding. The pointers are not owned: compare them, but don't follow them once the state is
    // gone.
    std::vector<Auth*> auths;
    std::vector<CloudSessionPort*> sessions;
    QStringList accountsSeen;

    void setOpeners(BusinessOpener businessOpener, CustomerOpener customerOpener) override {
        openersSet = true;
        business = std::move(businessOpener);
        customer = std::move(customerOpener);
    }
    // Dropping the functions also releases whatever they had captured.
    void clearOpeners() override {
        openersSet = false;
        business = nullptr;
        customer = nullptr;
    }
    void useAuth(Auth* auth) override { auths.push_back(auth); }
    void useSession(CloudSessionPort* session) override { sessions.push_back(session); }
    void accountSeen(const QString& accountId) override { accountsSeen.append(accountId); }
};

class RecordingDriverDuty : public DriverDutyPort {
public:
    // A null session is written down as an entry of its own, in order with the others.
    std::vector<CloudSessionPort*> watched;
    void watch(CloudSessionPort* session) override { watched.push_back(session); }
};

class RecordingAccounts : public AccountsPort {
public:
    // The count is shared with the fixture because the state owns this object and may destroy it
    // before the test reads the count.
    explicit RecordingAccounts(std::shared_ptr<int> disposals)
        : _disposals(std::move(disposals)) {}
    void dispose() override { ++*_disposals; }
    QObject* object() override { return &view; }

    // An empty object for the root to hand on as the accounts' view; it lives exactly as long as
    // this double.
    QObject view;

private:
    std::shared_ptr<int> _disposals;
};

// A vault that does not answer a read while the test runs, as a locked keyring that waits for a password.
// The root leaves its read waiting, so the test's end closes the vault, failing the read: a read that never
// ended would stay suspended past the test.
class HangingVault : public links_testing::MemoryVault {
public:
    // Whatever the key, the read suspends until close wakes it and then fails, so it never yields
    // a value.
    QCoro::Task<std::optional<QString>> read(QString /*key*/) override {
        _waiting = true;
        co_await _closed.wait();
        // Cleared before the throw, since nothing after the throw would run and close watches this
        // flag to know that the read has resumed.
        _waiting = false;
        throw platform::UserError(QStringLiteral("The secure storage was closed."));
    }

    // Wakes the read, then runs events for up to five seconds until it has resumed. With no read
    // waiting, the condition holds at once.
    void close() {
        _closed.wake();
        EXPECT_TRUE(platform::testing::runEventsUntil([this] { return !_waiting; }, std::chrono::seconds(5)));
    }

private:
    platform::Wakeup _closed;
    bool _waiting = false;
};

inline Account accountOf(const QString& id, std::optional<QStringList> apps = std::nullopt,
                         std::optional<QMap<QString, std::optional<QString>>> terms = std::nullopt) {
    Account account;
    account.id = id;
    account.email = id + "@example.com";
    account.apps = std::move(apps);
    account.appTerms = std::move(terms);
    return account;
}

// A root state over preferences in the test's own folder, a cloud API on a closed loopback port, and
// recording stand-ins for the session, push, driver duty and accounts.
class RootTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setBuildApiBaseForTesting(QStringLiteral("http://127.0.0.1:9"));
        clearCurrentRegionForTesting();
        ServerCapabilities::resetForTesting();
        RootPages::clearForTesting();
        // A link left by an earlier test would otherwise be seen by the next session's first
        // restore.
        pendingSignInLink().reset();
        pendingTransferLink().reset();
    }
    void TearDown() override {
        // The state goes first, while the clock, timers, link source and visits it holds by plain
        // pointer still exist. A hanging read is failed only after that, so its error comes back
        // when the state is already gone.
        state.reset();
        // The cast gives null for an ordinary vault, which has nothing to close.
        if (auto hanging = std::dynamic_pointer_cast<HangingVault>(vault))
            hanging->close();
        pendingSignInLink().reset();
        pendingTransferLink().reset();
        RootPages::clearForTesting();
        ServerCapabilities::resetForTesting();
        clearCurrentRegionForTesting();
        setBuildApiBaseForTesting(QString());
    }

    // Opened on first use and then shared, so what saveMode writes is there for the preferences
    // the state is built with.
    std::shared_ptr<KeyValueStore> store() {
        if (!_store)
            _store = KeyValueStore::open(dir.filePath(QStringLiteral("preferences.json")));
        return _store;
    }
    Prefs prefs() { return Prefs(store()); }
    // Call this before startState, so that the state finds the mode when it starts.
    void saveMode(const QString& name) {
        platform::testing::runTask(prefs().server().setString("brenvik.mode", name));
    }

    // Gathers the fixture's fields as they are at the time of the call. The clock, timers, links
    // and visits go in as plain pointers, and the factories capture the fixture itself, so the
    // state must not outlive it.
    BrenvikAppState::Options options() {
        BrenvikAppState::Options made;
        made.secrets = secrets;
        made.clock = &clock;
        made.timers = &timers;
        made.offeredModes = offered;
        // The list is captured as a shared pointer, so it stays valid for as long as the hand-off
        // does.
        made.siteHandOff = SiteHandOff([opened = browser](const QUrl& url) { opened->append(url); });
        made.makeSession = [this](std::unique_ptr<ControlApi> api, Prefs,
                                  Auth&) -> std::shared_ptr<CloudSessionPort> {
            auto session = std::make_shared<FakeSession>();
            // The client is destroyed when this factory returns, so the two values that tests
            // compare are copied out of it first.
            session->apiBase = api->baseUri().toString();
            session->apiApp = api->app();
            sessions.push_back(session);
            return session;
        };
        // Null unless the test made a link source.
        made.links = links.get();
        made.linkVault = vault;
        made.visits = &visits;
        made.push = push;
        made.driverDuty = duty;
        made.makeAccounts = [this](Auth&, ModeController&, std::function<void()> restart) {
            // Kept so that a test can ask for the restart itself, in place of the real accounts.
            restartAccounts = std::move(restart);
            return std::make_unique<RecordingAccounts>(accountDisposals);
        };
        return made;
    }

    // The options are built here, so a vault, link source or list of modes replaced after this
    // call does not reach the state.
    BrenvikAppState& startState(std::optional<ServerRegion> region = std::nullopt) {
        state = std::make_unique<BrenvikAppState>(prefs(), region, nullptr, options());
        state->start();
        return *state;
    }

    FakeSession* lastSession() const { return sessions.empty() ? nullptr : sessions.back().get(); }

    // Needs a started state. The tokens expire 900 seconds after the manual clock's time: with the
    // clock untouched at 09:30, that is 09:45. The default name gives "person-access" and
    // "person-refresh".
    void signIn(const QString& name = QStringLiteral("person")) {
        const QDateTime expires = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).addSecs(900);
        platform::testing::runTask(
            state->auth().setTokens(Tokens{name + "-access", name + "-refresh", expires}));
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::testing::MemorySecureStore> secrets =
        std::make_shared<platform::testing::MemorySecureStore>();
    // A fixed local time, so expiry times and limits don't depend on when the tests run.
    platform::ManualClock clock{QDateTime(QDate(2026, 11, 2), QTime(9, 30)).toMSecsSinceEpoch()};
    // Built on the clock, so it has to be declared after it.
    platform::ClockTimers timers{clock};
    std::shared_ptr<QList<QUrl>> browser = std::make_shared<QList<QUrl>>();
    std::shared_ptr<RecordingPush> push = std::make_shared<RecordingPush>();
    std::shared_ptr<RecordingDriverDuty> duty = std::make_shared<RecordingDriverDuty>();
    std::shared_ptr<int> accountDisposals = std::make_shared<int>(0);
    std::function<void()> restartAccounts;
    CustomerVisits visits;
    // None: the modes of a computer.
    std::optional<QList<AppMode>> offered;
    std::shared_ptr<links_testing::MemoryVault> vault = std::make_shared<links_testing::MemoryVault>();
    // Set by a test before the state starts; never listens, so no socket is made.
    std::unique_ptr<LinkSource> links;
    // Every session the state made, kept past the state's hold on them.
    std::vector<std::shared_ptr<FakeSession>> sessions;
    // Declared after the doubles it points to, so it would be destroyed before them even without
    // TearDown.
    std::unique_ptr<BrenvikAppState> state;

private:
    std::shared_ptr<KeyValueStore> _store;
};

} // namespace brenvik::testing
