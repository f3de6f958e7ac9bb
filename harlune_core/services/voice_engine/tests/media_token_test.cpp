/*
 * Checks the signed tokens that mediaToken makes, first byte by byte against written-out claims,
 * then by handing them to two independent verifiers, the LiveKit SDK and PyJWT. One table of cases
 * feeds both checks: the first uses a fixed second so that the text is predictable, the second the
 * real clock, because the verifiers judge expiry themselves. Wrong secrets, expired tokens and
 * altered claims must be refused by both verifiers.
 */
#include "harlune_core/services/voice_engine/media_token.h"
#include "harlune_core/services/voice_engine/tests/token_peers.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>

#include <gtest/gtest.h>

namespace harlune {
namespace {

using testing::checkTokens;
using testing::TokenPeer;

// Throwaway secrets: 43 base64url characters, as the engine makes them.
const QString kTokenSecret = QStringLiteral("dGymzi4xlb9jKNMxf2Zsp5YdbkY4QP1lXJIjDMX9dNF");
const QString kOtherSecret = QStringLiteral("b3WsLTGvpIXadP6rTCUtTYJme1g4cA3rFj5jdPEpbiL");

// Index 0 is the header, 1 the claims and 2 the signature. Decoding is strict: a character outside
// the base64url alphabet gives an empty result, which then fails the comparison, instead of being
// skipped.
QByteArray tokenPart(const QString& token, int index) {
    return QByteArray::fromBase64(token.section(u'.', index, index).toLatin1(),
                                  QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
}

struct TokenCase {
    const char* label;
    QString identity;
    TokenGrants grants;
    // The claims with nbf and exp as NBF and EXP, for a token made at second 1700000000.
    const char* claims;
};

// The grants come in by value, so the caller's object keeps its own name.
TokenGrants withName(TokenGrants grants, const QString& name) {
    grants.name = name;
    return grants;
}

// The expected claims show the rules. nbf lies 10 seconds before the given second and exp one ttl
// after it: 1700000000 gives 1699999990 and, with 120 seconds, 1700000120; the default ttl is
// 7200. The name falls back to the identity, and roomJoin is true just when a room is named.
// hidden, canUpdateOwnMetadata, roomList and sip are written only when granted, not as false.
std::vector<TokenCase> tokenCases() {
    TokenGrants admin;
    admin.sipAdmin = true;
    admin.ttl = std::chrono::seconds(120);
    TokenGrants listener;
    listener.room = QStringLiteral("pstn-in-7");
    listener.hidden = true;
    listener.canUpdateOwnMetadata = true;
    listener.canPublish = false;
    listener.canPublishData = false;
    TokenGrants companion;
    companion.room = QStringLiteral("call-3");
    return {
        {"defaults",
         QStringLiteral("desk"),
         {},
         R"({"iss":"harlune","sub":"desk","name":"desk","nbf":1699999990,"exp":1700007200,"video":{"room":"",)"
         R"("roomJoin":false,"roomCreate":false,"roomAdmin":false,"canPublish":true,"canSubscribe":true,)"
         R"("canPublishData":true}})"},
        {"sip admin", QStringLiteral("harlune-app"), admin,
         R"({"iss":"harlune","sub":"harlune-app","name":"harlune-app","nbf":1699999990,"exp":1700000120,)"
         R"("video":{"room":"","roomJoin":false,"roomCreate":true,"roomAdmin":true,"roomList":true,)"
         R"("canPublish":true,"canSubscribe":true,"canPublishData":true},"sip":{"admin":true,"call":true}})"},
        {"hidden listener", QStringLiteral("listener-1"), listener,
         R"({"iss":"harlune","sub":"listener-1","name":"listener-1","nbf":1699999990,"exp":1700007200,)"
         R"("video":{"room":"pstn-in-7","roomJoin":true,"roomCreate":false,"roomAdmin":false,)"
         R"("canPublish":false,"canSubscribe":true,"canPublishData":false,"hidden":true,)"
         R"("canUpdateOwnMetadata":true}})"},
        {"named, quotes and Persian", QStringLiteral("phone \"1\""),
         withName(companion, QStringLiteral("کافه")),
         R"({"iss":"harlune","sub":"phone \"1\"","name":"کافه","nbf":1699999990,"exp":1700007200,)"
         R"("video":{"room":"call-3","roomJoin":true,"roomCreate":false,"roomAdmin":false,"canPublish":true,)"
         R"("canSubscribe":true,"canPublishData":true}})"},
    };
}

TEST(MediaToken, HeaderAndClaimsAreWrittenByteForByteInTheirOrder) {
    for (const TokenCase& c : tokenCases()) {
        SCOPED_TRACE(c.label);
        const QString token = mediaToken(kTokenSecret, c.identity, c.grants, 1'700'000'000);
        ASSERT_EQ(token.count(u'.'), 2);
        EXPECT_FALSE(token.contains(u'=')) << "no base64 padding";
        EXPECT_EQ(tokenPart(token, 0), QByteArray(R"({"alg":"HS256","typ":"JWT"})"));
        // Compared as text and not as parsed JSON, so a changed key order or added white space
        // fails too.
        EXPECT_EQ(QString::fromUtf8(tokenPart(token, 1)), QString::fromUtf8(c.claims));
        // The signature covers the encoded header and claims with the dot between them. The key is
        // the secret's characters as they stand, not the bytes they would decode to.
        const QByteArray signedPart = token.section(u'.', 0, 1).toLatin1();
        EXPECT_EQ(tokenPart(token, 2), QMessageAuthenticationCode::hash(signedPart, kTokenSecret.toUtf8(),
                                                                        QCryptographicHash::Sha256));
    }
}

// Both peers read every case back with its claims in the same order and the same values, and refuse
// the tokens when they check them with another secret.
TEST(MediaToken, LiveKitSdkAndPyJwtAcceptOurTokensAndRefuseAnotherSecret) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QStringList tokens;
    QStringList expected;
    for (const TokenCase& c : tokenCases()) {
        tokens.append(mediaToken(kTokenSecret, c.identity, c.grants, now));
        // The times change with each run, so the expected claims are read back from the token
        // itself; their content is pinned by the fixed-time test above.
        expected.append(QString::fromUtf8(tokenPart(tokens.back(), 1)));
    }
    for (const TokenPeer peer : {TokenPeer::livekitSdk, TokenPeer::pyJwt}) {
        SCOPED_TRACE(testing::tokenPeerName(peer));
        const std::vector<Json> accepted = checkTokens(peer, kTokenSecret, tokens);
        ASSERT_EQ(accepted.size(), size_t(tokens.size()));
        for (size_t i = 0; i < accepted.size(); ++i) {
            SCOPED_TRACE(tokenCases()[i].label);
            // A missing "ok" counts as false here and as true in the refusal checks below, so an
            // incomplete answer fails either way.
            ASSERT_EQ(accepted[i].value("ok", false), true) << platform::dumpJson(accepted[i]);
            EXPECT_EQ(platform::dumpJsonQ(accepted[i]["claims"]), expected[int(i)]);
            const Json& claims = accepted[i]["claims"];
            // The span runs from 10 seconds before the making to one ttl after it: 7210 seconds
            // for the default, 130 for the sip admin.
            EXPECT_EQ(claims["exp"].get<qint64>() - claims["nbf"].get<qint64>(),
                      tokenCases()[i].grants.ttl.count() + 10);
        }
        const std::vector<Json> refused = checkTokens(peer, kOtherSecret, tokens);
        ASSERT_EQ(refused.size(), size_t(tokens.size()));
        for (const Json& result : refused)
            EXPECT_EQ(result.value("ok", true), false) << platform::dumpJson(result);
    }
}

TEST(MediaToken, PeersRefuseAnExpiredTokenAndATamperedOne) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    TokenGrants shortLived;
    shortLived.ttl = std::chrono::seconds(60);
    // Made an hour ago for 60 seconds, so it ran out 3540 seconds before now, well beyond a small
    // clock allowance.
    const QString expired = mediaToken(kTokenSecret, QStringLiteral("desk"), shortLived, now - 3600);
    // The same claims with a room granted, under the original signature.
    const QString genuine = mediaToken(kTokenSecret, QStringLiteral("desk"), {}, now);
    TokenGrants moreRights;
    moreRights.room = QStringLiteral("any");
    // The first two sections come from a token that grants a room, the third is the genuine
    // token's signature. Secret and time fit the genuine token, so only the changed claims can
    // make the signature fail.
    const QString forged =
        mediaToken(kOtherSecret, QStringLiteral("desk"), moreRights, now).section(u'.', 0, 1) + u'.' +
        genuine.section(u'.', 2);
    for (const TokenPeer peer : {TokenPeer::livekitSdk, TokenPeer::pyJwt}) {
        SCOPED_TRACE(testing::tokenPeerName(peer));
        const std::vector<Json> results = checkTokens(peer, kTokenSecret, {expired, forged});
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0].value("ok", true), false) << platform::dumpJson(results[0]);
        EXPECT_EQ(results[1].value("ok", true), false) << platform::dumpJson(results[1]);
    }
}

} // namespace
} // namespace harlune
