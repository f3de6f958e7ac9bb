/*
 * Drives the account store through whole sequences of calls against a preferences file in a
 * temporary directory, and checks the JSON forms of saved accounts and invites on their own. The
 * fixture ties one preferences object, one write-counting vault kept inside those preferences, and
 * stores built over both, so a second store made in a test sees what the first one saved.
 * Asynchronous calls go through runTask, which hands back their result before the next line runs,
 * so the order of the lines is the order of the writes.
 */
#include "brenvik_app/src/account_store.h"

#include "platform/testing/run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brenvik;
using platform::testing::runTask;

namespace {

// Counts writes, so a test can prove that nothing was written.
class CountingVault : public PrefsVault {
public:
    using PrefsVault::PrefsVault;
    int writes = 0;
    // The count goes up before the base write is awaited, so a write of nullopt and a write that
    // fails are counted too.
    QCoro::Task<void> write(QString key, std::optional<QString> value) override {
        ++writes;
        co_await PrefsVault::write(std::move(key), std::move(value));
    }
};

class AccountStoreTest : public ::testing::Test {
protected:
    // Members are built in this order: the preferences need the directory's path and the vault
    // needs the preferences. The directory is destroyed last.
    QTemporaryDir dir;
    Prefs prefs{KeyValueStore::open(dir.path() + "/prefs.json")};
    // The vault lives in the same preferences under a region of its own, which keeps its keys
    // apart from those the store writes directly.
    std::shared_ptr<CountingVault> vault = std::make_shared<CountingVault>(prefs.forRegion("vault"));

    // Each call gives a new store over the same preferences and vault, so a test can compare saved
    // state with what an older store holds in memory.
    std::unique_ptr<AccountStore> makeStore() { return std::make_unique<AccountStore>(prefs, vault); }
    Account alice() { return Account{.id = "a1", .email = "alice@example.com", .name = "Alice"}; }
};

} // namespace

TEST(SavedAccountJson, ReadAndWrite) {
    // Mixes usable and unusable data: the numeric id becomes the text "7", the 3 among the places
    // is dropped because it is no object, and the picture link is dropped for its host.
    const Json stored = Json::parse(R"({"id":7,"places":[{"side":"business","label":"Cafe","tenant":"t1"},3],
        "avatarUrl":"https://evil.example/a.png","tenant":"t1"})");
    const SavedAccount account = SavedAccount::fromJson(stored);
    EXPECT_EQ(account.id, "7");
    EXPECT_EQ(account.email, "");
    // A missing signedIn reads as true; the explicit false checked further down is kept.
    EXPECT_TRUE(account.signedIn);
    ASSERT_EQ(account.places.size(), 1);
    // A place id is tenant, colon, section. With no section the colon stays, hence "t1:".
    EXPECT_EQ(account.places[0].id(), "t1:");
    EXPECT_FALSE(account.avatarUrl);
    // Writing gives the normalised form and not the input: id as text, empty email and name
    // spelled out, signedIn present, and no avatarUrl key because the link was refused.
    EXPECT_EQ(account.toJson(), Json::parse(R"({"id":"7","email":"","name":"","tenant":"t1","signedIn":true,
        "places":[{"side":"business","label":"Cafe","tenant":"t1"}]})"));

    EXPECT_EQ(safeAvatarUrl(Json("https://lh3.googleusercontent.com/a/x")),
              QString("https://lh3.googleusercontent.com/a/x"));
    // Same host as the accepted link, refused for its scheme alone.
    EXPECT_FALSE(safeAvatarUrl(Json("http://lh3.googleusercontent.com/a/x")));
    // The accepted domain is only the start of this host name, so the check has to look at the end
    // of the host.
    EXPECT_FALSE(safeAvatarUrl(Json("https://googleusercontent.com.evil.example/x")));
    EXPECT_FALSE(SavedAccount::fromJson(Json::parse(R"({"id":"x","signedIn":false})")).signedIn);
    // A tenant or places value of the wrong kind throws, while a bad entry inside places is merely
    // skipped.
    EXPECT_THROW(SavedAccount::fromJson(Json::parse(R"({"id":"x","tenant":5})")), std::invalid_argument);
    EXPECT_THROW(SavedAccount::fromJson(Json::parse(R"({"id":"x","places":{}})")), std::invalid_argument);
}

TEST(SavedAccountDisplayName, TrimmedNameElseEmail) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"Alice", "Alice"},           {"  Alice Smith \t", "Alice Smith"},
        {"   ", "alice@example.com"}, {"\n\u00a0", "alice@example.com"},
        {"", "alice@example.com"},
    };
    for (const Case& item : cases) {
        SavedAccount account;
        account.email = "alice@example.com";
        // Decoded as UTF-8 so that the no-break space in one case arrives as a single character;
        // it counts as blank, and the email is shown.
        account.name = QString::fromUtf8(item.name);
        EXPECT_EQ(account.displayName(), QString::fromUtf8(item.expected)) << item.name;
    }
}

TEST_F(AccountStoreTest, UnreadableListsLoadAsEmptyAndStayStored) {
    // Four ways to be unreadable: no JSON, an entry that is no object, an entry whose tenant is of
    // the wrong kind, and an object in place of the list. One bad entry empties the whole list,
    // even after a readable {"id":"a"}.
    const std::vector<const char*> bad = {"not json", R"([{"id":"a"},3])", R"([{"id":"a","tenant":5}])",
                                          R"({"id":"a"})"};
    for (const char* text : bad) {
        runTask(prefs.setAccounts(QString(text)));
        runTask(prefs.setActiveAccount(QString("a")));
        auto store = makeStore();
        EXPECT_TRUE(store->accounts().isEmpty()) << text;
        // The active id is stored separately from the list, so it survives although no loaded
        // account matches it.
        EXPECT_EQ(store->active(), QString("a")) << text;
        // Loading must not save the empty list it fell back to, or the stored text would be lost.
        EXPECT_EQ(prefs.savedAccountsJson(), QString(text));
    }
}

