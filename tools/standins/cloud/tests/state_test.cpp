/*
 * Tests CloudState without a server in between: JSON fixtures go in through seed(), and the result
 * is read back through lookups, secret checks and raw SQL on the same database. Each test gets its
 * own temporary folder, clock and state, so nothing carries over to the next. Seeding has to be
 * all or nothing, and token expiry is judged against the clock that the test moves by hand.
 */
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/secrets.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using cloud_standin::CloudState;
using cloud_standin::OffsetClock;

// The text must be valid JSON, because the parse result is dereferenced unchecked. Fixtures are
// broken only in what they say, not in their syntax.
Json parsed(const char* text) {
    return *platform::parseJson(QByteArray(text));
}

class CloudStandinStateTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QTemporaryDir folder;
    OffsetClock clock;
    // Built from the folder's path and the clock, so both have to be declared above it.
    // Destruction runs the other way round: the state goes before the folder that holds its
    // database file.
    CloudState state{folder.filePath(QStringLiteral("cloud.sqlite3")), clock};
};

TEST_F(CloudStandinStateTest, BrokenFixturesAreRefusedWholeWithASentenceThatSaysWhere) {
    const struct {
        const char* name;
        const char* fixture;
        // Part of the expected message, so the wording around it may change while the place and
        // the reason stay.
        const char* says;
    } cases[] = {
        {"not an object", R"([])", "must be a JSON object"},
        {"unknown top-level member", R"({"acounts": []})", "unknown member \"acounts\""},
        {"account without e-mail", R"({"accounts": [{"id": "a"}]})", "accounts[0] needs \"email\""},
        {"password of the wrong type", R"({"accounts": [{"id": "a", "email": "a@x.test", "password": 5}]})",
         "\"password\" must be text"},
        {"repeated e-mail in another case",
         R"({"accounts": [{"id": "a", "email": "a@x.test"}, {"id": "b", "email": " A@X.test "}]})",
         "accounts[1] repeats"},
        {"unknown business status", R"({"businesses": [{"id": "b", "status": "closed"}]})",
         "\"status\" must be one of active, suspended, archived"},
        {"membership without role",
         R"({"accounts": [{"id": "a", "email": "a@x.test"}], "businesses": [{"id": "b"}],
             "memberships": [{"account": "a", "business": "b"}]})",
         "\"role\" must be one of owner, admin, member, viewer"},
        // Everything before the broken entry is dropped with it.
        {"membership naming a missing business",
         R"({"accounts": [{"id": "a", "email": "a@x.test", "password": "long-enough-pass"}],
             "businesses": [{"id": "b"}],
             "memberships": [{"account": "a", "business": "nope", "role": "owner"}]})",
         "memberships[0] names an account or business that isn't there"},
        {"permissions that are not texts",
         R"({"accounts": [{"id": "a", "email": "a@x.test"}], "businesses": [{"id": "b"}],
             "memberships": [{"account": "a", "business": "b", "role": "member", "permissions": [1]}]})",
         "\"permissions\" must be a list of texts"},
    };
    // One state serves all cases, so a case that left rows behind would fail its own emptiness
    // check and could disturb the next ones.
    for (const auto& c : cases) {
        try {
            state.seed(parsed(c.fixture));
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos)
                << c.name << ": " << error.what();
        }
        EXPECT_TRUE(state.empty()) << c.name;
    }
}

TEST_F(CloudStandinStateTest, SeededAccountsAreFoundByIdOrAnyCaseOfTheirAddress) {
    state.seed(parsed(R"({"accounts": [{"id": "a1", "email": "Mixed.Case@Example.test", "name": "Mia",
                                         "password": "first-test-password", "totpCode": "135790"}]})"));
    ASSERT_FALSE(state.empty());
    // The stored address is in lower case, and a key is trimmed and lower-cased before it is
    // compared: the third key, with its spaces and capitals, still leads to a1.
    for (const char* key : {"a1", "mixed.case@example.test", "  MIXED.case@EXAMPLE.test "}) {
        const std::optional<cloud_standin::AccountRecord> found = state.account(QLatin1String(key));
        ASSERT_TRUE(found) << key;
        EXPECT_EQ(found->id, "a1");
        EXPECT_EQ(found->email, "mixed.case@example.test");
        // The fixture never sets this flag; having a totpCode is what turns it on.
        EXPECT_TRUE(found->totpEnabled);
    }
    EXPECT_FALSE(state.account(QStringLiteral("someone.else@example.test")));
    EXPECT_TRUE(state.passwordMatches(QStringLiteral("a1"), QStringLiteral("first-test-password")));
    EXPECT_FALSE(state.passwordMatches(QStringLiteral("a1"), QStringLiteral("first-test-passwore")));
    EXPECT_TRUE(state.totpMatches(QStringLiteral("a1"), QStringLiteral("135790")));
    EXPECT_FALSE(state.totpMatches(QStringLiteral("a1"), QStringLiteral("135791")));

    state.reset();
    EXPECT_TRUE(state.empty());
    EXPECT_FALSE(state.account(QStringLiteral("a1")));
}

