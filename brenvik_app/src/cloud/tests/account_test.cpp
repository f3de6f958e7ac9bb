/*
 * Checks how an account is built from JSON and which avatar addresses survive that reading. Each
 * test hands a JSON value to Account::fromJson or safeAvatarUrl and compares what comes back, so
 * no network or shared state is involved. The inputs go from an empty object through a complete
 * answer to members of the wrong kind, and the last test joins both functions by reading an
 * account whose avatar address is refused.
 */
#include "brenvik_app/src/cloud/account.h"

#include <gtest/gtest.h>

#include <vector>

using namespace brenvik;

TEST(AccountJson, AbsentKeysTakeTheirDefaults) {
    const Account account = Account::fromJson(Json::object());
    // This is the one flag that defaults to true: an answer without has_email must not turn the
    // e-mail off.
    EXPECT_TRUE(account.hasEmail);
    EXPECT_FALSE(account.phone);
    EXPECT_EQ(account.id, "");
    EXPECT_EQ(account.email, "");
    EXPECT_EQ(account.name, "");
    EXPECT_FALSE(account.apps);
    EXPECT_FALSE(account.appTerms);
    EXPECT_FALSE(account.emailVerified);
    EXPECT_FALSE(account.totpEnabled);
    EXPECT_FALSE(account.avatarUrl);
}

TEST(AccountJson, ReadsAFullAnswer) {
    const Account account = Account::fromJson(Json::parse(R"({
        "id": "u-1", "email": "ann@example.com", "name": "Ann", "has_email": true, "phone": "+447700900123",
        "apps": ["business", "driver"], "appTerms": {"business": "2026-10-26", "driver": null},
        "emailVerified": true, "totpEnabled": true,
        "avatarUrl": "https://lh3.googleusercontent.com/a/photo=s96"})"));
    EXPECT_EQ(account.id, "u-1");
    EXPECT_EQ(account.email, "ann@example.com");
    EXPECT_EQ(account.name, "Ann");
    EXPECT_TRUE(account.hasEmail);
    EXPECT_EQ(account.phone, QString("+447700900123"));
    EXPECT_EQ(account.apps, (QStringList{"business", "driver"}));
    ASSERT_TRUE(account.appTerms);
    EXPECT_EQ(account.appTerms->value("business"), QString("2026-10-26"));
    // Presence is checked apart from the value, because value() would give an empty optional for a
    // missing key too. A null date therefore keeps its key.
    ASSERT_TRUE(account.appTerms->contains("driver"));
    EXPECT_EQ(account.appTerms->value("driver"), std::nullopt);
    EXPECT_TRUE(account.emailVerified);
    EXPECT_TRUE(account.totpEnabled);
    EXPECT_EQ(account.avatarUrl, QString("https://lh3.googleusercontent.com/a/photo=s96"));
}

TEST(AccountJson, ValuesOfAnotherKind) {
    const Account account = Account::fromJson(Json::parse(R"({
        "id": 42, "email": null, "name": 7, "has_email": "false", "phone": 447700900123,
        "apps": ["business", 3, null], "appTerms": {"business": 2},
        "emailVerified": "true", "totpEnabled": 1, "avatarUrl": 5})"));
    EXPECT_EQ(account.id, "42");
    EXPECT_EQ(account.email, "");
    EXPECT_EQ(account.name, "7");
    // Only the JSON value false turns the e-mail off, only true turns the flags on.
    EXPECT_TRUE(account.hasEmail);
    EXPECT_FALSE(account.emailVerified);
    EXPECT_FALSE(account.totpEnabled);
    EXPECT_EQ(account.phone, QString("447700900123"));
    // List members are converted one by one and none is dropped: 3 becomes "3" and null becomes
    // "", so the list keeps its length.
    EXPECT_EQ(account.apps, (QStringList{"business", "3", ""}));
    ASSERT_TRUE(account.appTerms);
    EXPECT_EQ(account.appTerms->value("business"), QString("2"));
    // The avatar is stricter than the other texts: the number 5 is refused, not turned into "5".
    EXPECT_FALSE(account.avatarUrl);

    // A container of the wrong kind leaves its optional unset; the text "business" is not wrapped
    // into a list of one.
    EXPECT_FALSE(Account::fromJson(Json{{"has_email", false}}).hasEmail);
    EXPECT_FALSE(Account::fromJson(Json{{"apps", "business"}}).apps);
    EXPECT_FALSE(Account::fromJson(Json{{"appTerms", Json::array({"business"})}}).appTerms);
    // Not an object at all: an account of defaults rather than a crash.
    EXPECT_EQ(Account::fromJson(Json::array({1, 2})).id, "");
}

TEST(SafeAvatarUrl, OnlyTheProvidersPictureAddresses) {
    const QString path = "https://lh3.googleusercontent.com/a/";
    struct Case {
        const char* name;
        Json value;
        bool kept;
    };
    // The padded addresses mark the length limit exactly: 1000 characters pass, 1001 do not. The
    // look-alike hosts show that the host must match whole or after a dot, since
    // evilgoogleusercontent.com ends in the same letters and is still refused.
    const std::vector<Case> cases = {
        {"the provider's subdomain", "https://lh3.googleusercontent.com/a/x", true},
        {"the host itself", "https://googleusercontent.com/x", true},
        {"host in capitals", "https://LH3.GoogleUserContent.COM/a/x", true},
        {"port 443 written out", "https://lh3.googleusercontent.com:443/a/x", true},
        {"1000 characters", platform::toStdString(path + QString(1000 - path.size(), 'x')), true},
        {"1001 characters", platform::toStdString(path + QString(1001 - path.size(), 'x')), false},
        {"empty", "", false},
        {"http", "http://lh3.googleusercontent.com/a/x", false},
        {"user information", "https://me@lh3.googleusercontent.com/a/x", false},
        {"user and password", "https://me:pw@lh3.googleusercontent.com/a/x", false},
        {"port 8443", "https://lh3.googleusercontent.com:8443/a/x", false},
        {"look-alike suffix", "https://googleusercontent.com.evil.example/x", false},
        {"look-alike prefix", "https://evilgoogleusercontent.com/x", false},
        {"another host", "https://example.com/a.png", false},
        {"not an address", "https://lh3.googleusercontent.com:port/x", false},
        {"javascript", "javascript:alert(1)", false},
        {"a number", 7, false},
        {"null", nullptr, false},
    };
    for (const Case& c : cases) {
        const std::optional<QString> kept = safeAvatarUrl(c.value);
        EXPECT_EQ(kept.has_value(), c.kept) << c.name;
        // A kept address must come back unchanged, with its capitals and its written-out :443. The
        // second condition avoids reading an empty optional when the expectation above has already
        // failed.
        if (c.kept && kept) {
            EXPECT_EQ(*kept, platform::stringOf(c.value)) << c.name;
        }
    }
    // An unsafe avatar in an account is dropped with the rest kept.
    const Account account =
        Account::fromJson(Json{{"id", "u-1"}, {"avatarUrl", "https://lh3.googleusercontent.com:8443/a/x"}});
    EXPECT_EQ(account.id, "u-1");
    EXPECT_FALSE(account.avatarUrl);
}
