#include "platform/crypto/same_secret.h"

#include <gtest/gtest.h>

namespace {

struct SecretCase {
    const char* name;
    QString given;
    QString secret;
    bool same;
};

TEST(SameSecret, EqualOnlyForTheSameBytes) {
    const SecretCase cases[] = {
        {"equal", "482913", "482913", true},
        {"both empty", "", "", true},
        {"first byte differs", "582913", "482913", false},
        {"last byte differs", "482914", "482913", false},
        {"given is a prefix", "4829", "482913", false},
        {"secret is a prefix", "482913", "4829", false},
        {"one more letter", "482913a", "482913", false},
        {"empty against a secret", "", "482913", false},
        {"a guess against no secret", "482913", "", false},
        {"letter case counts", "Abc-Key", "abc-key", false},
        {"equal non-ASCII", QString::fromUtf8("clé-ü-کلید"), QString::fromUtf8("clé-ü-کلید"), true},
        {"non-ASCII differs in one letter", QString::fromUtf8("clé"), QString::fromUtf8("cle\u0301"), false},
    };
    for (const SecretCase& c : cases)
        EXPECT_EQ(platform::sameSecret(c.given, c.secret), c.same) << c.name;
}

TEST(SameSecret, BytesPastAZeroStillCount) {
    // A comparison that stopped at a NUL byte, as C string functions do, would call these equal.
    const QByteArray secret("key\0one", 7);
    EXPECT_TRUE(platform::sameSecret(QByteArrayView(secret), QByteArrayView(QByteArray("key\0one", 7))));
    EXPECT_FALSE(platform::sameSecret(QByteArrayView(QByteArray("key\0two", 7)), QByteArrayView(secret)));
    // The given text padded with zero bytes past the secret's end is not the secret.
    EXPECT_FALSE(platform::sameSecret(QByteArrayView(QByteArray("key\0one\0", 8)), QByteArrayView(secret)));
}

} // namespace