TEST_F(CloudStandinStateTest, PasswordsAndCodesAreKeptOnlyAsArgon2idRecordsAndHashes) {
    state.seed(parsed(R"({"accounts": [{"id": "a1", "email": "a@x.test", "password": "plain-test-password",
                                         "totpCode": "864213"}],
                          "businesses": [{"id": "b"}],
                          "invites": [{"email": "i@x.test", "business": "b", "token": "invite-plain-token"}]})"));
    const QVariantList row = *state.file().row("SELECT password_hash, totp_hash FROM accounts WHERE id = ?",
                                               {QStringLiteral("a1")});
    const QString password = row[0].toString();
    EXPECT_TRUE(password.startsWith(QStringLiteral("$argon2id$v=19$"))) << password.toStdString();
    EXPECT_FALSE(password.contains(QStringLiteral("plain-test-password")));
    // secretHash has to give the same result for the same text, since the stored hash is compared
    // with a fresh one. A salted password record can't be checked this way.
    EXPECT_EQ(row[1].toString(), cloud_standin::secretHash(QStringLiteral("864213")));
    EXPECT_EQ(state.file().row("SELECT token_hash FROM invites")->at(0).toString(),
              cloud_standin::secretHash(QStringLiteral("invite-plain-token")));
    // Each record has its own salt.
    EXPECT_NE(cloud_standin::hashPassword(QStringLiteral("same")),
              cloud_standin::hashPassword(QStringLiteral("same")));
}

TEST_F(CloudStandinStateTest, IssuedTokensAreRandomAndFoundOnlyByTheirWholeValue) {
    cloud_standin::TokenStore& tokens = state.tokens();
    // The store issues a token for account a although no such account was seeded.
    const cloud_standin::IssuedToken first = tokens.issue(
        cloud_standin::TokenKind::refresh, {.account = QStringLiteral("a"), .lifetimeSeconds = 60});
    const cloud_standin::IssuedToken second = tokens.issue(
        cloud_standin::TokenKind::refresh, {.account = QStringLiteral("a"), .lifetimeSeconds = 60});
    EXPECT_NE(first.value, second.value);
    // 32 random bytes in base64url without padding.
    EXPECT_EQ(first.value.size(), 43);
    // The 43 characters follow from 256 bits at 6 bits each, 42.67 rounded up. Decoding skips
    // characters outside the alphabet, so getting 32 bytes back also shows that none were stray.
    EXPECT_EQ(QByteArray::fromBase64(first.value.toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);
    EXPECT_TRUE(tokens.find(cloud_standin::TokenKind::refresh, first.value));
    // A lookup that names a kind finds tokens of that kind only; without one, the value alone
    // decides.
    EXPECT_FALSE(tokens.find(cloud_standin::TokenKind::access, first.value));
    EXPECT_FALSE(tokens.find(first.value.left(42)));
    EXPECT_FALSE(tokens.find(QString()));
    EXPECT_EQ(
        state.file().row("SELECT count(*) FROM tokens WHERE hash = ?", {first.value})->at(0).toLongLong(), 0);

    // Expiry follows the stand-in's clock.
    EXPECT_FALSE(tokens.find(first.value)->expiredAt(clock.nowMs()));
    // The full lifetime of 60 seconds is enough to expire the token. It is still found afterwards,
    // so a caller has to ask expiredAt itself.
    clock.advance(std::chrono::seconds(60));
    EXPECT_TRUE(tokens.find(first.value)->expiredAt(clock.nowMs()));
}

} // namespace