TEST_F(AccountStoreTest, LifecycleOfAnAccount) {
    auto store = makeStore();
    QSignalSpy changed(store.get(), &platform::Notifier::changed);
    runTask(store->remember(alice()));
    ASSERT_TRUE(store->current());
    EXPECT_EQ(store->current()->email, "alice@example.com");
    EXPECT_EQ(changed.size(), 1);

    // remembering the active account unchanged writes nothing
    const int writes = vault->writes;
    runTask(store->remember(alice()));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(vault->writes, writes);

    // Takes no account id: the place is set on the active account.
    runTask(store->setPlace("business", QString("t1")));
    EXPECT_EQ(store->current()->tenant, QString("t1"));

    // Parking also works on the active account: its refresh token is kept under the account's id,
    // and no account is active afterwards.
    runTask(store->park(QString("refresh-a1")));
    EXPECT_FALSE(store->active());
    EXPECT_EQ(runTask(store->parkedRefresh("a1")), QString("refresh-a1"));

    // signing in again to a parked account makes it active and drops the parked token
    runTask(store->remember(alice()));
    EXPECT_EQ(store->active(), QString("a1"));
    EXPECT_FALSE(runTask(store->parkedRefresh("a1")));

    // The account stays in the list, marked as signed out. It was the active one, so the active id
    // is cleared as well.
    runTask(store->forgetSession("a1"));
    EXPECT_FALSE(store->byId("a1")->signedIn);
    EXPECT_FALSE(store->active());

    // the saved form reads back the same
    auto reloaded = makeStore();
    EXPECT_EQ(reloaded->byId("a1")->toJson(), store->byId("a1")->toJson());

    runTask(store->remove("a1"));
    EXPECT_TRUE(store->accounts().isEmpty());
    // Removing the last account leaves no stored list at all, not an empty one.
    EXPECT_FALSE(prefs.savedAccountsJson());
}

TEST_F(AccountStoreTest, TrustedDeviceTokens) {
    auto store = makeStore();
    // The address is trimmed and lowercased before it becomes part of the key, so differently
    // typed forms share one token.
    runTask(store->trust("  Alice@Example.COM ", QString("tok-a")));
    EXPECT_EQ(runTask(vault->read("trusted.alice@example.com")), QString("tok-a"));
    EXPECT_EQ(runTask(store->trustedIndex()), QStringList({"alice@example.com"}));
    runTask(store->trust("bob@example.com", QString("tok-b")));
    // The index lists the latest address first.
    EXPECT_EQ(runTask(store->trustedIndex()), QStringList({"bob@example.com", "alice@example.com"}));
    runTask(store->trust("alice@example.com", std::nullopt));
    runTask(store->trust("bob@example.com", std::nullopt));
    // Passing nullopt takes an address out; once the last one is gone, the index entry itself is
    // erased.
    EXPECT_FALSE(runTask(vault->read("trusted.index")));

    // a token kept by an earlier version in the preferences moves into the vault when read
    runTask(prefs.server().setString("brenvik.trusted.carol@example.com", "tok-c"));
    EXPECT_EQ(runTask(store->trustedTokenFor("carol@example.com")), QString("tok-c"));
    EXPECT_FALSE(prefs.server().containsKey("brenvik.trusted.carol@example.com"));
    EXPECT_EQ(runTask(vault->read("trusted.carol@example.com")), QString("tok-c"));

    // a broken index reads as empty
    runTask(vault->write("trusted.index", QString("{broken")));
    EXPECT_TRUE(runTask(store->trustedIndex()).isEmpty());
}

TEST_F(AccountStoreTest, TrustedTokensAreGatheredInOrderAtMostTen) {
    auto store = makeStore();
    // Counts down so that u0 is added last; read newest first, the index then runs u0, u1, u2 and
    // so on.
    for (int i = 11; i >= 0; --i)
        runTask(store->trust(QString("u%1@x.com").arg(i), QString("t%1").arg(i)));
    runTask(store->trust("shared@x.com", QString("t3"))); // same token as u3
    // The requested address leads, matched in lower case, giving t5. The index follows, newest
    // first: shared gives t3, then t0, t1, t2; u3 repeats t3 and is skipped, then t4; u5 is
    // skipped likewise, then t6 to t9. That makes ten, so t10 and t11 are left out.
    const QStringList tokens = runTask(store->trustedTokens(QString("U5@x.com")));
    EXPECT_EQ(tokens, QStringList({"t5", "t3", "t0", "t1", "t2", "t4", "t6", "t7", "t8", "t9"}));
}

TEST(MyInviteJson, Defaults) {
    // The numeric id is turned into text, but a numeric section reads as absent. A missing role
    // becomes "member" and a missing business an empty string.
    const MyInvite invite = MyInvite::fromJson(Json::parse(R"({"id":12,"section":3,"invitedBy":"Bea"})"));
    EXPECT_EQ(invite.id, "12");
    EXPECT_EQ(invite.business, "");
    EXPECT_EQ(invite.role, "member");
    EXPECT_FALSE(invite.section);
    EXPECT_EQ(invite.invitedBy, QString("Bea"));
}
