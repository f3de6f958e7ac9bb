/*
 * Runs StoredSignIn and the save chain above it against an in-memory secret store with delayed
 * writes. The first tests call StoredSignIn directly and look at the names, expiry times and
 * removals that reach the store. The later ones start several saves through TokenSaveChain without
 * waiting, then read the store's log to see how the writes were ordered. The fixture gives each
 * test its own preferences file, secret store and fixed clock, and region views of the same
 * preferences share that one store.
 */
#include "brenvik_app/src/cloud/stored_sign_in.h"
#include "brenvik_app/src/cloud/token_save_chain.h"
#include "platform/testing/memory_secure_store.h"

#include "platform/testing/run_task.h"

#include <QCoroTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brenvik;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;

namespace {

// Each write takes a few turns of the event loop, as a keyring call does, and is logged; a value listed in
// `refused` fails.
class SlowSecureStore : public MemorySecureStore {
public:
    // One "name=value" entry per write in the order they land, with "-" for a removal. Refused
    // writes are listed too, because logging comes before the refusal.
    QStringList log;
    QStringList refused;

    // The parameters are taken by value because the coroutine suspends before using them;
    // references to a caller's temporaries could dangle by then.
    QCoro::Task<void> write(QString name, std::optional<QString> value) override {
        // Each zero-length sleep gives the event loop back once. Without these suspensions a save
        // would finish inside its call, and overlapping saves could never show up in the log.
        for (int turn = 0; turn < 3; ++turn)
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        log << name + "=" + value.value_or("-");
        // A removal carries no value, so it is never refused.
        if (value && refused.contains(*value))
            throw platform::SecureStoreError("keyring refused the item");
        co_await MemorySecureStore::write(name, value);
    }
};

class StoredSignInTest : public ::testing::Test {
protected:
    // Declared before prefs, whose initializer needs the path; destruction runs the other way, so
    // the directory outlives the preferences.
    QTemporaryDir dir;
    Prefs prefs{KeyValueStore::open(dir.path() + "/prefs.json")};
    std::shared_ptr<SlowSecureStore> secrets = std::make_shared<SlowSecureStore>();
    // A fixed clock, so expected expiry strings can be written out: 900 seconds later is 10:15:00.
    QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(10, 0));

    Tokens tokens(const QString& name, int secondsLeft) const {
        return Tokens{name + "-access", name + "-refresh", now.addSecs(secondsLeft)};
    }
};

} // namespace

TEST_F(StoredSignInTest, TokensGoToTheSecretStoreUnderRegionScopedNames) {
    for (const QString region : {"uk", "ir"}) {
        SCOPED_TRACE(region.toStdString());
        const Prefs scoped = prefs.forRegion(region);
        StoredSignIn stored(scoped, secrets);
        runTask(stored.saveRefreshToken(QString("r-" + region)));
        runTask(stored.saveAccessToken(QString("a-" + region), now.addSecs(900)));
        // The "uk" names stay bare, while for "ir" the refresh token sits under
        // "brenvik.server.ir.brenvik.refresh".
        const QString prefix = region == "uk" ? "" : "brenvik.server.ir.";
        EXPECT_EQ(secrets->items.value(prefix + "brenvik.refresh"), "r-" + region);
        EXPECT_EQ(secrets->items.value(prefix + "brenvik.access"), "a-" + region);
        EXPECT_EQ(secrets->items.value(prefix + "brenvik.access.until"), "2026-12-17T10:15:00.000");
        EXPECT_EQ(runTask(stored.refreshToken()), "r-" + region);
        EXPECT_EQ(runTask(stored.storedAccessUntil()), now.addSecs(900));
        // The plain preferences of the region must hold neither token.
        EXPECT_FALSE(scoped.server().containsKey("brenvik.refresh"));
        EXPECT_FALSE(scoped.server().containsKey("brenvik.access"));
    }
}

