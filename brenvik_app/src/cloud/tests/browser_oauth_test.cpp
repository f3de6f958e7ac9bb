/*
 * Covers the browser sign-in from both ends: the PKCE helpers that make a verifier and its
 * challenge, and the handling of the link that comes back. A handling takes the code from the
 * link, reads the pending record from the secret store, compares its expiry and origin, deletes it
 * and joins code and verifier into a token. That token goes to the caller, or to a waiting sign-in
 * when the record is marked fresh. Handlings share the one record, so they run in turn, which the
 * tests prove by holding back the store's reads.
 */
#include "brenvik_app/src/cloud/browser_oauth.h"
#include "brenvik_app/src/cloud/pkce.h"

#include "platform/async/clock.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/run_task.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "platform/json/json.h"
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {
namespace {

using platform::testing::MemorySecureStore;
using platform::testing::runTask;

// Also the verifier in the pending records, so the expected tokens end in it.
const QString verifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
const QUrl apiBase(QStringLiteral("https://api.brenvik.test"));

// A store whose reads wait until the test lets them go, and which can fail the next reads.
class HeldStore : public MemorySecureStore {
public:
    // Counted on entry, before the wait, so a read that is being held already shows here.
    int reads = 0;
    bool held = false;
    int failures = 0;
    platform::Wakeup release{};

    // The name is taken by value and so lives in the coroutine's frame while the read is held.
    QCoro::Task<std::optional<QString>> read(QString name) override {
        ++reads;
        // A loop and not a single test, so that a reader woken while held is still set goes back
        // to waiting.
        while (held)
            co_await release.wait();
        // Looked at after the wait, so a failure set up while a read is held still applies to it.
        if (failures > 0) {
            --failures;
            throw platform::SecureStoreError(QStringLiteral("keyring locked"));
        }
        auto reading = MemorySecureStore::read(name);
        co_return co_await std::move(reading);
    }

    void letGo() {
        // Has to be cleared before the wake: a reader that resumed at once would otherwise see it
        // set and wait again.
        held = false;
        release.wake();
    }
};

class BrowserOAuthTest : public ::testing::Test {
protected:
    // A pending sign-in started against apiBase five minutes from expiring.
    Json record(bool fresh = false) const {
        return Json{{"expires", platform::toStdString(inMinutes(5))},
                    {"origin", "https://api.brenvik.test"},
                    {"verifier", platform::toStdString(verifier)},
                    {"fresh", fresh}};
    }
    // Reckoned from the manual clock, so expiry is exact: 5 gives the clock's time plus 300,000
    // ms, 0 that very instant and -1 a minute before it.
    QString inMinutes(int minutes) const {
        return QDateTime::fromMSecsSinceEpoch(clock.nowMs() + minutes * 60'000, Qt::UTC)
            .toString(Qt::ISODateWithMs);
    }
    void keep(const Json& pending) { store->items.insert(OAuthVault::key, platform::dumpJsonQ(pending)); }
    bool kept() const { return store->items.contains(OAuthVault::key); }

    // Runs one handling to its end. Tests with overlapping handlings call oauth.handle themselves
    // and keep the tasks.
    std::optional<QString> handle(const QString& link, const QUrl& base = apiBase) {
        return runTask(oauth.handle(QUrl(link), base));
    }

    // The clock and the store come before oauth, which is initialised from them in declaration
    // order.
    platform::ManualClock clock;
    std::shared_ptr<HeldStore> store = std::make_shared<HeldStore>();
    BrowserOAuth oauth{store, clock, [](const QUrl&) { return false; }};
};

TEST(Pkce, VerifierAndChallengeAre43Base64UrlCharacters) {
    // 43 characters is what 32 bytes take in unpadded Base64url: ten groups of three bytes give
    // 40, and the last two bytes give 3 more.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    const PkcePair first = pkcePair();
    const PkcePair second = pkcePair();
    for (const PkcePair& pair : {first, second}) {
        EXPECT_TRUE(shape.match(pair.verifier).hasMatch()) << pair.verifier.toStdString();
        EXPECT_TRUE(shape.match(pair.challenge).hasMatch()) << pair.challenge.toStdString();
        EXPECT_EQ(pair.challenge, pkceChallenge(pair.verifier));
    }
    EXPECT_NE(first.verifier, second.verifier);
}

// The example of RFC 7636, appendix B.
TEST(Pkce, ChallengeIsTheS256OfRfc7636) {
    EXPECT_EQ(pkceChallenge(verifier), QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(Pkce, AppTokenJoinsCodeAndVerifier) {
    EXPECT_EQ(oauthAppToken(QStringLiteral("c0de"), QStringLiteral("v3r")),
              QStringLiteral("oauth:app:c0de:v3r"));
}

TEST_F(BrowserOAuthTest, AReturnLinkPairsItsCodeWithThePendingVerifierOnce) {
    keep(record());
    EXPECT_EQ(handle(QStringLiteral("brenvik-business://signed-in?code=abc")),
              QStringLiteral("oauth:app:abc:") + verifier);
    // The record goes with its first use, so the same link opened again finds no verifier to pair
    // with.
    EXPECT_FALSE(kept());
    EXPECT_EQ(handle(QStringLiteral("brenvik-business://signed-in?code=abc")), std::nullopt);
}

TEST_F(BrowserOAuthTest, LinksThatAreNoReturnGiveNothingAndLeaveTheRecord) {
    const QString code2049(2049, QLatin1Char('c'));
    const std::vector<QString> links{
        QStringLiteral("brenvik://signed-in?code=abc"),
        QStringLiteral("https://signed-in?code=abc"),
        QStringLiteral("brenvik-business://sign-in?code=abc"),
        QStringLiteral("brenvik-business://signed-in/more?code=abc"),
        QStringLiteral("brenvik-business://someone@signed-in?code=abc"),
        QStringLiteral("brenvik-business://signed-in:8080?code=abc"),
        QStringLiteral("brenvik-business://signed-in"),
        QStringLiteral("brenvik-business://signed-in?code="),
        QStringLiteral("brenvik-business://signed-in?error=cancelled"),
        QStringLiteral("brenvik-business://signed-in?code=abc&code=def"),
        QStringLiteral("brenvik-business://signed-in?code=") + code2049,
    };
    keep(record());
    // The stored text is compared as a whole, so even a rewrite that kept the same meaning would
    // show. All the links run against this one record.
    const QString before = store->items.value(OAuthVault::key);
    for (const QString& link : links) {
        SCOPED_TRACE(link.left(80).toStdString());
        EXPECT_EQ(handle(link), std::nullopt);
        EXPECT_EQ(store->items.value(OAuthVault::key), before);
    }
    // The longest code a return may carry is still one.
    const QString code2048(2048, QLatin1Char('c'));
    EXPECT_EQ(handle(QStringLiteral("brenvik-business://signed-in?code=") + code2048),
              QStringLiteral("oauth:app:") + code2048 + QLatin1Char(':') + verifier);
    EXPECT_FALSE(kept());
}

TEST_F(BrowserOAuthTest, AVoidRecordIsDeletedByTheFirstMatchingLink) {
    struct Case {
        const char* name;
        // Laid over a sound record, replacing just the keys it names, so each case spoils one
        // thing. The origin cases change nothing here and differ in base.
        Json change;
        QUrl base;
    };
    // The first case expires at the clock's present instant and is already void, so a record is
    // good strictly before its time.
    const std::vector<Case> cases{
        {"expires now", Json{{"expires", platform::toStdString(inMinutes(0))}}, apiBase},
        {"expired", Json{{"expires", platform::toStdString(inMinutes(-1))}}, apiBase},
        {"unreadable time", Json{{"expires", "soon"}}, apiBase},
        {"other port", Json::object(), QUrl(QStringLiteral("https://api.brenvik.test:8443"))},
        {"other scheme", Json::object(), QUrl(QStringLiteral("http://api.brenvik.test"))},
        {"other host", Json::object(), QUrl(QStringLiteral("https://api.other.test"))},
        {"no verifier", Json{{"verifier", ""}}, apiBase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json pending = record();
        pending.update(c.change);
        keep(pending);
        EXPECT_EQ(handle(QStringLiteral("brenvik-business://signed-in?code=abc"), c.base), std::nullopt);
        EXPECT_FALSE(kept());
    }
    // JSON that breaks off cannot be read, and it is deleted as well, so it does not stay behind
    // for later links.
    store->items.insert(OAuthVault::key, QStringLiteral("{\"expires\": "));
    EXPECT_EQ(handle(QStringLiteral("brenvik-business://signed-in?code=abc")), std::nullopt);
    EXPECT_FALSE(kept());
}

TEST_F(BrowserOAuthTest, TheApiBaseMatchesWithItsDefaultPortSpelledOut) {
    keep(record());
    // The record's origin names no port and this base has both :443 and a path, so scheme, host
    // and effective port are compared and the path is not.
    EXPECT_EQ(handle(QStringLiteral("brenvik-business://signed-in?code=abc"),
                     QUrl(QStringLiteral("https://api.brenvik.test:443/api"))),
              QStringLiteral("oauth:app:abc:") + verifier);
}

TEST_F(BrowserOAuthTest, AFreshRecordGoesToTheWaitingSignInAndNeverToTheLinkHandling) {
    keep(record(true));
    // Set before the handling, because a fresh record's token is delivered here while the caller
    // of handle gets nothing.
    oauth.waiting = std::make_shared<BrowserOAuth::Waiter>();
    EXPECT_EQ(handle(QStringLiteral("brenvik-business://signed-in?code=abc")), std::nullopt);
    EXPECT_FALSE(kept());
    // Asserted before the result is awaited, as nothing later in the test would finish an
    // unfinished waiter.
    ASSERT_TRUE(oauth.waiting->finished());
    EXPECT_EQ(runTask(oauth.waiting->result()), QStringLiteral("oauth:app:abc:") + verifier);

    // The waiter is finished already: a second fresh return changes nothing.
    keep(record(true));
    EXPECT_EQ(handle(QStringLiteral("brenvik-business://signed-in?code=later")), std::nullopt);
    EXPECT_FALSE(kept());
    EXPECT_EQ(runTask(oauth.waiting->result()), QStringLiteral("oauth:app:abc:") + verifier);

    // Nobody waits: the token is dropped with its record.
    oauth.waiting.reset();
    keep(record(true));
    EXPECT_EQ(handle(QStringLiteral("brenvik-business://signed-in?code=abc")), std::nullopt);
    EXPECT_FALSE(kept());
}

TEST_F(BrowserOAuthTest, HandlingsRunOneAfterAnotherSoOneRecordServesOneLink) {
    keep(record());
    store->held = true;
    // The task starts running when it is called, not when it is awaited, so the first handling is
    // already inside its held read when the second is created.
    auto first = oauth.handle(QUrl(QStringLiteral("brenvik-business://signed-in?code=one")), apiBase);
    auto second = oauth.handle(QUrl(QStringLiteral("brenvik-business://signed-in?code=two")), apiBase);
    // The second waits for the first before it reads anything.
    EXPECT_EQ(store->reads, 1);
    store->letGo();
    EXPECT_EQ(runTask(std::move(first)), QStringLiteral("oauth:app:one:") + verifier);
    // The second does read the store, as the count of 2 shows, but the first has deleted the
    // record by then.
    EXPECT_EQ(runTask(std::move(second)), std::nullopt);
    EXPECT_EQ(store->reads, 2);
}

TEST_F(BrowserOAuthTest, AFailedHandlingDoesNotStopTheNextOne) {
    keep(record());
    store->held = true;
    // One failure, which the first handling uses up. It throws before the record is touched, so
    // the second still finds it and gets the token.
    store->failures = 1;
    auto first = oauth.handle(QUrl(QStringLiteral("brenvik-business://signed-in?code=one")), apiBase);
    auto second = oauth.handle(QUrl(QStringLiteral("brenvik-business://signed-in?code=two")), apiBase);
    store->letGo();
    EXPECT_THROW(runTask(std::move(first)), platform::SecureStoreError);
    EXPECT_EQ(runTask(std::move(second)), QStringLiteral("oauth:app:two:") + verifier);
}

TEST_F(BrowserOAuthTest, AStoreUsedLaterDoesNotReachAHandlingUnderWay) {
    keep(record());
    store->held = true;
    // Started before the store is exchanged: its read is already under way in the first store, and
    // it finishes there.
    auto first = oauth.handle(QUrl(QStringLiteral("brenvik-business://signed-in?code=one")), apiBase);
    auto other = std::make_shared<MemorySecureStore>();
    oauth.use(other, clock);
    store->letGo();
    EXPECT_EQ(runTask(std::move(first)), QStringLiteral("oauth:app:one:") + verifier);
    // From now on the record is looked for in the other store, which holds none.
    keep(record());
    EXPECT_EQ(handle(QStringLiteral("brenvik-business://signed-in?code=two")), std::nullopt);
    // The fixture still looks into the first store, where the record has to be left alone.
    EXPECT_TRUE(kept());
}

} // namespace
} // namespace brenvik
