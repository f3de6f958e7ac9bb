/*
 * Pins the form of access tokens, their comparison and the stored hash, so that a change to any of
 * them shows here.
 */
#include "harlune_core/services/companion/access_tokens.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace harlune {
namespace {

TEST(AccessTokens, AreUrlSafeOfTheLengthTheirBytesGiveAndNeverRepeat) {
    static const QRegularExpression urlSafe(QStringLiteral("^[A-Za-z0-9_-]+$"));
    struct LengthCase {
        int bytes;
        qsizetype length;
    };
    // Each character carries 6 bits and there is no padding: 24 bytes are 192 bits, exactly 32
    // characters, while 32 bytes are 256 bits, 42 full characters and a partial one, so 43.
    for (const LengthCase c : {LengthCase{24, 32}, LengthCase{32, 43}}) {
        SCOPED_TRACE(c.bytes);
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString token = newAccessToken(c.bytes);
            EXPECT_EQ(token.size(), c.length);
            EXPECT_TRUE(urlSafe.match(token).hasMatch()) << token.toStdString();
            seen.insert(token);
        }
        // The set drops duplicates, so a size below 200 means a token came twice.
        EXPECT_EQ(seen.size(), 200);
    }
}

TEST(AccessTokens, CompareWholeTokens) {
    struct CompareCase {
        const char* name;
        QByteArray given;
        QByteArray expected;
        bool same;
    };
    // Covers differences at both ends and in length, so neither a shared start nor a shared prefix
    // counts as equal.
    const CompareCase cases[] = {
        {"equal", "abcDEF-_", "abcDEF-_", true},
        {"first byte differs", "xbcDEF-_", "abcDEF-_", false},
        {"last byte differs", "abcDEF-x", "abcDEF-_", false},
        {"a prefix", "abcDEF", "abcDEF-_", false},
        {"longer", "abcDEF-_x", "abcDEF-_", false},
        {"empty against a token", "", "abcDEF-_", false},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sameToken(c.given, c.expected), c.same);
    }
}

TEST(AccessTokens, HashIsSha256InLowerCaseHex) {
    EXPECT_EQ(tokenHash(QStringLiteral("abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

} // namespace
} // namespace harlune