TEST_F(StoredSignInTest, AccessTokenCountsOnlyWithMoreThanThirtySecondsLeft) {
    struct Case {
        const char* name;
        std::optional<QString> until;
        bool accepted;
    };
    // The limit is strict: 31 seconds left passes, 30 does not. The row without milliseconds has
    // five minutes left, so only the reading of its format is at stake.
    const Case cases[] = {
        {"31 s left", "2026-12-17T10:00:31.000", true},
        {"exactly 30 s left", "2026-12-17T10:00:30.000", false},
        {"expired", "2026-12-17T09:59:00.000", false},
        {"no milliseconds", "2026-12-17T10:05:00", true},
        {"unreadable time", "soon", false},
        {"no time", std::nullopt, false},
    };
    StoredSignIn stored(prefs, secrets);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The token is present for every row, so the outcome hangs on the time alone.
        secrets->items.insert("brenvik.access", "access-1");
        // The store is shared by all rows, so the last one has to remove the "soon" left by the
        // row before it.
        if (c.until)
            secrets->items.insert("brenvik.access.until", *c.until);
        else
            secrets->items.remove("brenvik.access.until");
        EXPECT_EQ(runTask(stored.storedAccessToken(now)).has_value(), c.accepted);
    }
}

TEST_F(StoredSignInTest, AnAccessTokenWithoutExpiryRemovesBoth) {
    StoredSignIn stored(prefs, secrets);
    runTask(stored.saveAccessToken(QString("a"), now.addSecs(900)));
    // The new token "b" is not kept either: a token without an expiry counts as a removal of the
    // pair.
    runTask(stored.saveAccessToken(QString("b"), std::nullopt));
    EXPECT_FALSE(secrets->items.contains("brenvik.access"));
    EXPECT_FALSE(secrets->items.contains("brenvik.access.until"));
}

TEST_F(StoredSignInTest, ValuesLeftInThePlainPreferencesAreReadOnceThenMoved) {
    runTask(prefs.forRegion("ir").server().setString("brenvik.refresh", "old-refresh"));
    StoredSignIn stored(prefs.forRegion("ir"), secrets);
    EXPECT_EQ(runTask(stored.refreshToken()), QString("old-refresh"));
    EXPECT_EQ(secrets->items.value("brenvik.server.ir.brenvik.refresh"), "old-refresh");
    // Asked of the underlying store by full name, not through the region's view.
    EXPECT_FALSE(prefs.store().containsKey("brenvik.server.ir.brenvik.refresh"));

    // a write of the key also drops a plain copy
    runTask(prefs.server().setString("brenvik.access", "plain"));
    StoredSignIn uk(prefs, secrets);
    runTask(uk.saveAccessToken(std::nullopt, std::nullopt));
    EXPECT_FALSE(prefs.server().containsKey("brenvik.access"));
}

TEST_F(StoredSignInTest, SavesRunOneAfterTheOtherInCallOrder) {
    TokenSaveChain chain(std::make_shared<StoredSignIn>(prefs, secrets));
    // QCoro tasks start when called, so the first save is already under way here and the later two
    // queue behind it.
    QCoro::Task<void> first = chain.saveTokens(tokens("one", 900));
    QCoro::Task<void> second = chain.saveTokens(tokens("two", 900));
    QCoro::Task<void> signOut = chain.saveTokens(std::nullopt);
    EXPECT_TRUE(chain.saving());
    // Only the last save is awaited. Both earlier tasks being ready afterwards shows that it
    // waited for them.
    runTask(std::move(signOut));
    EXPECT_TRUE(first.isReady());
    EXPECT_TRUE(second.isReady());
    EXPECT_FALSE(chain.saving());
    // Three saves of three writes each, always refresh, access, then expiry, with no save mixed
    // into another.
    EXPECT_EQ(secrets->log,
              QStringList({"brenvik.refresh=one-refresh", "brenvik.access=one-access",
                           "brenvik.access.until=2026-12-17T10:15:00.000", "brenvik.refresh=two-refresh",
                           "brenvik.access=two-access", "brenvik.access.until=2026-12-17T10:15:00.000",
                           "brenvik.refresh=-", "brenvik.access=-", "brenvik.access.until=-"}));
    EXPECT_TRUE(secrets->items.isEmpty());
}

