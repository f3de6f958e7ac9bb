/*
 * Checks that the OAuth store keeps a row under its app, kind and hash together, and gives, takes,
 * prunes and removes rows by those. Times are plain numbers the tests pass in, so expiry is
 * checked without a clock. put() validates and inserts, find() leaves the row where it is, take()
 * deletes what it looks up, and pruneExpired() and the removal methods clear rows in bulk. The
 * fixture shares its connection with the store, which lets tests count and empty app_oauth
 * directly, past the store's own conditions.
 */
#include "harlune_apps/store/sqlite_oauth_store.h"

#include "harlune_core/testing/db_fixture.h"

using harlune::Db;
using harlune::DbError;
using harlune::OAuthStoreError;
using harlune::SqliteOAuthStore;
using harlune::testing::DataFolderTest;

namespace {

const QString clientData = QStringLiteral(R"({"name":"Claude","redirects":["https://x.example/cb"]})");
// "team":false marks a grant as a customer's. removeGrants() selects on that flag, and find() must
// return this text unchanged.
const QString tokenData = QStringLiteral(R"({"client":"mcp_abc","team":false,"who":{"k":"c","id":7}})");

class SqliteOAuthStoreTest : public DataFolderTest {
protected:
    // The base class goes first, then the database, then the store, which needs the open
    // connection.
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
        store = std::make_unique<SqliteOAuthStore>(*db);
    }
    // Counts the table itself, across apps and kinds and with expired rows included, so a row that
    // find() merely hides still shows.
    qint64 rows() { return db->count(QStringLiteral("app_oauth")); }

    // Declared before the store and so destroyed after it, since the store is built on this
    // connection.
    std::unique_ptr<Db> db;
    std::unique_ptr<SqliteOAuthStore> store;
};

} // namespace