TEST_F(StoredSignInTest, AFailedSaveReportsToItsCallerAndTheNextStillRuns) {
    // Refuses the very first write of the first save.
    secrets->refused << "one-refresh";
    TokenSaveChain chain(std::make_shared<StoredSignIn>(prefs, secrets));
    QCoro::Task<void> first = chain.saveTokens(tokens("one", 900));
    QCoro::Task<void> second = chain.saveTokens(tokens("two", 60));
    // Run before the first task is looked at: the failure stays in that task until it is awaited,
    // and does not reach the second save.
    runTask(std::move(second));
    EXPECT_THROW(runTask(std::move(first)), platform::SecureStoreError);
    EXPECT_EQ(secrets->items.value("brenvik.refresh"), "two-refresh");
    EXPECT_EQ(secrets->items.value("brenvik.access"), "two-access");
    // 10:00 plus the second save's 60 seconds; the first save would have left 10:15.
    EXPECT_EQ(secrets->items.value("brenvik.access.until"), "2026-12-17T10:01:00.000");
    EXPECT_FALSE(chain.saving());
}

TEST_F(StoredSignInTest, ChainsOnTheSameStoredSignInShareOneOrderAndOthersRunBeside) {
    // The running keeper's chain and one of an answer sent with the saved sign-in; a third on another
    // region's sign-in does not wait for them.
    TokenSaveChain keeper(std::make_shared<StoredSignIn>(prefs, secrets));
    // A separate StoredSignIn object over the same preferences and secrets, so the shared order
    // cannot depend on the chains holding one object.
    TokenSaveChain answer(std::make_shared<StoredSignIn>(prefs, secrets));
    TokenSaveChain elsewhere(std::make_shared<StoredSignIn>(prefs.forRegion("ir"), secrets));
    QCoro::Task<void> first = keeper.saveTokens(tokens("one", 900));
    QCoro::Task<void> second = answer.saveTokens(tokens("two", 900));
    QCoro::Task<void> other = elsewhere.saveTokens(tokens("ir", 900));
    QCoro::Task<void> settled = keeper.settled();
    // Settling the keeper also covers the save made through the answer chain. The other region
    // needs only three writes against their six, so it is done by then as well.
    runTask(std::move(settled));
    EXPECT_TRUE(first.isReady());
    EXPECT_TRUE(second.isReady());
    EXPECT_TRUE(other.isReady());
    QStringList ours;
    for (const QString& line : secrets->log) {
        if (!line.startsWith("brenvik.server."))
            ours << line;
    }
    EXPECT_EQ(ours,
              QStringList({"brenvik.refresh=one-refresh", "brenvik.access=one-access",
                           "brenvik.access.until=2026-12-17T10:15:00.000", "brenvik.refresh=two-refresh",
                           "brenvik.access=two-access", "brenvik.access.until=2026-12-17T10:15:00.000"}));
    // The other region's save was not held behind them.
    const qsizetype irSaved = secrets->log.indexOf("brenvik.server.ir.brenvik.refresh=ir-refresh");
    // An assertion that stops the test, because a missing entry gives -1, which would pass the
    // comparison below.
    ASSERT_GE(irSaved, 0);
    EXPECT_LT(irSaved, secrets->log.indexOf("brenvik.refresh=two-refresh"));
    EXPECT_EQ(secrets->items.value("brenvik.refresh"), "two-refresh");
    EXPECT_FALSE(keeper.saving());
    EXPECT_FALSE(answer.saving());
    // Nothing pending: settled at once.
    EXPECT_TRUE(answer.settled().isReady());
}