// hashOf() needs no database, so this is a plain TEST. Lower case matters beyond looks: put()
// refuses the same digest in upper case.
TEST(OAuthTokenHash, IsSha256OfUtf8AsLowerHex) {
    const struct {
        QString token;
        const char* hash;
    } cases[] = {
        {QString(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {QStringLiteral("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // The UTF-8 bytes count, not UTF-16 units or Latin-1: é is c3 a9, the emoji a surrogate pair.
        {QString(QChar(0xE9)), "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"},
        {QStringLiteral("a") + QChar(0xE9) + QString::fromUcs4(U"\U0001F600"),
         "ab2a048d07ba19b0f07d91c4430ade6b9bc2089e7ca85d8638b297fe3748c3b4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqliteOAuthStore::hashOf(c.token), QString::fromLatin1(c.hash)) << c.token.toStdString();
}

TEST_F(SqliteOAuthStoreTest, EachKindIsFoundOnlyByItsOwnAppKindAndHash) {
    const QString tokenHash = SqliteOAuthStore::hashOf(QStringLiteral("t0k3n"));
    const struct {
        QString kind;
        QString hash;
        QString data;
    } cases[] = {
        {SqliteOAuthStore::client, QStringLiteral("mcp_0123456789abcdefghijklmn"), clientData},
        {SqliteOAuthStore::code, SqliteOAuthStore::hashOf(QStringLiteral("code-1")), tokenData},
        {SqliteOAuthStore::access, SqliteOAuthStore::hashOf(QStringLiteral("access-1")), tokenData},
        {SqliteOAuthStore::refresh, SqliteOAuthStore::hashOf(QStringLiteral("refresh-1")),
         QStringLiteral(R"({"client":"mcp_abc","team":true,"since":5})")},
    };
    // All four rows go in before the first lookup, so a find() has three others it could wrongly
    // return.
    for (const auto& c : cases)
        store->put(1, c.kind, c.hash, c.data, 10'000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // 9'999 is the last moment before the expiry of 10'000.
        EXPECT_EQ(store->find(1, c.kind, c.hash, 9'999), c.data);
        EXPECT_EQ(store->find(2, c.kind, c.hash, 9'999), std::nullopt);
        // A hash of the wrong length is refused by put(), but find() simply finds nothing.
        EXPECT_EQ(store->find(1, c.kind, c.hash + QStringLiteral("0"), 9'999), std::nullopt);
        for (const QString& other : SqliteOAuthStore::kinds()) {
            if (other != c.kind) {
                EXPECT_EQ(store->find(1, other, c.hash, 9'999), std::nullopt) << other.toStdString();
            }
        }
    }
    // Removing one key leaves the others.
    store->remove(1, cases[1].kind, cases[1].hash);
    EXPECT_EQ(store->find(1, cases[1].kind, cases[1].hash, 0), std::nullopt);
    EXPECT_EQ(store->find(1, cases[2].kind, cases[2].hash, 0), cases[2].data);
    EXPECT_EQ(rows(), 3);
    // The clear token itself never matches its stored hash.
    store->put(1, SqliteOAuthStore::access, tokenHash, tokenData, 10'000);
    EXPECT_EQ(store->find(1, SqliteOAuthStore::access, QStringLiteral("t0k3n"), 0), std::nullopt);
}

TEST_F(SqliteOAuthStoreTest, ExpiryIsExclusiveForFindAndInclusiveForPrune) {
    const QString hash = SqliteOAuthStore::hashOf(QStringLiteral("code"));
    const struct {
        qint64 now;
        bool found;
    } cases[] = {{0, true}, {4'999, true}, {5'000, false}, {5'001, false}};
    // Valid while now is below 5'000: found at 4'999, not at 5'000. The lookups leave the expired
    // row in place for the pruning below.
    store->put(1, SqliteOAuthStore::code, hash, tokenData, 5'000);
    for (const auto& c : cases) {
        EXPECT_EQ(store->find(1, SqliteOAuthStore::code, hash, c.now).has_value(), c.found) << c.now;
    }

    // Pruning at 5000 takes every kind that ended at or before then, only of that app.
    store->put(1, SqliteOAuthStore::client, QStringLiteral("mcp_old"), clientData, 4'000);
    store->put(1, SqliteOAuthStore::access, hash, tokenData, 5'001);
    store->put(2, SqliteOAuthStore::code, hash, tokenData, 1);
    // Of the four rows this takes just the client that ended at 4'000. The next call, at 5'000,
    // also takes the code and leaves two: the access token that ends at 5'001, and app 2's row,
    // which ended long before but is not app 1's.
    store->pruneExpired(1, 4'999);
    EXPECT_EQ(rows(), 3);
    store->pruneExpired(1, 5'000);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(store->find(1, SqliteOAuthStore::access, hash, 5'000), tokenData);
    EXPECT_EQ(store->find(2, SqliteOAuthStore::code, hash, 0), tokenData);
    EXPECT_EQ(store->countClients(1), 0);
}

TEST_F(SqliteOAuthStoreTest, CountsOnlyTheAppsClientsExpiredOnesUntilPruned) {
    EXPECT_EQ(store->countClients(1), 0);
    // countClients() is given no time, so this client counts until the prune at 500 removes it.
    store->put(1, SqliteOAuthStore::client, QStringLiteral("mcp_a"), clientData, 100);
    store->put(1, SqliteOAuthStore::client, QStringLiteral("mcp_b"), clientData, 1'000'000);
    store->put(1, SqliteOAuthStore::access, SqliteOAuthStore::hashOf(QStringLiteral("x")), tokenData,
               1'000'000);
    // The same client id under another app is a separate row, so this put does not collide with
    // app 1's.
    store->put(2, SqliteOAuthStore::client, QStringLiteral("mcp_a"), clientData, 1'000'000);
    EXPECT_EQ(store->countClients(1), 2);
    EXPECT_EQ(store->countClients(2), 1);
    EXPECT_EQ(store->countClients(3), 0);
    store->pruneExpired(1, 500);
    EXPECT_EQ(store->countClients(1), 1);
}

TEST_F(SqliteOAuthStoreTest, SameHashUnderTwoKindsOrTwoAppsAreSeparateRows) {
    const QString hash = SqliteOAuthStore::hashOf(QStringLiteral("shared"));
    // Different texts under the one hash show which row a lookup returned, not merely that one was
    // found.
    store->put(1, SqliteOAuthStore::access, hash, QStringLiteral(R"({"n":1})"), 10'000);
    store->put(1, SqliteOAuthStore::refresh, hash, QStringLiteral(R"({"n":2})"), 10'000);
    store->put(2, SqliteOAuthStore::access, hash, QStringLiteral(R"({"n":3})"), 10'000);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(store->find(1, SqliteOAuthStore::access, hash, 0), QStringLiteral(R"({"n":1})"));
    EXPECT_EQ(store->find(1, SqliteOAuthStore::refresh, hash, 0), QStringLiteral(R"({"n":2})"));
    EXPECT_EQ(store->find(2, SqliteOAuthStore::access, hash, 0), QStringLiteral(R"({"n":3})"));
    // Using a refresh token once removes it and nothing under the other kind or app.
    store->remove(1, SqliteOAuthStore::refresh, hash);
    EXPECT_EQ(store->find(1, SqliteOAuthStore::refresh, hash, 0), std::nullopt);
    EXPECT_EQ(store->find(1, SqliteOAuthStore::access, hash, 0), QStringLiteral(R"({"n":1})"));
    EXPECT_EQ(store->find(2, SqliteOAuthStore::access, hash, 0), QStringLiteral(R"({"n":3})"));
}

TEST_F(SqliteOAuthStoreTest, TakeGivesAValidRowOnceAndDeletesOnlyThatRow) {
    const QString hash = SqliteOAuthStore::hashOf(QStringLiteral("code"));
    const struct {
        const char* why;
        qint64 now;
        bool given;
    } cases[] = {
        {"well before expiry", 0, true},
        {"the last valid moment", 4'999, true},
        {"at expiry", 5'000, false},
        {"after expiry", 9'000, false},
    };
    for (const auto& c : cases) {
        // Each round starts empty: the two neighbouring rows survive take(), and storing them
        // again would break the unique key.
        db->execute(QStringLiteral("DELETE FROM app_oauth"));
        store->put(1, SqliteOAuthStore::code, hash, tokenData, 5'000);
        store->put(1, SqliteOAuthStore::refresh, hash, tokenData, 5'000);
        store->put(2, SqliteOAuthStore::code, hash, tokenData, 5'000);
        // If take() deleted valid rows alone, the round at 5'000 would leave the code in the
        // table, and the next take, at time 0, would hand it out.
        const std::optional<QString> taken = store->take(1, SqliteOAuthStore::code, hash, c.now);
        EXPECT_EQ(taken.has_value(), c.given) << c.why;
        if (c.given) {
            EXPECT_EQ(*taken, tokenData) << c.why;
        }
        // Expired or not, the row is gone, and a second take finds nothing even at an earlier time.
        EXPECT_EQ(store->take(1, SqliteOAuthStore::code, hash, 0), std::nullopt) << c.why;
        // Three rows went in. The refresh token and app 2's code share the hash and must both
        // stay.
        EXPECT_EQ(rows(), 2) << c.why;
        EXPECT_EQ(store->find(1, SqliteOAuthStore::refresh, hash, 0), tokenData) << c.why;
        EXPECT_EQ(store->find(2, SqliteOAuthStore::code, hash, 0), tokenData) << c.why;
    }
    // A hash that was not stored gives nothing, while an unknown kind is a caller's mistake and
    // throws.
    EXPECT_EQ(store->take(1, SqliteOAuthStore::access, SqliteOAuthStore::hashOf(QStringLiteral("none")), 0),
              std::nullopt);
    EXPECT_THROW(store->take(1, QStringLiteral("token"), hash, 0), OAuthStoreError);
}

TEST_F(SqliteOAuthStoreTest, SecondPutOfTheSameKeyFailsAndKeepsTheFirst) {
    const QString hash = SqliteOAuthStore::hashOf(QStringLiteral("once"));
    store->put(1, SqliteOAuthStore::code, hash, QStringLiteral(R"({"first":true})"), 10'000);
    try {
        store->put(1, SqliteOAuthStore::code, hash, QStringLiteral(R"({"first":false})"), 20'000);
        FAIL() << "a duplicate key was stored";
    } catch (const DbError& error) {
        // isUniqueViolation() lets a caller tell a key already taken from other database failures.
        EXPECT_TRUE(error.isUniqueViolation()) << error.what();
    }
    EXPECT_EQ(rows(), 1);
    // At 15'000 the first row has ended, at 10'000, while the second would have been valid until
    // 20'000. Finding nothing shows that the expiry was not replaced either.
    EXPECT_EQ(store->find(1, SqliteOAuthStore::code, hash, 15'000), std::nullopt);
    EXPECT_EQ(store->find(1, SqliteOAuthStore::code, hash, 0), QStringLiteral(R"({"first":true})"));
}

TEST_F(SqliteOAuthStoreTest, RemovingAnAppLeavesNothingOfItAndKeepsOthers) {
    const QString hash = SqliteOAuthStore::hashOf(QStringLiteral("tok"));
    // Both apps get a client and three grants, the grants under the same hash, eight rows in all;
    // removing app 5 must leave app 6's four.
    for (const qint64 app : {5, 6}) {
        store->put(app, SqliteOAuthStore::client, QStringLiteral("mcp_c"), clientData, 10'000);
        for (const QString& kind :
             {SqliteOAuthStore::code, SqliteOAuthStore::access, SqliteOAuthStore::refresh})
            store->put(app, kind, hash, tokenData, 10'000);
    }
    store->removeApp(5);
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(store->countClients(5), 0);
    EXPECT_EQ(store->find(5, SqliteOAuthStore::client, QStringLiteral("mcp_c"), 0), std::nullopt);
    for (const QString& kind :
         {SqliteOAuthStore::code, SqliteOAuthStore::access, SqliteOAuthStore::refresh}) {
        EXPECT_EQ(store->find(5, kind, hash, 0), std::nullopt);
        EXPECT_EQ(store->find(6, kind, hash, 0), tokenData);
    }
    EXPECT_EQ(store->countClients(6), 1);
}

TEST_F(SqliteOAuthStoreTest, RefusesRecordsItCannotKeepSafely) {
    const QString hash = SqliteOAuthStore::hashOf(QStringLiteral("tok"));
    // Each case breaks one rule and is otherwise acceptable, so the refusal comes from the rule it
    // names. The text of 64 z's has the length of a hash but not its digits, which a check of
    // length alone would let through.
    const struct {
        const char* why;
        QString kind;
        QString hash;
        QString data;
    } cases[] = {
        {"unknown kind", QStringLiteral("token"), hash, tokenData},
        {"kind in capitals", QStringLiteral("Access"), hash, tokenData},
        {"empty kind", QString(), hash, tokenData},
        {"token in the clear", SqliteOAuthStore::access, QStringLiteral("tok"), tokenData},
        {"clear 64-character token", SqliteOAuthStore::refresh, QString(64, QLatin1Char('z')), tokenData},
        {"hash in upper case", SqliteOAuthStore::code, hash.toUpper(), tokenData},
        {"hash cut short", SqliteOAuthStore::code, hash.left(63), tokenData},
        {"client without id", SqliteOAuthStore::client, QString(), clientData},
        {"data not JSON", SqliteOAuthStore::client, QStringLiteral("mcp_a"), QStringLiteral("{name:")},
        {"data a list", SqliteOAuthStore::access, hash, QStringLiteral("[1,2]")},
        {"data a text", SqliteOAuthStore::access, hash, QStringLiteral(R"("who")")},
        {"data empty", SqliteOAuthStore::access, hash, QString()},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(store->put(1, c.kind, c.hash, c.data, 10'000), OAuthStoreError) << c.why;
    }
    // A refused put must not leave a row behind.
    EXPECT_EQ(rows(), 0);
    // An unknown kind throws in lookups and removals too, rather than passing for a row that is
    // not there.
    EXPECT_THROW(store->find(1, QStringLiteral("token"), hash, 0), OAuthStoreError);
    EXPECT_THROW(store->remove(1, QStringLiteral("token"), hash), OAuthStoreError);
}

TEST_F(SqliteOAuthStoreTest, KeysFromOutsideAreValuesNotSql) {
    store->put(1, SqliteOAuthStore::client, QStringLiteral("mcp_real"), clientData, 10'000);
    // Spliced into a statement, this text would make the condition true for the stored client;
    // bound as a value, it is just an id that no row has.
    const QString hostile = QStringLiteral("x' OR '1'='1");
    EXPECT_EQ(store->find(1, SqliteOAuthStore::client, hostile, 0), std::nullopt);
    store->remove(1, SqliteOAuthStore::client, hostile);
    EXPECT_EQ(rows(), 1);
    // A client id is kept exactly as given, quotes and all.
    const QString odd = QStringLiteral("mcp_'); DROP TABLE app_oauth; --");
    store->put(1, SqliteOAuthStore::client, odd, clientData, 10'000);
    EXPECT_EQ(store->find(1, SqliteOAuthStore::client, odd, 0), clientData);
    EXPECT_EQ(rows(), 2);
}

TEST_F(SqliteOAuthStoreTest, SwitchingAnAudienceOffRemovesOnlyItsGrants) {
    const QString staffData = QStringLiteral(R"({"client":"mcp_abc","team":true,"who":{"k":"s","id":2}})");
    // A customer's grant whose own texts spell out the other flag is still only a customer's.
    const QString trickyData =
        QStringLiteral(R"({"client":"mcp_abc","team":false,"who":{"k":"c","name":"\"team\":true"}})");
    // Gives each app one client and six grants: three kinds, each with a customer's and a staff
    // text.
    auto fill = [&] {
        db->execute(QStringLiteral("DELETE FROM app_oauth"));
        for (const qint64 app : {5, 6}) {
            // The client row holds "team":true as well, so a removal that failed to leave clients
            // out would show in countClients().
            store->put(app, SqliteOAuthStore::client, QStringLiteral("mcp_c"), staffData, 10'000);
            // n runs from 0 to 5 within an app, so each grant has a token of its own: even numbers
            // are customers', odd ones staff's. Both apps use the same six hashes.
            int n = 0;
            for (const QString& kind :
                 {SqliteOAuthStore::code, SqliteOAuthStore::access, SqliteOAuthStore::refresh})
                for (const QString& data : {tokenData, staffData})
                    store->put(app, kind, SqliteOAuthStore::hashOf(QString::number(n++)), data, 10'000);
        }
    };
    // Counts an app's grants by their exact text, leaving clients out.
    auto left = [&](qint64 app, const QString& data) {
        return db
            ->select(
                QStringLiteral("SELECT id FROM app_oauth WHERE app_id = ? AND kind <> 'client' AND data = ?"),
                {app, data})
            .size();
    };
    fill();
    // true ends the staff grants, false the customers' and nullopt both.
    store->removeGrants(5, true);
    EXPECT_EQ(left(5, staffData), 0);
    EXPECT_EQ(left(5, tokenData), 3);
    EXPECT_EQ(left(6, staffData), 3);
    EXPECT_EQ(store->countClients(5), 1);

    fill();
    store->removeGrants(5, false);
    EXPECT_EQ(left(5, tokenData), 0);
    EXPECT_EQ(left(5, staffData), 3);

    fill();
    store->removeGrants(5, std::nullopt);
    EXPECT_EQ(left(5, tokenData) + left(5, staffData), 0);
    EXPECT_EQ(store->countClients(5), 1);
    EXPECT_EQ(left(6, tokenData) + left(6, staffData), 6);

    fill();
    store->put(5, SqliteOAuthStore::access, SqliteOAuthStore::hashOf(QStringLiteral("tricky")), trickyData,
               10'000);
    store->removeGrants(5, true);
    // The name in this record decodes to "team":true, yet its own team field is false. A match on
    // loose text instead of the field could take the row.
    EXPECT_EQ(left(5, trickyData), 1);
}
